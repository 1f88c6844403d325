/*
 * Reads the text once from left to right. "^t" becomes a TAB and "^^" becomes "^", and each of
 * these uses up two characters. Any other caret is copied alone, and the character after it is
 * copied on the next turn, so "^^^t" gives "^" and then a TAB.
 */
#include "kivo_find/caret.h"

namespace kivo_find::caret {

std::string expand_caret_codes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '^' || i + 1 == text.size()) {
      out.push_back(c);
      continue;
    }
    const char next = text[i + 1];
    if (next == 't') {
      out.push_back('\t');
      ++i;
    } else if (next == '^') {
      out.push_back('^');
      ++i;
    } else {
      out.push_back('^');  // the next character is copied on the next turn
    }
  }
  return out;
}

}  // namespace kivo_find::caret
