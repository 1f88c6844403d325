// Column widths and row heights in pixels at 100 % zoom.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace kivo_sml::sheet {
struct Sheet;
}

namespace kivo_sml::geom {

/// (maximum digit width, row height) in pixels of a measured font, the name
/// matched without regard to ASCII case and the size within 0.5 pt.
std::optional<std::pair<std::uint32_t, std::uint32_t>> measured(std::string_view font, double size);
std::uint32_t max_digit_width_px(std::string_view font, double size);
float font_row_height_px(std::string_view font, double size);
/// A width in characters of a font whose digits are `digit_px` wide.
float col_width_px(double chars, std::uint32_t digit_px);
float row_height_px(double points);
float default_col_width_px(const sheet::Sheet& sheet, std::uint32_t digit_px);
/// A row that has no row record.
float absent_row_height_px(const sheet::Sheet& sheet, std::string_view font, double size);

}  // namespace kivo_sml::geom
