// Turning a UI text into what the user reads: placeholders filled by name, whole
// and decimal numbers in the language's form, and how long ago something happened.
// All of them are pure and never fail.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "viewer_i18n/records.h"
#include "viewer_i18n/strings.h"

namespace viewer::i18n::format {

/// A placeholder's name and its value.
using Pair = std::pair<std::string_view, std::string_view>;

/// Copies `tmpl`, replacing each `{name}` (everything between a "{" and the next
/// "}", possibly empty or holding "{") by the value of the first pair of that name,
/// compared byte for byte. A name without a pair stays as written with its braces,
/// a "{" without a later "}" is copied with the rest, a lone "}" is copied, and a
/// value is never scanned again. There is no escape: "{{n}}" has the name "{n".
std::string fill(std::string_view tmpl, std::span<const Pair> pairs);
std::string fill(std::string_view tmpl, std::initializer_list<Pair> pairs);

/// The decimal digits of `value` grouped by three from the right with "." (Vi) or
/// "," (En), "-" before a negative value; the most negative value included.
std::string num(std::int64_t value, Lang lang);

/// `value` with at most two decimals: the integer part (truncated, saturated to 64
/// bits) by num(), then, unless the rounded hundredths are 0, "," (Vi) or "." (En)
/// and min(hundredths, 99) in two digits without trailing zeros. "-" stands in front
/// of a negative value whose integer part is 0. Not a number or infinite: "".
std::string decimal2(float value, Lang lang);

/// `value` rounded to two decimals, trailing zeros dropped (none when whole), with
/// the decimal separator of `lang` and no grouping: the way number fields write
/// their values ("1,27", "-0.5", "132"). Not finite: "".
std::string fixed2(double value, Lang lang);

/// A calendar day of the proleptic Gregorian calendar.
struct CivilDate {
  std::int64_t year = 1970;
  unsigned month = 1;  // 1 to 12
  unsigned day = 1;    // 1 to 31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

/// The day `days` days after 1970-01-01 (before it when negative).
CivilDate civil_date(std::int64_t days);

/// The offset of the machine's local time from UTC at the moment `unix_s`, in
/// seconds east of UTC; 0 when the system cannot tell.
std::int64_t local_utc_offset(std::uint64_t unix_s);

/// How long ago `then` was at `now` (both seconds since 1970 UTC; a `then` after
/// `now` counts as now): time.just_now below a minute, time.minutes_ago and
/// time.hours_ago (plural by `lang`, {n} by num) below an hour and a day, else
/// time.date filled with the day, month and year of `then` as plain digits. The
/// date is the local calendar date of `then` (the machine's time zone).
std::string time_label(std::uint64_t then, std::uint64_t now, Lang lang, const TimeMsg& texts);

/// The same with the date taken at `utc_offset_s` seconds east of UTC.
std::string time_label(std::uint64_t then, std::uint64_t now, Lang lang, const TimeMsg& texts,
                       std::int64_t utc_offset_s);

}  // namespace viewer::i18n::format
