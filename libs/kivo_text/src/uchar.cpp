/*
 * Answers the two character-property questions the word rules need. ASCII is decided by hand and
 * everything else is looked up in ICU.
 */
#include "uchar.h"

#include <unicode/uchar.h>

namespace kivo_text::uchar {

bool is_white_space(char32_t cp) {
  // In ASCII the White_Space characters are the space and tab, LF, VT, FF and CR.
  if (cp < 0x80) return cp == ' ' || (cp >= 0x09 && cp <= 0x0D);
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE) != 0;
}

bool is_letter_or_number(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
  const auto c = static_cast<UChar32>(cp);
  // Alphabetic already covers most letters; the digit, letter-number and other-number categories
  // add numerals such as superscripts.
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto cat = u_charType(c);
  return cat == U_DECIMAL_DIGIT_NUMBER || cat == U_LETTER_NUMBER || cat == U_OTHER_NUMBER;
}

}  // namespace kivo_text::uchar
