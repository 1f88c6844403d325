// The formula engine: recalculates every formula of a workbook in one pass.
//
// A run never changes the workbook: the stored cell values are its input and the
// computed value of each formula cell its output. Every run starts again from
// the stored values (there is no incremental recalculation) and builds its
// working structures anew: the shared-formula index, the parsed formulas, the
// board of cell values, the function registry and the dependency plan.
//
// A formula cell gets no result when its formula does not parse, is of a kind
// the engine does not evaluate, or reads (directly or through INDIRECT) a value
// that is not available in the run; the window then keeps showing the value
// stored in the file. A cell on a dependency cycle gets "#KIVO_CIRCULAR!".
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "kivo_sml/addr.h"
#include "kivo_sml/calc/ast.h"
#include "kivo_sml/calc_value.h"

namespace kivo_sml::workbook {
class Workbook;
}

namespace kivo_sml::calc {

/// More formula cells than this make a run fail with TooLarge.
inline constexpr std::size_t max_formula_cells = 2'000'000;

/// The value a cell on a dependency cycle gets.
inline constexpr std::string_view circular_error_text = "#KIVO_CIRCULAR!";

/// One computed formula cell.
struct CalcCell {
  std::size_t sheet = 0;  ///< index in the workbook's sheet list
  CellAddr addr;
  CalcValue value;
  friend bool operator==(const CalcCell&, const CalcCell&) = default;
};

/// The outcome of a successful run.
struct CalcResults {
  std::vector<CalcCell> cells;  ///< in evaluation order
  /// The dependency search ran out of its edge budget: the cells it had not
  /// finished were evaluated in formula order, so some of them may have read a
  /// formula cell before it was computed (and got no result), and a cycle among
  /// them may have gone unflagged. The window should say that the results are
  /// incomplete.
  bool order_degraded = false;
};

enum class CalcErrc : std::uint8_t { SerializeForEngine, EngineLoad, Engine, TooLarge };

/// Why a run failed. KivoEngine fails only with TooLarge.
struct CalcError {
  struct SerializeForEngine {
    std::string message;
    friend bool operator==(const SerializeForEngine&, const SerializeForEngine&) = default;
  };
  struct EngineLoad {
    std::string message;
    friend bool operator==(const EngineLoad&, const EngineLoad&) = default;
  };
  struct Engine {
    std::string message;
    friend bool operator==(const Engine&, const Engine&) = default;
  };
  struct TooLarge {
    std::string_view what;  ///< fixed text, e.g. "formula cells"
    std::size_t limit = 0;
    std::size_t saw = 0;
    friend bool operator==(const TooLarge&, const TooLarge&) = default;
  };

  std::variant<SerializeForEngine, EngineLoad, Engine, TooLarge> value;

  CalcErrc code() const { return static_cast<CalcErrc>(value.index()); }
  template <typename T>
  const T* get() const { return std::get_if<T>(&value); }

  /// "serialize for engine: {}", "engine load: {}", "engine: {}" or
  /// "too large: {} limit={} saw={}".
  std::string display_text() const;
  friend bool operator==(const CalcError&, const CalcError&) = default;
};

/// A formula engine: recalculates a whole workbook.
template <typename E>
concept CalcEngine = requires(const E& engine, const workbook::Workbook& wb) {
  { engine.recalc(wb) } -> std::same_as<std::expected<CalcResults, CalcError>>;
};

/// Every cell that holds a formula (of any kind), in sheet order and address
/// order. No limit; never fails.
std::vector<std::pair<std::size_t, CellAddr>> formula_cells(const workbook::Workbook& wb);

}  // namespace kivo_sml::calc

namespace kivo_sml::calc::kivo::shared {
class SharedIndex;
}

namespace kivo_sml::calc::kivo::engine {

/// One formula cell ready for planning. Its position in the list that
/// prepare_formulas gives is its formula index.
struct Prepared {
  std::optional<ast::Expr> expr;  ///< none when the formula does not parse or is of another kind
  std::size_t sheet = 0;
  CellAddr addr;
};

/// The expression of every formula cell, sheet by sheet in address order: normal
/// and array formulas parsed, shared members derived from their group's master
/// (parsed once per group and sheet), other kinds left without one.
std::vector<Prepared> prepare_formulas(const workbook::Workbook& wb, const shared::SharedIndex& shared);

/// This program's own formula engine.
struct KivoEngine {
  /// The day TODAY returns, as days since 1899-12-30 (the 1900-system serial); a
  /// workbook in the 1904 date system gets that day as its own serial, 1462 lower.
  /// None reads the clock.
  std::optional<std::int64_t> today;

  /// Fails only with TooLarge { "formula cells", 2000000, count + 1 } when the
  /// workbook holds more than 2,000,000 formula cells.
  [[nodiscard]] std::expected<CalcResults, CalcError> recalc(const workbook::Workbook& wb) const;
};

static_assert(CalcEngine<KivoEngine>);

}  // namespace kivo_sml::calc::kivo::engine

template <>
struct fmt::formatter<kivo_sml::calc::CalcError> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(const kivo_sml::calc::CalcError& e, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.display_text(), ctx);
  }
};
