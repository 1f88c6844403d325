// Evaluator: the value of one expression tree against the board of the current
// recalculation.
//
// Errors are values. A value that depends on a formula cell not computed yet in
// this run (or on a name) is Unavailable, and the engine gives such a cell no
// result. Nesting is limited to 128 evaluations per cell; left-nested chains of
// arithmetic, text and comparison operators are walked without nesting.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kivo_sml/board.h"
#include "kivo_sml/calc/ast.h"
#include "kivo_sml/calc/graph.h"
#include "kivo_sml/calc/registry.h"
#include "kivo_sml/calc/shared.h"
#include "kivo_sml/text_fmt.h"

namespace kivo_sml::calc::kivo::eval {

inline constexpr std::uint32_t max_eval_depth = 128;

using value::Arg;
using value::Board;
using value::RangeArg;
using value::Value;

/// The context of one formula cell's evaluation.
struct CallCtx {
  std::optional<std::int64_t> today;    ///< TODAY's day as days since 1899-12-30; none reads the clock
  text_fmt::DateSystem date_system = text_fmt::DateSystem::D1900;  ///< the workbook's: what a date serial means
  const Board& board;                   ///< read only here
  const fns::Registry& registry;
  const graph::SheetNames& sheet_names;
  const shared::SharedIndex& shared;    ///< shared-formula masters (SUBTOTAL)
  std::size_t sheet = 0;                ///< sheet of the formula's cell
  std::uint32_t depth = 0;

  /// The value of a cell's formula, reduced to a scalar: Empty shows as 0.
  Value eval_cell(const ast::Expr& e);
  /// Any node, without the depth rule.
  Value eval_inner(const ast::Expr& e);
  /// One argument: Omitted for a missing one; a failure is an error scalar or
  /// Unavailable (also for a range holding a pending cell).
  [[nodiscard]] std::expected<Arg, Value> eval_arg(const ast::Expr& e);
  /// Arguments left to right; with `tolerant`, error scalars become arguments.
  [[nodiscard]] std::expected<std::vector<Arg>, Value> eager_args(std::span<const ast::Expr> args, bool tolerant);
  /// One rectangle with ordered corners, or "#REF!" for a sheet that is not there.
  [[nodiscard]] std::expected<RangeArg, CalcValue> resolve_ref(const ast::Ref& r) const;
  /// Both operands of a reference operator as ranges.
  [[nodiscard]] std::expected<std::pair<RangeArg, RangeArg>, Value> two_ranges(const ast::Expr& left, const ast::Expr& right);
  /// An operator from Add to Ge over scalars; `top_level` enables the near-zero
  /// rule for the last + or - of the chain.
  Value eval_scalar_binary(ast::BinOp op, const ast::Expr& left, const ast::Expr& right, bool top_level);

  /// Evaluates under the depth rule: "#VALUE!" at the limit.
  Value nested(const ast::Expr& e);
};

/// Scalar value helpers shared by the evaluator and the functions.
inline Value scalar(CalcValue v) { return Value(Value::Scalar{std::move(v)}); }
inline Value error_value(std::string text) { return scalar(CalcValue::error(std::move(text))); }
inline Value unavailable() { return Value(Value::Unavailable{}); }

}  // namespace kivo_sml::calc::kivo::eval
