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
namespace detail {
/// The first cell at or after `target`: a few steps forward first (rows are
/// usually short), a search of the map only when they do not reach it.
template <typename It, typename Map>
It seek(It it, const Map& cells, const CellAddr& target) {
  for (int step = 0; step < 8; ++step) {
    if (it == cells.end() || !(it->first < target)) return it;
    ++it;
  }
  return cells.lower_bound(target);
}
}  // namespace detail

template <typename F>
bool walk_present(const value::Board& board, const value::SheetRect& rect, F&& f) {
  if (rect.sheet >= board.values.size()) return true;
  const auto& cells = board.values[rect.sheet];
  auto it = cells.lower_bound(CellAddr{rect.first.row, rect.first.col});
  while (it != cells.end() && it->first.row <= rect.last.row) {
    const CellAddr& a = it->first;
    if (a.col < rect.first.col) {
      it = detail::seek(it, cells, CellAddr{a.row, rect.first.col});
      continue;
    }
    if (a.col > rect.last.col) {
      if (a.row == UINT32_MAX) break;
      it = detail::seek(it, cells, CellAddr{a.row + 1, rect.first.col});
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
