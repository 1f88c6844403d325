// Dependency plan of one recalculation: which formula cells each formula reads,
// in which order to evaluate them, and which of them lie on a cycle.
//
// Formulas are named by their formula index (position in the engine's list of
// prepared cells). The search keeps its own stack, so chains of millions of
// formulas do not recurse, and it follows at most 20,000,000 edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_sml/addr.h"
#include "kivo_sml/calc/ast.h"

namespace kivo_sml::workbook {
class Workbook;
}

namespace kivo_sml::calc::kivo::graph {

inline constexpr std::uint64_t max_plan_edges = 20'000'000;

/// One reference written in a formula, bounds inclusive and ordered.
struct Dep {
  bool is_range = false;  ///< false for exactly one cell
  std::size_t sheet = 0;
  std::uint32_t row_lo = 0, col_lo = 0, row_hi = 0, col_hi = 0;
  friend bool operator==(const Dep&, const Dep&) = default;
};

/// The workbook's sheet names, for references written with a sheet prefix.
class SheetNames {
public:
  SheetNames() = default;
  explicit SheetNames(std::vector<std::string> names) : m_names(std::move(names)) {}
  static SheetNames of(const workbook::Workbook& wb);

  /// The first sheet whose name equals `name` without regard to ASCII case.
  std::optional<std::size_t> find(std::string_view name) const;
  std::size_t size() const { return m_names.size(); }

private:
  std::vector<std::string> m_names;
};

/// Where the formula cells are: per sheet, by address, and by column for range
/// look-ups that should not visit formulas outside the range's columns.
class FormulaIndex {
public:
  /// A pair whose sheet is not below `sheet_count` is skipped; a repeated address
  /// keeps the later index.
  static FormulaIndex build(std::size_t sheet_count, std::span<const std::pair<std::size_t, CellAddr>> cells);

  /// The formula index at one cell.
  std::optional<std::uint32_t> at(std::size_t sheet, CellAddr addr) const;
  /// Appends the formula indexes inside the rectangle in address order (row by row,
  /// left to right).
  void collect(std::size_t sheet, const Dep& rect, std::vector<std::uint32_t>& out) const;

private:
  struct RowEntry {
    std::uint32_t row;
    std::uint32_t col;
    std::uint32_t index;
  };
  std::vector<std::map<CellAddr, std::uint32_t>> m_by_addr;
  // Per sheet, per column: (row, col, index) sorted by row.
  std::vector<std::map<std::uint32_t, std::vector<RowEntry>>> m_by_col;
};

/// The evaluation order and the cycle flags.
struct Plan {
  std::vector<std::uint32_t> order;  ///< every formula index exactly once
  std::vector<bool> cyclic;          ///< per formula index: found on a cycle
  std::uint64_t edges = 0;           ///< dependency edges followed
  /// The edge budget ran out: the unfinished formulas were appended by index, so
  /// some of them may come before cells they read, and cycles among them may be
  /// left unflagged.
  bool budget_exhausted = false;
};

/// Appends the references of `e` (a formula on sheet `sheet`): one Dep per Ref
/// node whose sheet resolves. INDIRECT targets and names are not dependencies.
void collect_deps(const ast::Expr& e, std::size_t sheet, const SheetNames& names, std::vector<Dep>& out);

/// The formula indexes that formula `i` reads, in the order of its Deps (ranges in
/// address order); may repeat and may hold `i`.
std::vector<std::uint32_t> successors(std::uint32_t i, std::span<const std::vector<Dep>> deps,
                                      const FormulaIndex& index);

/// Orders `deps.size()` formulas so that each comes after the formula cells it
/// reads (cycles aside) and flags the cells found on a cycle. `edge_budget` is the
/// edge limit (max_plan_edges; tests pass a smaller one).
Plan plan(std::span<const std::vector<Dep>> deps, const FormulaIndex& index,
          std::uint64_t edge_budget = max_plan_edges);

}  // namespace kivo_sml::calc::kivo::graph
