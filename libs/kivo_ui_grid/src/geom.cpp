/*
 * Maps between grid cells and screen rectangles for a grid with frozen rows and columns and merged
 * cells. GridGeom holds a column Axis, a row Axis, scroll offsets, frozen counts and a MergeMap.
 * Each query builds per-axis views for the given viewport with col_view and row_view and joins
 * their spans into rects. A cell inside a merge resolves to the merge, so hits report its top-left
 * cell and rects cover the whole span. scroll_by, ensure_visible and scale_by change the scroll
 * offsets or axis sizes in place.
 */
#include "kivo_ui_grid/geom.h"

#include <algorithm>
#include <cmath>

namespace kivo_ui::grid {

namespace {

// Either axis lacking a span, for example off screen, yields no rect.
std::optional<RectPx> rect_from(std::optional<ScreenSpan> x, std::optional<ScreenSpan> y) {
  if (!x || !y) return std::nullopt;
  return RectPx{x->a, y->a, x->b, y->b};
}

// Concatenates two half-open index ranges; for example ((0,2),(10,13)) gives 0 1 10 11 12.
std::vector<std::uint32_t> flatten(std::pair<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> v) {
  std::vector<std::uint32_t> out;
  for (auto [lo, hi] : {v.first, v.second})
    for (std::uint32_t i = lo; i < hi; ++i) out.push_back(i);
  return out;
}

}  // namespace

MergeSpan MergeSpan::of(std::uint32_t col_a, std::uint32_t row_a, std::uint32_t col_b, std::uint32_t row_b) {
  return {std::min(col_a, col_b), std::min(row_a, row_b), std::max(col_a, col_b), std::max(row_a, row_b)};
}

// A span whose top-left is this cell wins at once; otherwise the first containing span in list
// order is used.
std::optional<MergeSpan> MergeMap::span_of(std::uint32_t col, std::uint32_t row) const {
  const MergeSpan* first = nullptr;
  for (const MergeSpan& s : spans) {
    if (s.first_col == col && s.first_row == row) return s;
    if (!first && s.contains(col, row)) first = &s;
  }
  if (first) return *first;
  return std::nullopt;
}

std::vector<MergeSpan> MergeMap::visible_in(std::uint32_t col_lo, std::uint32_t col_hi, std::uint32_t row_lo,
                                            std::uint32_t row_hi) const {
  std::vector<MergeSpan> out;
  // Inclusive overlap test of each span against the given column and row bounds.
  for (const MergeSpan& s : spans)
    if (s.first_row <= row_hi && s.last_col >= col_lo && s.first_col <= col_hi && s.last_row >= row_lo)
      out.push_back(s);
  return out;
}

GridGeom GridGeom::make(std::uint32_t col_count, std::uint32_t row_count) {
  GridGeom g;
  // New grids start with every column 100 and every row 24 in the axis's units.
  g.cols = Axis::unclamped(col_count, 100);
  g.rows = Axis::unclamped(row_count, 24);
  return g;
}

std::optional<CellAddr> GridGeom::cell_at(RectPx rect, float x, float y) const {
  // Points outside rect or NaN are rejected first; a hit inside a merge reports the merge's
  // top-left cell.
  if (!region_at(rect, x, y)) return std::nullopt;
  const auto c = col_view(rect).index_at(x);
  const auto r = row_view(rect).index_at(y);
  if (!c || !r) return std::nullopt;
  if (const auto s = merges.span_of(c->first, r->first)) return CellAddr{s->first_col, s->first_row};
  return CellAddr{c->first, r->first};
}

std::optional<RectPx> GridGeom::rect_of(RectPx rect, std::uint32_t col, std::uint32_t row) const {
  if (const auto s = merges.span_of(col, row)) return range_rect(rect, s->first_col, s->first_row, s->last_col, s->last_row);
  return rect_from(col_view(rect).span(col), row_view(rect).span(row));
}

std::optional<RectPx> GridGeom::range_rect(RectPx rect, std::uint32_t col_a, std::uint32_t row_a, std::uint32_t col_b,
                                           std::uint32_t row_b) const {
  return rect_from(col_view(rect).range_span(std::min(col_a, col_b), std::max(col_a, col_b)),
                   row_view(rect).range_span(std::min(row_a, row_b), std::max(row_a, row_b)));
}

std::optional<RectPx> GridGeom::full_rect_of(RectPx rect, std::uint32_t col, std::uint32_t row) const {
  if (const auto s = merges.span_of(col, row))
    return rect_from(col_view(rect).full_range_span(s->first_col, s->last_col),
                     row_view(rect).full_range_span(s->first_row, s->last_row));
  return rect_from(col_view(rect).full_span(col), row_view(rect).full_span(row));
}

std::optional<GridRegion> GridGeom::region_at(RectPx rect, float x, float y) const {
  // The negated form also rejects every point when rect has no area.
  if (std::isnan(x) || std::isnan(y) || !(x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1))
    return std::nullopt;
  const double fx = cols.offset(std::min(frozen_cols, cols.count));
  const double fy = rows.offset(std::min(frozen_rows, rows.count));
  // xs and ys are true past the frozen extent, which is capped at the viewport edge; the region is
  // 2·ys + xs, so a point right of the frozen columns but within the frozen rows gives 1.
  const bool xs = x >= std::min<double>(rect.x1, rect.x0 + fx);
  const bool ys = y >= std::min<double>(rect.y1, rect.y0 + fy);
  return static_cast<GridRegion>(2 * int{ys} + int{xs});
}

void GridGeom::scroll_by(RectPx rect, float dx, float dy) {
  const auto step = [](const AxisView& v, float current, float delta) {
    // A non-finite delta leaves the axis as it is; a non-finite current offset restarts from 0;
    // the view clamps the result.
    if (!std::isfinite(delta)) return current;
    const double cur = std::isfinite(current) ? current : 0.0;
    return static_cast<float>(v.clamp_scroll(cur + delta));
  };
  // Both offsets are computed from the views before either field is written.
  const float nx = step(col_view(rect), scroll_x, dx);
  const float ny = step(row_view(rect), scroll_y, dy);
  scroll_x = nx;
  scroll_y = ny;
}

void GridGeom::ensure_visible(RectPx rect, std::uint32_t col, std::uint32_t row) {
  // Cells outside the grid leave the scroll unchanged.
  if (col >= cols.count || row >= rows.count) return;
  const float nx = static_cast<float>(col_view(rect).scroll_to_show(col));
  const float ny = static_cast<float>(row_view(rect).scroll_to_show(row));
  scroll_x = nx;
  scroll_y = ny;
}

void GridGeom::scale_by(double factor) {
  // Non-finite, non-positive or unit factors are ignored.
  if (!std::isfinite(factor) || factor <= 0 || factor == 1) return;
  cols.scale(factor);
  rows.scale(factor);
}

std::pair<ScrollSpan, ScrollSpan> GridGeom::scroll_span(RectPx rect) const {
  const auto of = [](const AxisView& v) {
    // Content is the total axis length minus the frozen part, never negative; the span holds
    // frozen length, pane and content in that order.
    const double content = std::max(0.0, static_cast<double>(v.axis.offset(v.axis.count)) - v.frozen_len());
    return ScrollSpan{static_cast<float>(v.frozen_len()), static_cast<float>(v.pane()), static_cast<float>(content)};
  };
  return {of(col_view(rect)), of(row_view(rect))};
}

std::vector<std::uint32_t> GridGeom::visible_cols(RectPx rect) const { return flatten(col_view(rect).visible()); }
std::vector<std::uint32_t> GridGeom::visible_rows(RectPx rect) const { return flatten(row_view(rect).visible()); }

}  // namespace kivo_ui::grid
