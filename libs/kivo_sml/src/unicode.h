// Small Unicode services of the spreadsheet model: UTF-8 walking, the White_Space
// set, and (through ICU) the Alphabetic property and full upper-casing. The UTF-8
// and white-space pieces are kivo_base's, under the names this library uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kivo_base/utf8.h"

namespace kivo_sml::uni {

/// Decodes the character at `i` and advances `i`; an invalid sequence gives U+FFFD
/// and advances one byte.
char32_t next_char(std::string_view s, std::size_t& i);

/// Appends the UTF-8 form of `c`.
inline void append_utf8(std::string& out, char32_t c) { kivo::utf8::append(out, c); }

/// The Unicode White_Space property.
constexpr bool is_white_space(char32_t c) { return kivo::utf8::is_unicode_white_space(c); }

/// `s` without White_Space characters at either end.
inline std::string_view trim(std::string_view s) { return kivo::utf8::trim_white_space(s); }
/// Length of the white space at the start (end) of `s`, in bytes.
inline std::size_t leading_space_bytes(std::string_view s) {
  return s.size() - kivo::utf8::trim_white_space_start(s).size();
}
inline std::size_t trailing_space_bytes(std::string_view s) {
  return s.size() - kivo::utf8::trim_white_space_end(s).size();
}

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
