// Colours that travel as hex text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo_ui::frame::color {

/// An sRGB colour of three 8-bit channels.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

/// Reads "#rgb", "#rrggbb", "rgb" or "rrggbb" in either case. White space is
/// trimmed at both ends before one leading '#' is removed; nothing is trimmed
/// after it. Any other length or character gives none.
std::optional<Rgb> parse_hex(std::string_view text);

}  // namespace kivo_ui::frame::color
