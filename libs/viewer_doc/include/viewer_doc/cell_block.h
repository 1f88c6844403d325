// A rectangle of table cells selected in the layout's cell records.
#pragma once

#include <cstdint>

#include "viewer_layout/laid.h"

namespace viewer::doc_state {

/// Rows and columns of the layout's cell records, all inclusive.
struct CellBlock {
  std::uint64_t table = 0;  // the `table` field of the cell records (the flat index the table carries)
  std::uint64_t first_row = 0, last_row = 0;
  std::uint64_t first_col = 0, last_col = 0;

  /// Whether the cell lies inside: same table, its first row and column not before
  /// the block's, its last row and column (a span of 0 taken as 1) not after them.
  bool contains(const layout::LaidCell& cell) const;
  /// Whether some cell record of the list lies inside.
  bool covers_any(const std::vector<layout::LaidCell>& cells) const;

  friend bool operator==(const CellBlock&, const CellBlock&) = default;
};

}  // namespace viewer::doc_state
