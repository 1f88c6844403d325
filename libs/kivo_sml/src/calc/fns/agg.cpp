/*
 * Implements the aggregate spreadsheet functions and registers each one under its name with an
 * argument-handling kind. SUM, AVERAGE, PRODUCT, MAX and MIN share each_number, which walks
 * scalars, ranges and arrays and hands each number taken to an accumulator. Tally and SUMPRODUCT
 * add through cancel_add, which turns cancellation residue into 0. COUNT and COUNTA walk the
 * arguments themselves, ROUND and ROUNDDOWN share rounded, and SUMPRODUCT lines its arguments up
 * by offsets taken from the first argument. COUNT, COUNTA and COUNTIF are registered as Tolerant,
 * so error scalars reach them as arguments.
 */
#include "calc/fns/agg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/fns/families.h"
#include "kivo_sml/num.h"

namespace kivo_sml::calc::kivo::fns::agg {

using value::Arg;

namespace {

// 2^-50, the share below which a sum counts as cancellation residue.
constexpr double kCancelShare = 8.881784197001252e-16;

CalcValue sum(eval::CallCtx&, Args args) {
  Tally t;
  if (auto e = each_number(args, [&](double x) { t.add(x); })) return *e;
  return coerce::number(t.sum);
}

CalcValue average(eval::CallCtx&, Args args) {
  Tally t;
  if (auto e = each_number(args, [&](double x) { t.add(x); })) return *e;
  // Arguments that yield no numbers, such as a range holding only text, give division by zero.
  if (t.count == 0) return coerce::err::div_zero();
  return coerce::number(t.sum / static_cast<double>(t.count));
}

CalcValue product(eval::CallCtx&, Args args) {
  double p = 1;
  std::uint64_t n = 0;
  if (auto e = each_number(args, [&](double x) {
        p *= x;
        ++n;
      }))
    return *e;
  // When no number was taken the result is 0, not the empty product 1.
  return n == 0 ? CalcValue::number(0) : coerce::number(p);
}

enum class Extreme : std::uint8_t { Max, Min };

CalcValue extremum(Args args, Extreme which) {
  std::optional<double> best;
  if (auto e = each_number(args, [&](double x) {
        // The first number is always taken, and on a tie the earlier value is kept; with no
        // numbers the result is 0.
        if (!best || (which == Extreme::Max ? x > *best : x < *best)) best = x;
      }))
    return *e;
  return best ? coerce::number(*best) : CalcValue::number(0);
}

CalcValue max(eval::CallCtx&, Args args) { return extremum(args, Extreme::Max); }
CalcValue min(eval::CallCtx&, Args args) { return extremum(args, Extreme::Min); }

CalcValue count(eval::CallCtx&, Args args) {
  std::uint64_t n = 0;
  for (const auto& a : args) {
    if (const auto* s = a.get<Arg::Scalar>()) {
      // A scalar counts when to_number accepts it, so the text "5" counts and "a" does not; in
      // ranges and arrays only Number cells count, so a text "5" in a cell is not counted.
      if (!s->value.is_empty() && coerce::to_number(s->value)) ++n;
    } else if (const auto* r = a.get<Arg::Range>()) {
      walk_range(r->range, [&](const CellAddr&, const CalcValue& v) {
        n += v.get<CalcValue::Number>() != nullptr;
        return true;
      });
    } else if (const auto* arr = a.get<Arg::Array>()) {
      for (const auto& row : arr->rows)
        for (const auto& v : row) n += v.get<CalcValue::Number>() != nullptr;
    }
  }
  return CalcValue::number(static_cast<double>(n));
}

CalcValue counta(eval::CallCtx&, Args args) {
  std::uint64_t n = 0;
  for (const auto& a : args) {
    // Every scalar argument counts, even an error that tolerant mode passed through.
    if (a.get<Arg::Scalar>()) {
      ++n;
    } else if (const auto* r = a.get<Arg::Range>()) {
      walk_range(r->range, [&](const CellAddr&, const CalcValue& v) {
        n += !v.is_empty();
        return true;
      });
    } else if (const auto* arr = a.get<Arg::Array>()) {
      for (const auto& row : arr->rows)
        for (const auto& v : row) n += !v.is_empty();
    }
  }
  return CalcValue::number(static_cast<double>(n));
}

enum class Rounding : std::uint8_t { HalfAwayFromZero, TowardZero };

CalcValue rounded(Args args, Rounding mode) {
  if (args.size() != 2) return coerce::err::value();
  const auto x = coerce::to_number(args[0].scalar());
  if (!x) return CalcValue::error(x.error());
  const auto digits = coerce::to_number(args[1].scalar());
  if (!digits) return CalcValue::error(digits.error());
  // The digit count is truncated toward zero: 1.9 becomes 1 and -1.5 becomes -1.
  const double d = std::trunc(*digits);
  // Beyond 307 digits the value is returned unchanged, and below -307 the result is 0, which keeps
  // 10^d within double range.
  if (d > 307) return CalcValue::number(*x);
  if (d < -307) return CalcValue::number(0);
  const double p = std::pow(10.0, static_cast<int>(d));
  const double y = num::round_15_significant(*x * p);
  // If scaling overflows, for example 1e300 with 100 digits, the input is returned unchanged.
  if (!std::isfinite(y)) return CalcValue::number(*x);
  double r = 0;
  if (mode == Rounding::TowardZero) r = std::trunc(y);
  else r = y < 0 ? -std::floor(0.5 - y) : std::floor(y + 0.5);
  return coerce::number(r / p);
}

CalcValue round(eval::CallCtx&, Args args) { return rounded(args, Rounding::HalfAwayFromZero); }
CalcValue rounddown(eval::CallCtx&, Args args) { return rounded(args, Rounding::TowardZero); }

struct Shape {
  std::uint64_t rows = 0;
  std::uint64_t cols = 0;
  friend bool operator==(const Shape&, const Shape&) = default;
};

// A range's shape is taken from its first rectangle only; an empty range or array is 0 by 0 and a
// scalar is 1 by 1.
Shape shape_of(const Arg& a) {
  if (const auto* r = a.get<Arg::Range>()) {
    if (r->range.rects.empty()) return {};
    const auto& rect = r->range.rects.front();
    // The 64-bit widening keeps the +1 from overflowing at the largest address.
    return {std::uint64_t{rect.last.row} - rect.first.row + 1, std::uint64_t{rect.last.col} - rect.first.col + 1};
  }
  if (const auto* arr = a.get<Arg::Array>()) {
    if (arr->rows.empty()) return {};
    return {arr->rows.size(), arr->rows.front().size()};
  }
  return {1, 1};
}

CalcValue sumproduct(eval::CallCtx&, Args args) {
  if (args.empty()) return coerce::err::value();
  const Shape shape = shape_of(args[0]);
  // Every argument must match the first in shape: A1:A3 with B1:B3 passes, while A1:A3 with B1:C3
  // gives "#VALUE!".
  for (const auto& a : args)
    if (shape_of(a) != shape) return coerce::err::value();

  // Positions come from the first argument: a range's filled cells (measured from
  // the rectangle holding each), an array's every element, a scalar's one place.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> positions;
  // Only the first argument's filled cells give positions, each measured from its own rectangle,
  // while the other arguments are read through their first rectangle. An empty cell in the first
  // argument would add 0 anyway.
  if (const auto* r = args[0].get<Arg::Range>()) {
    for (const auto& rect : r->range.rects) {
      walk_present(*r->range.board, rect, [&](const CellAddr& at, const CalcValue&) {
        positions.emplace_back(at.row - rect.first.row, at.col - rect.first.col);
        return true;
      });
    }
  } else if (const auto* arr = args[0].get<Arg::Array>()) {
    for (std::size_t row = 0; row < arr->rows.size(); ++row)
      for (std::size_t col = 0; col < arr->rows[row].size(); ++col)
        positions.emplace_back(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col));
  } else {
    positions.emplace_back(0, 0);
  }

  double total = 0;
  for (const auto& [dr, dc] : positions) {
    double p = 1;
    for (const auto& a : args) {
      const CalcValue* v = nullptr;
      if (const auto* r = a.get<Arg::Range>()) {
        const auto& rect = r->range.rects.front();
        const std::uint64_t row = std::uint64_t{rect.first.row} + dr;
        const std::uint64_t col = std::uint64_t{rect.first.col} + dc;
        // An offset past a rectangle's edge leaves v null, which counts as 0.
        if (row <= rect.last.row && col <= rect.last.col)
          v = r->range.board->find(rect.sheet, CellAddr{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col)});
      } else if (const auto* arr = a.get<Arg::Array>()) {
        if (dr < arr->rows.size() && dc < arr->rows[dr].size()) v = &arr->rows[dr][dc];
      } else if (const auto* s = a.get<Arg::Scalar>()) {
        if (dr == 0 && dc == 0) v = &s->value;
      }
      // An error at any visited position ends the whole call with that error.
      if (v && v->is_error()) return *v;
      const auto* n = v ? v->get<CalcValue::Number>() : nullptr;
      // Text, logicals, empties and missing cells make the product at this position 0.
      p = n ? p * n->value : 0;
    }
    total = cancel_add(total, p);
  }
  return coerce::number(total);
}

}  // namespace

double cancel_add(double sum, double x) {
  const double b = sum + x;
  // A zero, infinite or NaN result is returned as it stands.
  if (b == 0 || !std::isfinite(b)) return b;
  const double m = std::isnan(std::fabs(sum)) ? std::fabs(x) : std::max(std::fabs(sum), std::fabs(x));
  // Worked case: a sum of 0.30000000000000004 plus x = -0.3 gives about 5.55e-17, which is below
  // 0.30000000000000004 times 2^-50, so the sum becomes 0.
  if (std::isfinite(m) && std::fabs(b) < m * kCancelShare) return 0;
  return b;
}

// COUNT, COUNTA and COUNTIF are Tolerant so that error scalars arrive as arguments; the rest are
// Eager and stop at the first error.
void register_functions(Registry& r) {
  r.insert("SUM", FnKind::Eager, sum);
  r.insert("COUNT", FnKind::Tolerant, count);
  r.insert("COUNTA", FnKind::Tolerant, counta);
  r.insert("COUNTIF", FnKind::Tolerant, criteria::countif);
  r.insert("AVERAGE", FnKind::Eager, average);
  r.insert("MAX", FnKind::Eager, max);
  r.insert("MIN", FnKind::Eager, min);
  r.insert("PRODUCT", FnKind::Eager, product);
  r.insert("ROUND", FnKind::Eager, round);
  r.insert("ROUNDDOWN", FnKind::Eager, rounddown);
  r.insert("SUMPRODUCT", FnKind::Eager, sumproduct);
  r.insert("SUBTOTAL", FnKind::Eager, subtotal::subtotal);
}

}  // namespace kivo_sml::calc::kivo::fns::agg
