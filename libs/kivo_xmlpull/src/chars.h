// Character classes of the tokenizer: one 256-entry table, one bit per class.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kivo_xmlpull::chars {

enum : std::uint8_t {
  NameStart = 1,  // letters, '_', ':' and every byte of a multi-byte UTF-8 sequence
  Name = 2,       // NameStart plus digits, '-' and '.'
  Space = 4,      // XML white space: space, tab, LF, CR
  TextStop = 8,   // '<' and '&' end a run of character data
  TagStop = 16,   // '>', '<' and quotes while scanning a tag
  Digit = 32,
  HexDigit = 64,
};

inline constexpr std::array<std::uint8_t, 256> table = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t v = 0;
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (letter || c == '_' || c == ':' || c >= 0x80) v |= NameStart | Name;
    if (digit || c == '-' || c == '.') v |= Name;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') v |= Space;
    if (c == '<' || c == '&') v |= TextStop;
    if (c == '>' || c == '<' || c == '"' || c == '\'') v |= TagStop;
    if (digit) v |= Digit;
    if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) v |= HexDigit;
    t[static_cast<std::size_t>(c)] = v;
  }
  return t;
}();

inline bool is(char c, std::uint8_t cls) { return (table[static_cast<unsigned char>(c)] & cls) != 0; }

/// Index of the first byte at or after `i` that is not of class `cls`, or s.size().
inline std::size_t skip(std::string_view s, std::size_t i, std::uint8_t cls) {
  const char* p = s.data();
  std::size_t n = s.size();
  while (i + 4 <= n) {
    if (!is(p[i], cls)) return i;
    if (!is(p[i + 1], cls)) return i + 1;
    if (!is(p[i + 2], cls)) return i + 2;
    if (!is(p[i + 3], cls)) return i + 3;
    i += 4;
  }
  while (i < n && is(p[i], cls)) ++i;
  return i;
}

/// Index of the first byte at or after `i` that is of class `cls`, or s.size().
inline std::size_t find(std::string_view s, std::size_t i, std::uint8_t cls) {
  const char* p = s.data();
  std::size_t n = s.size();
  while (i + 4 <= n) {
    if (is(p[i], cls)) return i;
    if (is(p[i + 1], cls)) return i + 1;
    if (is(p[i + 2], cls)) return i + 2;
    if (is(p[i + 3], cls)) return i + 3;
    i += 4;
  }
  while (i < n && !is(p[i], cls)) ++i;
  return i;
}

/// A name: a NameStart byte followed by Name bytes. Returns the index after it,
/// or `i` when there is no name at `i`.
inline std::size_t scan_name(std::string_view s, std::size_t i) {
  if (i >= s.size() || !is(s[i], NameStart)) return i;
  return skip(s, i + 1, Name);
}

}  // namespace kivo_xmlpull::chars
