/*
 * Picks a theme's story text for a language: a plain string serves every language, while a table
 * is tried by the language's code, then "vi", then "en".
 */
#include "kivo_ui/theme/story.h"

namespace kivo_ui::theme::story {

std::optional<std::string_view> Story::pick(lang::Lang lang) const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  const auto& table = std::get<std::map<std::string, std::string>>(value);
  for (std::string_view code : {lang::code(lang), std::string_view("vi"), std::string_view("en")}) {
    if (auto it = table.find(std::string(code)); it != table.end()) return it->second;
  }
  return std::nullopt;
}

}  // namespace kivo_ui::theme::story
