/*
 * Converts UTF-8 text to scalar values and back through the model's Unicode helpers, and tells
 * whether a character counts as numeric.
 */
#include "calc/chars.h"

#include <unicode/uchar.h>

#include "unicode.h"

namespace kivo_sml::calc::kivo::chars {

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  // next_char advances i itself, so the loop has no increment.
  for (std::size_t i = 0; i < text.size();) out.push_back(uni::next_char(text, i));
  return out;
}

std::string encode(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) uni::append_utf8(out, c);
  return out;
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  // Below U+00B2, nothing other than an ASCII digit is numeric, so the character-database lookup
  // is skipped there.
  if (c < 0xB2) return false;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace kivo_sml::calc::kivo::chars
