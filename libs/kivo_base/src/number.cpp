#include "kivo_base/number.h"

#include <charconv>
#include <limits>

#include "kivo_base/ascii.h"

namespace kivo {

std::optional<std::int64_t> parse_i64(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (!all_ascii_digits(digits)) return std::nullopt;
  // from_chars takes a leading '-' but not '+'.
  const std::string_view number = text[0] == '+' ? digits : text;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (!all_ascii_digits(digits)) return std::nullopt;
  std::uint32_t value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

namespace {

template <typename Float>
std::optional<Float> parse_float(std::string_view text) {
  constexpr Float kInf = std::numeric_limits<Float>::infinity();
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (ascii_iequals(body, "inf") || ascii_iequals(body, "infinity")) return negative ? -kInf : kInf;
  if (ascii_iequals(body, "nan")) return std::numeric_limits<Float>::quiet_NaN();

  // The grammar is checked here: from_chars would stop early instead of failing.
  std::size_t i = 0;
  std::size_t int_digits = 0, frac_digits = 0;
  while (i < body.size() && is_ascii_digit(body[i])) ++i, ++int_digits;
  const std::size_t point = i;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_ascii_digit(body[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  const std::size_t mantissa_end = i;
  std::int64_t exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) exp_negative = body[i++] == '-';
    if (i >= body.size() || !is_ascii_digit(body[i])) return std::nullopt;
    while (i < body.size() && is_ascii_digit(body[i])) {
      // Past a billion the exponent decides alone, whatever the mantissa holds.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[i] - '0');
      ++i;
    }
    if (exp_negative) exponent = -exponent;
  }
  if (i != body.size()) return std::nullopt;

  Float value = 0;
  const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value untouched here. The sign of the exponent does not
    // tell overflow from underflow ("1000e-1" is 100): the decimal order of magnitude
    // of the first non-zero digit does. The value lies in [10^(m-1), 10^m) with
    // m = order + exponent, so m > 0 means at least 1, which only overflow leaves out
    // of range.
    std::int64_t order = 0;
    bool found = false;
    for (std::size_t k = 0; k < mantissa_end; ++k) {
      if (body[k] == '.' || body[k] == '0') continue;
      order = k < point ? static_cast<std::int64_t>(point - k) : -static_cast<std::int64_t>(k - point - 1);
      found = true;
      break;
    }
    value = found && order + exponent > 0 ? kInf : Float(0);
  } else if (ec != std::errc() || ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<float> parse_f32(std::string_view text) { return parse_float<float>(text); }

std::optional<double> parse_f64(std::string_view text) { return parse_float<double>(text); }

}  // namespace kivo
