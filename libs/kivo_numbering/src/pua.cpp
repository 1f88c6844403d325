#include "kivo_numbering/pua.h"

namespace kivo_numbering::pua {

std::string preview_text_fallback(std::string_view text) {
  // U+F0xx is EF 80..83 xx in UTF-8; the look-alikes are all three bytes long too.
  struct Entry {
    std::string_view from, to;
  };
  static constexpr Entry kTable[] = {
      {"\xEF\x81\xB6", "\xE2\x97\x86"},  // U+F076 -> U+25C6
      {"\xEF\x82\xA7", "\xE2\x96\xAA"},  // U+F0A7 -> U+25AA
      {"\xEF\x82\xB7", "\xE2\x80\xA2"},  // U+F0B7 -> U+2022
      {"\xEF\x83\x98", "\xE2\x96\xB6"},  // U+F0D8 -> U+25B6
      {"\xEF\x83\xBC", "\xE2\x9C\x93"},  // U+F0FC -> U+2713
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (static_cast<unsigned char>(text[i]) == 0xEF) {
      for (const Entry& e : kTable) {
        if (text.substr(i, 3) == e.from) {
          out += e.to;
          i += 3;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace kivo_numbering::pua
