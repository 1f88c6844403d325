// SUBTOTAL: one of eleven aggregates over values, leaving out nested SUBTOTAL
// cells and, for the codes from 101, the cells of hidden rows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/ascii.h"
#include "calc/fns/agg.h"
#include "kivo_sml/workbook.h"
#include "unicode.h"

namespace kivo_sml::calc::kivo::fns::agg::subtotal {
namespace {

// Values follow the function codes, so code 9 and code 109 both cast to Sum (9), and 4 casts to
// Max.
enum class Aggregate : std::uint8_t { Average = 1, Count, CountA, Max, Min, Product, StDev, StDevP, Sum, Var, VarP };

// numbers keeps only Number values, non_empty counts every non-empty value including texts and
// errors, and first_error keeps the earliest error met in argument order.
struct Collected {
  std::vector<double> numbers;
  std::uint64_t non_empty = 0;
  std::optional<CalcValue> first_error;

  void take(const CalcValue& v) {
    if (v.is_empty()) return;
    ++non_empty;
    if (const auto* n = v.get<CalcValue::Number>()) numbers.push_back(n->value);
    else if (v.is_error() && !first_error) first_error = v;
  }
};

// Whether a formula text calls SUBTOTAL: the name in any ASCII case followed,
// after optional white space, by "(". A plain text search, so an occurrence in a
// string literal or at the end of a longer name counts too.
bool calls_subtotal(std::string_view text) {
  // The search runs on an upper-cased copy and restarts one past each hit. In "=subtotal
  // (9,A1:A3)" the rest after the name is " (9,...", the leading space is skipped and '(' is
  // found; a name at the very end fails the skip check.
  const std::string up = ascii::upper(text);
  constexpr std::string_view kName = "SUBTOTAL";
  for (auto at = up.find(kName); at != std::string::npos; at = up.find(kName, at + 1)) {
    const std::string_view rest = std::string_view(up).substr(at + kName.size());
    const std::size_t skip = uni::leading_space_bytes(rest);
    if (skip < rest.size() && rest[skip] == '(') return true;
  }
  return false;
}

// Whether the stored formula of a cell leaves it out of the subtotal.
bool is_nested_subtotal(const eval::CallCtx& ctx, std::size_t sheet, const CellAddr& at) {
  const auto* wb = ctx.board.workbook;
  if (!wb || sheet >= wb->sheets.size()) return false;
  const Cell* cell = wb->sheets[sheet].cell(at.row, at.col);
  if (!cell || !cell->formula) return false;
  const Formula& f = *cell->formula;
  // The cell's own non-blank text decides. Only a blank text falls back to the master text of its
  // shared formula, found by sheet and si, and with neither the cell is counted.
  if (!uni::trim(f.text).empty()) return calls_subtotal(f.text);
  if (const auto* shared = f.kind.get<FormulaKind::Shared>()) {
    if (const auto* master = ctx.shared.find(sheet, shared->si)) return calls_subtotal(master->text);
  }
  return false;
}

// A row missing from the sheet's row map counts as visible.
bool row_hidden(const eval::CallCtx& ctx, std::size_t sheet, std::uint32_t row) {
  const auto* wb = ctx.board.workbook;
  if (!wb || sheet >= wb->sheets.size()) return false;
  const auto& rows = wb->sheets[sheet].rows;
  const auto it = rows.find(row);
  return it != rows.end() && it->second.hidden;
}

double total(const std::vector<double>& xs) {
  double sum = 0;
  for (double x : xs) sum = cancel_add(sum, x);
  return sum;
}

CalcValue deviation(const std::vector<double>& xs, bool sample, bool root) {
  const auto n = xs.size();
  // The sample forms divide by n - 1 and so need two numbers. For {2, 4} the mean is 3 and the
  // squares sum to 2, so Var is 2, VarP is 1 and StDev is the root of 2.
  if (n == 0 || (sample && n < 2)) return coerce::err::div_zero();
  const double mean = total(xs) / static_cast<double>(n);
  double squares = 0;
  for (double x : xs) squares += (x - mean) * (x - mean);
  const double v = squares / static_cast<double>(sample ? n - 1 : n);
  return coerce::number(root ? std::sqrt(v) : v);
}

CalcValue aggregate(Aggregate which, const Collected& c) {
  const auto& xs = c.numbers;
  switch (which) {
    case Aggregate::Average: {
      if (xs.empty()) return coerce::err::div_zero();
      return coerce::number(total(xs) / static_cast<double>(xs.size()));
    }
    // Count counts only numbers and CountA every non-empty value, so a text cell raises CountA
    // alone.
    case Aggregate::Count: return CalcValue::number(static_cast<double>(xs.size()));
    case Aggregate::CountA: return CalcValue::number(static_cast<double>(c.non_empty));
    case Aggregate::Max:
    case Aggregate::Min: {
      // With no numbers, Max, Min and Product give 0, not an error.
      if (xs.empty()) return CalcValue::number(0);
      double best = xs.front();
      for (double x : xs) best = which == Aggregate::Max ? std::max(best, x) : std::min(best, x);
      return coerce::number(best);
    }
    case Aggregate::Product: {
      if (xs.empty()) return CalcValue::number(0);
      double p = 1;
      for (double x : xs) p *= x;
      return coerce::number(p);
    }
    case Aggregate::StDev: return deviation(xs, /*sample=*/true, /*root=*/true);
    case Aggregate::StDevP: return deviation(xs, /*sample=*/false, /*root=*/true);
    case Aggregate::Sum: return coerce::number(total(xs));
    case Aggregate::Var: return deviation(xs, /*sample=*/true, /*root=*/false);
    case Aggregate::VarP: return deviation(xs, /*sample=*/false, /*root=*/false);
  }
  return coerce::err::value();
}

}  // namespace

CalcValue subtotal(eval::CallCtx& ctx, Args args) {
  // The code plus at least one value or reference.
  if (args.size() < 2) return coerce::err::value();
  const auto code_number = coerce::to_number(args[0].scalar());
  if (!code_number) return CalcValue::error(code_number.error());
  // The code is truncated: 9.7 reads as 9 (Sum) and 109.4 as Sum over visible rows, while 12 or
  // 100 give #VALUE!.
  const double code = std::trunc(*code_number);
  bool skip_hidden = false;
  int which = 0;
  if (code >= 1 && code <= 11) {
    which = static_cast<int>(code);
  } else if (code >= 101 && code <= 111) {
    which = static_cast<int>(code) - 100;
    skip_hidden = true;
  } else {
    return coerce::err::value();
  }
  const auto agg = static_cast<Aggregate>(which);

  Collected c;
  // Scalars and array elements are taken as they are. Hidden rows and nested subtotals are told
  // apart only in range arguments, where each cell has an address.
  for (const auto& a : args.subspan(1)) {
    if (const auto* s = a.get<value::Arg::Scalar>()) {
      c.take(s->value);
    } else if (const auto* arr = a.get<value::Arg::Array>()) {
      for (const auto& row : arr->rows)
        for (const auto& v : row) c.take(v);
    } else if (const auto* r = a.get<value::Arg::Range>()) {
      for (const auto& rect : r->range.rects) {
        walk_present(*r->range.board, rect, [&](const CellAddr& at, const CalcValue& v) {
          // Cells of hidden rows (codes 101 to 111) and cells whose formula calls SUBTOTAL are
          // left out before take, so a block that holds other subtotals doesn't count them twice.
          if (skip_hidden && row_hidden(ctx, rect.sheet, at.row)) return true;
          if (is_nested_subtotal(ctx, rect.sheet, at)) return true;
          c.take(v);
          return true;
        });
      }
    }
  }
  // An error beats the other aggregates, and the first one in argument order wins. With A2 holding
  // #DIV/0!, code 9 over A1:A3 gives #DIV/0!, while codes 2 and 3 just count around it.
  if (c.first_error && agg != Aggregate::Count && agg != Aggregate::CountA) return *c.first_error;
  return aggregate(agg, c);
}

}  // namespace kivo_sml::calc::kivo::fns::agg::subtotal
