// Values, arguments and references of one recalculation, and the board of cell
// values it reads and writes.
//
// Contract: a cell address is in `pending` of its sheet exactly while the engine
// has not written a value for it; a pending formula cell has no entry in `values`.
// Absent entries read as Empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_sml/addr.h"
#include "kivo_sml/calc_value.h"

namespace kivo_sml::workbook {
class Workbook;
}

namespace kivo_sml::calc::kivo::value {

/// One inclusive rectangle of cells on one sheet; first <= last in row and column.
struct SheetRect {
  std::size_t sheet = 0;
  CellAddr first;
  CellAddr last;
  friend bool operator==(const SheetRect&, const SheetRect&) = default;
};

struct LookupIndexes;

/// Indexes built by exact lookups, kept for the next lookup of the same cells.
/// A copy of the board starts without them.
struct LookupIndexSlot {
  mutable std::shared_ptr<LookupIndexes> indexes;
  LookupIndexSlot() = default;
  LookupIndexSlot(const LookupIndexSlot&) {}
  LookupIndexSlot& operator=(const LookupIndexSlot&) { indexes.reset(); return *this; }
};

struct Board {
  std::vector<std::map<CellAddr, CalcValue>> values;  // one map per sheet
  std::vector<std::set<CellAddr>> pending;            // formula cells not yet computed
  const workbook::Workbook* workbook = nullptr;
  /// Per sheet, counts the writes of `set`; a sheet past the list is not counted
  /// (lookups then keep no index for it).
  std::vector<std::uint64_t> writes;
  LookupIndexSlot lookup_indexes;

  /// Stored values of every non-formula cell; every formula cell pending.
  static Board make(const workbook::Workbook& wb);

  /// Stores the value (dropped for a sheet past the list) and clears the pending mark.
  void set(std::size_t sheet, std::uint32_t row, std::uint32_t col, CalcValue value);
  /// A copy of the value there; Empty for anything absent.
  CalcValue value(std::size_t sheet, std::uint32_t row, std::uint32_t col) const;
  /// The stored value or null, without copying.
  const CalcValue* find(std::size_t sheet, CellAddr addr) const;
};

/// A reference to cells of the board of the current run.
struct RangeArg {
  std::vector<SheetRect> rects;  // in the order written; most operations use the first
  const Board* board = nullptr;

  /// True when any rectangle holds a pending formula cell.
  bool has_unavailable() const;
  /// The value at offsets from the first rectangle's top-left; nothing outside it.
  std::optional<CalcValue> at(std::uint32_t row_offset, std::uint32_t col_offset) const;

  /// Calls f(const CellAddr&, const CalcValue&) for each filled cell of `rect`, in
  /// ascending address order.
  template <typename F>
  void present(const SheetRect& rect, F&& f) const {
    if (!board || rect.sheet >= board->values.size()) return;
    const auto& m = board->values[rect.sheet];
    auto it = m.lower_bound(CellAddr{rect.first.row, 0});
    auto end = m.upper_bound(CellAddr{rect.last.row, UINT32_MAX});
    for (; it != end; ++it) {
      if (it->first.col >= rect.first.col && it->first.col <= rect.last.col) f(it->first, it->second);
    }
  }
  /// The same as a list of copies.
  std::vector<std::pair<CellAddr, CalcValue>> present_list(const SheetRect& rect) const;

  friend bool operator==(const RangeArg&, const RangeArg&) = default;
};

using ArrayRows = std::vector<std::vector<CalcValue>>;

/// The outcome of evaluating an expression.
struct Value {
  struct Scalar {
    CalcValue value;
    friend bool operator==(const Scalar&, const Scalar&) = default;
  };
  struct Range {
    RangeArg range;
    friend bool operator==(const Range&, const Range&) = default;
  };
  struct Array {
    ArrayRows rows;
    friend bool operator==(const Array&, const Array&) = default;
  };
  /// Depends on a formula cell not yet computed in this run.
  struct Unavailable {
    friend bool operator==(const Unavailable&, const Unavailable&) = default;
  };

  std::variant<Scalar, Range, Array, Unavailable> v;

  Value() = default;
  template <typename T>
    requires std::is_constructible_v<decltype(v), T&&>
  Value(T&& alt) : v(std::forward<T>(alt)) {}

  /// One scalar; nothing while the outcome is unavailable. A multi-cell range gives
  /// "#VALUE!"; an array its first element.
  std::optional<CalcValue> to_scalar() const;

  template <typename T>
  const T* get() const { return std::get_if<T>(&v); }
  friend bool operator==(const Value&, const Value&) = default;
};

/// One evaluated function argument.
struct Arg {
  struct Omitted {
    friend bool operator==(const Omitted&, const Omitted&) = default;
  };
  struct Scalar {
    CalcValue value;
    friend bool operator==(const Scalar&, const Scalar&) = default;
  };
  struct Range {
    RangeArg range;
    friend bool operator==(const Range&, const Range&) = default;
  };
  struct Array {
    ArrayRows rows;
    friend bool operator==(const Array&, const Array&) = default;
  };

  std::variant<Omitted, Scalar, Range, Array> v;

  Arg() = default;
  template <typename T>
    requires std::is_constructible_v<decltype(v), T&&>
  Arg(T&& alt) : v(std::forward<T>(alt)) {}

  /// Omitted gives Empty; a range must be exactly one cell, else "#VALUE!".
  CalcValue scalar() const;
  /// Every value held: a range's filled cells row by row, an array's elements.
  std::vector<CalcValue> values() const;

  template <typename T>
  const T* get() const { return std::get_if<T>(&v); }
  friend bool operator==(const Arg&, const Arg&) = default;
};

}  // namespace kivo_sml::calc::kivo::value
