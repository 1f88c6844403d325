// Guide formulas of DrawingML geometry (ECMA-376 Part 1, gd) and the
// evaluation context of one geometry at one size.
//
// All arithmetic is in doubles, nothing is rounded; every value bound or resolved
// is checked finite, so a geometry either evaluates to finite numbers or fails.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kivo_dml/geom/error.h"

namespace kivo_dml::geom {

/// The operator of a formula, in the order of the formula record's tag.
enum class FmlaOp : std::uint8_t {
  Val,     // "val" x
  MulDiv,  // "*/" x y z
  AddSub,  // "+-" x y z
  AddDiv,  // "+/" x y z
  IfElse,  // "?:" x y z
  Abs,     // "abs" x
  At2,     // "at2" x y
  Cat2,    // "cat2" x y z
  Sat2,    // "sat2" x y z
  Cos,     // "cos" x y
  Sin,     // "sin" x y
  Tan,     // "tan" x y
  Max,     // "max" x y
  Min,     // "min" x y
  Mod,     // "mod" x y z
  Pin,     // "pin" x y z
  Sqrt,    // "sqrt" x
};

/// Number of operands an operator takes (1 to 3).
int fmla_arity(FmlaOp op);
/// The operator as written in a fmla attribute.
std::string_view fmla_op_text(FmlaOp op);

/// A parsed formula: the operator and its operand texts, unresolved.
struct Fmla {
  FmlaOp op = FmlaOp::Val;
  std::array<std::string, 3> args;  // only the first fmla_arity(op) are used; the rest are empty

  /// Debug form used in error details, e.g. MulDiv("w", "adj", "0").
  std::string debug() const;

  friend bool operator==(const Fmla&, const Fmla&) = default;
};

/// A named formula.
struct Guide {
  std::string name;
  Fmla fmla;
  friend bool operator==(const Guide&, const Guide&) = default;
};

/// Parses a fmla attribute: an operator token, then its operands, split at white
/// space; extra tokens are ignored. Failure: BadFormula(ctx, guide_name).
[[nodiscard]] std::expected<Fmla, GeomError> parse_fmla(std::string_view text, std::string_view ctx,
                                                        std::string_view guide_name);

/// Names and values of one evaluation of one geometry at one size.
class EvalCtx {
public:
  /// A context with the built-in names for a shape of w × h, no guides, empty ctx.
  EvalCtx(double w, double h);

  /// The value of an operand text: a number, a bound guide, a built-in name, or one
  /// of the name patterns (wdK, hdK, ssdK, lsdK, [M]cdK).
  [[nodiscard]] std::expected<double, GeomError> resolve(std::string_view text) const;

  /// Evaluates the formula (or takes the override unchanged) and binds the name.
  [[nodiscard]] std::expected<void, GeomError> bind_guide(std::string_view name, const Fmla& fmla,
                                                          std::optional<double> override_value);

  std::string ctx;  // put first in error messages

  double w() const { return m_w; }
  double h() const { return m_h; }
  const std::unordered_map<std::string, double>& guides() const { return m_guides; }

private:
  std::optional<std::expected<double, GeomError>> resolve_pattern(std::string_view text) const;

  std::unordered_map<std::string, double> m_builtins;
  std::unordered_map<std::string, double> m_guides;
  double m_w = 0, m_h = 0, m_ss = 0, m_ls = 0;
};

}  // namespace kivo_dml::geom
