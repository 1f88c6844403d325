// Date and financial family: DATE, YEAR, MONTH, DAY, TODAY, EOMONTH, NPV, IRR,
// over the serial-day calendar of the workbook's date system. The 1900 system
// has serial 60 as the fictitious 1900-02-29, serial 0 as 1900-01-00 and
// 2958465 as 9999-12-31; the 1904 system (workbookPr date1904) counts the same
// days from 1904-01-01 as serial 0, so its serials are those of the 1900 system
// less 1462 and end at 2957003.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "calc/eval.h"
#include "calc/fns/families.h"
#include "kivo_sml/coerce.h"
#include "kivo_sml/num.h"
#include "kivo_sml/text_fmt.h"
#include "unicode.h"

namespace kivo_sml::calc::kivo::fns::date_fin {

namespace serial {

constexpr std::int64_t kMaxSerial = 2'958'465;
constexpr std::int64_t kEpochSerial = 25'569;  // 1970-01-01

// Rounds toward negative infinity, so floor_div(-7, 2) is -4 where plain division gives -3.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The plain Gregorian rule, under which 1900 is not a leap year; from_date's adj supplies the
// fictitious day.
bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::int64_t days_in_month(std::int64_t y, std::int64_t m) {
  static constexpr std::int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be between 1 and 12, which callers check or ensure through roll.
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

/// The serial of a proleptic Gregorian date (month 1 to 12; the day may lie
/// outside the month). Dates before 1900-03-01 land one day lower, which keeps
/// the fictitious 1900-02-29 at serial 60.
std::int64_t from_date(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Months are counted from March, so a leap day falls at the end of the counted year. Traced:
  // 1900-02-28 gives 59 and 1900-03-01 gives 61, leaving 60 for the fictitious day. A day past the
  // month rolls on, so 2024-01-32 gives the same serial as 2024-02-01.
  const std::int64_t yp = m <= 2 ? y - 1 : y;
  const std::int64_t mp = m <= 2 ? m + 9 : m - 3;
  const std::int64_t era = floor_div(yp, 400);
  const std::int64_t yoe = yp - 400 * era;
  const std::int64_t adj = (y > 1900 || (y == 1900 && m > 2)) ? 1 : 0;
  return d + 146097 * era + 365 * yoe + yoe / 4 - yoe / 100 + (153 * mp + 2) / 5 + adj - 693901;
}

struct Ymd {
  std::int64_t year, month, day;
};

/// The date of a serial from 0 to 2958465.
Ymd to_date(std::int64_t n) {
  if (n == 0) return {1900, 1, 0};
  if (n == 60) return {1900, 2, 29};
  // Days after 1900-01-01, then the civil date of that many days after the Unix
  // epoch (1900-01-01 is 25,567 days before it).
  const std::int64_t k = n < 60 ? n - 1 : n - 2;
  std::int64_t z = k - 25567 + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next year in the March-based count, so the year is raised
  // for them.
  const std::int64_t year = yoe + era * 400 + (month <= 2);
  return {year, month, day};
}

/// The serials of a workbook's date system, as a shift of the 1900 serials above.
/// Every date of the 1904 system lies past 1900-03-01, so the fictitious leap day
/// never touches it.
struct Calendar {
  std::int64_t offset = 0;  ///< 1900 serial of this system's serial 0

  // In the 1904 system serial 0 is 1900 serial 1462, and its maximum falls to 2957003.
  static Calendar of(text_fmt::DateSystem system) { return {system == text_fmt::DateSystem::D1904 ? 1462 : 0}; }
  std::int64_t max_serial() const { return kMaxSerial - offset; }
  /// The serial of a date, as from_date gives it (it may lie outside 0 to max_serial).
  std::int64_t serial(std::int64_t y, std::int64_t m, std::int64_t d) const { return from_date(y, m, d) - offset; }
  /// The date of a serial from 0 to max_serial.
  Ymd date(std::int64_t n) const { return to_date(n + offset); }
};

/// Three whole numbers separated by `sep`, each with an optional sign.
std::optional<std::array<std::int64_t, 3>> split3(std::string_view text, char sep) {
  // "2024-03-15" gives {2024, 3, 15}, and pieces are trimmed, so "15 / 3 / 2024" also parses.
  // Fewer or more than three pieces, an empty piece, or a non-digit fails.
  text = uni::trim(text);
  std::array<std::int64_t, 3> out{};
  std::size_t piece = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(sep, start);
    // Checked before parsing, so a fourth piece ends the parse without being read.
    if (piece == 3) return std::nullopt;
    std::string_view p = uni::trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    bool negative = false;
    if (!p.empty() && (p[0] == '+' || p[0] == '-')) {
      negative = p[0] == '-';
      p.remove_prefix(1);
    }
    if (p.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : p) {
      if (c < '0' || c > '9') return std::nullopt;
      const int digit = c - '0';
      // Rejects a value that would overflow int64 before it is formed.
      if (v > (INT64_MAX - digit) / 10) return std::nullopt;
      v = v * 10 + digit;
    }
    out[piece++] = negative ? -v : v;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (piece != 3) return std::nullopt;
  return out;
}

/// The serial of a valid calendar date within the calendar's serial range.
std::optional<std::int64_t> checked(const Calendar& cal, std::int64_t y, std::int64_t m, std::int64_t d) {
  // The year bounds keep the arithmetic small. The day must exist in its month, so "2023-02-29"
  // fails even though from_date would roll it into March.
  if (m < 1 || m > 12 || y < -100000 || y > 100000) return std::nullopt;
  if (d < 1 || d > days_in_month(y, m)) return std::nullopt;
  const std::int64_t s = cal.serial(y, m, d);
  // In the 1904 system, 1903-12-31 gives 1461 - 1462 = -1 and is rejected.
  if (s < 0 || s > cal.max_serial()) return std::nullopt;
  return s;
}

}  // namespace serial

namespace {

using value::Arg;

constexpr double kClamp = 1'000'000'000.0;

// Clamping to ±1e9 keeps later casts to int64 in range.
double whole(double x) { return std::clamp(std::trunc(x), -kClamp, kClamp); }

std::expected<double, CalcValue> number_of(const Arg& a) {
  const CalcValue s = a.scalar();
  if (s.is_error()) return std::unexpected(s);
  const auto x = coerce::to_number(s);
  if (!x) return std::unexpected(CalcValue::error(x.error()));
  if (!std::isfinite(*x)) return std::unexpected(coerce::err::num());
  return *x;
}

std::expected<std::int64_t, CalcValue> serial_of(const serial::Calendar& cal, const Arg& a) {
  const CalcValue s = a.scalar();
  // Text that is not a number is tried as year-month-day with '-', then as day/month/year with
  // '/', so "15/3/2024" gives 2024-03-15; anything else is "#VALUE!". Numeric text goes through
  // number_of.
  if (const auto* t = s.get<CalcValue::Text>(); t && !coerce::text_as_number(t->text)) {
    if (const auto p = serial::split3(t->text, '-'))
      if (const auto v = serial::checked(cal, (*p)[0], (*p)[1], (*p)[2])) return *v;
    if (const auto p = serial::split3(t->text, '/'))
      if (const auto v = serial::checked(cal, (*p)[2], (*p)[1], (*p)[0])) return *v;
    return std::unexpected(coerce::err::value());
  }
  const auto x = number_of(a);
  if (!x) return std::unexpected(x.error());
  const auto end = static_cast<double>(cal.max_serial() + 1);
  // Fractions just below max_serial + 1 truncate into range, for example 2958465.7 becomes 2958465
  // in the 1900 system, while 2958466 is rejected below.
  if (*x < 0 || *x > end) return std::unexpected(coerce::err::num());
  const double t = whole(*x);
  if (t >= end) return std::unexpected(coerce::err::num());
  return static_cast<std::int64_t>(t);
}

// Year and month of a serial, with months rolled over by `months`.
std::pair<std::int64_t, std::int64_t> roll(std::int64_t year, std::int64_t month, std::int64_t months) {
  // roll(2024, 11, 3) gives t = 24301, which is year 2025, month 2; roll(2024, 1, -1) gives 2023,
  // month 12.
  const std::int64_t t = year * 12 + month - 1 + months;
  return {serial::floor_div(t, 12), t - serial::floor_div(t, 12) * 12 + 1};
}

CalcValue serial_result(const serial::Calendar& cal, std::int64_t s) {
  if (s < 0 || s > cal.max_serial()) return coerce::err::num();
  return coerce::number(static_cast<double>(s));
}

CalcValue date(eval::CallCtx& ctx, Args args) {
  if (args.size() != 3) return coerce::err::value();
  double parts[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto x = number_of(args[i]);
    if (!x) return x.error();
    parts[i] = whole(*x);
  }
  auto year = static_cast<std::int64_t>(parts[0]);
  if (year < 0 || year > 9999) return coerce::err::num();
  // Years 0 to 1899 are offsets from 1900, so DATE(24,1,1) falls in 1924.
  if (year < 1900) year += 1900;
  // The month is normalised by roll: DATE(2024,14,1) becomes 2025-02-01 and month 0 becomes
  // December of the year before.
  const auto [y, m] = roll(year, static_cast<std::int64_t>(parts[1]), 0);
  const auto cal = serial::Calendar::of(ctx.date_system);
  // The day is added to the serial of the month's first day, so day 0 is the last day of the
  // previous month and day 32 runs into the next month.
  return serial_result(cal, cal.serial(y, m, 1) + static_cast<std::int64_t>(parts[2]) - 1);
}

enum class Part : std::uint8_t { Year, Month, Day };

CalcValue date_part(const eval::CallCtx& ctx, Args args, Part part) {
  if (args.size() != 1) return coerce::err::value();
  const auto cal = serial::Calendar::of(ctx.date_system);
  const auto s = serial_of(cal, args[0]);
  if (!s) return s.error();
  const auto d = cal.date(*s);
  const std::int64_t v = part == Part::Year ? d.year : part == Part::Month ? d.month : d.day;
  return CalcValue::number(static_cast<double>(v));
}

CalcValue year(eval::CallCtx& ctx, Args args) { return date_part(ctx, args, Part::Year); }
CalcValue month(eval::CallCtx& ctx, Args args) { return date_part(ctx, args, Part::Month); }
CalcValue day(eval::CallCtx& ctx, Args args) { return date_part(ctx, args, Part::Day); }

CalcValue today(eval::CallCtx& ctx, Args args) {
  if (!args.empty()) return coerce::err::value();
  const auto cal = serial::Calendar::of(ctx.date_system);
  // The engine's day counts from 1899-12-30 whatever the workbook's system.
  if (ctx.today) return coerce::number(static_cast<double>(*ctx.today - cal.offset));
  const auto now = std::chrono::system_clock::now();
  // Whole days since the Unix epoch, floored; a clock before 1970 counts as day 0.
  const auto days = std::chrono::floor<std::chrono::days>(now).time_since_epoch().count();
  return serial_result(cal, std::max<std::int64_t>(days, 0) + serial::kEpochSerial - cal.offset);
}

CalcValue eomonth(eval::CallCtx& ctx, Args args) {
  if (args.size() != 2) return coerce::err::value();
  const auto cal = serial::Calendar::of(ctx.date_system);
  const auto s = serial_of(cal, args[0]);
  if (!s) return s.error();
  const auto months = number_of(args[1]);
  if (!months) return months.error();
  // In the 1900 system serial 0 counts as January 1900 and serial 60 as February
  // 1900, as to_date gives.
  const auto d = cal.date(*s);
  // The month count is truncated and clamped by whole, and the result is the last day of the
  // rolled month: one month after 2024-01-31 gives 2024-02-29.
  const auto [y, m] = roll(d.year, d.month, static_cast<std::int64_t>(whole(*months)));
  // Bounds the year before from_date, matching the limits of checked.
  if (y < -100000 || y > 100000) return coerce::err::num();
  return serial_result(cal, cal.serial(y, m, serial::days_in_month(y, m)));
}

// Scalars go through to_number, so numeric text is accepted; ranges and arrays give only their
// numbers, and their first error ends the call.
std::expected<std::vector<double>, CalcValue> cash_flows(Args args) {
  std::vector<double> flows;
  for (const auto& a : args) {
    if (const auto* s = a.get<Arg::Scalar>()) {
      const auto x = coerce::to_number(s->value);
      if (!x) return std::unexpected(CalcValue::error(x.error()));
      flows.push_back(*x);
    } else if (a.get<Arg::Range>() || a.get<Arg::Array>()) {
      for (const auto& v : a.values()) {
        if (const auto* n = v.get<CalcValue::Number>()) flows.push_back(n->value);
        else if (v.is_error()) return std::unexpected(v);
      }
    }
  }
  return flows;
}

CalcValue npv(eval::CallCtx&, Args args) {
  if (args.size() < 2) return coerce::err::value();
  const auto rate = number_of(args[0]);
  if (!rate) return rate.error();
  const auto flows = cash_flows(args.subspan(1));
  if (!flows) return flows.error();
  // A rate of -1 would make the discount factor zero. The first flow is already discounted one
  // period, so NPV(0.1, 110) is 100.
  if (*rate == -1) return coerce::err::div_zero();
  double factor = 1 + *rate;
  double total = 0;
  for (double cf : *flows) {
    total += cf / factor;
    factor *= 1 + *rate;
  }
  return coerce::number(total);
}

CalcValue irr(eval::CallCtx&, Args args) {
  if (args.empty() || args.size() > 2) return coerce::err::value();
  // Only the first argument supplies the flows; a second argument is the guess.
  const auto flows_or = cash_flows(args.first(1));
  if (!flows_or) return flows_or.error();
  const std::vector<double>& cf = *flows_or;
  double guess = 0.1;
  // An omitted or absent guess leaves the starting rate at 0.1.
  if (args.size() == 2 && !args[1].get<Arg::Omitted>()) {
    const auto g = number_of(args[1]);
    if (!g) return g.error();
    guess = *g;
  }
  const bool has_positive = std::any_of(cf.begin(), cf.end(), [](double x) { return x > 0; });
  const bool has_negative = std::any_of(cf.begin(), cf.end(), [](double x) { return x < 0; });
  // Without both a positive and a negative flow there is no sign change for a root, so the result
  // is "#NUM!".
  if (!has_positive || !has_negative) return coerce::err::num();

  // f is the present value at time 0 with the first flow undiscounted, and df is its derivative
  // with respect to r.
  auto f = [&](double r) {
    double s = 0;
    for (std::size_t i = 0; i < cf.size(); ++i) s += cf[i] / std::pow(1 + r, static_cast<double>(i));
    return s;
  };
  auto df = [&](double r) {
    double s = 0;
    for (std::size_t i = 1; i < cf.size(); ++i)
      s += static_cast<double>(i) * cf[i] / std::pow(1 + r, static_cast<double>(i + 1));
    return -s;
  };
  double largest = 1;
  for (double x : cf) largest = std::max(largest, std::fabs(x));
  // The tolerance scales with the largest flow but is at least 1e-7: for the flows -100 and 110 it
  // is 1.1e-5.
  const double tol = largest * 1e-7;

  auto answer = [](double rate) { return coerce::number(num::round_15_significant(rate)); };

  // A guess at or below -1 would make 1 + r non-positive, so it is replaced by 0.1.
  double r = guess > -1 ? guess : 0.1;
  double best = r;
  double best_value = std::fabs(f(r));
  for (int step = 0; step < 20; ++step) {
    const double fr = f(r);
    const double dfr = df(r);
    if (!std::isfinite(fr) || dfr == 0 || !std::isfinite(dfr)) break;
    const double next = r - fr / dfr;
    if (!std::isfinite(next) || next <= -1) break;
    const double next_value = std::fabs(f(next));
    // best keeps the rate with the smallest |f| seen so far, with the starting rate as the first
    // candidate.
    if (next_value < best_value) best = next;
    best_value = std::min(best_value, next_value);
    // Newton's method stops once its step is tiny relative to the rate; IRR(-100, 110) starts at
    // 0.1, where f is already 0, and returns 0.1.
    if (std::fabs(fr / dfr) <= std::max(std::fabs(r), 1.0) * 1e-12) break;
    r = next;
  }
  if (best_value <= tol) return answer(best);

  // When Newton's method fails, the first adjacent pair of these grid rates with a sign change
  // brackets the root, so a root outside -0.99 to 10 is not found.
  static constexpr double kGrid[] = {-0.99, -0.9, -0.5, -0.2, 0, 0.1, 0.25, 0.5, 1, 2, 5, 10};
  std::optional<std::pair<double, double>> bracket;
  for (std::size_t i = 0; i + 1 < std::size(kGrid) && !bracket; ++i) {
    const double a = f(kGrid[i]);
    const double b = f(kGrid[i + 1]);
    if (std::isfinite(a) && std::isfinite(b) && a * b <= 0) bracket = std::pair{kGrid[i], kGrid[i + 1]};
  }
  if (!bracket) return coerce::err::num();
  auto [lo, hi] = *bracket;
  double f_lo = f(lo);
  // Bisection keeps the sign change inside [lo, hi] and stops at a relative width of 1e-12 or
  // after 200 steps.
  for (int step = 0; step < 200; ++step) {
    const double mid = (lo + hi) * 0.5;
    const double f_mid = f(mid);
    if (!std::isfinite(f_mid)) return coerce::err::num();
    if (f_lo * f_mid <= 0) {
      hi = mid;
    } else {
      lo = mid;
      f_lo = f_mid;
    }
    if (std::fabs(hi - lo) <= std::max(std::fabs(lo), 1.0) * 1e-12) break;
  }
  const double rate = (lo + hi) * 0.5;
  // The final midpoint must still meet the tolerance, or the result is "#NUM!".
  if (std::fabs(f(rate)) > tol) return coerce::err::num();
  return answer(rate);
}

}  // namespace

// All date and financial functions are Eager, so any failing argument ends the call before it
// runs.
void register_functions(Registry& r) {
  r.insert("DATE", FnKind::Eager, date);
  r.insert("YEAR", FnKind::Eager, year);
  r.insert("MONTH", FnKind::Eager, month);
  r.insert("DAY", FnKind::Eager, day);
  r.insert("TODAY", FnKind::Eager, today);
  r.insert("EOMONTH", FnKind::Eager, eomonth);
  r.insert("NPV", FnKind::Eager, npv);
  r.insert("IRR", FnKind::Eager, irr);
}

}  // namespace kivo_sml::calc::kivo::fns::date_fin
