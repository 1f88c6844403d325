// Aggregate family: the walking and summing rules that SUM, AVERAGE, PRODUCT,
// MAX, MIN and SUBTOTAL share, and the entry points of COUNTIF and SUBTOTAL.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/eval.h"
#include "calc/fns/cells.h"
#include "kivo_sml/coerce.h"

namespace kivo_sml::calc::kivo::fns::agg {

/// `sum + x`, except that a non-zero finite result smaller than the larger operand
/// magnitude times 2^-50 is cancellation residue and becomes 0.
double cancel_add(double sum, double x);

/// A running sum under the cancellation rule and a count of numbers taken.
struct Tally {
  double sum = 0;
  std::uint64_t count = 0;
  void add(double x) {
    sum = cancel_add(sum, x);
    ++count;
  }
};

/// Walks the arguments under the taking rules and hands each number taken to
/// f(double): a scalar goes through to_number (an error is the result); ranges
/// and arrays give their numbers, skip text, logicals and empties, and stop at
/// their first error. Gives the error that stopped the walk, if any.
template <typename F>
std::optional<CalcValue> each_number(Args args, F&& f) {
  std::optional<CalcValue> error;
  for (const auto& a : args) {
    if (const auto* s = a.get<value::Arg::Scalar>()) {
      const auto x = coerce::to_number(s->value);
      if (!x) return CalcValue::error(x.error());
      f(*x);
    } else if (const auto* r = a.get<value::Arg::Range>()) {
      walk_range(r->range, [&](const CellAddr&, const CalcValue& v) {
        if (const auto* n = v.get<CalcValue::Number>()) {
          f(n->value);
        } else if (v.is_error()) {
          error = v;
          return false;
        }
        return true;
      });
      if (error) return error;
    } else if (const auto* arr = a.get<value::Arg::Array>()) {
      for (const auto& row : arr->rows) {
        for (const auto& v : row) {
          if (const auto* n = v.get<CalcValue::Number>()) f(n->value);
          else if (v.is_error()) return v;
        }
      }
    }
  }
  return std::nullopt;
}

namespace criteria {
/// COUNTIF(range, criterion).
CalcValue countif(eval::CallCtx& ctx, Args args);
/// Criterion text as a literal: a number, TRUE/FALSE, else the text itself.
CalcValue literal_of(std::string_view text);
}  // namespace criteria

namespace subtotal {
/// SUBTOTAL(code, value, ...).
CalcValue subtotal(eval::CallCtx& ctx, Args args);
}  // namespace subtotal

}  // namespace kivo_sml::calc::kivo::fns::agg
