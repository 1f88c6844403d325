// The short description of a theme family, one text or one per language.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kivo_ui/lang.h"

namespace kivo_ui::theme::story {

/// Either one text for every language, or a map from canonical language code
/// ("en", "vi") to text that is never empty.
struct Story {
  std::variant<std::string, std::map<std::string, std::string>> value;

  /// The text for `lang`: a single text whatever the language; from a table the
  /// language's own entry, else "vi", else "en", else none.
  std::optional<std::string_view> pick(lang::Lang lang) const;

  friend bool operator==(const Story&, const Story&) = default;
};

}  // namespace kivo_ui::theme::story
