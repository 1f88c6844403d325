/*
 * UTF-8 helpers built on one decoder, decode_one, which rejects overlong forms, surrogates and
 * values past U+10FFFF and always advances by one byte on failure. Trimming and splitting treat
 * undecodable bytes as ordinary text that is not space. utf8_lossy turns each rejected byte into
 * its own U+FFFD, so the broken sequence E2 82 followed by "A" gives two replacements and then
 * "A".
 */
#include "text.h"

#include <cstdint>

namespace kivo_dml::text {

namespace {

// A value no scalar can have, used to signal failure.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at s[i]; advances i past it (one byte for an invalid one).
char32_t decode_one(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kInvalid;
  }
  // A sequence cut off at the end of the input, such as a lone C3 as the last byte, fails here
  // before any continuation byte is read.
  if (i + len > s.size()) {
    ++i;
    return kInvalid;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kInvalid;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // C0 80 decodes to 0, below min 0x80, and is rejected as overlong; ED A0 80 decodes to 0xD800, a
  // surrogate.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += len;
  return cp;
}

}  // namespace

bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trim_unicode_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    const char32_t c = decode_one(s, next);
    // An undecodable byte stops trimming, so it stays part of the text.
    if (c == kInvalid || !is_unicode_space(c)) break;
    begin = next;
  }
  // Walk forward remembering the end of the last non-space character.
  std::size_t end = begin;
  std::size_t i = begin;
  while (i < s.size()) {
    const char32_t c = decode_one(s, i);
    // end only moves past characters that are not space, so trailing spaces drop: "a" followed by
    // U+00A0 trims to "a".
    if (c == kInvalid || !is_unicode_space(c)) end = i;
  }
  return s.substr(begin, end - begin);
}

std::vector<std::string_view> split_unicode_space(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  std::size_t token_start = std::string_view::npos;
  while (i < s.size()) {
    const std::size_t at = i;
    const char32_t c = decode_one(s, i);
    // An undecodable byte counts as part of a token.
    const bool space = c != kInvalid && is_unicode_space(c);
    if (space) {
      if (token_start != std::string_view::npos) out.push_back(s.substr(token_start, at - token_start));
      token_start = std::string_view::npos;
    } else if (token_start == std::string_view::npos) {
      token_start = at;
    }
  }
  // A token that runs to the end of the input is closed here.
  if (token_start != std::string_view::npos) out.push_back(s.substr(token_start));
  return out;
}

// c must be a scalar value; for example U+FFFD takes the three-byte branch and gives EF BF BD.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf8_lossy(std::string_view bytes) {
  // Valid input is copied as a whole instead of sequence by sequence.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t at = i;
    const char32_t c = decode_one(bytes, i);
    if (c == kInvalid) {
      append_utf8(out, 0xFFFD);
    } else {
      // Valid sequences are copied as their original bytes, not encoded again.
      out.append(bytes.substr(at, i - at));
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // ASCII bytes skip the decoder.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    if (decode_one(bytes, i) == kInvalid) return false;
  }
  return true;
}

bool all_ascii_digits(std::string_view s) {
  // Empty text gives false.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace kivo_dml::text
