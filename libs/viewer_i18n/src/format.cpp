/*
 * Turns numbers and timestamps into display text for a language. fill replaces {name} placeholders
 * from key/value pairs. num, decimal2 and fixed2 print numbers with the separators that
 * group_separator and decimal_separator choose for the Lang. time_label gives a relative phrase
 * for recent times; for older ones it gives a local calendar date, built with local_utc_offset,
 * floor_div and civil_date and filled into a TimeMsg template.
 */
#include "viewer_i18n/format.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include <fmt/format.h>

namespace viewer::i18n::format {

namespace {

// English groups digits with ',' and marks decimals with '.'. Every other Lang swaps the two, so
// 1234.5 reads 1.234,5.
char group_separator(Lang lang) { return lang == Lang::En ? ',' : '.'; }
char decimal_separator(Lang lang) { return lang == Lang::En ? '.' : ','; }

// Floor division. C++ division truncates toward zero, so a = -1, b = 86400 gives q = 0, which the
// next line lowers to -1, the day before day 0. Using __int128 lets a timestamp plus an offset
// exceed int64 without overflow.
std::int64_t floor_div(__int128 a, std::int64_t b) {
  __int128 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<std::int64_t>(q);
}

}  // namespace

// Replaces each {name} with the value of the first pair whose key matches. Unknown names keep
// their braces, and an unclosed '{' is copied as is. There is no escaping or nesting, so "{a{b}"
// looks up "a{b". Example: "{n} min" with n = "5" gives "5 min".
std::string fill(std::string_view tmpl, std::span<const Pair> pairs) {
  std::string out;
  out.reserve(tmpl.size() + 16);
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = tmpl.find('{', at);
    if (open == std::string_view::npos) {
      out.append(tmpl.substr(at));
      return out;
    }
    out.append(tmpl.substr(at, open - at));
    const std::size_t close = tmpl.find('}', open + 1);
    if (close == std::string_view::npos) {
      out.append(tmpl.substr(open));
      return out;
    }
    const std::string_view name = tmpl.substr(open + 1, close - open - 1);
    const auto hit = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.first == name; });
    if (hit != pairs.end())
      out.append(hit->second);
    else
      out.append(tmpl.substr(open, close - open + 1));
    at = close + 1;
  }
}

std::string fill(std::string_view tmpl, std::initializer_list<Pair> pairs) {
  return fill(tmpl, std::span<const Pair>(pairs.begin(), pairs.size()));
}

std::string num(std::int64_t value, Lang lang) {
  // The magnitude as unsigned, so the most negative value has one too.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char digits[20];
  std::size_t n = 0;
  std::uint64_t rest = magnitude;
  do {
    digits[n++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  std::string out;
  out.reserve(n + n / 3 + 1);
  if (value < 0) out += '-';
  const char sep = group_separator(lang);
  // Walks back from the most significant digit and puts a separator after each digit whose
  // remaining count is a multiple of three, so 1234567 in En gives 1,234,567.
  for (std::size_t i = n; i-- > 0;) {
    out += digits[i];
    if (i > 0 && i % 3 == 0) out += sep;
  }
  return out;
}

// The whole part goes through num. The fraction is rounded to hundredths, a trailing zero is
// dropped and a zero fraction is left out. In En, 2.5f gives 2.5 and 3.0f gives 3.
std::string decimal2(float value, Lang lang) {
  if (!std::isfinite(value)) return {};
  const float t = std::trunc(value);
  std::int64_t whole;
  // Converting an out-of-range float to int64 is undefined, so values this large are clamped to
  // the int64 limits.
  if (t >= 9.223372036854775807e18f)
    whole = std::numeric_limits<std::int64_t>::max();
  else if (t <= -9.223372036854775808e18f)
    whole = std::numeric_limits<std::int64_t>::min();
  else
    whole = static_cast<std::int64_t>(t);
  std::string out = num(whole, lang);
  // The hundredths in single precision, as the value was given.
  const float hundredths = std::round(std::fabs(value - t) * 100.0f);
  const std::uint32_t f = hundredths >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(hundredths);
  if (f == 0) return out;
  // A fraction that rounds to 100, as 0.999f does, is capped at 99 and does not carry into the
  // whole part, giving 0.99.
  const std::uint32_t shown = std::min<std::uint32_t>(f, 99);
  char frac[2] = {static_cast<char>('0' + shown / 10), static_cast<char>('0' + shown % 10)};
  const std::size_t len = frac[1] == '0' ? 1 : 2;
  // For -1 < value < 0 the whole part prints as 0 with no sign, so the sign is added here: -0.5f
  // gives -0,5 outside En.
  if (value < 0 && out.front() != '-') out.insert(out.begin(), '-');
  out += decimal_separator(lang);
  out.append(frac, len);
  return out;
}

// Formats to two decimals, strips trailing zeros and a bare point, then puts in the language's
// decimal mark. No grouping is applied. 3.10 gives 3.1, and -0.001 gives -0.00, then -0, then 0.
std::string fixed2(double value, Lang lang) {
  if (!std::isfinite(value)) return {};
  std::string out = fmt::format("{:.2f}", value);
  if (const std::size_t dot = out.find('.'); dot != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    if (out.size() > dot) out[dot] = decimal_separator(lang);
  }
  if (out == "-0") out = "0";
  return out;
}

// Example: days = 0 gives z = 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, so year 1970,
// month 1, day 1.
CivilDate civil_date(std::int64_t days) {
  // Days to a civil date after H. Hinnant's algorithm: eras of 400 years starting
  // on 1 March, so the leap day ends a year.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Returns seconds east of UTC at that instant, or 0 when unix_s does not fit in time_t or
// localtime_r fails.
std::int64_t local_utc_offset(std::uint64_t unix_s) {
  if (unix_s > static_cast<std::uint64_t>(std::numeric_limits<std::time_t>::max())) return 0;
  const auto t = static_cast<std::time_t>(unix_s);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

std::string time_label(std::uint64_t then, std::uint64_t now, Lang lang, const TimeMsg& texts) {
  return time_label(then, now, lang, texts, local_utc_offset(then));
}

// Future times count as age 0. An age under a minute gives just_now, under an hour whole minutes,
// and under a day whole hours (7200 s gives n = 2). Anything older shows the local date of then.
std::string time_label(std::uint64_t then, std::uint64_t now, Lang lang, const TimeMsg& texts,
                       std::int64_t utc_offset_s) {
  const std::uint64_t age = now > then ? now - then : 0;
  if (age < 60) return texts.just_now;
  if (age < 3600) {
    const std::uint64_t n = age / 60;
    return fill(pick(texts.minutes_ago, lang, n), {{"n", num(static_cast<std::int64_t>(n), lang)}});
  }
  if (age < 86400) {
    const std::uint64_t n = age / 3600;
    return fill(pick(texts.hours_ago, lang, n), {{"n", num(static_cast<std::int64_t>(n), lang)}});
  }
  const CivilDate date = civil_date(floor_div(static_cast<__int128>(then) + utc_offset_s, 86400));
  const std::string day = fmt::format("{}", date.day);
  const std::string month = fmt::format("{}", date.month);
  const std::string year = fmt::format("{}", date.year);
  return fill(texts.date, {{"day", day}, {"month", month}, {"year", year}});
}

}  // namespace viewer::i18n::format
