#include "kivo_dml/geom/num.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "kivo_base/ascii.h"

namespace kivo_dml::geom::num {

using kivo::ascii_iequals;
using kivo::is_ascii_digit;

std::optional<double> parse_number(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (ascii_iequals(s, "inf") || ascii_iequals(s, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ascii_iequals(s, "nan")) return std::numeric_limits<double>::quiet_NaN();

  // Syntax: digits [. digits] | . digits, then [eE [sign] digits].
  std::size_t i = 0;
  std::size_t int_digits = 0, frac_digits = 0;
  while (i < s.size() && is_ascii_digit(s[i])) ++i, ++int_digits;
  const std::size_t point = i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  const std::size_t mantissa_end = i;
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    if (i >= s.size() || !is_ascii_digit(s[i])) return std::nullopt;
    while (i < s.size() && is_ascii_digit(s[i])) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (exp_negative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value untouched here: decide overflow or underflow from the
    // decimal order of magnitude of the first non-zero digit.
    std::int64_t order = 0;
    bool found = false;
    for (std::size_t k = 0; k < mantissa_end; ++k) {
      if (s[k] == '.' || s[k] == '0') continue;
      order = k < point ? static_cast<std::int64_t>(point - k) : -static_cast<std::int64_t>(k - point - 1);
      found = true;
      break;
    }
    value = found && order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc{} || ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::expected<double, GeomError> require_within(double value, double bound, std::string_view ctx, std::string_view at,
                                                std::string_view detail) {
  if (std::isfinite(value) && std::fabs(value) <= bound) return value;
  return std::unexpected(GeomError::bad_value(std::string(ctx), std::string(at), std::string(detail)));
}

std::string shortest(double value) { return fmt::format("{}", value); }

}  // namespace kivo_dml::geom::num
