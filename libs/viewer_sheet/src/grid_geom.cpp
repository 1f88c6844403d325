/*
 * Derives a worksheet's column widths, row heights, frozen panes and merge spans at 100 % zoom
 * from the sheet's records and the normal font's metrics. grid_geom_for first gets a digit width
 * and row height from the metrics callback, or estimates them from the point size.
 * default_col_chars and col_px then turn character widths into pixels. Column records, row
 * records, the pane and the merges are applied to the GridGeom in that order. measured_metrics is
 * the default callback: it tries the font's own name, then its metric-compatible family.
 */
#include "viewer_sheet/grid_geom.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kivo_font/font_store.h"
#include "kivo_sml/geom.h"

namespace viewer::ui::sheet {

namespace {

using kivo_ui::grid::Axis;
using kivo_ui::grid::GridGeom;
using kivo_ui::grid::MergeSpan;

constexpr std::uint32_t kCols = 16'384;
constexpr std::uint32_t kRows = 1'048'576;

// Non-finite input (NaN, ±infinity) gives `otherwise`, so it never reaches a pixel size or an
// integer cast. std::clamp alone would pass NaN through.
double clamp_or(double v, double lo, double hi, double otherwise) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : otherwise;
}

// Points become pixels at 4/3 px per point, truncated, after clamping to 0..409 pt. For example 18
// pt gives 24 px, and 600 pt clamps to 409, giving 545.33, then 545.
float points_px(double pt) { return static_cast<float>(std::trunc(clamp_or(pt, 0, 409, 0) * 4.0 / 3.0)); }

}  // namespace

// The exact name is tried first; the alias is looked up only when that misses.
std::optional<std::pair<std::uint32_t, std::uint32_t>> measured_metrics(std::string_view font, double size) {
  if (auto m = kivo_sml::geom::measured(font, size)) return m;
  if (const auto alias = kivo_font::metric_compatible(font)) return kivo_sml::geom::measured(*alias, size);
  return std::nullopt;
}

// An explicit default width wins, clamped to 0..255 characters. Otherwise the base width (8 when
// absent or 0) plus floor(floor(mdw)/2)+2 px of padding is converted to characters and truncated
// to 1/256. With mdw 7: pad 5, (5 + 8·7)/7·256 = 2230.86, giving 2230/256.
double default_col_chars(const kivo_sml::Sheet& sheet, double mdw) {
  if (sheet.default_col_width) return clamp_or(*sheet.default_col_width, 0, 255, 0);
  const std::uint32_t b = sheet.base_col_width.value_or(0) == 0 ? 8 : *sheet.base_col_width;
  const double pad = std::floor(std::floor(mdw) / 2) + 2;
  const double w = std::trunc((pad + std::min<std::uint32_t>(b, 255) * mdw) / mdw * 256) / 256;
  return clamp_or(w, 0, 255, 0);
}

// trunc(128/mdw) is added in 1/256 units before scaling back to pixels. For 2230/256 chars at mdw
// 7: 18 + 2230 = 2248, ·7/256 = 61.47, giving 61 px.
float col_px(double chars, double mdw) {
  return static_cast<float>(std::trunc((std::trunc(128 / mdw) + chars * 256) / 256 * mdw));
}

GridGeom grid_geom_for(const kivo_sml::Sheet& sheet, std::span<const kivo_sml::FontInfo> fonts,
                       const FontMetrics& metrics) {
  // An empty font span uses a default-constructed FontInfo.
  const kivo_sml::FontInfo normal = fonts.empty() ? kivo_sml::FontInfo{} : fonts.front();
  double mdw = 0;
  double fh = 0;
  // `metrics` may be an empty std::function, which goes straight to the estimates. A measured
  // digit width of at least 1 keeps the later divisions by mdw from dividing by zero.
  if (const auto m = metrics ? metrics(normal.name, normal.size) : std::nullopt) {
    mdw = std::max<std::uint32_t>(m->first, 1);
    fh = m->second;
  } else if (!std::isfinite(normal.size)) {
    mdw = 6;
    fh = 15;
  } else {
    // The estimate for a 10 pt font is a digit width of 5 (clamped to 4..64) and a row height of
    // round(13.3) = 13 (clamped to 8..545).
    mdw = std::clamp(std::round(normal.size / 2), 4.0, 64.0);
    fh = std::clamp(std::round(normal.size * 4 / 3), 8.0, 545.0);
  }

  GridGeom g;
  // Every column starts at the default width. Records processed later overwrite earlier ones where
  // they overlap, and a hidden record sets 4 px even when it also has a width.
  g.cols = Axis(kCols, col_px(default_col_chars(sheet, mdw), mdw));
  for (const kivo_sml::sheet::ColProps& rec : sheet.cols) {
    float size = 0;
    if (rec.hidden) {
      size = 4;
    } else if (rec.width) {
      size = col_px(clamp_or(*rec.width, 0, 255, 0), mdw);
    } else {
      // A record with neither hidden nor width leaves its columns at the default.
      continue;
    }
    // A record over every column sets the default instead of 16,384 overrides.
    if (rec.first == 0 && rec.last >= kCols - 1) {
      // Replacing the axis discards the overrides set by earlier records; records after it still
      // add their own.
      g.cols = Axis(kCols, size);
      continue;
    }
    // Capping `last` at the final column keeps the loop finite even when `last` is the largest
    // uint32. If `first` exceeds `last`, nothing is set.
    for (std::uint32_t c = rec.first; c <= std::min(rec.last, kCols - 1); ++c) g.cols.set(c, size);
  }

  // The sheet's default height is used only when both custom_height and default_row_height are
  // set; otherwise the font's row height is the default.
  const float default_row =
      sheet.custom_height && sheet.default_row_height ? points_px(*sheet.default_row_height) : static_cast<float>(fh);
  g.rows = Axis(kRows, default_row);
  // An override is written only when the font row differs from the default, so rows equal to the
  // default add no entry.
  const auto font_row = [&](std::uint32_t row) {
    if (std::fabs(fh - default_row) > 0x1p-23) g.rows.set(row, static_cast<float>(fh));
  };
  // Only rows that have a row element are visited; a `rows` entry without one stays at the
  // default.
  for (const auto& [row, node] : sheet.row_elems) {
    (void)node;
    const auto props = sheet.rows.find(row);
    if (props == sheet.rows.end()) {
      font_row(row);
    } else if (props->second.hidden) {
      g.rows.set(row, 4);
    } else if (props->second.height) {
      g.rows.set(row, points_px(*props->second.height));
    } else {
      font_row(row);
    }
  }

  // Only pane states starting with "frozen" freeze anything, so a split pane freezes nothing. The
  // split counts are truncated and clamped to the axis size: 2.7 gives 2, 2e9 gives 1,048,576, NaN
  // gives 0.
  if (sheet.pane && sheet.pane->state.starts_with("frozen")) {
    g.frozen_cols = static_cast<std::uint32_t>(std::trunc(clamp_or(sheet.pane->x_split, 0, kCols, 0)));
    g.frozen_rows = static_cast<std::uint32_t>(std::trunc(clamp_or(sheet.pane->y_split, 0, kRows, 0)));
  }

  // Single-cell ranges are skipped. Once kMaxMerges spans are kept, each later range only
  // increments `dropped`.
  for (const kivo_sml::CellRange& m : sheet.merges) {
    if (m.first == m.last) continue;
    if (g.merges.spans.size() >= kMaxMerges) {
      ++g.merges.dropped;
      continue;
    }
    g.merges.spans.push_back(MergeSpan::of(m.first.col, m.first.row, m.last.col, m.last.row));
  }
  return g;
}

}  // namespace viewer::ui::sheet
