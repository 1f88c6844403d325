#include "kivo_sml/display.h"

namespace kivo_sml::display {

// Chooses the text and alignment shown for a calculated value. Empty values and empty text show
// nothing, and text goes left. Numbers are formatted by code, locale and date system and go right.
// Booleans and errors are centered.
std::optional<std::pair<SharedText, DisplayAlign>> cell_display_in(const calc::CalcValue& value,
                                                                   std::optional<std::string_view> code,
                                                                   const NumLocale& locale, DateSystem dates) {
  using V = calc::CalcValue;
  switch (value.kind()) {
    case V::Kind::Empty:
      return std::nullopt;
    case V::Kind::Text: {
      const SharedText& t = value.get<V::Text>()->text;
      if (t.empty()) return std::nullopt;
      return std::pair{t, DisplayAlign::Left};
    }
    case V::Kind::Number:
      return std::pair{
          SharedText(calc::kivo::text_fmt::cell_number(value.get<V::Number>()->value, code, locale, dates)),
          DisplayAlign::Right};
    case V::Kind::Bool: {
      // Both texts are built once and reused for every boolean shown.
      static const SharedText yes("TRUE"), no("FALSE");
      return std::pair{value.get<V::Bool>()->value ? yes : no, DisplayAlign::Center};
    }
    case V::Kind::Error:
      return std::pair{SharedText(value.get<V::Error>()->text), DisplayAlign::Center};
  }
  return std::nullopt;
}

std::optional<std::pair<SharedText, DisplayAlign>> cell_display(const calc::CalcValue& value,
                                                                std::optional<std::string_view> code,
                                                                DateSystem dates) {
  // Uses a default-built locale.
  return cell_display_in(value, code, NumLocale{}, dates);
}

}  // namespace kivo_sml::display
