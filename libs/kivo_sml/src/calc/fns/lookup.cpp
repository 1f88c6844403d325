// Lookup family: INDEX, MATCH, VLOOKUP, HLOOKUP and INDIRECT.
#include <cmath>
#include <limits>

#include "calc/eval.h"
#include "calc/fns/families.h"
#include "calc/fns/matching.h"
#include "kivo_sml/calc/parser.h"
#include "kivo_sml/coerce.h"

namespace kivo_sml::calc::kivo::fns::lookup {
namespace {

using value::Arg;
using value::RangeArg;
using value::Value;

// A whole number argument (truncated toward zero, saturated), or the error text.
std::expected<std::int64_t, CalcValue> index_arg(const Arg& a) {
  // An error scalar is returned unchanged, a value that does not coerce to a number gives the
  // coercion error, and infinity or NaN gives a value error.
  const CalcValue s = a.scalar();
  if (s.is_error()) return std::unexpected(s);
  const auto x = coerce::to_number(s);
  if (!x) return std::unexpected(CalcValue::error(x.error()));
  if (!std::isfinite(*x)) return std::unexpected(coerce::err::value());
  // Truncation is toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  const double t = std::trunc(*x);
  constexpr double kMax = 9223372036854775807.0;  // rounds to 2^63
  // Values at or beyond ±2^63 clamp to the int64 limits. The cast therefore only sees values
  // strictly inside the int64 range.
  if (t >= kMax) return std::numeric_limits<std::int64_t>::max();
  if (t <= -kMax) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(t);
}

// Bounds are inclusive: rows 3 to 7 give a height of 5.
std::uint32_t height(const value::SheetRect& r) { return r.last.row - r.first.row + 1; }
std::uint32_t width(const value::SheetRect& r) { return r.last.col - r.first.col + 1; }

// Shared by VLOOKUP and HLOOKUP. The key is matched in the table's first column (vertical) or
// first row, and the result is taken at that position in column or row n. Only the table's first
// rectangle is used.
CalcValue table_lookup(Args args, bool vertical) {
  if (args.size() != 3 && args.size() != 4) return coerce::err::value();
  const CalcValue x = args[0].scalar();
  if (x.is_error()) return x;
  const auto n = index_arg(args[2]);
  if (!n) return n.error();
  // The flag defaults to approximate, which maps to match type 1 (ascending binary search). False
  // maps to 0, an exact search that honours wildcards.
  bool approximate = true;
  if (args.size() == 4) {
    const CalcValue flag = args[3].scalar();
    if (flag.is_error()) return flag;
    const auto b = coerce::to_bool(flag);
    if (!b) return CalcValue::error(b.error());
    approximate = *b;
  }
  // n is checked only after the flag, so an error in the flag takes precedence over n < 1.
  if (*n < 1) return coerce::err::value();
  const auto* table = args[1].get<Arg::Range>();
  // A table that is not a range, such as an array constant, gives #N/A.
  if (!table || table->range.rects.empty()) return coerce::err::na();
  const value::SheetRect r = table->range.rects.front();
  value::SheetRect keys = r;
  // For a vertical lookup on B2:D9, the keys are B2:B9.
  if (vertical) keys.last.col = r.first.col;
  else keys.last.row = r.first.row;
  const auto vector = matching::Vector::of(RangeArg{{keys}, table->range.board});
  if (!vector) return coerce::err::na();
  const auto p = matching::position(*vector, x, approximate ? 1 : 0);
  if (!p) return coerce::err::na();
  const RangeArg whole{{r}, table->range.board};
  if (vertical) {
    // An index past the table's width is a reference error; for example, 4 on B2:D9, which is 3
    // wide. Because n ≥ 1 here, the unsigned cast is exact.
    if (static_cast<std::uint64_t>(*n) > width(r)) return coerce::err::reference();
    // An absent cell reads as an empty value.
    return whole.at(*p, static_cast<std::uint32_t>(*n - 1)).value_or(CalcValue());
  }
  if (static_cast<std::uint64_t>(*n) > height(r)) return coerce::err::reference();
  return whole.at(static_cast<std::uint32_t>(*n - 1), *p).value_or(CalcValue());
}

CalcValue vlookup(eval::CallCtx&, Args args) { return table_lookup(args, /*vertical=*/true); }
CalcValue hlookup(eval::CallCtx&, Args args) { return table_lookup(args, /*vertical=*/false); }

// Returns a 1-based position. The truncated type selects ascending approximate matching when
// positive, descending when negative, and exact matching when 0.
CalcValue match_position(eval::CallCtx&, Args args) {
  if (args.size() != 2 && args.size() != 3) return coerce::err::value();
  const CalcValue x = args[0].scalar();
  if (x.is_error()) return x;
  std::int64_t type = 1;
  if (args.size() == 3) {
    const auto t = index_arg(args[2]);
    if (!t) return t.error();
    type = *t;
  }
  const auto* range = args[1].get<Arg::Range>();
  // Only a range argument is searched, and it must be a single row or column. Anything else gives
  // #N/A.
  if (!range) return coerce::err::na();
  const auto vector = matching::Vector::of(range->range);
  if (!vector) return coerce::err::na();
  const auto p = matching::position(*vector, x, type);
  if (!p) return coerce::err::na();
  return CalcValue::number(static_cast<double>(*p) + 1);
}

CalcValue index(eval::CallCtx&, Args args) {
  if (args.size() < 2 || args.size() > 4) return coerce::err::value();
  const auto* range = args[0].get<Arg::Range>();
  if (!range) return coerce::err::value();
  // area chooses, 1-based, which rectangle of a multi-area reference to use.
  std::int64_t area = 1;
  if (args.size() == 4) {
    const auto a = index_arg(args[3]);
    if (!a) return a.error();
    area = *a;
    if (area < 1) return coerce::err::value();
  }
  if (static_cast<std::uint64_t>(area) > range->range.rects.size()) return coerce::err::reference();
  const value::SheetRect r = range->range.rects[static_cast<std::size_t>(area - 1)];
  const std::uint32_t rows = height(r);
  const std::uint32_t cols = width(r);
  const auto row_arg = index_arg(args[1]);
  if (!row_arg) return row_arg.error();
  std::int64_t row = *row_arg;
  std::int64_t col = 0;
  // With two arguments on a range one row high and at least two columns wide, the number is a
  // column: INDEX(A1:E1,3) gives C1. Otherwise the column stays 0.
  if (args.size() == 2) {
    if (rows == 1 && cols >= 2) {
      col = row;
      row = 1;
    }
  } else {
    const auto c = index_arg(args[2]);
    if (!c) return c.error();
    col = *c;
  }
  // Negative indexes are value errors and indexes past the size are reference errors. A 0 is
  // allowed only on a dimension of size 1, so INDEX(A1:A5,2) gives A2 while INDEX(A1:B5,2) is a
  // value error.
  if (row < 0 || col < 0) return coerce::err::value();
  if (col > cols || row > rows) return coerce::err::reference();
  if ((row == 0 && rows != 1) || (col == 0 && cols != 1)) return coerce::err::value();
  const RangeArg one{{r}, range->range.board};
  // An index of 0 means offset 0 in a dimension of size 1.
  const auto dr = static_cast<std::uint32_t>(row == 0 ? 0 : row - 1);
  const auto dc = static_cast<std::uint32_t>(col == 0 ? 0 : col - 1);
  return one.at(dr, dc).value_or(CalcValue());
}

Value indirect(eval::CallCtx& ctx, Args args) {
  if (args.size() != 1 && args.size() != 2) return eval::scalar(coerce::err::value());
  // An array argument makes the result Unavailable rather than an error.
  if (args[0].get<Arg::Array>()) return eval::unavailable();
  const CalcValue s = args[0].scalar();
  if (s.is_error()) return eval::scalar(s);
  const auto text = coerce::to_text(s);
  if (!text) return eval::error_value(text.error());
  if (args.size() == 2) {
    const CalcValue flag = args[1].scalar();
    if (flag.is_error()) return eval::scalar(flag);
    const auto a1 = coerce::to_bool(flag);
    if (!a1) return eval::error_value(a1.error());
    // TRUE or an omitted flag reads the text as an A1 reference.
    if (!*a1) return eval::scalar(coerce::err::reference());  // R1C1 references are not read
  }
  // The text is parsed as an expression. A plain reference resolves to a range result, a name
  // gives Unavailable, and anything else, such as "1+2" or text that does not parse, is a
  // reference error.
  const auto parsed = parser::parse(*text);
  if (!parsed) return eval::scalar(coerce::err::reference());
  if (const auto* ref = parsed->get<ast::Ref>()) {
    auto range = ctx.resolve_ref(*ref);
    // A failure to resolve the reference is returned as a scalar.
    if (!range) return eval::scalar(std::move(range.error()));
    return Value(Value::Range{std::move(*range)});
  }
  if (parsed->get<ast::Name>()) return eval::unavailable();
  return eval::scalar(coerce::err::reference());
}

}  // namespace

void register_functions(Registry& r) {
  r.insert("INDEX", FnKind::Eager, index);
  r.insert("MATCH", FnKind::Eager, match_position);
  r.insert("VLOOKUP", FnKind::Eager, vlookup);
  r.insert("HLOOKUP", FnKind::Eager, hlookup);
  // INDIRECT is registered without the Eager kind that the other four use.
  r.insert("INDIRECT", indirect);
}

}  // namespace kivo_sml::calc::kivo::fns::lookup
