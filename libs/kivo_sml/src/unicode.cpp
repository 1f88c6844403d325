/*
 * Implements the ICU-backed Unicode helpers: UTF-8 walking on kivo_base's decoder, the Alphabetic
 * property, full upper-casing, character counting and cutting at character boundaries.
 * to_upper_full decodes with next_char into UTF-16, upper-cases with u_strToUpper and an empty
 * locale string, then decodes the result back to code points; char_count and utf8_floor work on
 * the bytes directly.
 */
#include "unicode.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

namespace kivo_sml::uni {

char32_t next_char(std::string_view s, std::size_t& i) {
  const kivo::utf8::Decoded d = kivo::utf8::decode(s, i);
  // An invalid sequence still moves on by one byte, so every loop over s makes progress.
  i += d.valid ? d.length : 1;
  return d.cp;
}

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0; }

std::u32string to_upper_full(std::string_view s) {
  std::u32string out;
  // Fast path: ASCII only.
  bool ascii = true;
  for (char ch : s) {
    if (static_cast<unsigned char>(ch) >= 0x80) {
      ascii = false;
      break;
    }
  }
  // No ASCII letter maps to several characters, so shifting a..z down by 32 is enough and ICU is
  // not needed.
  if (ascii) {
    out.reserve(s.size());
    for (char ch : s) out.push_back(static_cast<char32_t>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch));
    return out;
  }
  std::vector<UChar> src;
  src.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = next_char(s, i);
    // Code points above the BMP become a surrogate pair, so src can hold more units than s has
    // characters.
    if (c >= 0x10000) {
      src.push_back(static_cast<UChar>(U16_LEAD(c)));
      src.push_back(static_cast<UChar>(U16_TRAIL(c)));
    } else {
      src.push_back(static_cast<UChar>(c));
    }
  }
  // Three units per input unit plus slack covers most expansions; on overflow ICU reports the
  // needed length in n and the call is repeated once with that size.
  std::vector<UChar> dst(src.size() * 3 + 8);
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = u_strToUpper(dst.data(), static_cast<int32_t>(dst.size()), src.data(), static_cast<int32_t>(src.size()),
                           "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    dst.resize(static_cast<std::size_t>(n) + 1);
    status = U_ZERO_ERROR;
    n = u_strToUpper(dst.data(), static_cast<int32_t>(dst.size()), src.data(), static_cast<int32_t>(src.size()), "",
                     &status);
  }
  // Any ICU error that remains gives an empty result.
  if (U_FAILURE(status)) n = 0;
  out.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(dst.data(), i, n, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next_char(s, i);
  return n;
}

std::size_t utf8_floor(std::string_view s, std::size_t max) {
  if (max >= s.size()) return s.size();
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace kivo_sml::uni
