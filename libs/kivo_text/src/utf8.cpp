/*
 * Decodes UTF-8 strictly, one scalar value at a time: any invalid lead, truncation, bad
 * continuation, overlong form, surrogate or value past U+10FFFF reads as a one-byte U+FFFD. The
 * walk therefore always advances. scalar_count and byte_offset step through text the same way, so
 * counts and offsets agree.
 */
#include "kivo_text/utf8.h"

#include "kivo_base/utf8.h"

#include <limits>

namespace kivo_text::utf8 {

Decoded decode(std::string_view s) {
  if (s.empty()) return {0, 0};
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c0 = b(0);
  if (c0 < 0x80) return {c0, 1};
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // Leads C0 and C1 are omitted because they can only start overlong two-byte forms; leads F5 and
  // above would exceed U+10FFFF.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    len = 2, cp = c0 & 0x1F, min = 0x80;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    len = 3, cp = c0 & 0x0F, min = 0x800;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    len = 4, cp = c0 & 0x07, min = 0x10000;
  } else {
    return {0xFFFD, 1};
  }
  // A truncated sequence consumes only its lead byte, so the bytes that follow are read again on
  // their own.
  if (s.size() < len) return {0xFFFD, 1};
  for (std::size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // min catches overlong forms: E0 80 80 builds 0, which is below 0x800, so it is rejected.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1};
  return {cp, len};
}

void append(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  kivo::utf8::append(out, cp);
}

std::uint32_t scalar_count(std::string_view s) {
  // The count is kept in 64 bits and clamped, so a text with more than 2^32-1 characters reports
  // the maximum rather than wrapping.
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    // ASCII needs no decoding; it is most of what documents hold.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    i += decode(s.substr(i)).len;
  }
  return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(n);
}

std::size_t byte_offset(std::string_view s, std::uint32_t index) {
  std::size_t i = 0;
  for (std::uint32_t n = 0; n < index && i < s.size(); ++n)
    i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : decode(s.substr(i)).len;
  return i;
}

}  // namespace kivo_text::utf8
