/*
 * Converts sheet sizes to pixels. A small table of measured digit widths and row heights per font
 * and size is consulted first, with fallbacks scaled from the point size. Column widths in
 * characters and row heights in points are converted with truncation. The sheet defaults choose
 * between explicit values and derived ones.
 */
#include "kivo_sml/geom.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kivo_base/ascii.h"
#include "kivo_sml/sheet.h"

namespace kivo_sml::geom {

namespace {

struct Measured {
  std::string_view name;
  double size;
  std::uint32_t digit;
  std::uint32_t row;
};

// Each row gives a font, a size, the digit width in pixels and the row height in pixels.
constexpr std::array<Measured, 9> table{{
    {"Calibri", 11, 6, 15},
    {"Calibri", 12, 6, 16},
    {"Calibri", 20, 10, 26},
    {"Arial", 10, 6, 13},
    {"Times New Roman", 12, 6, 16},
    {"Aptos Narrow", 11, 6, 15},
    {"Carlito", 11, 6, 14},
    {"Helvetica Neue", 10, 6, 13},
    {".VnTime", 14, 7, 18},
}};

// A zero digit width becomes 1, so the divisions by d stay finite.
std::uint32_t nonzero(std::uint32_t d) { return d == 0 ? 1 : d; }

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> measured(std::string_view font, double size) {
  for (const auto& m : table) {
    // The name comparison ignores ASCII case, the size may differ by less than 0.5, and the first
    // matching entry wins.
    if (kivo::ascii_iequals(m.name, font) && std::fabs(m.size - size) < 0.5) return std::pair{m.digit, m.row};
  }
  return std::nullopt;
}

std::uint32_t max_digit_width_px(std::string_view font, double size) {
  if (auto m = measured(font, size)) return m->first;
  if (!std::isfinite(size)) return 6;
  // Size 9 gives round(4.5) = 5, kept within 4..64. A non-finite size gives 6.
  return static_cast<std::uint32_t>(std::clamp(std::round(size * 0.5), 4.0, 64.0));
}

float font_row_height_px(std::string_view font, double size) {
  if (auto m = measured(font, size)) return static_cast<float>(m->second);
  if (!std::isfinite(size)) return 15.0f;
  // Size 9 gives round(12) = 12, kept within 8..545.
  return static_cast<float>(std::clamp(std::round(size * 4.0 / 3.0), 8.0, 545.0));
}

float col_width_px(double chars, std::uint32_t digit_px) {
  const double d = nonzero(digit_px);
  const double w = std::isfinite(chars) ? std::clamp(chars, 0.0, 255.0) : 0.0;
  // For 8.43 chars at 7 px: trunc(128/7) = 18, 18 + 2158.08 = 2176.08, divided by 256 gives
  // 8.5003, times 7 gives 59.50, truncated to 59.
  return static_cast<float>(std::trunc((std::trunc(128.0 / d) + 256.0 * w) / 256.0 * d));
}

float row_height_px(double points) {
  const double h = std::isfinite(points) ? std::clamp(points, 0.0, 409.0) : 0.0;
  // 15 points give 20 px. The input is clamped to 0..409, and non-finite input counts as 0.
  return static_cast<float>(std::trunc(h * 4.0 / 3.0));
}

float default_col_width_px(const sheet::Sheet& sheet, std::uint32_t digit_px) {
  const std::uint32_t d = nonzero(digit_px);
  double chars = 0.0;
  if (sheet.default_col_width) {
    chars = *sheet.default_col_width;
  } else {
    const double b = std::min<std::uint32_t>(sheet.base_col_width.value_or(8), 255);
    const double dd = d;
    // d/2 is integer division. Base 8 with d=7 gives (56+3+2)/7*256 = 2230.86, truncated to 2230,
    // then /256 = 8.7109375 chars, which col_width_px turns into 61 px.
    chars = std::trunc((b * dd + static_cast<double>(d / 2) + 2.0) / dd * 256.0) / 256.0;
  }
  return col_width_px(std::isfinite(chars) ? chars : 0.0, digit_px);
}

float absent_row_height_px(const sheet::Sheet& sheet, std::string_view font, double size) {
  // The sheet's own height is used only when both custom_height and default_row_height are set;
  // otherwise the height comes from the font.
  if (sheet.custom_height && sheet.default_row_height) return row_height_px(*sheet.default_row_height);
  return font_row_height_px(font, size);
}

}  // namespace kivo_sml::geom
