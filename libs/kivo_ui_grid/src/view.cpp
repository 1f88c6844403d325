/*
 * Paints a spreadsheet view onto a Frame and registers its hit areas and scroll geometry.
 * GridView::place cuts the cell viewport out of the widget rect after the header bands and any
 * legacy scrollbar strips. It collects the visible columns and rows of non-zero size, plus the
 * merges among them, into a Painter. It then draws in layers: page fill, selection fill, gridlines
 * broken around merges, borders, text, selection outline, reference outlines, active cell with
 * fill handle, editor, and finally headers, frozen-pane seams and scrollbars. Painter methods
 * share those lists, so their merge lookups see only visible merges.
 */
#include "kivo_ui_grid/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kivo_base/utf8.h"
#include "kivo_ui/widget.h"

namespace kivo_ui::grid {

namespace {

using frame::ids::GridHit;
using frame::ids::GridHitKind;
using frame::scroll::Orient;
using frame::scroll::ScrollId;
using frame::scroll::ScrollKind;
using merge_paint::MergePaint;

// Cap on lines from wrap_lines, so a huge wrapped cell yields at most 512 draw calls.
constexpr std::size_t kMaxLines = 512;
constexpr std::string_view kEllipsis = "…";

const ScrollId kGridScroll = ScrollId::of(ScrollKind::Grid);

bool drawable(RectPx r) { return r.is_finite() && !r.is_empty(); }

void fill(Frame& f, RectPx r, ColorTok tok, float radius = 0) {
  if (drawable(r)) f.rect(r, tok, radius);
}

WidgetId grid_id(GridHitKind kind, std::uint32_t value = 0) { return WidgetId{frame::ids::wid::Grid{GridHit{kind, value}}}; }

RectPx intersect(RectPx a, RectPx b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// NaN or negative header sizes count as 0.
float non_negative(float v) { return std::isnan(v) || v < 0 ? 0.0f : v; }

/// The byte offset after each character of the text.
std::vector<std::size_t> char_ends(std::string_view text) {
  std::vector<std::size_t> ends;
  for (std::size_t pos = 0; pos < text.size();) {
    pos += kivo::utf8::decode(text, pos).length;
    ends.push_back(pos);
  }
  return ends;
}

/// The visible merge a cell belongs to, by the rule of MergeMap::span_of: one
/// whose top-left cell it is, else the first that holds it. Every merge holding
/// a visible cell is in the visible list, so this answers as the whole map does.
const MergePaint* merge_holding(const std::vector<MergePaint>& merges, std::uint32_t col, std::uint32_t row) {
  const MergePaint* first = nullptr;
  for (const MergePaint& m : merges) {
    if (m.span.first_col == col && m.span.first_row == row) return &m;
    if (!first && m.span.contains(col, row)) first = &m;
  }
  return first;
}

/// Whether the cell is covered by a merge without being its top-left cell.
bool covered(const std::vector<MergePaint>& merges, std::uint32_t col, std::uint32_t row) {
  const MergePaint* m = merge_holding(merges, col, row);
  return m && !(m->span.first_col == col && m->span.first_row == row);
}

// Order of a and b does not matter, so a range anchored at either end tests the same.
bool in_range(std::uint32_t i, std::uint32_t a, std::uint32_t b) { return std::min(a, b) <= i && i <= std::max(a, b); }

// Per-call drawing context. place fills cols, rows and merges before calling any paint method.
struct Painter {
  const GridView& view;
  Frame& frame;
  const TextMeasure& m;
  RectPx rect;     // the whole widget
  RectPx v;        // the cells viewport
  std::vector<std::uint32_t> cols, rows;  // visible, hidden ones left out
  std::vector<MergePaint> merges;

  float px(float x) const { return m.px(x); }

  /// The unclipped and the clipped rectangle of a visible cell (its whole
  /// merge), looked up in the visible merges only.
  std::pair<std::optional<RectPx>, std::optional<RectPx>> cell_rects(std::uint32_t c, std::uint32_t r) const {
    const AxisView cv = view.geom.col_view(v);
    const AxisView rv = view.geom.row_view(v);
    const auto make = [](std::optional<ScreenSpan> x, std::optional<ScreenSpan> y) -> std::optional<RectPx> {
      if (!x || !y) return std::nullopt;
      return RectPx{x->a, y->a, x->b, y->b};
    };
    if (const MergePaint* mp = merge_holding(merges, c, r)) {
      const MergeSpan& s = mp->span;
      return {make(cv.full_range_span(s.first_col, s.last_col), rv.full_range_span(s.first_row, s.last_row)),
              make(cv.range_span(s.first_col, s.last_col), rv.range_span(s.first_row, s.last_row))};
    }
    return {make(cv.full_span(c), rv.full_span(r)), make(cv.span(c), rv.span(r))};
  }

  void borders() {
    // Unit stroke for double lines: one px(1), but at least 1.0.
    const float unit = std::max(px(1), 1.0f);
    for (std::uint32_t r : rows) {
      for (std::uint32_t c : cols) {
        // Covered cells are skipped; the merge's top-left cell supplies the borders, drawn around
        // the merge's full rect.
        if (covered(merges, c, r)) continue;
        const auto b = view.model.border(c, r);
        if (!b) continue;
        const auto full = cell_rects(c, r).first;
        if (!full) continue;
        const RectPx f = *full;
        const auto edge = [&](const std::optional<BorderEdge>& e, bool horizontal, bool near_side) {
          if (!e) return;
          // Weights 0, 1 and 2 map to 1, 2 and 3 px; any higher weight maps to 3 px. Each stroke
          // is at least 1.0 and lies inside the full rect along its edge.
          static constexpr float kWidths[] = {1, 2, 3, 3};
          const float w = std::max(px(kWidths[std::min<std::uint8_t>(e->weight, 3)]), 1.0f);
          RectPx strip = horizontal ? (near_side ? RectPx{f.x0, f.y0, f.x1, f.y0 + w} : RectPx{f.x0, f.y1 - w, f.x1, f.y1})
                                    : (near_side ? RectPx{f.x0, f.y0, f.x0 + w, f.y1} : RectPx{f.x1 - w, f.y0, f.x1, f.y1});
          std::vector<RectPx> strips;
          // Weight 3 is a double line: two unit-thick strokes along both sides of the 3 px strip.
          if (e->weight == 3) {
            if (horizontal) {
              strips.push_back({strip.x0, strip.y0, strip.x1, strip.y0 + unit});
              strips.push_back({strip.x0, strip.y1 - unit, strip.x1, strip.y1});
            } else {
              strips.push_back({strip.x0, strip.y0, strip.x0 + unit, strip.y1});
              strips.push_back({strip.x1 - unit, strip.y0, strip.x1, strip.y1});
            }
          } else {
            strips.push_back(strip);
          }
          for (const RectPx& s : strips) {
            const RectPx clipped = intersect(s, v);
            // Clipping to the viewport keeps borders of partly scrolled cells off the headers.
            if (drawable(clipped)) frame.push(frame::draw::DocRect{e->color, clipped});
          }
        };
        edge(b->top, true, true);
        edge(b->bottom, true, false);
        edge(b->left, false, true);
        edge(b->right, false, false);
      }
    }
  }

  /// How far a left-aligned text may run: over the following empty columns.
  float overflow_limit(std::size_t col_pos, std::uint32_t row, float start) const {
    // Stops at the first column that crosses the frozen boundary, belongs to a merge, has text, or
    // is not adjacent on screen (its span must start where the limit ended, within 0.01 px).
    // Example: spans 0–80, 80–150 and 150–220, column 2 holding text, start 80 → limit 150.
    const std::uint32_t c = cols[col_pos];
    const std::uint32_t frozen = view.geom.frozen_cols;
    const AxisView cv = view.geom.col_view(v);
    float limit = start;
    for (std::size_t k = col_pos + 1; k < cols.size(); ++k) {
      const std::uint32_t n = cols[k];
      if ((c < frozen) != (n < frozen) || merge_holding(merges, n, row)) break;
      if (const auto t = view.model.cell(n, row); t && !t->text.empty()) break;
      const auto span = cv.span(n);
      if (!span || std::fabs(span->a - limit) > 0.01f) break;
      limit = span->b;
    }
    return limit;
  }

  void texts() {
    for (std::uint32_t r : rows) {
      for (std::size_t k = 0; k < cols.size(); ++k) {
        const std::uint32_t c = cols[k];
        if (covered(merges, c, r)) continue;
        const auto cell = view.model.cell(c, r);
        if (!cell || cell->text.empty()) continue;
        text(*cell, k, r);
      }
    }
  }

  // Draws one cell's text. A cell whose full rect is clipped vertically is skipped entirely.
  void text(const CellText& cell, std::size_t col_pos, std::uint32_t r) {
    const std::uint32_t c = cols[col_pos];
    const auto [full, vis] = cell_rects(c, r);
    if (!full || !vis || vis->y0 != full->y0 || vis->y1 != full->y1) return;
    // Also skipped when shorter than 3/4 of the font's pixel height; size_pt × 4/3 converts points
    // to pixels.
    if (!(full->height() + 0.01f >= 0.75f * px(cell.font.size_pt * 4 / 3))) return;

    float limit = full->x1;
    // Left-aligned, unwrapped text may run over empty neighbours, but a merged cell stops at its
    // own visible right edge; every other case keeps the full right edge.
    if (cell.halign == HAlign::Left && !cell.wrap)
      limit = merge_holding(merges, c, r) ? vis->x1 : overflow_limit(col_pos, r, vis->x1);
    // Text is drawn only when the edge it is anchored to is on screen: the left edge for Left, the
    // right for Right, both for Center.
    switch (cell.halign) {
      case HAlign::Left:
        if (vis->x0 != full->x0) return;
        break;
      case HAlign::Right:
        if (vis->x1 != full->x1) return;
        break;
      case HAlign::Center:
        if (vis->x0 != full->x0 || vis->x1 != full->x1) return;
        break;
    }
    const float pad = px(4);
    // Room for text between the two pads; for overflowing left text it reaches the overflow limit.
    const float avail = limit - full->x0 - 2 * pad;

    std::vector<std::string> lines;
    // Wrapping needs a positive, finite width; otherwise the whole text is one line.
    if (cell.wrap && std::isfinite(avail) && avail > 0)
      lines = wrap_lines(cell.text, avail, cell.font, m);
    else
      lines.push_back(cell.text);

    const float lh = m.doc_line_height_px(cell.font);
    const float base = m.doc_baseline_px(cell.font);
    const float desc = std::max(0.0f, lh - base);
    const auto n = static_cast<float>(lines.size());
    float first = 0;
    // first is the baseline of the first line. Bottom rests the last line's descent on the bottom
    // edge, and Top puts the first baseline one ascent below the top. Center centres the block:
    // height 40 and one line with lh 16 and baseline 12 give 12 + 12 = 24 below y0.
    switch (cell.valign) {
      case VAlign::Bottom: first = full->y1 - desc - (n - 1) * lh; break;
      case VAlign::Center: first = (full->y1 - full->y0 - n * lh) * 0.5f + full->y0 + base; break;
      case VAlign::Top: first = full->y0 + base; break;
    }
    // A multi-line block taller than the cell is pinned to the top, so its start stays visible
    // whatever the alignment.
    if (lines.size() > 1 && n * lh > full->height()) first = full->y0 + base;

    for (std::size_t i = 0; i < lines.size(); ++i) {
      const float fi = static_cast<float>(i);
      // Lines after the first whose descent would pass the bottom edge (0.01 px slack) are
      // dropped; the first line is always kept.
      if (i > 0 && !(full->y1 + 0.01f >= fi * lh + first + desc)) continue;
      std::string line = std::move(lines[i]);
      // Unwrapped text wider than the room is cut with an ellipsis.
      if (!cell.wrap && avail > 0 && m.doc_measure_px(line, cell.font) > avail) line = ellipsize(line, avail, cell.font, m);
      const float tw = m.doc_measure_px(line, cell.font);
      float x = full->x0 + pad;
      if (cell.halign == HAlign::Right) x = full->x1 - pad - tw;
      if (cell.halign == HAlign::Center) {
        // A centred line still wider than avail is skipped. Centring uses the full cell width, not
        // the overflow limit.
        if (tw > avail) continue;
        x = full->x0 + (full->x1 - full->x0 - tw) * 0.5f;
      }
      frame.push(frame::draw::DocText{std::move(line), cell.font, x, first + fi * lh, cell.color, cell.font.underline});
    }
  }

  // Outlines the active cell's visible rect with a 2 px accent border. It then draws a 7 px
  // fill-handle square centred on the full rect's bottom-right corner. The square and its hit area
  // appear only when the whole square lies inside the viewport. The hit area is at least one
  // small-label line across and is clipped to the viewport.
  void active_cell() {
    const CellAddr a = view.selection.active;
    const auto vis = view.geom.rect_of(v, a.col, a.row);
    const auto full = view.geom.full_rect_of(v, a.col, a.row);
    if (!vis || !full) return;
    if (drawable(*vis)) frame.border(*vis, ColorTok::Accent, px(2), 0);
    const float s = px(7);
    const RectPx square{full->x1 - s / 2, full->y1 - s / 2, full->x1 + s / 2, full->y1 + s / 2};
    if (!(square.x0 >= v.x0 && square.y0 >= v.y0 && square.x1 <= v.x1 && square.y1 <= v.y1) || !drawable(square)) return;
    frame.rect(square, ColorTok::Accent, 0);
    frame.border(square, ColorTok::DocumentPage, px(1), 0);
    const float h = std::max(m.line_height_px(TextSize::LabelSmall), s);
    const RectPx hit = intersect({full->x1 - h / 2, full->y1 - h / 2, full->x1 + h / 2, full->y1 + h / 2}, v);
    if (drawable(hit)) frame.hit_area(hit, grid_id(GridHitKind::FillHandle));
  }

  // Headers are highlighted for the active cell's column or row and for any in the selection
  // range. Range entries 0 and 2 are columns and 1 and 3 are rows, matching range_rect's argument
  // order.
  bool col_marked(std::uint32_t c) const {
    const auto& sel = view.selection;
    return c == sel.active.col || (sel.range && in_range(c, (*sel.range)[0], (*sel.range)[2]));
  }
  bool row_marked(std::uint32_t r) const {
    const auto& sel = view.selection;
    return r == sel.active.row || (sel.range && in_range(r, (*sel.range)[1], (*sel.range)[3]));
  }

  // Resize edges are gathered during the band loop and registered after every header hit area of
  // that band.
  void register_edges(const std::vector<std::pair<RectPx, WidgetId>>& edges) {
    for (const auto& [r, id] : edges)
      if (drawable(r)) frame.hit_area(r, id);
  }

  // The corner gets a hit area only when one small-label line fits both ways.
  void headers() {
    const float lh4 = m.line_height_px(TextSize::LabelSmall);
    const RectPx corner{rect.x0, rect.y0, v.x0, v.y0};
    fill(frame, corner, ColorTok::GridHeader);
    if (drawable(corner) && lh4 <= corner.width() && lh4 <= corner.height())
      frame.hit_area(corner, grid_id(GridHitKind::Corner));

    header_band(/*columns=*/true);
    header_band(/*columns=*/false);
  }

  /// The column headers (along x, across the band above the cells) or the row
  /// headers (along y, across the band left of them), with their resize edges.
  void header_band(bool columns) {
    // across0/across1 bound the band's thickness; start/end run along the axis from the viewport's
    // start to the widget's far edge.
    const float across0 = columns ? rect.y0 : rect.x0;
    const float across1 = columns ? v.y0 : v.x0;
    const float start = columns ? v.x0 : v.y0;
    const float end = columns ? rect.x1 : rect.y1;
    // A rectangle from a to b along the axis, from c to d across it.
    const auto make = [&](float a, float b, float c, float d) { return columns ? RectPx{a, c, b, d} : RectPx{c, a, d, b}; };
    const RectPx band = make(start, end, across0, across1);
    if (!drawable(band)) return;
    frame.rect(band, ColorTok::GridHeader, 0);
    const float lh4 = m.line_height_px(TextSize::LabelSmall);
    const AxisView av = columns ? view.geom.col_view(v) : view.geom.row_view(v);
    const GridHitKind head = columns ? GridHitKind::ColHeader : GridHitKind::RowHeader;
    const GridHitKind edge = columns ? GridHitKind::ColEdge : GridHitKind::RowEdge;
    std::vector<std::pair<RectPx, WidgetId>> edges;
    for (std::uint32_t i : columns ? cols : rows) {
      const auto span = av.span(i);
      if (!span) continue;
      const RectPx h = make(span->a, span->b, across0, across1);
      // Row labels are 1-based; widening to 64 bits keeps row UINT32_MAX from wrapping to "0".
      header_cell(frame, h, columns ? col_marked(i) : row_marked(i),
                  columns ? view.model.col_label(i) : std::to_string(std::uint64_t{i} + 1), m);
      fill(frame, make(span->b - px(1), span->b, across0, across1), ColorTok::BorderSubtle);
      // Column headers take hits when a small-label line fits both ways; row headers take hits
      // when they are at least 3/4 of px(12) tall.
      const bool hit = columns ? lh4 <= h.width() && lh4 <= h.height() : span->b - span->a + 0.01f >= 0.75f * px(12);
      if (hit) frame.hit_area(h, grid_id(head, i));
      // Each resize edge spans px(3) on either side of the header's trailing boundary, clamped to
      // the band.
      edges.emplace_back(make(std::max(start, span->b - px(3)), std::min(end, span->b + px(3)), across0, across1),
                         grid_id(edge, i));
    }
    // A px(1) rule separates the band from the cells.
    fill(frame, make(start, end, across1 - px(1), across1), ColorTok::BorderSubtle);
    register_edges(edges);
  }

  void seams() {
    // Frozen-pane seam: a 2 px line ending at the seam coordinate that crosses headers and cells
    // across the whole widget.
    if (const auto s = view.geom.col_view(v).seam_window()) fill(frame, {*s - px(2), rect.y0, *s, rect.y1}, ColorTok::Border);
    if (const auto s = view.geom.row_view(v).seam_window()) fill(frame, {rect.x0, *s - px(2), rect.x1, *s}, ColorTok::Border);
  }

  void scrollbar(RectPx track, bool horizontal, float content, float viewport, float scroll, bool draw_track,
                 float min_thumb) {
    if (draw_track) fill(frame, track, ColorTok::SurfaceBackground);
    const float len = horizontal ? track.width() : track.height();
    // No thumb when the content fits or any size is non-finite or non-positive; the track may
    // already have been filled.
    if (!(std::isfinite(content) && std::isfinite(viewport) && content > viewport && viewport > 0 && std::isfinite(len) &&
          len > 0))
      return;
    // Thumb length is the visible share of the track, at least min_thumb and at most the track.
    // Example: track 200, viewport 500 and content 2000 give a thumb of 50. Travel is 150, and
    // scroll 750 of 1500 gives fraction 0.5, so the thumb starts 75 into the track.
    const float thumb = std::min(len, std::max(min_thumb, viewport / content * len));
    const float travel = std::max(0.0f, len - thumb);
    float fraction = scroll / (content - viewport);
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    const float start = (horizontal ? track.x0 : track.y0) + travel * fraction;
    const RectPx r = horizontal ? RectPx{start, track.y0, start + thumb, track.y1} : RectPx{track.x0, start, track.x1, start + thumb};
    fill(frame, r, ColorTok::Border, std::min(r.width(), r.height()) / 2);
    frame.set_scroll_thumb(kGridScroll, horizontal ? Orient::Horizontal : Orient::Vertical, r);
  }

  void scrollbars(float t, float min_thumb) {
    const auto [sx, sy] = view.geom.scroll_span(v);
    // Scrollable extent per axis: used extent minus the frozen part, grown to the current scroll
    // plus one viewport so the thumb stays in range when scrolled past the used cells. It is
    // capped by content_px when that is positive and is never below the viewport. Example:
    // viewport 500, used 800, frozen 100, scroll 1000 and no cap give max(700, 1500) = 1500.
    const auto content = [](const ScrollSpan& s, float used, float scroll) {
      const float vp = s.viewport_px;
      if (!(std::isfinite(vp) && vp > 0)) return 0.0f;
      float u = used - s.frozen_px;
      if (!(std::isfinite(u) && u > 0)) u = 0;
      const float cap = s.content_px > 0 ? s.content_px : std::numeric_limits<float>::infinity();
      return std::max(vp, std::min(cap, std::max(u, std::max(scroll, 0.0f) + vp)));
    };
    const float cx = content(sx, view.used_px.first, view.geom.scroll_x);
    const float cy = content(sy, view.used_px.second, view.geom.scroll_y);
    frame.set_scroll_content_w(kGridScroll, cx);
    frame.set_scroll_content_h(kGridScroll, cy);

    std::optional<RectPx> vertical, horizontal;
    bool draw_track = false;
    // Legacy bars sit in the t-wide strips that place() cut off v, with tracks painted and the
    // corner square filled. Overlay bars appear only while bars_visible and are drawn inside v.
    // Each needs v more than 3t wide (vertical) or tall (horizontal), and each is shortened by t
    // when both exist so they do not cross.
    if (view.scroller == ScrollerStyle::Legacy) {
      vertical = RectPx{v.x1, v.y0, v.x1 + t, v.y1};
      horizontal = RectPx{v.x0, v.y1, v.x1, v.y1 + t};
      fill(frame, {v.x1, v.y1, v.x1 + t, v.y1 + t}, ColorTok::SurfaceBackground);
      draw_track = true;
    } else if (view.bars_visible) {
      const bool has_v = v.width() > 3 * t;
      const bool has_h = v.height() > 3 * t;
      if (has_v) vertical = RectPx{v.x1 - t, v.y0, v.x1, has_h ? v.y1 - t : v.y1};
      if (has_h) horizontal = RectPx{v.x0, v.y1 - t, has_v ? v.x1 - t : v.x1, v.y1};
    }
    if (vertical && drawable(*vertical))
      scrollbar(*vertical, false, cy, sy.viewport_px, view.geom.scroll_y, draw_track, min_thumb);
    if (horizontal && drawable(*horizontal))
      scrollbar(*horizontal, true, cx, sx.viewport_px, view.geom.scroll_x, draw_track, min_thumb);
  }
};

}  // namespace

namespace merge_paint {

// Returns the parts of [lo, hi) not covered by cuts, which must be sorted by start. Overlapping
// cuts are handled by moving the cursor to the furthest end seen. Example: 0–100 minus (10,30),
// (20,50), (70,120) → (0,10), (50,70).
std::vector<Interval> subtract(float lo, float hi, const std::vector<Interval>& cuts) {
  std::vector<Interval> out;
  if (cuts.empty()) {
    out.emplace_back(lo, hi);
    return out;
  }
  float c = lo;
  bool stopped = false;
  for (const auto& [s, e] : cuts) {
    if (c >= hi) {
      stopped = true;
      break;
    }
    if (c < s) out.emplace_back(c, std::min(hi, s));
    c = std::max(c, e);
  }
  if (!stopped && c < hi) out.emplace_back(c, hi);
  // Drops empty or inverted pieces, such as the single piece when lo >= hi.
  std::erase_if(out, [](const Interval& i) { return !(i.first < i.second); });
  return out;
}

// The gridline after row or column index is interior to a merge when the merge spans both index
// and index + 1. Those merges' screen extents are cut from the line, so gridlines stop at merged
// areas.
std::vector<Interval> line_runs(const std::vector<MergePaint>& merges, bool horizontal, std::uint32_t index,
                                RectPx rect) {
  std::vector<Interval> cuts;
  for (const MergePaint& mp : merges) {
    if (horizontal && mp.span.first_row <= index && index < mp.span.last_row) cuts.emplace_back(mp.rect.x0, mp.rect.x1);
    if (!horizontal && mp.span.first_col <= index && index < mp.span.last_col) cuts.emplace_back(mp.rect.y0, mp.rect.y1);
  }
  std::sort(cuts.begin(), cuts.end());
  return horizontal ? subtract(rect.x0, rect.x1, cuts) : subtract(rect.y0, rect.y1, cuts);
}

}  // namespace merge_paint

// Greedy word wrap: paragraphs split on '\n' and words on single spaces. A word wider than width
// is broken between UTF-8 characters, and its last piece starts the next line. Output is capped at
// kMaxLines lines, and empty input yields one empty line.
std::vector<std::string> wrap_lines(std::string_view text, float width, const DocFont& font, const TextMeasure& measure) {
  std::vector<std::string> out;
  const float space = measure.doc_measure_px(" ", font);
  const auto emit = [&](std::string& line, float& w) {
    if (out.size() < kMaxLines) out.push_back(line);
    line.clear();
    w = 0;
  };
  std::size_t pos = 0;
  while (out.size() < kMaxLines) {
    const std::size_t nl = text.find('\n', pos);
    const std::string_view source = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    std::string line;
    float lw = 0;
    std::size_t wpos = 0;
    while (out.size() < kMaxLines) {
      const std::size_t sp = source.find(' ', wpos);
      const std::string_view word = source.substr(wpos, sp == std::string_view::npos ? std::string_view::npos : sp - wpos);
      const float ww = measure.doc_measure_px(word, font);
      // Break before the word when the word plus a space would overflow the current line.
      if (!line.empty() && width < space + lw + ww) emit(line, lw);
      if (ww > width) {
        if (!line.empty()) emit(line, lw);
        std::string piece;
        std::size_t cpos = 0;
        while (cpos < word.size() && out.size() < kMaxLines) {
          const std::size_t len = kivo::utf8::decode(word, cpos).length;
          std::string next = piece;
          next.append(word.substr(cpos, len));
          // A piece always keeps at least one character, so a character wider than width still
          // advances the loop.
          if (!piece.empty() && measure.doc_measure_px(next, font) > width) {
            out.push_back(piece);
            piece.assign(word.substr(cpos, len));
          } else {
            piece = std::move(next);
          }
          cpos += len;
        }
        line = std::move(piece);
        lw = measure.doc_measure_px(line, font);
      } else {
        if (!line.empty()) line.push_back(' ');
        line.append(word);
        lw = measure.doc_measure_px(line, font);
      }
      if (sp == std::string_view::npos) break;
      wpos = sp + 1;
    }
    // Each paragraph closes its last line, so an empty paragraph gives an empty line.
    emit(line, lw);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  if (out.empty()) out.emplace_back();
  return out;
}

// Binary search for the longest whole-character prefix that fits with "…" appended. If none fits,
// the result is the ellipsis alone, which may itself exceed width.
std::string ellipsize(std::string_view text, float width, const DocFont& font, const TextMeasure& measure) {
  if (measure.doc_measure_px(text, font) <= width) return std::string(text);
  const std::vector<std::size_t> ends = char_ends(text);
  // The longest prefix of whole characters that fits with the ellipsis.
  std::size_t lo = 0, hi = ends.size();  // prefix of `lo` characters fits; `hi` + 1 does not
  while (lo < hi) {
    // mid rounds up, so lo = mid always makes progress; with 10 characters the first probe is 5.
    const std::size_t mid = (lo + hi + 1) / 2;
    std::string probe(text.substr(0, ends[mid - 1]));
    probe.append(kEllipsis);
    if (measure.doc_measure_px(probe, font) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  std::string out(text.substr(0, lo == 0 ? 0 : ends[lo - 1]));
  out.append(kEllipsis);
  return out;
}

// The highlight fill and its foreground apply even when the label is skipped. The label is centred
// horizontally and drawn only when the rect is at least 3/4 of px(12) tall and wide enough to hold
// it.
void header_cell(Frame& frame, RectPx rect, bool highlighted, std::string_view label, const TextMeasure& measure) {
  ColorTok tok = theme::token::foreground(ColorTok::GridHeader).value_or(ColorTok::Text);
  if (highlighted) {
    fill(frame, rect, ColorTok::ElementActive);
    tok = theme::token::foreground(ColorTok::ElementActive).value_or(ColorTok::Text);
  }
  if (!(0.75f * measure.px(12) <= rect.height() + 0.01f)) return;
  const widget::Label l{label, tok, TextSize::LabelSmall};
  const float lw = l.width(measure);
  if (!(lw <= rect.width())) return;
  l.draw_at_x(frame, rect, rect.x0 + (rect.width() - lw) * 0.5f, measure);
}

// The width fits a five-digit row number in the small label font with px(4) on each side; the
// height is one label line with the same padding.
std::pair<float, float> GridView::header_size(const TextMeasure& measure) {
  return {measure.measure_px("99999", TextSize::LabelSmall) + 2 * measure.px(4),
          2 * measure.px(4) + measure.line_height_px(TextSize::LabelSmall)};
}

RectPx GridView::place(Frame& frame, RectPx rect, const TextMeasure& measure) const {
  // v starts after the header bands, each size clamped between 0 and the rect's size.
  RectPx v{rect.x0 + std::min(rect.width(), non_negative(headers.first)),
           rect.y0 + std::min(rect.height(), non_negative(headers.second)), rect.x1, rect.y1};
  const float t = measure.px(10);
  const float min_thumb = measure.px(18);
  // Legacy scrollbars take a t-wide strip off v only when v is more than three strips wide or
  // tall.
  if (scroller == ScrollerStyle::Legacy) {
    if (v.width() > 3 * t) v.x1 -= std::min(v.width(), t);
    if (v.height() > 3 * t) v.y1 -= std::min(v.height(), t);
  }

  Painter p{*this, frame, measure, rect, v, {}, {}, {}};
  // Zero-size columns and rows are left out of every paint pass.
  for (std::uint32_t c : geom.visible_cols(v))
    if (geom.cols.size(c) > 0) p.cols.push_back(c);
  for (std::uint32_t r : geom.visible_rows(v))
    if (geom.rows.size(r) > 0) p.rows.push_back(r);
  // Keeps only merges overlapping the first-to-last visible column and row range, each with its
  // viewport rect; a merge with no on-screen rect is dropped.
  if (!p.cols.empty() && !p.rows.empty() && !geom.merges.spans.empty()) {
    for (const MergeSpan& s : geom.merges.visible_in(p.cols.front(), p.cols.back(), p.rows.front(), p.rows.back()))
      if (const auto r = geom.range_rect(v, s.first_col, s.first_row, s.last_col, s.last_row))
        p.merges.push_back({s, *r});
  }

  // All drawing inside the viewport is skipped when it has no area; headers and seams are still
  // drawn.
  if (drawable(v)) {
    frame.set_scroll_viewport(kGridScroll, v);
    frame.rect(v, ColorTok::DocumentPage, 0);
    frame.hit_area(v, grid_id(GridHitKind::Cell));
    const auto range_rect = [&]() -> std::optional<RectPx> {
      if (!selection.range) return std::nullopt;
      const auto& r = *selection.range;
      return geom.range_rect(v, r[0], r[1], r[2], r[3]);
    }();
    if (range_rect) fill(frame, *range_rect, ColorTok::DocumentSelection);
    // Gridlines sit on each column's and row's trailing px(1) and are split by line_runs so they
    // stop at merged areas.
    if (show_gridlines) {
      const float w = measure.px(1);
      const AxisView cv = geom.col_view(v);
      const AxisView rv = geom.row_view(v);
      for (std::uint32_t c : p.cols)
        if (const auto s = cv.span(c))
          for (const auto& [a, b] : merge_paint::line_runs(p.merges, false, c, v))
            fill(frame, {s->b - w, a, s->b, b}, ColorTok::GridLine);
      for (std::uint32_t r : p.rows)
        if (const auto s = rv.span(r))
          for (const auto& [a, b] : merge_paint::line_runs(p.merges, true, r, v))
            fill(frame, {a, s->b - w, b, s->b}, ColorTok::GridLine);
    }
    p.borders();
    p.texts();
    // The selection outline comes after the text and borders, so it is drawn over them.
    if (range_rect && drawable(*range_rect)) frame.border(*range_rect, ColorTok::Accent, measure.px(1), 0);
    const float d = measure.px(1.5f);
    // Each reference range gets a dotted rule along each of its four edges, d = px(1.5) thick.
    for (const RefHighlight& h : refs) {
      const auto r = geom.range_rect(v, h.col_a, h.row_a, h.col_b, h.row_b);
      if (!r) continue;
      for (const RectPx& strip : {RectPx{r->x0, r->y0, r->x1, r->y0 + d}, RectPx{r->x0, r->y1 - d, r->x1, r->y1},
                                  RectPx{r->x0, r->y0, r->x0 + d, r->y1}, RectPx{r->x1 - d, r->y0, r->x1, r->y1}})
        if (drawable(strip)) frame.dotted_rule(strip, h.tok);
    }
    p.active_cell();
    // The cell editor paints last within the viewport, over the active-cell marks.
    if (editor) editor->paint(frame, geom, v, measure);
  }
  // Headers, seams and scrollbars come after the cells; overlay scrollbars lie inside v and so
  // cover cell content.
  p.headers();
  p.seams();
  if (drawable(v)) p.scrollbars(t, min_thumb);
  return v;
}

}  // namespace kivo_ui::grid
