/*
 * Tells whether any laid-out cell record lies inside a cell block, testing each with cell_grid's
 * inside(); an empty list gives false.
 */
#include "viewer_doc/cell_block.h"

#include <algorithm>

namespace viewer::doc_state {

bool covers_any(const CellBlock& block, const std::vector<layout::LaidCell>& cells) {
  return std::any_of(cells.begin(), cells.end(),
                     [&](const layout::LaidCell& c) { return ui::cell_grid::inside(c, block); });
}

}  // namespace viewer::doc_state
