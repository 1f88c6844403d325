#include "unicode.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

namespace kivo_sml::uni {

char32_t next_char(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t len = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return c;
}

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

std::size_t leading_space_bytes(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    if (!is_white_space(next_char(s, j))) break;
    i = j;
  }
  return i;
}

std::size_t trailing_space_bytes(std::string_view s) {
  // Walk forward and remember where the last non-space character ended.
  std::size_t i = 0;
  std::size_t end_of_content = 0;
  while (i < s.size()) {
    const char32_t c = next_char(s, i);
    if (!is_white_space(c)) end_of_content = i;
  }
  return s.size() - end_of_content;
}

std::string_view trim(std::string_view s) {
  const std::size_t lead = leading_space_bytes(s);
  s.remove_prefix(lead);
  s.remove_suffix(trailing_space_bytes(s));
  return s;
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
  if (ascii) {
    out.reserve(s.size());
    for (char ch : s) out.push_back(static_cast<char32_t>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch));
    return out;
  }
  std::vector<UChar> src;
  src.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = next_char(s, i);
    if (c >= 0x10000) {
      src.push_back(static_cast<UChar>(U16_LEAD(c)));
      src.push_back(static_cast<UChar>(U16_TRAIL(c)));
    } else {
      src.push_back(static_cast<UChar>(c));
    }
  }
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
