/*
 * Grows a rectangular block of table cells between an anchor cell and a focus cell until no
 * spanning cell sticks out of its edge. It then lists the paragraph ranges and the page rectangles
 * of the cells that lie wholly inside that block. A span of 0 counts as 1, so such a cell covers
 * only its own row or column. para_blocks and rects_in take the block that block returns.
 */
#include "viewer_chrome_model/cell_grid.h"

#include <algorithm>

namespace viewer::ui::cell_grid {

namespace {

// Row 3 with row_span 2 ends on row 4; with row_span 0 or 1 it ends on row 3.
std::uint64_t last_row(const LaidCell& c) { return c.row + std::max<std::uint64_t>(c.row_span, 1) - 1; }
std::uint64_t last_col(const LaidCell& c) { return c.col + std::max<std::uint64_t>(c.col_span, 1) - 1; }

// True when the cell shares at least one row and one column with the block in the same table, even
// if only partly.
bool overlaps(const LaidCell& c, const CellBlock& b) {
  return c.table == b.table && c.row <= b.last_row && last_row(c) >= b.first_row && c.col <= b.last_col &&
         last_col(c) >= b.first_col;
}

}  // namespace

// A cell of another table is never inside, whatever its coordinates.
bool inside(const LaidCell& cell, const CellBlock& b) {
  return cell.table == b.table && cell.row >= b.first_row && last_row(cell) <= b.last_row &&
         cell.col >= b.first_col && last_col(cell) <= b.last_col;
}

// Returns none when anchor and focus are in different tables; the first box covers both cells'
// whole spans.
std::optional<CellBlock> block(std::span<const LaidCell> cells, const LaidCell& anchor, const LaidCell& focus) {
  if (anchor.table != focus.table) return std::nullopt;
  CellBlock b{anchor.table,
              std::min(anchor.row, focus.row),
              std::max(last_row(anchor), last_row(focus)),
              std::min(anchor.col, focus.col),
              std::max(last_col(anchor), last_col(focus))};
  // Each pass widens the block at once for every crossing cell; a pass that
  // widens nothing ends the growth. n + 1 passes bound it for n cells.
  for (std::size_t pass = 0; pass <= cells.size(); ++pass) {
    bool widened = false;
    for (const LaidCell& c : cells) {
      // A straddling cell pulls the edges out to its full span, which can make other cells
      // straddle on the next pass; for example, a block of rows 2–3 and a cell at row 3 with span
      // 2 gives last_row 4.
      if (!overlaps(c, b) || inside(c, b)) continue;
      b.first_row = std::min(b.first_row, c.row);
      b.last_row = std::max(b.last_row, last_row(c));
      b.first_col = std::min(b.first_col, c.col);
      b.last_col = std::max(b.last_col, last_col(c));
      widened = true;
    }
    if (!widened) break;
  }
  return b;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> para_blocks(std::span<const LaidCell> cells,
                                                                 const CellBlock& b) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const LaidCell& c : cells)
    if (c.paras && inside(c, b)) out.push_back(*c.paras);
  // Cells that share a paragraph range would list it twice, so sorting and then unique leave each
  // pair once, in ascending order.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<CellRect> rects_in(std::span<const LaidCell> cells, const CellBlock& b, std::uint64_t first_page,
                               std::uint64_t last_page) {
  std::vector<CellRect> out;
  for (const LaidCell& c : cells)
    if (inside(c, b) && c.page >= first_page && c.page <= last_page)
      out.push_back({c.page, c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0});
  return out;
}

}  // namespace viewer::ui::cell_grid
