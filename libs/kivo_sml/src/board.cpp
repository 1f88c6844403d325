/*
 * Holds the values that formula evaluation reads. Board::make copies each non-empty constant cell
 * into a per-sheet map and marks every formula cell as pending, and set stores a result while
 * clearing that mark. RangeArg, Value and Arg read cells through a board pointer. A range that
 * still covers a pending cell counts as unavailable, so to_scalar gives nothing instead of a value
 * not yet computed. The board keeps a pointer to the workbook, so the workbook must outlive it.
 */
#include "kivo_sml/board.h"

#include "kivo_sml/coerce.h"
#include "kivo_sml/workbook.h"

namespace kivo_sml::calc::kivo::value {

Board Board::make(const workbook::Workbook& wb) {
  Board b;
  b.workbook = &wb;
  b.values.resize(wb.sheets.size());
  b.writes.resize(wb.sheets.size());
  b.pending.resize(wb.sheets.size());
  for (std::size_t s = 0; s < wb.sheets.size(); ++s) {
    auto& values = b.values[s];
    auto& pending = b.pending[s];
    for (const auto& [addr, cell] : wb.sheets[s].cells) {
      if (cell.formula) {
        // The hint at end() pays off when the cells come in ascending address order.
        pending.insert(pending.end(), addr);
      } else if (!cell.value.is_empty()) {
        values.emplace_hint(values.end(), addr, CalcValue::from_cell_value(cell.value, wb.strings));
      }
    }
  }
  return b;
}

void Board::set(std::size_t sheet, std::uint32_t row, std::uint32_t col, CalcValue v) {
  const CellAddr a{row, col};
  // Each container is checked on its own, so an out-of-range sheet index is ignored instead of
  // indexing past the vectors.
  if (sheet < values.size()) values[sheet].insert_or_assign(a, std::move(v));
  if (sheet < writes.size()) ++writes[sheet];
  // Clearing the pending mark is what makes ranges covering this cell available to later formulas.
  if (sheet < pending.size()) pending[sheet].erase(a);
}

const CalcValue* Board::find(std::size_t sheet, CellAddr a) const {
  if (sheet >= values.size()) return nullptr;
  auto it = values[sheet].find(a);
  return it == values[sheet].end() ? nullptr : &it->second;
}

CalcValue Board::value(std::size_t sheet, std::uint32_t row, std::uint32_t col) const {
  const CalcValue* v = find(sheet, CellAddr{row, col});
  // A cell with no entry reads as the default CalcValue, like a blank cell.
  return v ? *v : CalcValue();
}

bool RangeArg::has_unavailable() const {
  if (!board) return false;
  for (const auto& r : rects) {
    if (r.sheet >= board->pending.size()) continue;
    const auto& set = board->pending[r.sheet];
    // pending is ordered row by row, so the scan starts at column 0 of the first row, stops after
    // the last row and filters by column. E.g. for B2:C3 it visits every pending cell in rows 1..2
    // (zero-based) and answers true only for columns 1..2.
    auto it = set.lower_bound(CellAddr{r.first.row, 0});
    for (; it != set.end() && it->row <= r.last.row; ++it) {
      if (it->col >= r.first.col && it->col <= r.last.col) return true;
    }
  }
  return false;
}

std::optional<CalcValue> RangeArg::at(std::uint32_t r, std::uint32_t c) const {
  if (rects.empty() || !board) return std::nullopt;
  const SheetRect& rect = rects.front();
  const std::uint64_t row = std::uint64_t{rect.first.row} + r;
  const std::uint64_t col = std::uint64_t{rect.first.col} + c;
  // Offsets count from the first rectangle only; the 64-bit sums catch wrap-around before the
  // comparison with the far corner.
  if (row > UINT32_MAX || col > UINT32_MAX) return std::nullopt;
  if (row > rect.last.row || col > rect.last.col) return std::nullopt;
  return board->value(rect.sheet, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col));
}

std::vector<std::pair<CellAddr, CalcValue>> RangeArg::present_list(const SheetRect& rect) const {
  std::vector<std::pair<CellAddr, CalcValue>> out;
  present(rect, [&](const CellAddr& a, const CalcValue& v) { out.emplace_back(a, v); });
  return out;
}

namespace {

// An empty array gives an empty value instead of failing.
CalcValue first_of(const ArrayRows& rows) {
  if (rows.empty() || rows.front().empty()) return CalcValue();
  return rows.front().front();
}

bool single_cell(const RangeArg& r) {
  // A union of several areas is never single, even when each area is one cell.
  return r.rects.size() == 1 && r.rects[0].first == r.rects[0].last;
}

}  // namespace

// Index 0, 1 and 2 hold Scalar, Range and Array. A range that touches a pending cell gives
// nothing, so the caller drops the result. A one-cell range gives that cell's value, and any other
// range gives #VALUE!. An array gives its first element.
std::optional<CalcValue> Value::to_scalar() const {
  switch (v.index()) {
    case 0:
      return std::get<Scalar>(v).value;
    case 1: {
      const RangeArg& r = std::get<Range>(v).range;
      if (r.has_unavailable()) return std::nullopt;
      if (single_cell(r) && r.board) {
        const SheetRect& x = r.rects[0];
        return r.board->value(x.sheet, x.first.row, x.first.col);
      }
      return coerce::err::value();
    }
    case 2:
      return first_of(std::get<Array>(v).rows);
    default:
      return std::nullopt;
  }
}

// Unlike Value::to_scalar, index 0 is an absent argument read as empty, and pending cells are not
// checked here.
CalcValue Arg::scalar() const {
  switch (v.index()) {
    case 0:
      return CalcValue();
    case 1:
      return std::get<Scalar>(v).value;
    case 2: {
      const RangeArg& r = std::get<Range>(v).range;
      if (single_cell(r) && r.board) {
        const SheetRect& x = r.rects[0];
        return r.board->value(x.sheet, x.first.row, x.first.col);
      }
      return coerce::err::value();
    }
    default:
      return first_of(std::get<Array>(v).rows);
  }
}

std::vector<CalcValue> Arg::values() const {
  std::vector<CalcValue> out;
  switch (v.index()) {
    case 0:
      break;
    case 1:
      out.push_back(std::get<Scalar>(v).value);
      break;
    case 2: {
      const RangeArg& r = std::get<Range>(v).range;
      // Only the present cells of each rectangle are collected, so blank cells in a range add
      // nothing; an array adds every element, row by row.
      for (const auto& rect : r.rects)
        r.present(rect, [&](const CellAddr&, const CalcValue& x) { out.push_back(x); });
      break;
    }
    default:
      for (const auto& row : std::get<Array>(v).rows) out.insert(out.end(), row.begin(), row.end());
      break;
  }
  return out;
}

}  // namespace kivo_sml::calc::kivo::value
