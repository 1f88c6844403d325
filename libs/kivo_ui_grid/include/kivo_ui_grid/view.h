// The grid view: draws the spreadsheet grid into the frame of one redraw and
// registers the hit areas the input code reads back.
//
// In painting order: the cell area's background, the selection fill, gridlines
// broken at merged ranges, cell borders, cell texts (overflowing into empty
// neighbours, wrapped, or cut with an ellipsis), the selection and active-cell
// outlines, formula reference highlights, the fill handle, the in-cell editor,
// the headers with their resize edges, the frozen-pane seams and the
// scrollbars. Stateless: everything is rebuilt each frame, and the work follows
// the visible cells, never the sheet's size.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/scrollbar.h"
#include "kivo_ui_grid/editor.h"
#include "kivo_ui_grid/geom.h"
#include "kivo_ui_grid/model.h"

namespace kivo_ui::grid {

using scrollbar::ScrollerStyle;

/// A formula reference shown over the grid: two corner cells and its colour.
struct RefHighlight {
  std::uint32_t col_a = 0, row_a = 0, col_b = 0, row_b = 0;
  ColorTok tok = ColorTok::DocumentRef1;
};

struct GridSelection {
  std::optional<std::array<std::uint32_t, 4>> range;  // col_a, row_a, col_b, row_b, corners in any order
  CellAddr active;
};

struct GridView {
  std::optional<CellEditor> editor;      // the cell edited in place
  const GridModel& model;
  std::vector<RefHighlight> refs;
  const GridGeom& geom;
  GridSelection selection;
  std::pair<float, float> headers{};    // row-header width, column-header height (negative or NaN: 0)
  std::pair<float, float> used_px{};     // width and height of the used range
  ScrollerStyle scroller = ScrollerStyle::Overlay;
  bool bars_visible = false;             // overlay scrollbars shown now
  bool show_gridlines = true;

  /// Draws inside `rect` (the whole widget) and returns the cells viewport.
  RectPx place(Frame& frame, RectPx rect, const TextMeasure& measure) const;
  /// (width of "99999" in small labels + 2 × px(4), 2 × px(4) + their line height).
  static std::pair<float, float> header_size(const TextMeasure& measure);
};

/// An interval [a, b) along one axis.
using Interval = std::pair<float, float>;

namespace merge_paint {

/// A visible merged range and its clipped rectangle.
struct MergePaint {
  MergeSpan span;
  RectPx rect;
};

/// The parts of [lo, hi) that the cuts (sorted by start) leave.
std::vector<Interval> subtract(float lo, float hi, const std::vector<Interval>& cuts);
/// Where a gridline runs: under row `index` (horizontal) or right of column
/// `index`, across `rect`, broken inside the merges it would cross.
std::vector<Interval> line_runs(const std::vector<MergePaint>& merges, bool horizontal, std::uint32_t index,
                                RectPx rect);

}  // namespace merge_paint

/// The lines of a wrapped cell text: split at "\n", then at spaces by measured
/// width; a word wider than the width is broken between characters. At most
/// 512 lines; never none.
std::vector<std::string> wrap_lines(std::string_view text, float width, const DocFont& font,
                                    const TextMeasure& measure);

/// The text cut with "…" so that it measures at most `width` (only "…" when not
/// even one character fits); the text itself when it fits.
std::string ellipsize(std::string_view text, float width, const DocFont& font, const TextMeasure& measure);

/// A header label box: highlighted in ElementActive, the label centred.
void header_cell(Frame& frame, RectPx rect, bool highlighted, std::string_view label, const TextMeasure& measure);

}  // namespace kivo_ui::grid
