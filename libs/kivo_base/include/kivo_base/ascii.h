// ASCII character tests for the syntax of attribute values and number texts,
// which ECMA-376 defines over ASCII only whatever the locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace kivo {

/// '0' to '9'.
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

/// True when `s` is one or more ASCII digits and nothing else.
constexpr bool all_ascii_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_ascii_digit(c)) return false;
  return true;
}

/// `c` with 'A' to 'Z' lowered; every other byte unchanged.
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

/// Equal without regard to ASCII letter case.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

/// The value of a hexadecimal digit (either case), or -1.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace kivo
