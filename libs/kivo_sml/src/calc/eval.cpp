/*
 * Evaluates one cell's formula tree to a Value, with CallCtx carrying the board, function
 * registry, sheet names and a depth counter. eval_cell is the entry point: a top-level + or - goes
 * straight to eval_scalar_binary with the near-zero rule on, and anything else goes through
 * nested, which raises depth around eval_inner. eval_inner dispatches on node kind: literals,
 * references resolved to ranges, unary and percent, the reference operators through two_ranges,
 * scalar operator chains through eval_scalar_binary, function calls through the registry, and
 * array literals. Function arguments pass through eager_args and eval_arg, which turn Values into
 * Args and report an error or Unavailable through the unexpected branch. depth is the only state
 * that changes, and nested and two_ranges restore it before returning.
 */
#include "calc/eval.h"

#include <algorithm>
#include <cmath>

#include "kivo_sml/coerce.h"

namespace kivo_sml::calc::kivo::eval {
namespace {

using ast::BinOp;

// 2^-50: a sum smaller than this share of its larger operand is cancellation residue.
constexpr double kCancelShare = 8.881784197001252e-16;

// Every operator whose enumerator comes at or before Ge counts as scalar, so the enum's order
// decides which operators eval_scalar_binary folds into one chain.
bool is_scalar_op(BinOp op) { return op <= BinOp::Ge; }

// The left operand is coerced before the right, so when both fail the left error is the result.
CalcValue apply_arithmetic(BinOp op, const CalcValue& left, const CalcValue& right, bool near_zero_rule) {
  const auto a = coerce::to_number(left);
  if (!a) return CalcValue::error(a.error());
  const auto b = coerce::to_number(right);
  if (!b) return CalcValue::error(b.error());
  double r = 0;
  switch (op) {
    case BinOp::Add:
    case BinOp::Sub:
      r = op == BinOp::Add ? *a + *b : *a - *b;
      // Worked case for =0.1+0.2-0.3: the sum 0.30000000000000004 minus 0.3 leaves about 5.55e-17,
      // which is below 0.30000000000000004 times 2^-50 (about 2.66e-16), so the result is 0.
      if (near_zero_rule && std::isfinite(r) && r != 0 &&
          std::fabs(r) < std::max(std::fabs(*a), std::fabs(*b)) * kCancelShare)
        r = 0;
      break;
    case BinOp::Mul: r = *a * *b; break;
    case BinOp::Div:
      // A zero divisor gives the division-by-zero error instead of an infinity.
      if (*b == 0) return coerce::err::div_zero();
      r = *a / *b;
      break;
    case BinOp::Pow:
      // Zero raised to a negative power also counts as division by zero; other domain failures of
      // pow, such as a negative base with a fractional exponent, give NaN and become the number
      // error.
      if (*a == 0 && *b < 0) return coerce::err::div_zero();
      r = std::pow(*a, *b);
      if (std::isnan(r)) return coerce::err::num();
      break;
    default: break;
  }
  return coerce::number(r);
}

CalcValue apply(BinOp op, const CalcValue& left, const CalcValue& right, bool near_zero_rule) {
  switch (op) {
    case BinOp::Add:
    case BinOp::Sub:
    case BinOp::Mul:
    case BinOp::Div:
    case BinOp::Pow: return apply_arithmetic(op, left, right, near_zero_rule);
    case BinOp::Concat: {
      auto a = coerce::to_text(left);
      if (!a) return CalcValue::error(a.error());
      const auto b = coerce::to_text(right);
      if (!b) return CalcValue::error(b.error());
      *a += *b;
      return coerce::text_checked(std::move(*a));
    }
    case BinOp::Eq:
    case BinOp::Ne:
    case BinOp::Lt:
    case BinOp::Gt:
    case BinOp::Le:
    case BinOp::Ge: {
      // compare gives a three-way ordering or an error, and each comparison operator reads only
      // the sign of that ordering.
      const auto ord = coerce::compare(left, right);
      if (!ord) return CalcValue::error(ord.error());
      const auto o = *ord;
      bool r = false;
      if (op == BinOp::Eq) r = o == 0;
      else if (op == BinOp::Ne) r = o != 0;
      else if (op == BinOp::Lt) r = o < 0;
      else if (op == BinOp::Gt) r = o > 0;
      else if (op == BinOp::Le) r = o <= 0;
      else r = o >= 0;
      return CalcValue::boolean(r);
    }
    // Any operator that reaches this switch without a case gives "#VALUE!".
    default: return coerce::err::value();
  }
}

// Why a reference operand failed: its error, Unavailable, or "#VALUE!".
Value reference_failure(const Value& v) {
  // Unavailable passes through unchanged so a pending cell keeps the result undecided, and an
  // error scalar keeps its own error; any other value, such as a number used as a reference
  // operand, becomes "#VALUE!".
  if (v.get<Value::Unavailable>()) return unavailable();
  if (const auto* s = v.get<Value::Scalar>(); s && s->value.is_error()) return scalar(s->value);
  return scalar(coerce::err::value());
}

}  // namespace

// depth is tested before it is raised, so evaluation nests at most max_eval_depth levels and the
// node at the limit is never evaluated.
Value CallCtx::nested(const ast::Expr& e) {
  if (depth >= max_eval_depth) return scalar(coerce::err::value());
  ++depth;
  Value v = eval_inner(e);
  --depth;
  return v;
}

// For a top-level + or -, the root node bypasses nested and so does not raise depth itself; only
// the root operator of the chain gets the near-zero rule.
Value CallCtx::eval_cell(const ast::Expr& e) {
  Value v;
  const auto* infix = e.get<ast::Infix>();
  if (infix && (infix->op == BinOp::Add || infix->op == BinOp::Sub))
    v = eval_scalar_binary(infix->op, *infix->left, *infix->right, /*top_level=*/true);
  else
    v = nested(e);
  // When to_scalar gives nothing, the cell's result is Unavailable.
  auto s = v.to_scalar();
  if (!s) return unavailable();
  if (s->is_empty()) return scalar(CalcValue::number(0));
  return scalar(std::move(*s));
}

Value CallCtx::eval_inner(const ast::Expr& e) {
  if (const auto* n = e.get<ast::Number>()) return scalar(coerce::number(n->value));
  if (const auto* t = e.get<ast::Text>()) return scalar(CalcValue::text(t->value));
  if (const auto* b = e.get<ast::Bool>()) return scalar(CalcValue::boolean(b->value));
  if (const auto* er = e.get<ast::Error>()) return scalar(CalcValue::error(er->text));
  // A reference evaluates to a range, not to its cells' values; a sheet that cannot be found
  // becomes a "#REF!" scalar.
  if (const auto* r = e.get<ast::Ref>()) {
    auto range = resolve_ref(*r);
    if (!range) return scalar(std::move(range.error()));
    return Value(Value::Range{std::move(*range)});
  }
  if (e.get<ast::Name>()) return unavailable();
  if (const auto* u = e.get<ast::Unary>()) {
    auto s = nested(*u->operand).to_scalar();
    if (!s) return unavailable();
    // Unary plus returns its operand unchanged, text included, while minus coerces to a number
    // first.
    if (u->op == ast::UnaryOp::Plus) return scalar(std::move(*s));
    const auto x = coerce::to_number(*s);
    if (!x) return error_value(x.error());
    return scalar(coerce::number(-*x));
  }
  if (const auto* p = e.get<ast::Percent>()) {
    auto s = nested(*p->operand).to_scalar();
    if (!s) return unavailable();
    const auto x = coerce::to_number(*s);
    if (!x) return error_value(x.error());
    // 50% evaluates as 50 / 100 = 0.5.
    return scalar(coerce::number(*x / 100));
  }
  if (const auto* i = e.get<ast::Infix>()) {
    switch (i->op) {
      case BinOp::Range: return scalar(coerce::err::reference());
      case BinOp::Intersect: {
        // Each pair of rectangles on the same sheet is clipped to its overlap; for example, A1:C3
        // with B2:D4 gives B2:C3. Several overlaps can leave several rectangles, and having none
        // gives "#NULL!".
        auto both = two_ranges(*i->left, *i->right);
        if (!both) return std::move(both.error());
        RangeArg out{{}, &board};
        for (const auto& a : both->first.rects) {
          for (const auto& b : both->second.rects) {
            if (a.sheet != b.sheet) continue;
            const auto r1 = std::max(a.first.row, b.first.row);
            const auto r2 = std::min(a.last.row, b.last.row);
            const auto c1 = std::max(a.first.col, b.first.col);
            const auto c2 = std::min(a.last.col, b.last.col);
            if (r1 <= r2 && c1 <= c2) out.rects.push_back({a.sheet, CellAddr{r1, c1}, CellAddr{r2, c2}});
          }
        }
        if (out.rects.empty()) return error_value("#NULL!");
        return Value(Value::Range{std::move(out)});
      }
      case BinOp::Union: {
        auto both = two_ranges(*i->left, *i->right);
        if (!both) return std::move(both.error());
        // Union appends the rectangles without merging them, so a cell that lies in both operands
        // appears twice.
        RangeArg out = std::move(both->first);
        out.rects.insert(out.rects.end(), both->second.rects.begin(), both->second.rects.end());
        return Value(Value::Range{std::move(out)});
      }
      default: return eval_scalar_binary(i->op, *i->left, *i->right, /*top_level=*/false);
    }
  }
  if (const auto* c = e.get<ast::Call>()) {
    const fns::FnEntry* entry = registry.get(c->name);
    // An unregistered name gives Unavailable when is_planned accepts it and "#NAME?" otherwise.
    if (!entry) return fns::is_planned(c->name) ? unavailable() : scalar(coerce::err::name());
    switch (entry->kind) {
      case fns::FnKind::Eager:
      case fns::FnKind::Tolerant: {
        // Tolerant functions receive error scalars as arguments, while Eager ones stop at the
        // first failing argument.
        auto args = eager_args(c->args, entry->kind == fns::FnKind::Tolerant);
        if (!args) return std::move(args.error());
        return scalar(entry->eager(*this, *args));
      }
      case fns::FnKind::ValueResult: {
        auto args = eager_args(c->args, /*tolerant=*/false);
        if (!args) return std::move(args.error());
        // A ValueResult function returns a whole Value, which is not reduced to a scalar here.
        return entry->value(*this, *args);
      }
      // A Lazy function gets the unevaluated argument expressions and evaluates them through the
      // context itself.
      case fns::FnKind::Lazy: return entry->lazy(*this, c->args);
    }
  }
  if (const auto* a = e.get<ast::Array>()) {
    value::ArrayRows rows;
    rows.reserve(a->rows.size());
    for (const auto& row : a->rows) {
      auto& out = rows.emplace_back();
      out.reserve(row.size());
      for (const auto& item : row) {
        auto s = nested(item).to_scalar();
        // One Unavailable element makes the whole array literal Unavailable, while error elements
        // are kept as values.
        if (!s) return unavailable();
        out.push_back(std::move(*s));
      }
    }
    return Value(Value::Array{std::move(rows)});
  }
  return scalar(CalcValue());  // Missing
}

std::expected<Arg, Value> CallCtx::eval_arg(const ast::Expr& e) {
  // A missing argument gives a default-built Arg without evaluating anything.
  if (e.get<ast::Missing>()) return std::expected<Arg, Value>(std::in_place);  // Omitted
  Value v = nested(e);
  if (auto* r = v.get<Value::Range>()) {
    // A range holding a pending cell fails as Unavailable, so no function is called with partially
    // computed data.
    if (r->range.has_unavailable()) return std::unexpected(unavailable());
    return Arg(Arg::Range{std::move(r->range)});
  }
  if (auto* a = v.get<Value::Array>()) return Arg(Arg::Array{std::move(a->rows)});
  if (v.get<Value::Unavailable>()) return std::unexpected(std::move(v));
  auto& s = std::get<Value::Scalar>(v.v);
  // An error scalar is reported as a failure here, and eager_args decides whether it becomes an
  // argument after all.
  if (s.value.is_error()) return std::unexpected(std::move(v));
  return Arg(Arg::Scalar{std::move(s.value)});
}

std::expected<std::vector<Arg>, Value> CallCtx::eager_args(std::span<const ast::Expr> exprs, bool tolerant) {
  std::vector<Arg> args;
  args.reserve(exprs.size());
  for (const auto& e : exprs) {
    auto a = eval_arg(e);
    if (!a) {
      auto* s = a.error().get<Value::Scalar>();
      // In tolerant mode only scalar failures become arguments; Unavailable still ends the call.
      // For example, COUNT(1/0, 2) receives the division error and 2.
      if (tolerant && s) {
        args.push_back(Arg(Arg::Scalar{std::move(s->value)}));
        continue;
      }
      // The first failure returns at once, so the arguments after it are never evaluated.
      return std::unexpected(std::move(a.error()));
    }
    args.push_back(std::move(*a));
  }
  return args;
}

std::expected<RangeArg, CalcValue> CallCtx::resolve_ref(const ast::Ref& r) const {
  // Defaults to the formula's own sheet, which is used for the Current kind.
  std::size_t target = sheet;
  switch (r.sheet.kind) {
    case SheetRef::Kind::Current: break;
    case SheetRef::Kind::Named: {
      const auto found = sheet_names.find(r.sheet.name);
      if (!found) return std::unexpected(coerce::err::reference());
      target = *found;
      break;
    }
    case SheetRef::Kind::Unresolvable: return std::unexpected(coerce::err::reference());
  }
  const auto b = ast::bounds(r);
  return RangeArg{{value::SheetRect{target, CellAddr{b.row_lo, b.col_lo}, CellAddr{b.row_hi, b.col_hi}}}, &board};
}

std::expected<std::pair<RangeArg, RangeArg>, Value> CallCtx::two_ranges(const ast::Expr& left,
                                                                         const ast::Expr& right) {
  // Applies the same limit as nested, but both operands go through eval_inner under a single
  // increment, and Restore lowers depth again on every return path.
  if (depth >= max_eval_depth) return std::unexpected(scalar(coerce::err::value()));
  struct Restore {
    std::uint32_t& depth;
    ~Restore() { --depth; }
  } restore{++depth};
  Value l = eval_inner(left);
  auto* lr = l.get<Value::Range>();
  // When the left operand is not a range, the function returns before the right operand is
  // evaluated.
  if (!lr) return std::unexpected(reference_failure(l));
  Value r = eval_inner(right);
  auto* rr = r.get<Value::Range>();
  if (!rr) return std::unexpected(reference_failure(r));
  return std::pair{std::move(lr->range), std::move(rr->range)};
}

Value CallCtx::eval_scalar_binary(BinOp op, const ast::Expr& left, const ast::Expr& right, bool top_level) {
  // Unwind the left-nested chain without recursion: pairs[0] is the outermost.
  std::vector<std::pair<BinOp, const ast::Expr*>> pairs{{op, &right}};
  const ast::Expr* leftmost = &left;
  // For ((a+b)*c)-d this gives pairs [(Sub,d),(Mul,c),(Add,b)] with leftmost a, and the loop below
  // folds the pairs from the back: a+b, then *c, then -d.
  while (const auto* i = leftmost->get<ast::Infix>()) {
    // A reference operator on the left ends the chain, and its whole subtree is evaluated through
    // nested as the leftmost operand.
    if (!is_scalar_op(i->op)) break;
    pairs.emplace_back(i->op, &*i->right);
    leftmost = &*i->left;
  }
  auto acc = nested(*leftmost).to_scalar();
  if (!acc) return unavailable();
  // An error on the left returns before any right operand is evaluated.
  if (acc->is_error()) return scalar(std::move(*acc));
  for (std::size_t k = pairs.size(); k-- > 0;) {
    auto rhs = nested(*pairs[k].second).to_scalar();
    if (!rhs) return unavailable();
    // An operand error is returned as it stands, so apply never coerces an error.
    if (rhs->is_error()) return scalar(std::move(*rhs));
    *acc = apply(pairs[k].first, *acc, *rhs, top_level && k == 0);
    // After the first error, the remaining right operands are not evaluated.
    if (acc->is_error()) break;
  }
  return scalar(std::move(*acc));
}

}  // namespace kivo_sml::calc::kivo::eval
