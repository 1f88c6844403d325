/*
 * Converts zero-based column indexes to letter labels and reads cells from a row-major table,
 * treating empty text as no cell.
 */
#include "kivo_ui_grid/model.h"

#include <algorithm>

namespace kivo_ui::grid {

std::string col_label(std::uint32_t col) {
  std::string out;
  std::uint64_t n = std::uint64_t{col} + 1;
  while (n > 0) {
    // Bijective base 26: column 26 gives n 27, then digits 0, 0, so "AA".
    const std::uint64_t d = (n - 1) % 26;
    out.push_back(static_cast<char>('A' + d));
    n = (n - 1) / 26;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::optional<CellText> CellTable::cell(std::uint32_t col, std::uint32_t row) const {
  if (row >= cells.size() || col >= cells[row].size() || cells[row][col].text.empty()) return std::nullopt;
  return cells[row][col];
}

}  // namespace kivo_ui::grid
