// The interface language of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo_ui::lang {

/// The two interface languages, stored in one byte.
enum class Lang : std::uint8_t {
  Vi = 0,  // Vietnamese
  En = 1,  // English
};

/// "vi" or "en".
constexpr std::string_view code(Lang lang) { return lang == Lang::Vi ? "vi" : "en"; }

/// The language of a code: white space (Unicode) trimmed at both ends, ASCII letters
/// lowered, then "vi" or "en"; none for anything else, the empty text included.
std::optional<Lang> from_code(std::string_view text);

}  // namespace kivo_ui::lang
