// The wrapping text field: draws and hit-tests a TextLine in a rectangle.
//
// A field shows one row (max_rows 1) or wraps its text into rows by measured
// width and shows as many as the rectangle holds, from a first row chosen so
// that the caret's row is never more than max_rows − 1 rows below it. Every
// operation lays the text out anew; nothing is kept between calls. Layout costs
// one measurement per grapheme cluster (row widths are the running sums of the
// cluster widths), so long texts stay cheap.
//
// Text is kept inside the field rectangle: only the clusters that lie wholly
// inside it are drawn, and a single-row field wider than its rectangle scrolls
// horizontally so that the caret stays in view (the scroll follows from the
// caret alone, there is no scroll state).
//
//   const TextField field(line, /*max_rows=*/3, TextSize::BodyMedium);
//   const float h = field.height_for(field.layout(width, measure), measure);
//   FieldGeom geom = field.draw(frame, rect, {placeholder, focused, caret_on}, measure);
//   std::uint32_t index = field.hit(rect, x, y, measure);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/textline/text_line.h"

namespace kivo_ui::text_field::layout {

using frame::RectPx;
using measure::TextMeasure;
using measure::TextSize;

/// One row: the cluster boundaries it spans and their x offsets.
struct Row {
  std::vector<std::uint32_t> bounds;  // boundaries from `start` to `end`, both included (character indexes)
  std::vector<float> xs;              // x of each boundary from the row's left edge; xs[0] = 0
  std::uint32_t start = 0;            // first character of the row
  std::uint32_t end = 0;              // where the next row begins

  /// The x of a character index: xs at the first boundary at or after it, the
  /// last entry when there is none.
  float x_of(std::uint32_t index) const;
  /// The boundary nearest to x (the first of equally near ones).
  std::uint32_t nearest(float x) const;
};

/// The rows of a text under a wrap width. Rows tile the text: the first starts
/// at 0, each starts where the previous ends, the last ends at the character
/// count. Never empty; every row holds a cluster except the one row of "".
struct FieldLayout {
  std::vector<Row> rows;
  float row_height = 0;  // line height of the size, device pixels

  /// Wraps at `width` (0 or less, or NaN: one row). A row breaks after its last
  /// white space before an overflowing cluster, else before that cluster; one
  /// white-space cluster may hang past the edge; a cluster wider than the
  /// width gets a row of its own.
  static FieldLayout build(std::string_view text, float width, TextSize size, const TextMeasure& measure);
  /// The text of row r (which must exist).
  std::string_view row_text(std::string_view text, std::size_t r) const;
  /// The first row whose end lies after the caret, else the last row.
  std::size_t caret_row(std::uint32_t caret) const;
};

}  // namespace kivo_ui::text_field::layout

namespace kivo_ui::text_field {

using frame::Frame;
using frame::RectPx;
using layout::FieldLayout;
using layout::Row;
using measure::TextMeasure;
using measure::TextSize;

/// What draw needs besides the field.
struct FieldLook {
  std::string_view placeholder;  // shown while the text is empty
  bool focused = false;          // selection shown, caret allowed
  bool caret_on = false;         // the caller's blink phase; drawn only when focused
};

/// What draw laid out.
struct FieldGeom {
  std::vector<RectPx> selection;  // one per visible row showing part of the selection
  RectPx content;                 // the field rectangle less the vertical inset
  RectPx caret_area;              // the caret rectangle when visible, else `content`
  std::optional<RectPx> caret;    // the caret rectangle when its row is visible
  std::uint32_t row_count = 0;
  std::uint32_t first_row = 0;
  float scroll_x = 0;             // how far a single-row field is scrolled left, device pixels
};

class TextField {
 public:
  TextField(const kivo_textline::TextLine& line, std::uint32_t max_rows = 1, TextSize size = TextSize::BodyMedium)
      : m_line(&line), m_max_rows(max_rows < 1 ? 1 : max_rows), m_size(size) {}

  const kivo_textline::TextLine& line() const { return *m_line; }
  std::uint32_t max_rows() const { return m_max_rows; }
  TextSize size() const { return m_size; }
  /// The field with at least one row.
  TextField max_rows(std::uint32_t n) const { return TextField(*m_line, n, m_size); }

  /// The layout of the text: wrapped at `width` when max_rows >= 2, one row otherwise.
  FieldLayout layout(float width, const TextMeasure& measure) const;
  /// Pushes the selection, text, preedit underline and caret; nothing for an
  /// empty or non-finite content rectangle. The caller registers the hit area.
  FieldGeom draw(Frame& frame, RectPx rect, const FieldLook& look, const TextMeasure& measure) const;
  /// Where the caret is drawn, none when its row is out of view.
  std::optional<RectPx> caret_rect(RectPx rect, const TextMeasure& measure) const;
  /// The character index under a point: rows below the view are reachable,
  /// a point above the content hits the first visible row.
  std::uint32_t hit(RectPx rect, float x, float y, const TextMeasure& measure) const;
  /// The index one row up or down nearest to `goal_x` (the caret's x when none),
  /// with the x to keep for the next move; none at the first or last row. The
  /// index never lands on a wrapped row's end.
  std::optional<std::pair<std::uint32_t, float>> vertical_move(float width, bool up, std::optional<float> goal_x,
                                                               const TextMeasure& measure) const;
  /// Start and end of the caret's row.
  std::pair<std::uint32_t, std::uint32_t> row_edges(float width, const TextMeasure& measure) const;
  /// The rectangle height that shows min(rows, max_rows) rows (at least one).
  float height_for(const FieldLayout& layout, const TextMeasure& measure) const;

 private:
  float wrap_width(float width) const { return m_max_rows >= 2 ? width : 0.0f; }

  const kivo_textline::TextLine* m_line;
  std::uint32_t m_max_rows;
  TextSize m_size;
};

/// The field rectangle with the vertical inset `pad` taken off top and bottom
/// (each at most half of what is left).
RectPx content_rect(RectPx rect, float pad);

}  // namespace kivo_ui::text_field

namespace kivo_ui::text_field::draw {

/// The caret rectangle in the visible rows [first, end): at the caret's x in
/// its row, shifted left by `scroll_x` and kept inside the content; at least
/// one pixel wide and one row high. None when the caret's row is out of view.
std::optional<frame::RectPx> caret_rect_in(const FieldLayout& layout, frame::RectPx content, std::uint32_t first,
                                           std::uint32_t end, std::uint32_t caret, const measure::TextMeasure& measure,
                                           float scroll_x = 0);

/// The rectangle under the characters [from, to) of a row at y, of the given
/// height, its x measured from `left` and kept within [left, right]; at least
/// one pixel wide. None when the range misses the row or the rectangle is empty.
std::optional<frame::RectPx> span_rect(const Row& row, float y, std::uint32_t from, std::uint32_t to, float height,
                                       float left, float right);

}  // namespace kivo_ui::text_field::draw
