// Logical and text family: IF, IFERROR, TYPE (lazy), AND, OR, CONCATENATE, TEXT.
#include <vector>

#include "calc/eval.h"
#include "calc/fns/cells.h"
#include "calc/fns/families.h"
#include "kivo_sml/coerce.h"
#include "kivo_sml/text_fmt.h"

namespace kivo_sml::calc::kivo::fns::logic_text {
namespace {

using value::Arg;
using value::Value;

// The scalar of an evaluated argument, or the failure as a value.
Value branch_value(eval::CallCtx& ctx, const ast::Expr& e) {
  if (e.get<ast::Missing>()) return eval::scalar(CalcValue());
  auto a = ctx.eval_arg(e);
  if (!a) return std::move(a.error());
  return eval::scalar(a->scalar());
}

// IF is lazy: it evaluates only the condition and the chosen branch, so an error in the branch not
// taken never reaches the result. Any count other than two or three arguments is a value error.
Value if_fn(eval::CallCtx& ctx, std::span<const ast::Expr> args) {
  if (args.size() != 2 && args.size() != 3) return eval::scalar(coerce::err::value());
  auto cond = ctx.eval_arg(args[0]);
  if (!cond) return std::move(cond.error());
  // When the condition's scalar does not coerce to a logical, the coercion error is the result and
  // neither branch is evaluated.
  const auto b = coerce::to_bool(cond->scalar());
  if (!b) return eval::error_value(b.error());
  if (*b) return branch_value(ctx, args[1]);
  // With two arguments, a false condition yields FALSE, not an empty value.
  if (args.size() == 2) return eval::scalar(CalcValue::boolean(false));
  return branch_value(ctx, args[2]);
}

Value iferror(eval::CallCtx& ctx, std::span<const ast::Expr> args) {
  if (args.size() != 2) return eval::scalar(coerce::err::value());
  auto first = ctx.eval_arg(args[0]);
  CalcValue v;
  if (first) {
    v = first->scalar();
  } else {
    // A failure that converts to a scalar is treated like an error value and selects the fallback.
    // Any other failure is returned unchanged, and the fallback is not evaluated.
    auto s = first.error().to_scalar();
    if (!s) return std::move(first.error());
    v = std::move(*s);
  }
  // Every non-error value, including empty, is returned as it is. The second argument is evaluated
  // only on an error.
  if (!v.is_error()) return eval::scalar(std::move(v));
  return branch_value(ctx, args[1]);
}

// TYPE gives 1 for a number or empty value, 2 for text, 4 for a logical, 16 for an error and 64
// for an array.
Value type_fn(eval::CallCtx& ctx, std::span<const ast::Expr> args) {
  if (args.size() != 1) return eval::scalar(coerce::err::value());
  auto a = ctx.eval_arg(args[0]);
  if (!a) {
    // An Unavailable failure propagates. Every other evaluation failure is reported as code 16
    // rather than returned.
    if (a.error().get<Value::Unavailable>()) return std::move(a.error());
    return eval::scalar(CalcValue::number(16));
  }
  // An array reports 64 whatever its elements are, so this is checked before a scalar is taken.
  if (a->get<Arg::Array>()) return eval::scalar(CalcValue::number(64));
  double code = 1;
  switch (a->scalar().kind()) {
    case CalcValue::Kind::Text: code = 2; break;
    case CalcValue::Kind::Bool: code = 4; break;
    case CalcValue::Kind::Error: code = 16; break;
    case CalcValue::Kind::Empty:
    case CalcValue::Kind::Number: code = 1; break;
  }
  return eval::scalar(CalcValue::number(code));
}

enum class Fold : std::uint8_t { And, Or };

// The logical value a cell or array element contributes: numbers and logicals;
// an error stops the walk.
struct Logicals {
  std::vector<bool> values;
  std::optional<CalcValue> error;

  // A number gives true when it is non-zero, so 0 gives false and -2.5 gives true. A logical gives
  // itself, and text and empty values add nothing. An error is kept, and the false return tells
  // range walks to stop.
  bool take_element(const CalcValue& v) {
    if (const auto* n = v.get<CalcValue::Number>()) values.push_back(n->value != 0);
    else if (const auto* b = v.get<CalcValue::Bool>()) values.push_back(b->value);
    else if (v.is_error()) error = v;
    return !error;
  }
};

CalcValue fold_logicals(Args args, Fold fold) {
  Logicals l;
  for (const auto& a : args) {
    if (a.get<Arg::Omitted>()) {
      // An omitted argument counts as FALSE.
      l.values.push_back(false);
    } else if (const auto* s = a.get<Arg::Scalar>()) {
      // Direct text that does not read as a logical is skipped without an error.
      if (s->value.get<CalcValue::Text>()) {
        // Text given directly counts when it reads as a logical.
        if (const auto b = coerce::to_bool(s->value)) l.values.push_back(*b);
      } else {
        l.take_element(s->value);
      }
    } else if (const auto* r = a.get<Arg::Range>()) {
      walk_range(r->range, [&](const CellAddr&, const CalcValue& v) { return l.take_element(v); });
    } else if (const auto* arr = a.get<Arg::Array>()) {
      for (const auto& row : arr->rows)
        for (const auto& v : row)
          if (!l.error) l.take_element(v);
    }
    if (l.error) return *l.error;
  }
  // When nothing contributed, for example only text or empty cells, the result is a value error.
  if (l.values.empty()) return coerce::err::value();
  // The fold starts from the identity: true for AND, false for OR. For example, OR over {0, 3}
  // gives false || false || true, which is true.
  bool result = fold == Fold::And;
  for (bool v : l.values) result = fold == Fold::And ? result && v : result || v;
  return CalcValue::boolean(result);
}

CalcValue and_fn(eval::CallCtx&, Args args) { return fold_logicals(args, Fold::And); }
CalcValue or_fn(eval::CallCtx&, Args args) { return fold_logicals(args, Fold::Or); }

CalcValue concatenate(eval::CallCtx&, Args args) {
  std::string out;
  for (const auto& a : args) {
    const CalcValue v = a.scalar();
    // The first error among the arguments, in order, is returned at once.
    if (v.is_error()) return v;
    if (const auto* n = v.get<CalcValue::Number>()) {
      // Numbers are written in general format with the default NumLocale. Other kinds go through
      // to_text.
      out += text_fmt::general_text(n->value, text_fmt::NumLocale{});
      continue;
    }
    const auto t = coerce::to_text(v);
    if (!t) return CalcValue::error(t.error());
    out += *t;
  }
  return coerce::text_checked(std::move(out));
}

CalcValue text_fn(eval::CallCtx& ctx, Args args) {
  // The format code is read before the value, so an error in the code is returned ahead of an
  // error in the value.
  if (args.size() != 2) return coerce::err::value();
  const CalcValue code_value = args[1].scalar();
  if (code_value.is_error()) return code_value;
  const auto code = coerce::to_text(code_value);
  if (!code) return CalcValue::error(code.error());
  const CalcValue v = args[0].scalar();
  // Empty becomes 0 and logicals pass as themselves. Text that reads as a number is formatted as
  // that number, and other text stays text.
  text_fmt::FormatInput input = 0.0;
  switch (v.kind()) {
    case CalcValue::Kind::Error: return v;
    case CalcValue::Kind::Empty: input = 0.0; break;
    case CalcValue::Kind::Number: input = v.get<CalcValue::Number>()->value; break;
    case CalcValue::Kind::Bool: input = v.get<CalcValue::Bool>()->value; break;
    case CalcValue::Kind::Text: {
      const auto& t = v.get<CalcValue::Text>()->text;
      if (const auto x = coerce::text_as_number(t)) input = *x;
      else input = t;
      break;
    }
  }
  // In a TEXT format code the comma is the decimal point and the period groups
  // thousands, and the result is written the same way.
  text_fmt::FormatLocales locales;
  locales.code = text_fmt::NumLocale{U',', U'.'};
  locales.output = text_fmt::NumLocale{U',', U'.'};
  // Date formatting follows the calling context's date system.
  locales.date_system = ctx.date_system;
  auto text = text_fmt::format_in(input, *code, locales);
  if (!text) return CalcValue::error(text.error());
  return coerce::text_checked(std::move(*text));
}

}  // namespace

// IF, IFERROR and TYPE take unevaluated expressions so they can decide what to evaluate. The Eager
// functions receive arguments that are already evaluated.
void register_functions(Registry& r) {
  r.insert("IF", if_fn);
  r.insert("IFERROR", iferror);
  r.insert("TYPE", type_fn);
  r.insert("AND", FnKind::Eager, and_fn);
  r.insert("OR", FnKind::Eager, or_fn);
  r.insert("CONCATENATE", FnKind::Eager, concatenate);
  r.insert("TEXT", FnKind::Eager, text_fn);
}

}  // namespace kivo_sml::calc::kivo::fns::logic_text
