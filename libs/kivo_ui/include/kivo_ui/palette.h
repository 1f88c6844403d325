// The standard colours and the palette grid offered by the colour lists.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kivo_ui::palette {

/// A named colour: six hex digits without "#", and the key of its name in the
/// colour texts.
struct NamedColor {
  std::string_view hex;
  std::string_view name;
};

/// The ten standard colours of the picker's top row.
inline constexpr std::array<NamedColor, 10> STANDARD = {{
    {"1F2328", "black"}, {"D93025", "red"}, {"E8710A", "orange"}, {"F9AB00", "yellow"}, {"188038", "green"},
    {"12A4AF", "teal"}, {"1A56C4", "blue"}, {"8430CE", "purple"}, {"D01884", "pink"}, {"FFFFFF", "white"},
}};

/// The base colour of each palette grid column.
inline constexpr std::array<NamedColor, 10> BASE = {{
    {"DADCE0", "grey_light"}, {"5F6368", "grey"}, {"D93025", "red"}, {"E8710A", "orange"}, {"F9AB00", "yellow"},
    {"188038", "green"}, {"12A4AF", "teal"}, {"1A56C4", "blue"}, {"8430CE", "purple"}, {"D01884", "pink"},
}};

/// One cell of the grid: rows 0 to 2 are tints (lightest first), 3 to 5 shades
/// (darkest last) of the column's base colour.
struct GridCell {
  std::string hex;  // six upper-case hex digits, no "#"
  std::uint32_t col = 0;
  std::uint32_t row = 0;
};

/// The 60 cells, row by row; built once, shared and read-only.
std::span<const GridCell> grid();

/// The name parts of a cell: step "lighter" for tints and "darker" for shades,
/// and n (3 for the palest tint and for the darkest shade).
struct ShadeName {
  std::string_view base;  // the column's colour name key
  std::string_view step;  // "lighter" or "darker"
  std::uint32_t n = 0;
};
ShadeName shade_name(const GridCell& cell);

}  // namespace kivo_ui::palette
