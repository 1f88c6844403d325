#include "kivo_sml/calc/ast.h"

#include <fmt/format.h>

#include "calc/debug_text.h"
#include "kivo_base/panic.h"
#include "kivo_sml/addr.h"

namespace kivo_sml::calc::kivo::ast {

Box::Box() : m_p(std::make_unique<Expr>(Expr{Missing{}})) {}
Box::Box(Expr e) : m_p(std::make_unique<Expr>(std::move(e))) {}
Box::Box(const Box& o) : m_p(std::make_unique<Expr>(*o.m_p)) {}
Box& Box::operator=(const Box& o) {
  if (this != &o) m_p = std::make_unique<Expr>(*o.m_p);
  return *this;
}
Box::~Box() = default;

namespace {

constexpr std::int64_t kLastRow = addr::max_rows - 1;
constexpr std::int64_t kLastCol = addr::max_cols - 1;

// Shifts one coordinate; false when it leaves the grid.
bool shift(std::optional<Coord>& c, std::int64_t delta, std::int64_t last) {
  if (!c || c->absolute) return true;
  const std::int64_t moved = static_cast<std::int64_t>(c->index) + delta;
  if (moved < 0 || moved > last) return false;
  c->index = static_cast<std::uint32_t>(moved);
  return true;
}

std::string_view op_name(BinOp op) {
  switch (op) {
    case BinOp::Add: return "Add";
    case BinOp::Sub: return "Sub";
    case BinOp::Mul: return "Mul";
    case BinOp::Div: return "Div";
    case BinOp::Pow: return "Pow";
    case BinOp::Concat: return "Concat";
    case BinOp::Eq: return "Eq";
    case BinOp::Ne: return "Ne";
    case BinOp::Lt: return "Lt";
    case BinOp::Gt: return "Gt";
    case BinOp::Le: return "Le";
    case BinOp::Ge: return "Ge";
    case BinOp::Range: return "Range";
    case BinOp::Intersect: return "Intersect";
    case BinOp::Union: return "Union";
  }
  ::kivo::panic("BinOp ngoài bảng");
}

std::string corner(const std::optional<Coord>& row, const std::optional<Coord>& col) {
  std::string out;
  if (col) {
    if (col->absolute) out.push_back('$');
    out += addr::col_name(col->index);
  }
  if (row) {
    if (row->absolute) out.push_back('$');
    out += fmt::format("{}", std::uint64_t{row->index} + 1);
  }
  return out;
}

std::string dump_ref(const Ref& r) {
  std::string out;
  switch (r.sheet.kind) {
    case SheetRef::Kind::Current: break;
    case SheetRef::Kind::Named: out = r.sheet.name + "!"; break;
    case SheetRef::Kind::Unresolvable: out = "[?]!"; break;
  }
  const std::string first = corner(r.row1, r.col1);
  const std::string second = corner(r.row2, r.col2);
  const bool one_cell = r.row1 && r.col1 && r.row1 == r.row2 && r.col1 == r.col2;
  out += one_cell ? first : first + ":" + second;
  return out;
}

std::string dump_list(const std::vector<Expr>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += dump(items[i]);
  }
  return out;
}

}  // namespace

Expr offset(const Expr& e, std::int64_t dr, std::int64_t dc) {
  if (const auto* r = e.get<Ref>()) {
    Ref moved = *r;
    const bool inside = shift(moved.row1, dr, kLastRow) && shift(moved.row2, dr, kLastRow) &&
                        shift(moved.col1, dc, kLastCol) && shift(moved.col2, dc, kLastCol);
    if (!inside) return Expr{Error{"#REF!"}};
    return Expr{std::move(moved)};
  }
  if (const auto* u = e.get<Unary>()) return Expr{Unary{u->op, offset(*u->operand, dr, dc)}};
  if (const auto* p = e.get<Percent>()) return Expr{Percent{offset(*p->operand, dr, dc)}};
  if (const auto* i = e.get<Infix>())
    return Expr{Infix{i->op, offset(*i->left, dr, dc), offset(*i->right, dr, dc)}};
  if (const auto* c = e.get<Call>()) {
    Call out{c->name, {}};
    out.args.reserve(c->args.size());
    for (const auto& a : c->args) out.args.push_back(offset(a, dr, dc));
    return Expr{std::move(out)};
  }
  if (const auto* a = e.get<Array>()) {
    Array out;
    out.rows.reserve(a->rows.size());
    for (const auto& row : a->rows) {
      auto& copy = out.rows.emplace_back();
      copy.reserve(row.size());
      for (const auto& item : row) copy.push_back(offset(item, dr, dc));
    }
    return Expr{std::move(out)};
  }
  return e;
}

std::string dump(const Expr& e) {
  if (const auto* n = e.get<Number>()) return fmt::format("{}", n->value);
  if (const auto* t = e.get<Text>()) return debug_quoted(t->value);
  if (const auto* b = e.get<Bool>()) return b->value ? "TRUE" : "FALSE";
  if (const auto* er = e.get<Error>()) return er->text;
  if (const auto* r = e.get<Ref>()) return dump_ref(*r);
  if (const auto* nm = e.get<Name>()) return fmt::format("Name({})", nm->text);
  if (const auto* u = e.get<Unary>())
    return fmt::format("{}({})", u->op == UnaryOp::Neg ? "Neg" : "Plus", dump(*u->operand));
  if (const auto* p = e.get<Percent>()) return fmt::format("Percent({})", dump(*p->operand));
  if (const auto* i = e.get<Infix>())
    return fmt::format("{}({}, {})", op_name(i->op), dump(*i->left), dump(*i->right));
  if (const auto* c = e.get<Call>()) return fmt::format("{}({})", c->name, dump_list(c->args));
  if (const auto* a = e.get<Array>()) {
    std::string out = "{";
    for (std::size_t r = 0; r < a->rows.size(); ++r) {
      if (r) out += "; ";
      out += dump_list(a->rows[r]);
    }
    return out + "}";
  }
  return "Missing";
}

}  // namespace kivo_sml::calc::kivo::ast
