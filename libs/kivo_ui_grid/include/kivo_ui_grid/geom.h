// The geometry of the spreadsheet grid: both axes, the frozen panes, the scroll
// offsets and the merged ranges, and every question the view and the input code
// ask of them. Lengths are logical pixels already multiplied by the zoom; every
// operation that maps to the screen takes the cells viewport (headers and
// scrollbars excluded). Nothing here fails: out-of-range indices give none or
// are ignored, NaN points hit nothing, non-finite deltas leave scrolling alone.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kivo_ui/frame/geom.h"
#include "kivo_ui_grid/axis.h"

namespace kivo_ui::grid {

using frame::geom::RectPx;

/// The grid's own cell address, column first, from 0.
struct CellAddr {
  std::uint32_t col = 0;
  std::uint32_t row = 0;
  friend bool operator==(const CellAddr&, const CellAddr&) = default;
};

/// An inclusive rectangle of cells.
struct MergeSpan {
  std::uint32_t first_col = 0, first_row = 0, last_col = 0, last_row = 0;

  /// From two corners in any order.
  static MergeSpan of(std::uint32_t col_a, std::uint32_t row_a, std::uint32_t col_b, std::uint32_t row_b);
  bool contains(std::uint32_t col, std::uint32_t row) const {
    return first_col <= col && col <= last_col && first_row <= row && row <= last_row;
  }
  friend bool operator==(const MergeSpan&, const MergeSpan&) = default;
};

struct MergeMap {
  std::vector<MergeSpan> spans;  // in the order added; assumed not to overlap
  std::uint64_t dropped = 0;     // merges not kept because of the cap

  /// The span whose top-left cell is (col, row), else the first that holds it.
  std::optional<MergeSpan> span_of(std::uint32_t col, std::uint32_t row) const;
  /// The spans meeting the inclusive rectangle, in list order.
  std::vector<MergeSpan> visible_in(std::uint32_t col_lo, std::uint32_t col_hi, std::uint32_t row_lo,
                                    std::uint32_t row_hi) const;
};

enum class GridRegion : std::uint8_t {
  FrozenCorner = 0,  // frozen rows and frozen columns
  FrozenRows = 1,    // frozen rows, scrolled columns
  FrozenCols = 2,    // scrolled rows, frozen columns
  Body = 3,          // scrolled rows and columns
};

/// The scroll extent of one axis.
struct ScrollSpan {
  float frozen_px = 0;    // length of the frozen part
  float viewport_px = 0;  // length of the scrolled pane
  float content_px = 0;   // max(0, axis length − frozen part)
  friend bool operator==(const ScrollSpan&, const ScrollSpan&) = default;
};

struct GridGeom {
  Axis cols;
  Axis rows;
  MergeMap merges;
  float scroll_x = 0;              // px, from 0
  float scroll_y = 0;
  std::uint32_t frozen_cols = 0;   // leading columns that stay in place
  std::uint32_t frozen_rows = 0;

  /// Columns of 100 px and rows of 24 px, nothing frozen, merged or scrolled.
  static GridGeom make(std::uint32_t col_count, std::uint32_t row_count);

  AxisView col_view(RectPx rect) const { return AxisView(cols, scroll_x, rect.x0, rect.x1, frozen_cols); }
  AxisView row_view(RectPx rect) const { return AxisView(rows, scroll_y, rect.y0, rect.y1, frozen_rows); }

  /// The cell under the point; a merged cell answers its top-left cell.
  std::optional<CellAddr> cell_at(RectPx rect, float x, float y) const;
  /// The clipped rectangle of the cell, or of its whole merge.
  std::optional<RectPx> rect_of(RectPx rect, std::uint32_t col, std::uint32_t row) const;
  /// The clipped rectangle of a cell range, corners in any order.
  std::optional<RectPx> range_rect(RectPx rect, std::uint32_t col_a, std::uint32_t row_a, std::uint32_t col_b,
                                   std::uint32_t row_b) const;
  /// The unclipped rectangle of the cell (its whole merge), when some of it shows.
  std::optional<RectPx> full_rect_of(RectPx rect, std::uint32_t col, std::uint32_t row) const;
  /// None outside [x0, x1) × [y0, y1) and for NaN.
  std::optional<GridRegion> region_at(RectPx rect, float x, float y) const;

  void scroll_by(RectPx rect, float dx, float dy);
  /// Scrolls so that the cell shows; nothing for a cell past either end.
  void ensure_visible(RectPx rect, std::uint32_t col, std::uint32_t row);
  /// Multiplies every size by the zoom factor; nothing for a factor that is not
  /// finite, ≤ 0 or exactly 1. Scroll offsets and frozen counts stay.
  void scale_by(double factor);

  std::pair<ScrollSpan, ScrollSpan> scroll_span(RectPx rect) const;
  /// Frozen range first, then the scrolled range (hidden indices included).
  std::vector<std::uint32_t> visible_cols(RectPx rect) const;
  std::vector<std::uint32_t> visible_rows(RectPx rect) const;
  std::optional<ScreenSpan> row_span(RectPx rect, std::uint32_t row) const { return row_view(rect).span(row); }
};

}  // namespace kivo_ui::grid
