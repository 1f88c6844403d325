/*
 * Computes the horizontal layout of a TableIn: column widths, the table's left edge and width, and
 * each cell's box and content insets. geo_x takes the grid as given unless the table is not fixed,
 * its grid sums to zero or less and measured widths are present; then content_fit shares a target
 * width over the measured columns. The first row alone sets the table width and, in fixed tables,
 * the per-cell widths and their Pct scale factor.
 */
#include <algorithm>
#include <cstddef>

#include "kivo_layout/table.h"

namespace kivo_layout::table {
namespace {

constexpr float kDefaultSideMargin = 10.0f;  // a missing left or right margin
constexpr float kBorderGap = 10.0f;          // added to the right margin next to a border
constexpr float kFullPct = 5000.0f;          // a Pct width covering all of the space

std::uint32_t span_of(const CellIn& c) { return std::max<std::uint32_t>(c.grid_span, 1); }

// The column widths fitted to the measured content.
std::vector<float> content_fit(const TableIn& t, const std::vector<ColWidth>& measured, float available) {
  const std::size_t n = measured.size();
  // pad is both side margins, 20 when the table sets none, added to every measured width.
  const float pad = t.cell_mar.left.value_or(kDefaultSideMargin) + t.cell_mar.right.value_or(kDefaultSideMargin);

  std::vector<std::optional<float>> fixed(n);
  if (!t.rows.empty()) {
    std::size_t c = 0;
    for (const CellIn& cell : t.rows.front().cells) {
      // Only single-column first-row cells pin their column; a spanning cell pins nothing but
      // still advances the index by its span.
      if (cell.grid_span < 2 && c < n) fixed[c] = cell.width;
      c += span_of(cell);
    }
  }

  std::vector<float> p(n), m(n);
  float G = 0.0f, H = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    m[i] = measured[i].second + pad;
    p[i] = fixed[i] ? std::max(*fixed[i], m[i]) : measured[i].first + pad;
    G += p[i];
    H += m[i];
  }

  // T is the target width; Dxa and Pct never go below the sum of minimums H, while Auto stays
  // within available.
  float T = 0.0f;
  switch (t.width_kind) {
    case WidthKind::Dxa: T = std::max(H, t.width); break;
    case WidthKind::Pct: T = std::max(H, t.width * available / kFullPct); break;
    case WidthKind::Auto: T = std::max(std::min(available, H), std::min(available, G)); break;
  }

  std::vector<float> out(n);
  // Extra space goes to unpinned columns by preferred width; if all are pinned, to every column by
  // p / G. Dxa 6000 over pinned 1000 and 2000 gives E = 3000, so 2000 and 4000.
  if (G <= T) {
    const float E = T - G;
    float N = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
      if (!fixed[i]) N += p[i];
    for (std::size_t i = 0; i < n; ++i) {
      float share = 0.0f;
      if (N > 0.0f) share = fixed[i] ? 0.0f : p[i] / N;
      else if (G > 0.0f) share = p[i] / G;
      else share = 1.0f / static_cast<float>(n);
      out[i] = p[i] + E * share;
    }
    return out;
  }
  // Too wide: X is the excess, S the slack above minimums. If S covers X (one twip of tolerance)
  // each column yields its slack share; otherwise minimums scale to T, so two minimums of 2980
  // with T 4000 give 2000 each.
  const float X = G - T;
  float S = 0.0f;
  for (std::size_t i = 0; i < n; ++i) S += p[i] - m[i];
  for (std::size_t i = 0; i < n; ++i) {
    if (S >= X - 1.0f && S > 0.0f) out[i] = p[i] - (p[i] - m[i]) * X / S;
    else if (H > 0.0f) out[i] = m[i] * T / H;
    else out[i] = T / static_cast<float>(n);
  }
  return out;
}

// Columns past the end add nothing, so an overlong span is only as wide as the columns it covers.
float sum_cols(const std::vector<float>& cols, std::size_t from, std::size_t span) {
  float s = 0.0f;
  for (std::size_t i = from; i < from + span && i < cols.size(); ++i) s += cols[i];
  return s;
}

}  // namespace

TableGeo geo_x(const TableIn& t, float left, float available) {
  float grid_sum = 0.0f;
  for (float w : t.grid) grid_sum += w;
  // Without fit the grid is used as is, even when empty.
  const bool fit = !t.fixed && grid_sum <= 0.0f && t.measured.has_value();
  const std::vector<float> cols = fit ? content_fit(t, *t.measured, available) : t.grid;

  float k = 1.0f;
  // A fixed Pct table whose first-row cells all have widths scales them to the target: 2500 of
  // 9000 available is 4500, so two 2000 cells get k = 1.125. One missing width leaves k at 1.
  if (t.fixed && t.width_kind == WidthKind::Pct) {
    bool all = true;
    float u = 0.0f;
    if (!t.rows.empty())
      for (const CellIn& c : t.rows.front().cells) {
        if (!c.width) all = false;
        else u += *c.width;
      }
    if (all && u > 0.0f) k = (t.width * available / kFullPct) / u;
  }

  auto cell_width = [&](const CellIn& c, std::size_t col) {
    // Fixed tables use the cell's own width times k; other cells take the sum of the grid columns
    // they span.
    if (!fit && t.fixed && c.width) return *c.width * k;
    return sum_cols(cols, col, span_of(c));
  };

  float W = 0.0f;
  if (t.rows.empty()) {
    W = grid_sum;
  } else {
    std::size_t col = 0;
    for (const CellIn& c : t.rows.front().cells) {
      W += cell_width(c, col);
      col += span_of(c);
    }
  }

  float edge = left + t.indent;
  // The indent counts only for Left; Center and Right place the table from available alone.
  if (t.align == TableAlign::Center) edge = left + (available - W) / 2.0f;
  else if (t.align == TableAlign::Right) edge = left + available - W;

  TableGeo geo;
  geo.x = edge + t.border_left / 2.0f;
  geo.width = W;
  geo.rows.reserve(t.rows.size());
  for (const RowIn& r : t.rows) {
    RowGeo& rg = geo.rows.emplace_back();
    rg.cells.reserve(r.cells.size());
    float x = geo.x;
    std::uint32_t col = 0;
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      const CellIn& c = r.cells[i];
      const float v = cell_width(c, col);
      const float ml = c.mar.left.value_or(t.cell_mar.left.value_or(kDefaultSideMargin));
      const float mr = c.mar.right.value_or(t.cell_mar.right.value_or(kDefaultSideMargin));
      // A cell's own left border wins even at 0; otherwise grid column 0 takes the table's left
      // border and later ones the inner vertical.
      const float bl = c.border_left ? *c.border_left : (col == 0 ? t.border_left : t.border_inside_v);
      const float br = i + 1 == r.cells.size() ? t.border_right : t.border_inside_v;
      const float left_inset = std::max(ml, bl / 2.0f);
      // Beside a border the right inset is margin plus 10 less half the border, at least half the
      // border: margin 108 by a 20 border gives 108, margin 0 gives 10.
      const float right_inset = br > 0.0f ? std::max(mr + kBorderGap - br / 2.0f, br / 2.0f) : mr;
      auto vertical = [](const std::optional<float>& own, const std::optional<float>& def) {
        const auto m = own ? own : def;
        return m ? std::max(0.0f, *m) : 0.0f;
      };
      CellGeo g;
      g.col = col;
      g.span = span_of(c);
      g.x = x;
      g.width = v;
      g.content_x = x + left_inset;
      g.content_width = std::max(0.0f, v - left_inset - right_inset);
      g.top = vertical(c.mar.top, t.cell_mar.top);
      g.bottom = vertical(c.mar.bottom, t.cell_mar.bottom);
      g.v_merge = c.v_merge;
      rg.cells.push_back(g);
      x += v;
      col += g.span;
    }
  }
  return geo;
}

}  // namespace kivo_layout::table
