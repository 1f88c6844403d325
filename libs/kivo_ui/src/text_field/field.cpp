/*
 * Lays out, draws and hit-tests a text field over a TextLine. Each method rebuilds a FieldLayout
 * from the text and width, then derives the padded content rect, the first visible row (chosen so
 * the caret's row is shown within m_max_rows) and, for one-row fields, a horizontal scroll that
 * keeps the caret in view. draw, caret_rect and hit repeat these same steps, so painted positions,
 * caret placement and hits agree for the same rect. draw paints the placeholder, selection band,
 * text runs, composition underline and caret, and returns a FieldGeom describing what it placed.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "kivo_ui/text_field.h"
#include "kivo_ui/textline/cluster.h"
#include "kivo_ui/widget.h"

namespace kivo_ui::text_field {
namespace {

using frame::ColorTok;

// Padding in design units, scaled to pixels by measure.px at each use.
constexpr float kPadDesign = 4.0f;

// Rows that fit the content height, at least one.
std::uint32_t visible_count(float content_h, float row_h) {
  // Example: content 50 and row 20 give floor 2.5 = 2 rows.
  const float q = std::floor(content_h / row_h);
  if (!(q > 0)) return 1;  // negative and NaN
  // Very large quotients are capped so the cast cannot overflow.
  if (q >= static_cast<float>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(q));
}

std::uint32_t first_visible(std::size_t caret_row, std::uint32_t max_rows) {
  // Scrolls just far enough that the caret row is the last visible one. Example: caret row 5 and
  // max 3 give first 3, showing rows 3 to 5.
  return caret_row + 1 > max_rows ? static_cast<std::uint32_t>(caret_row + 1 - max_rows) : 0;
}

float caret_width(const TextMeasure& measure) { return std::max(measure.px(1.0f), 1.0f); }

// How far a single-row field scrolls so that the caret stays inside the
// content: 0 until the caret would pass the right edge.
float scroll_for(const FieldLayout& layout, std::uint32_t max_rows, std::uint32_t caret, float content_w,
                 const TextMeasure& measure) {
  // Fields with two or more rows wrap instead of scrolling sideways.
  if (max_rows >= 2 || layout.rows.empty() || !(content_w > 0)) return 0;
  const Row& row = layout.rows.front();
  const float caret_x = row.x_of(caret);
  // Example: content 100 and caret width 1: caret_x 95 gives no scroll, caret_x 120 gives 21.
  const float over = caret_x + caret_width(measure) - content_w;
  return over > 0 && std::isfinite(over) ? over : 0.0f;
}

// span_rect with the row's x measured from `origin` (the left edge less the
// scroll) and the result kept within [left, right].
std::optional<RectPx> span_from(const Row& row, float y, std::uint32_t from, std::uint32_t to, float height,
                                float origin, float left, float right) {
  // The span is clipped to this row's offsets; a span outside the row yields nothing.
  const std::uint32_t lo = std::max(from, row.start);
  const std::uint32_t hi = std::min(to, row.end);
  if (lo >= hi) return std::nullopt;
  float xa = origin + row.x_of(lo);
  // NaN x positions fall back to the clip edges.
  xa = std::isnan(xa) ? left : std::max(xa, left);
  float xb = origin + row.x_of(hi);
  xb = std::isnan(xb) ? right : std::min(xb, right);
  float w = xb - xa;
  // A span is at least one pixel wide so it stays visible.
  w = std::isnan(w) ? 1.0f : std::max(w, 1.0f);
  const float h = std::isnan(height) ? 0.0f : std::max(height, 0.0f);
  const RectPx r{xa, y, xa + w, y + h};
  if (!r.is_finite() || r.is_empty()) return std::nullopt;
  return r;
}

}  // namespace

RectPx content_rect(RectPx rect, float pad) {
  const float h = rect.y1 - rect.y0;
  // Each side's padding is capped at half of what remains, and a NaN pad splits evenly. Example:
  // height 10, pad 8 give top 5 and bottom min(5 / 2, 8) = 2.5.
  const float top = std::min(h, std::max(0.0f, std::isnan(pad) ? h / 2 : std::min(h / 2, pad)));
  const float c0 = rect.y0 + top;
  const float rest = rect.y1 - c0;
  const float bottom = std::min(rest, std::max(0.0f, std::isnan(pad) ? rest / 2 : std::min(rest / 2, pad)));
  return {rect.x0, c0, rect.x1, rect.y1 - bottom};
}

FieldLayout TextField::layout(float width, const TextMeasure& measure) const {
  return FieldLayout::build(m_line->text, wrap_width(width), m_size, measure);
}

FieldGeom TextField::draw(Frame& frame, RectPx rect, const FieldLook& look, const TextMeasure& measure) const {
  const kivo_textline::TextLine& line = *m_line;
  const FieldLayout lay = layout(rect.x1 - rect.x0, measure);
  const float pad = measure.px(kPadDesign);
  const RectPx content = content_rect(rect, pad);
  const std::size_t caret_row = lay.caret_row(line.caret);
  const std::uint32_t first = first_visible(caret_row, m_max_rows);
  const float baseline = measure.baseline_px(m_size);

  FieldGeom geom;
  geom.content = content;
  geom.caret_area = content;
  geom.row_count = static_cast<std::uint32_t>(lay.rows.size());
  geom.first_row = first;
  // With a degenerate content rect the result holds the content as the caret area and no caret.
  if (!content.is_finite() || content.is_empty()) return geom;

  const float scroll = scroll_for(lay, m_max_rows, line.caret, content.width(), measure);
  geom.scroll_x = scroll;
  const std::uint32_t count = visible_count(content.height(), lay.row_height);
  const std::uint32_t end =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(lay.rows.size(), std::uint64_t{first} + count));

  if (line.text.empty() && !look.placeholder.empty()) {
    // Cut at the right edge rather than painting over the neighbours.
    const std::string shown = widget::elide(look.placeholder, rect.width(), m_size, "", measure);
    if (!shown.empty())
      frame.push(frame::draw::Text{shown, rect.x0, content.y0 + baseline, m_size, ColorTok::TextMuted});
  }

  const float underline = measure.px(1.5f);
  // Row x positions are relative to the field's left edge, shifted left by the scroll.
  const float origin = rect.x0 - scroll;
  const float right_limit = rect.x1 + 0.5f;  // a cluster ending within half a pixel still counts as inside
  for (std::uint32_t r = first; r < end; ++r) {
    const Row& row = lay.rows[r];
    const float y = content.y0 + static_cast<float>(r - first) * lay.row_height;

    std::uint32_t lo = 0, hi = 0;
    std::optional<RectPx> band;
    // The selection band is shown only while the field has focus.
    if (line.anchor != line.caret && look.focused) {
      lo = std::max(std::min(line.anchor, line.caret), row.start);
      hi = std::min(std::max(line.anchor, line.caret), row.end);
      if (lo < hi) {
        band = span_from(row, y, lo, hi, lay.row_height, origin, rect.x0, rect.x1);
        if (band) frame.rect(*band, ColorTok::ElementSelected, 0);
      }
    }

    // The clusters lying wholly inside the field.
    std::size_t ka = 0;
    while (ka + 1 < row.bounds.size() && origin + row.xs[ka] < rect.x0 - 0.5f) ++ka;
    // ka skips clusters whose left edge lies left of the field; kb then advances while the next
    // boundary stays within right_limit. Only text between bounds[ka] and bounds[kb] is drawn, so
    // a cluster partly scrolled out is not painted.
    std::size_t kb = ka;
    while (kb + 1 < row.bounds.size() && origin + row.xs[kb + 1] <= right_limit) ++kb;
    const std::uint32_t vis_start = row.bounds[ka];
    const std::uint32_t vis_end = row.bounds[kb];
    if (vis_start < vis_end) {
      // Each run is clipped to the visible span and drawn at its own x from origin.
      auto piece = [&](std::uint32_t a, std::uint32_t b, ColorTok tok) {
        a = std::max(a, vis_start);
        b = std::min(b, vis_end);
        if (a >= b) return;
        frame.push(frame::draw::Text{std::string(kivo_textline::cluster::slice(line.text, a, b)),
                                     origin + row.x_of(a), y + baseline, m_size, tok});
      };
      // Up to three runs, so selected text gets the contrasting selected foreground.
      if (lo < hi) {
        piece(row.start, lo, ColorTok::ControlForeground);
        piece(lo, hi, ColorTok::ElementSelectedForeground);
        piece(hi, row.end, ColorTok::ControlForeground);
      } else {
        piece(row.start, row.end, ColorTok::ControlForeground);
      }
    }

    if (line.composition) {
      const auto [ps, pe] = *line.composition;
      // The composition underline sits at the bottom of the row, underline pixels tall.
      if (auto bar = span_from(row, y + lay.row_height - underline, ps, pe, underline, origin, rect.x0, rect.x1))
        frame.rect(*bar, ColorTok::Accent, 0);
    }
    // Selection rects are recorded only for rows where a band was drawn.
    if (band) geom.selection.push_back(*band);
  }

  // When the caret row is off-screen, caret_area stays as the whole content rect and no caret is
  // reported.
  if (auto caret = draw::caret_rect_in(lay, content, first, end, line.caret, measure, scroll)) {
    geom.caret_area = *caret;
    // The caret is painted only when focused and in its on phase, but its geometry is reported
    // either way.
    if (look.focused && look.caret_on) frame.rect(*caret, ColorTok::ControlForeground, 0);
    geom.caret = caret;
  }
  return geom;
}

// Repeats draw's layout, first row and scroll without painting, so the caret lands where draw
// would put it.
std::optional<RectPx> TextField::caret_rect(RectPx rect, const TextMeasure& measure) const {
  const FieldLayout lay = layout(rect.x1 - rect.x0, measure);
  const RectPx content = content_rect(rect, measure.px(kPadDesign));
  const std::uint32_t first = first_visible(lay.caret_row(m_line->caret), m_max_rows);
  const std::uint64_t end = std::uint64_t{first} + visible_count(content.height(), lay.row_height);
  const float scroll = scroll_for(lay, m_max_rows, m_line->caret, content.width(), measure);
  return draw::caret_rect_in(lay, content, first,
                             static_cast<std::uint32_t>(std::min<std::uint64_t>(end, std::numeric_limits<std::uint32_t>::max())),
                             m_line->caret, measure, scroll);
}

std::uint32_t TextField::hit(RectPx rect, float x, float y, const TextMeasure& measure) const {
  const FieldLayout lay = layout(rect.x1 - rect.x0, measure);
  const std::uint32_t first = first_visible(lay.caret_row(m_line->caret), m_max_rows);
  const float top = rect.y0 + measure.px(kPadDesign);
  std::uint64_t r = first;
  // A y above the padded top maps to the first visible row.
  if (!(y < top)) {
    const float q = std::floor((y - top) / lay.row_height);
    // Huge quotients are capped before the cast so it cannot overflow.
    const std::uint64_t add = q > 0 ? (q >= 1.8e19f ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint64_t>(q)) : 0;
    r = first + add;
  }
  // Points below the last row snap to the last row.
  r = std::min<std::uint64_t>(r, lay.rows.size() - 1);
  const RectPx content = content_rect(rect, measure.px(kPadDesign));
  const float scroll = scroll_for(lay, m_max_rows, m_line->caret, content.width(), measure);
  // x is turned into row coordinates by adding back the scroll.
  return lay.rows[r].nearest(x - rect.x0 + scroll);
}

std::optional<std::pair<std::uint32_t, float>> TextField::vertical_move(float width, bool up,
                                                                        std::optional<float> goal_x,
                                                                        const TextMeasure& measure) const {
  const FieldLayout lay = layout(width, measure);
  const std::size_t r = lay.caret_row(m_line->caret);
  // goal_x keeps the caret's column across repeated moves; the returned x is that column for the
  // next call.
  const float x = goal_x ? *goal_x : lay.rows[r].x_of(m_line->caret);
  // No move past the first or last row.
  if (up ? r == 0 : r + 1 >= lay.rows.size()) return std::nullopt;
  const std::size_t target = up ? r - 1 : r + 1;
  const Row& row = lay.rows[target];
  std::uint32_t index = row.nearest(x);
  // A caret at a wrapped row's end would show at the start of the next row.
  if (index == row.end && target + 1 < lay.rows.size() && row.bounds.size() > 1) index = row.bounds[row.bounds.size() - 2];
  return std::pair{index, x};
}

std::pair<std::uint32_t, std::uint32_t> TextField::row_edges(float width, const TextMeasure& measure) const {
  const FieldLayout lay = layout(width, measure);
  // Start and end offsets of the row holding the caret.
  const Row& row = lay.rows[lay.caret_row(m_line->caret)];
  return {row.start, row.end};
}

float TextField::height_for(const FieldLayout& layout, const TextMeasure& measure) const {
  // The row count is clamped to 1..m_max_rows. Example: 5 rows, max 3, row 20, pad 4 give 3·20 + 8
  // = 68.
  const std::size_t k = std::clamp<std::size_t>(layout.rows.size(), 1, m_max_rows);
  return static_cast<float>(k) * layout.row_height + 2 * measure.px(kPadDesign);
}

}  // namespace kivo_ui::text_field

namespace kivo_ui::text_field::draw {

std::optional<RectPx> caret_rect_in(const FieldLayout& layout, RectPx content, std::uint32_t first, std::uint32_t end,
                                    std::uint32_t caret, const TextMeasure& measure, float scroll_x) {
  if (layout.rows.empty()) return std::nullopt;
  const std::size_t r = layout.caret_row(caret);
  // A caret on a row outside [first, end) is not visible.
  if (r < first || r >= end) return std::nullopt;
  const float w = std::max(measure.px(1.0f), 1.0f);
  const float sum = content.x0 + layout.rows[r].x_of(caret) - scroll_x;
  // A NaN x puts the caret at the right edge.
  float cx = std::isnan(sum) ? content.x1 : std::min(sum, content.x1);
  // Keep the whole caret inside: at the right edge it stands just left of it.
  if (cx + w > content.x1 && content.x1 - w >= content.x0) cx = content.x1 - w;
  const float y = content.y0 + static_cast<float>(r - first) * layout.row_height;
  return RectPx{cx, y, cx + w, y + std::max(layout.row_height, 0.0f)};
}

std::optional<RectPx> span_rect(const Row& row, float y, std::uint32_t from, std::uint32_t to, float height, float left,
                                float right) {
  // The span variant without scroll: x is measured from the left clip edge itself.
  return span_from(row, y, from, to, height, left, left, right);
}

}  // namespace kivo_ui::text_field::draw
