/*
 * Parses and evaluates shape-guide formulas. parse_fmla splits a formula string into an operator
 * token and its argument tokens, and EvalCtx::bind_guide evaluates a parsed Fmla and stores the
 * number under the guide's name. Each argument token is resolved as a numeric literal, a guide
 * bound earlier, a built-in value derived from the width and height given at construction, or a
 * divisor pattern such as wd3 or 3cd8. Lookups see only guides already bound, so guides must be
 * bound in dependency order.
 */
#include "kivo_dml/geom/formula.h"

#include <cmath>
#include <limits>

#include "kivo_base/ascii.h"
#include "kivo_base/debug_text.h"
#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "kivo_dml/geom/num.h"

namespace kivo_dml::geom {

namespace {

constexpr double kPi = 3.141592653589793;
// One full turn, 360 degrees, in the 60000ths-of-a-degree unit that angles use here.
constexpr double kFullTurn = 21600000.0;

struct OpInfo {
  FmlaOp op;
  std::string_view text;
  std::string_view debug_name;
  int arity;
};

// info reads this table by enum value, so entries must stay in FmlaOp's enumerator order; arity is
// how many argument tokens parse_fmla takes and bind_guide resolves.
constexpr OpInfo kOps[] = {
    {FmlaOp::Val, "val", "Val", 1},       {FmlaOp::MulDiv, "*/", "MulDiv", 3}, {FmlaOp::AddSub, "+-", "AddSub", 3},
    {FmlaOp::AddDiv, "+/", "AddDiv", 3},  {FmlaOp::IfElse, "?:", "IfElse", 3}, {FmlaOp::Abs, "abs", "Abs", 1},
    {FmlaOp::At2, "at2", "At2", 2},       {FmlaOp::Cat2, "cat2", "Cat2", 3},   {FmlaOp::Sat2, "sat2", "Sat2", 3},
    {FmlaOp::Cos, "cos", "Cos", 2},       {FmlaOp::Sin, "sin", "Sin", 2},      {FmlaOp::Tan, "tan", "Tan", 2},
    {FmlaOp::Max, "max", "Max", 2},       {FmlaOp::Min, "min", "Min", 2},      {FmlaOp::Mod, "mod", "Mod", 3},
    {FmlaOp::Pin, "pin", "Pin", 3},       {FmlaOp::Sqrt, "sqrt", "Sqrt", 1},
};

// Panics instead of reading past the table when op holds a value outside it.
const OpInfo& info(FmlaOp op) {
  const auto i = static_cast<std::size_t>(op);
  if (i >= std::size(kOps)) kivo::panicf("FmlaOp ngoài phạm vi: {}", i);
  return kOps[i];
}

// Angle of a formula operand (60000ths of a degree) in radians, in the documented order.
double to_radians(double angle) { return angle / 60000.0 * kPi / 180.0; }

// Values derived from width and height, plus fixed angles in 60000ths of a degree; e.g. w=100,
// h=50 gives ss 50, ls 100, hc 50 and hd4 12.5, and cd4 is 90 degrees.
std::unordered_map<std::string, double> make_builtins(double w, double h) {
  const double ss = std::min(w, h);
  const double ls = std::max(w, h);
  return {
      {"w", w},          {"h", h},          {"l", 0.0},          {"t", 0.0},          {"r", w},
      {"b", h},          {"hc", w * 0.5},   {"vc", h * 0.5},     {"ss", ss},          {"ls", ls},
      {"wd2", w * 0.5},  {"hd2", h * 0.5},  {"wd4", w * 0.25},   {"hd4", h * 0.25},   {"wd5", w / 5},
      {"hd6", h / 6},    {"wd6", w / 6},    {"hd8", h * 0.125},  {"wd8", w * 0.125},  {"cd2", 10800000.0},
      {"wd10", w / 10},  {"cd4", 5400000.0}, {"cd8", 2700000.0}, {"3cd4", 16200000.0}, {"3cd8", 8100000.0},
      {"5cd8", 13500000.0}, {"7cd8", 18900000.0},
  };
}

}  // namespace

int fmla_arity(FmlaOp op) { return info(op).arity; }
std::string_view fmla_op_text(FmlaOp op) { return info(op).text; }

// Renders the debug name and only the first arity arguments, separated by ", ".
std::string Fmla::debug() const {
  const auto& i = info(op);
  std::string out(i.debug_name);
  out.push_back('(');
  for (int k = 0; k < i.arity; ++k) {
    if (k > 0) out += ", ";
    kivo::append_debug_quoted(out, args[static_cast<std::size_t>(k)]);
  }
  out.push_back(')');
  return out;
}

std::expected<Fmla, GeomError> parse_fmla(std::string_view text, std::string_view ctx, std::string_view guide_name) {
  const auto tokens = kivo::utf8::split_white_space(text);
  const auto fail = [&] { return std::unexpected(GeomError::bad_formula(std::string(ctx), std::string(guide_name))); };
  if (tokens.empty()) return fail();
  const OpInfo* found = nullptr;
  for (const auto& op : kOps) {
    if (op.text == tokens[0]) {
      found = &op;
      break;
    }
  }
  if (!found) return fail();
  if (tokens.size() < static_cast<std::size_t>(found->arity) + 1) return fail();
  Fmla f;
  f.op = found->op;
  for (int k = 0; k < found->arity; ++k) f.args[static_cast<std::size_t>(k)] = std::string(tokens[1 + k]);
  return f;
}

EvalCtx::EvalCtx(double w, double h)
    : m_builtins(make_builtins(w, h)), m_w(w), m_h(h), m_ss(std::min(w, h)), m_ls(std::max(w, h)) {}

// Returns nullopt when text fits no pattern, so resolve can report an unknown guide; an engaged
// value holds either the computed number or a range error.
std::optional<std::expected<double, GeomError>> EvalCtx::resolve_pattern(std::string_view text) const {
  using Result = std::expected<double, GeomError>;
  // A divisor: digits only, within 2^53; none when the pattern does not apply (zero).
  const auto divisor = [&](std::string_view digits) -> std::optional<Result> {
    if (!kivo::all_ascii_digits(digits)) return std::nullopt;
    auto k = num::require_within(*num::parse_number(digits), num::kBound53, ctx, "<pattern-divisor>", digits);
    if (!k) return Result(std::unexpected(k.error()));
    if (*k == 0.0) return std::nullopt;
    return Result(*k);
  };
  const auto finite = [&](double v) { return num::require_within(v, num::kFiniteOnly, ctx, text, text); };

  struct Family {
    std::string_view prefix;
    double base;
  };
  // Order matters: a prefix match whose suffix is not digits, or is zero, falls through to the
  // next family and then to the cd search; e.g. hd3 with h=60 gives 20.
  const Family families[] = {{"wd", m_w}, {"hd", m_h}, {"ssd", m_ss}, {"lsd", m_ls}};
  for (const auto& fam : families) {
    if (!text.starts_with(fam.prefix)) continue;
    auto k = divisor(text.substr(fam.prefix.size()));
    if (!k) continue;
    if (!*k) return *k;
    return finite(fam.base / **k);
  }

  // Angle form is an optional digit multiplier, "cd", then a digit divisor: cd3 gives 21600000/3 =
  // 7200000, 2cd3 gives 14400000, and x2cd3 is no pattern.
  const auto cd = text.find("cd");
  if (cd == std::string_view::npos) return std::nullopt;
  auto k = divisor(text.substr(cd + 2));
  if (!k) return std::nullopt;
  if (!*k) return *k;
  const std::string_view before = text.substr(0, cd);
  if (before.empty()) return finite(kFullTurn / **k);
  if (!kivo::all_ascii_digits(before)) return std::nullopt;
  auto m = num::require_within(*num::parse_number(before), num::kBound53, ctx, "<pattern-k>", before);
  if (!m) return Result(std::unexpected(m.error()));
  return finite((*m * kFullTurn) / **k);
}

// Lookup order is literal, bound guides, built-ins, then patterns, so a guide named like a
// built-in (e.g. w) shadows it.
std::expected<double, GeomError> EvalCtx::resolve(std::string_view text) const {
  if (auto v = num::parse_number(text)) return num::require_within(*v, num::kBound53, ctx, "<literal>", text);
  const std::string key(text);
  if (auto it = m_guides.find(key); it != m_guides.end()) return it->second;
  if (auto it = m_builtins.find(key); it != m_builtins.end()) return it->second;
  if (text.size() >= 2) {
    if (auto v = resolve_pattern(text)) return *v;
  }
  return std::unexpected(GeomError::unknown_guide(ctx, key));
}

// An override value is stored as given, with no evaluation or finiteness check; otherwise the
// binding changes only if evaluation succeeds, so a failure leaves any earlier value of the same
// name in place.
std::expected<void, GeomError> EvalCtx::bind_guide(std::string_view name, const Fmla& fmla,
                                                   std::optional<double> override_value) {
  if (override_value) {
    m_guides.insert_or_assign(std::string(name), *override_value);
    return {};
  }
  double value = 0.0;
  // Only the chosen branch is resolved, so the other may name an unknown guide without error; the
  // test is strictly positive, so "?: 0 5 7" yields 7.
  if (fmla.op == FmlaOp::IfElse) {
    auto x = resolve(fmla.args[0]);
    if (!x) return std::unexpected(x.error());
    auto chosen = resolve(*x > 0 ? fmla.args[1] : fmla.args[2]);
    if (!chosen) return std::unexpected(chosen.error());
    value = *chosen;
  } else {
    // Unused slots stay zero for operators with fewer than three arguments.
    double v[3] = {0, 0, 0};
    const int arity = fmla_arity(fmla.op);
    for (int k = 0; k < arity; ++k) {
      auto r = resolve(fmla.args[static_cast<std::size_t>(k)]);
      if (!r) return std::unexpected(r.error());
      v[k] = *r;
    }
    const double x = v[0], y = v[1], z = v[2];
    switch (fmla.op) {
      case FmlaOp::Val: value = x; break;
      case FmlaOp::MulDiv: value = (x * y) / z; break;
      case FmlaOp::AddSub: value = (x + y) - z; break;
      case FmlaOp::AddDiv: value = (x + y) / z; break;
      case FmlaOp::IfElse: break;  // handled above
      case FmlaOp::Abs: value = std::fabs(x); break;
      // The angle is converted back to 60000ths of a degree; "at2 1 1" gives 45 degrees, i.e.
      // 2700000.
      case FmlaOp::At2: value = std::atan2(y, x) * 180.0 / kPi * 60000.0; break;
      case FmlaOp::Cat2: value = x * std::cos(std::atan2(z, y)); break;
      case FmlaOp::Sat2: value = x * std::sin(std::atan2(z, y)); break;
      case FmlaOp::Cos: value = x * std::cos(to_radians(y)); break;
      case FmlaOp::Sin: value = x * std::sin(to_radians(y)); break;
      case FmlaOp::Tan: value = x * std::tan(to_radians(y)); break;
      case FmlaOp::Max: value = std::max(x, y); break;
      case FmlaOp::Min: value = std::min(x, y); break;
      // e.g. "mod 3 4 0" gives 5.
      case FmlaOp::Mod: value = std::sqrt(z * z + (y * y + x * x)); break;
      // Clamps y into x..z: "pin 0 15 10" gives 10 and "pin 0 -3 10" gives 0.
      case FmlaOp::Pin: value = std::min(z, std::max(x, y)); break;
      case FmlaOp::Sqrt: value = std::sqrt(x); break;
    }
  }
  // NaN or infinity, e.g. from division by zero or the root of a negative, is reported against the
  // guide name with the formula's debug text.
  auto checked = num::require_within(value, num::kFiniteOnly, ctx, name, fmla.debug());
  if (!checked) return std::unexpected(checked.error());
  m_guides.insert_or_assign(std::string(name), *checked);
  return {};
}

}  // namespace kivo_dml::geom
