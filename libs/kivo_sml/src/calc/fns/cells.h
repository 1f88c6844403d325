// Walking the filled cells of a range, with an early stop.
//
// Like RangeArg::present, but a rectangle narrower than the sheet's rows skips
// the cells left and right of it by seeking, so a lookup in one column of a wide
// table does not visit the whole table, and the walk may stop at the first hit.
#pragma once

#include <cstdint>

#include "kivo_sml/board.h"

namespace kivo_sml::calc::kivo::fns {

/// Calls f(const CellAddr&, const CalcValue&) for each filled cell of `rect` in
/// ascending address order while f returns true; false when f stopped the walk.
template <typename F>
bool walk_present(const value::Board& board, const value::SheetRect& rect, F&& f) {
  if (rect.sheet >= board.values.size()) return true;
  const auto& cells = board.values[rect.sheet];
  auto it = cells.lower_bound(CellAddr{rect.first.row, rect.first.col});
  while (it != cells.end() && it->first.row <= rect.last.row) {
    const CellAddr& a = it->first;
    if (a.col < rect.first.col) {
      it = cells.lower_bound(CellAddr{a.row, rect.first.col});
      continue;
    }
    if (a.col > rect.last.col) {
      if (a.row == UINT32_MAX) break;
      it = cells.lower_bound(CellAddr{a.row + 1, rect.first.col});
      continue;
    }
    if (!f(a, it->second)) return false;
    ++it;
  }
  return true;
}

/// walk_present over every rectangle of a range, in order.
template <typename F>
bool walk_range(const value::RangeArg& range, F&& f) {
  if (!range.board) return true;
  for (const auto& rect : range.rects)
    if (!walk_present(*range.board, rect, f)) return false;
  return true;
}

}  // namespace kivo_sml::calc::kivo::fns
