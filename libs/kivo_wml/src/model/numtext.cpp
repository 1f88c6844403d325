/*
 * Parses decimal text into fixed-width integers. parse_digits does the digit scan and the overflow
 * check for both public parsers.
 */
#include "model/numtext.h"

#include <limits>

namespace kivo_wml::model::detail {

namespace {

/// Digits only, at least one; nothing on overflow of `limit`.
std::optional<std::uint64_t> parse_digits(std::string_view digits, std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Checks that v*10+d stays within limit without overflowing. For limit 4294967295 and
    // v=429496729, d=5 passes, but d=6 fails because (4294967295-6)/10 is 429496728.
    if (v > (limit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

}  // namespace

std::optional<std::uint32_t> parse_u32_plus(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto v = parse_digits(text, std::numeric_limits<std::uint32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<std::int64_t> parse_i64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::uint64_t max_pos = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // A minus sign allows one more than the positive maximum. That value cannot be negated as an
  // int64, so it is returned as min directly.
  auto v = parse_digits(text, negative ? max_pos + 1 : max_pos);
  if (!v) return std::nullopt;
  if (negative) return *v == max_pos + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(*v);
  return static_cast<std::int64_t>(*v);
}

}  // namespace kivo_wml::model::detail
