// The table cell grid of the window: paragraph ranges of a selected cell block.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "viewer_doc/cell_block.h"
#include "viewer_layout/laid.h"

namespace viewer::ui::cell_grid {

/// The (first, last) flat paragraph range of every cell record inside the block that
/// has one, in the order of the records.
std::vector<std::pair<std::uint64_t, std::uint64_t>> para_blocks(const std::vector<layout::LaidCell>& cells,
                                                                 const doc_state::CellBlock& block);

}  // namespace viewer::ui::cell_grid
