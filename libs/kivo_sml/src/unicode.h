// Small Unicode services of the spreadsheet model: UTF-8 walking, the White_Space
// set, and (through ICU) the Alphabetic property and full upper-casing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo_sml::uni {

/// Decodes the character at `i` and advances `i`; an invalid sequence gives U+FFFD
/// and advances one byte.
char32_t next_char(std::string_view s, std::size_t& i);

/// Appends the UTF-8 form of `c`.
void append_utf8(std::string& out, char32_t c);

/// The Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

/// `s` without White_Space characters at either end.
std::string_view trim(std::string_view s);
/// Length of the white space at the start (end) of `s`, in bytes.
std::size_t leading_space_bytes(std::string_view s);
std::size_t trailing_space_bytes(std::string_view s);

/// The Unicode Alphabetic property.
bool is_alphabetic(char32_t c);

/// Full upper-case mapping (one character may become several, "ß" gives "SS"), as
/// a sequence of code points.
std::u32string to_upper_full(std::string_view s);

/// Number of characters (invalid bytes count one each).
std::size_t char_count(std::string_view s);

/// Largest n <= max such that s[0, n) ends on a character boundary.
std::size_t utf8_floor(std::string_view s, std::size_t max);

}  // namespace kivo_sml::uni
