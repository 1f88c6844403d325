// Theme family files: one TOML text holding a family name, an optional canvas
// texture, an optional story and the family's themes.
//
// The reader is lenient below the structure: an unknown token key or a colour
// that does not read is counted per theme, never fatal. Text that is not TOML or
// lacks the required keys rejects the family with one error text that names the
// first problem and its position.
//
//   name = "Mine"
//   canvas_texture = "lotus"
//   [story]
//   en = "..."
//   [[themes]]
//   name = "Mine Light"
//   appearance = "light"
//   [themes.style]
//   "accent" = "#006A63"
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_ui/theme/story.h"
#include "kivo_ui/theme/token.h"

namespace kivo_ui::theme::file {

/// One theme entry of a family as read.
struct ParsedTheme {
  std::string name;
  std::array<std::optional<Color>, token::kTokenCount> colors{};  // set only where the file gave a valid colour
  std::uint32_t ignored_keys = 0;  // style keys that are not token keys
  std::uint32_t bad_values = 0;    // unusable style values, plus one for an unknown appearance text
  Appearance appearance = Appearance::Light;
};

/// A family as read; the canvas texture is kept as written and checked later.
struct ParsedFamily {
  std::string name;
  std::optional<story::Story> story;
  std::vector<ParsedTheme> themes;  // in file order
  std::optional<std::string> canvas_texture;
};

/// Reads a family text. Pure; the error is the reader's description of the first
/// problem, with its line and column.
[[nodiscard]] std::expected<ParsedFamily, std::string> parse_family(std::string_view text);

/// "#RRGGBB" (alpha 255) or "#RRGGBBAA", hex digits of either case, nothing
/// trimmed; none for anything else.
std::optional<Color> parse_hex_color(std::string_view text);

}  // namespace kivo_ui::theme::file
