// A rectangle of table cells selected in the layout's cell records: the chrome's
// cell block, shared with the window.
#pragma once

#include <vector>

#include "viewer_chrome_model/cell_grid.h"
#include "viewer_layout/laid.h"

namespace viewer::doc_state {

using ui::cell_grid::CellBlock;

/// Whether some cell record of the list lies inside the block.
bool covers_any(const CellBlock& block, const std::vector<layout::LaidCell>& cells);

}  // namespace viewer::doc_state
