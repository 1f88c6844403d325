// Table cell blocks: a selection across the cells of a table is a rectangle of
// grid cells, grown so that no merged cell is cut by its edge.
//
// All three functions read the layout's cell records (one per laid table cell,
// in layout order), keep no state and allocate only their result. A span of 0
// counts as 1.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "viewer_layout/laid.h"

namespace viewer::ui::cell_grid {

using layout::LaidCell;

/// A selected block of one table; rows and columns inclusive.
struct CellBlock {
  std::uint64_t table = 0;
  std::uint64_t first_row = 0, last_row = 0;
  std::uint64_t first_col = 0, last_col = 0;
  friend bool operator==(const CellBlock&, const CellBlock&) = default;
};

/// A cell's rectangle on its page: x0, y0, x1 − x0, y1 − y0.
struct CellRect {
  std::uint64_t page = 0;
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

/// Whether every row and column of the cell lies within the block's, in its table.
bool inside(const LaidCell& cell, const CellBlock& block);

/// The block from the anchor cell to the focus cell, widened until no cell of the
/// table crosses its edge; none when the two cells belong to different tables.
std::optional<CellBlock> block(std::span<const LaidCell> cells, const LaidCell& anchor, const LaidCell& focus);

/// The paragraph ranges (first, last) of the cells inside the block, sorted and
/// each listed once.
std::vector<std::pair<std::uint64_t, std::uint64_t>> para_blocks(std::span<const LaidCell> cells,
                                                                 const CellBlock& block);

/// The rectangles of the cells inside the block whose page lies in
/// first_page..=last_page, in the cells' order.
std::vector<CellRect> rects_in(std::span<const LaidCell> cells, const CellBlock& block, std::uint64_t first_page,
                               std::uint64_t last_page);

}  // namespace viewer::ui::cell_grid
