#include "viewer_doc/cell_block.h"

#include <algorithm>

#include "viewer_doc/cell_grid.h"

namespace viewer::doc_state {

bool CellBlock::contains(const layout::LaidCell& cell) const {
  const std::uint64_t rows = cell.row_span == 0 ? 1 : cell.row_span;
  const std::uint64_t cols = cell.col_span == 0 ? 1 : cell.col_span;
  return cell.table == table && cell.row >= first_row && cell.row + rows - 1 <= last_row && cell.col >= first_col &&
         cell.col + cols - 1 <= last_col;
}

bool CellBlock::covers_any(const std::vector<layout::LaidCell>& cells) const {
  return std::any_of(cells.begin(), cells.end(), [&](const layout::LaidCell& c) { return contains(c); });
}

}  // namespace viewer::doc_state

namespace viewer::ui::cell_grid {

std::vector<std::pair<std::uint64_t, std::uint64_t>> para_blocks(const std::vector<layout::LaidCell>& cells,
                                                                 const doc_state::CellBlock& block) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const layout::LaidCell& c : cells)
    if (c.paras && block.contains(c)) out.push_back(*c.paras);
  return out;
}

}  // namespace viewer::ui::cell_grid
