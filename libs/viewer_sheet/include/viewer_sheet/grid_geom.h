// The grid geometry of a worksheet at 100 % zoom: column widths from the
// workbook's normal font, row heights, frozen panes and merged ranges.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "kivo_sml/sheet.h"
#include "kivo_sml/styles.h"
#include "kivo_ui_grid/geom.h"

namespace viewer::ui::sheet {

/// At most this many merged ranges are kept per sheet; the rest are counted.
inline constexpr std::size_t kMaxMerges = 65'536;

/// (maximum digit width, row height) in px of a font at a size, when known.
using FontMetrics = std::function<std::optional<std::pair<std::uint32_t, std::uint32_t>>(std::string_view, double)>;

/// The table of measured fonts; a font not in it is looked up again under the
/// metric-compatible family Linux installs for it (Calibri → Carlito), the
/// family the cells are drawn with.
std::optional<std::pair<std::uint32_t, std::uint32_t>> measured_metrics(std::string_view font, double size);

/// The width in characters of a sheet's default column for a digit width.
double default_col_chars(const kivo_sml::Sheet& sheet, double mdw);
/// The pixel width of a column of `chars` characters.
float col_px(double chars, double mdw);

/// The geometry of the sheet at 100 % zoom; `fonts` are the workbook's fonts
/// (the first is the normal font). Hidden columns and rows get their 4 px size
/// here; the caller hides them and applies the zoom.
kivo_ui::grid::GridGeom grid_geom_for(const kivo_sml::Sheet& sheet, std::span<const kivo_sml::FontInfo> fonts,
                                      const FontMetrics& metrics = measured_metrics);

}  // namespace viewer::ui::sheet
