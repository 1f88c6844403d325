// The built-in functions of the formula engine: names, calling conventions and
// the table that maps one to the other. A fresh registry is built for every
// recalculation and never changes afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kivo_sml/board.h"
#include "kivo_sml/calc/ast.h"

namespace kivo_sml::calc::kivo::eval {
struct CallCtx;
}

namespace kivo_sml::calc::kivo::fns {

/// How the evaluator hands a function its arguments.
enum class FnKind : std::uint8_t {
  Eager,        ///< all evaluated first; an error or unavailable argument is the result
  Tolerant,     ///< as Eager, but a scalar error reaches the function as an argument
  ValueResult,  ///< as Eager; the function gives a whole Value (a reference may come back)
  Lazy,         ///< the function gets the expressions and evaluates what it needs
};

using Args = std::span<const value::Arg>;
using EagerFn = CalcValue (*)(eval::CallCtx& ctx, Args args);
using ValueFn = value::Value (*)(eval::CallCtx& ctx, Args args);
using LazyFn = value::Value (*)(eval::CallCtx& ctx, std::span<const ast::Expr> args);

/// One registered function; the pointer that matches `kind` is set.
struct FnEntry {
  FnKind kind = FnKind::Eager;
  EagerFn eager = nullptr;  ///< Eager and Tolerant
  ValueFn value = nullptr;  ///< ValueResult
  LazyFn lazy = nullptr;    ///< Lazy
};

/// The 32 functions the engine knows, in the order they are listed for users.
inline constexpr std::array<std::string_view, 32> planned_functions = {
    "SUM",     "COUNTIF",   "COUNT",   "COUNTA",  "AVERAGE",     "MAX",  "MIN",     "ROUND",
    "ROUNDDOWN", "PRODUCT", "SUMPRODUCT", "SUBTOTAL", "INDEX",   "MATCH", "VLOOKUP", "HLOOKUP",
    "INDIRECT", "IF",       "IFERROR", "AND",     "OR",          "CONCATENATE", "TEXT", "EOMONTH",
    "YEAR",    "MONTH",     "DAY",     "TODAY",   "DATE",        "NPV",  "IRR",     "TYPE",
};

/// ASCII letters upper-cased, then one "_XLFN." prefix dropped.
std::string canonical_name(std::string_view name);

/// True for the 32 names in any ASCII case, with or without "_XLFN.".
bool is_planned(std::string_view name);

class Registry {
public:
  /// Every family registered: aggregate, lookup, logical and text, date and financial.
  static Registry make();

  /// The entry for a name in any ASCII case (canonicalised first); null when unknown.
  const FnEntry* get(std::string_view name) const;

  /// Registers a function under its canonical (upper-case) name.
  void insert(std::string_view canonical, FnKind eager_or_tolerant, EagerFn f);
  void insert(std::string_view canonical, ValueFn f);  ///< ValueResult
  void insert(std::string_view canonical, LazyFn f);   ///< Lazy
  std::size_t size() const { return m_entries.size(); }

private:
  std::unordered_map<std::string, FnEntry> m_entries;
};

}  // namespace kivo_sml::calc::kivo::fns
