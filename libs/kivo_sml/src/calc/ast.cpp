/*
 * Works on formula syntax trees. offset moves relative references by a row and column delta,
 * bounds orders a reference's corners, and dump gives a debug text form. Copying and destroying go
 * through explicit work lists instead of recursion: rebuild keeps its own stack and rebuilds each
 * node from its finished children, and Box uses rebuild for copies and a similar loop in its
 * destructor. This way a deep operator chain cannot exhaust the call stack.
 */
#include "kivo_sml/calc/ast.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "calc/debug_text.h"
#include "kivo_base/panic.h"
#include "kivo_sml/addr.h"

namespace kivo_sml::calc::kivo::ast {

namespace {

Expr deep_copy(const Expr& e);

constexpr std::int64_t kLastRow = addr::max_rows - 1;
constexpr std::int64_t kLastCol = addr::max_cols - 1;

// Shifts one coordinate; false when it leaves the grid.
bool shift(std::optional<Coord>& c, std::int64_t delta, std::int64_t last) {
  // Absent and $-anchored coordinates never move. E.g. relative row 4 with delta -5 gives -1,
  // which fails, and offset turns the whole reference into #REF!.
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

// Column first, then row, each with $ when absolute; the row is shown one-based, so absolute
// column 2 with relative row 9 gives $C10.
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
  // One corner is printed only when both corners are the same complete cell; references that lack
  // a row or a column always print both sides joined by a colon.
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

RefBounds bounds(const Ref& r) {
  // Absent coordinates span the whole grid. Present corners are ordered, so B5:A1 gives rows 0..4
  // and columns 0..1.
  RefBounds b{0, static_cast<std::uint32_t>(kLastRow), 0, static_cast<std::uint32_t>(kLastCol), false};
  if (r.row1 && r.row2) {
    b.row_lo = std::min(r.row1->index, r.row2->index);
    b.row_hi = std::max(r.row1->index, r.row2->index);
  }
  if (r.col1 && r.col2) {
    b.col_lo = std::min(r.col1->index, r.col2->index);
    b.col_hi = std::max(r.col1->index, r.col2->index);
  }
  b.one_cell = r.row1 && r.row2 && r.col1 && r.col2 && b.row_lo == b.row_hi && b.col_lo == b.col_hi;
  return b;
}

namespace {

// Children of a node in order; leaves have none.
std::size_t child_count(const Expr& e) {
  // Must give the same count and order that for_each_child visits and that rebuild uses to put
  // nodes back together.
  if (e.get<Unary>() || e.get<Percent>()) return 1;
  if (e.get<Infix>()) return 2;
  if (const auto* c = e.get<Call>()) return c->args.size();
  if (const auto* a = e.get<Array>()) {
    std::size_t n = 0;
    for (const auto& row : a->rows) n += row.size();
    return n;
  }
  return 0;
}

template <typename F>
void for_each_child(const Expr& e, F&& f) {
  if (const auto* u = e.get<Unary>()) f(*u->operand);
  else if (const auto* p = e.get<Percent>()) f(*p->operand);
  else if (const auto* i = e.get<Infix>()) {
    f(*i->left);
    f(*i->right);
  } else if (const auto* c = e.get<Call>()) {
    for (const auto& a : c->args) f(a);
  } else if (const auto* a = e.get<Array>()) {
    for (const auto& row : a->rows)
      for (const auto& item : row) f(item);
  }
}

// A copy of the tree with every leaf passed through `leaf`. Operator chains and
// postfix runs may be thousands of nodes deep, so the walk keeps its own stack.
template <typename Leaf>
Expr rebuild(const Expr& root, Leaf&& leaf) {
  struct Work {
    const Expr* e;
    bool children_done;
  };
  std::vector<Work> work{{&root, false}};
  std::vector<Expr> done;  // finished subtrees, children in order
  while (!work.empty()) {
    const Work w = work.back();
    work.pop_back();
    const Expr& e = *w.e;
    const std::size_t n = child_count(e);
    // A call with no arguments or an empty array also has no children, but it is rebuilt as a node
    // here instead of going to leaf.
    if (n == 0 && !e.get<Call>() && !e.get<Array>()) {
      done.push_back(leaf(e));
      continue;
    }
    if (!w.children_done) {
      // The node is pushed back, marked as having its children queued, beneath them, so it is
      // taken up again only after all of them are finished.
      work.push_back({&e, true});
      const std::size_t first = work.size();
      for_each_child(e, [&](const Expr& child) { work.push_back({&child, false}); });
      // Children were pushed first to last; reversing that segment puts the first child on top, so
      // finished subtrees reach done in source order.
      std::reverse(work.begin() + static_cast<std::ptrdiff_t>(first), work.end());
      continue;
    }
    // The last n finished subtrees are this node's children, in order.
    auto kids = done.end() - static_cast<std::ptrdiff_t>(n);
    Expr out;
    if (const auto* u = e.get<Unary>()) {
      out = Expr{Unary{u->op, std::move(kids[0])}};
    } else if (e.get<Percent>()) {
      out = Expr{Percent{std::move(kids[0])}};
    } else if (const auto* i = e.get<Infix>()) {
      out = Expr{Infix{i->op, std::move(kids[0]), std::move(kids[1])}};
    } else if (const auto* c = e.get<Call>()) {
      // A call takes all n finished children as its arguments and copies its name.
      out = Expr{Call{c->name, std::vector<Expr>(std::make_move_iterator(kids), std::make_move_iterator(done.end()))}};
    } else if (const auto* a = e.get<Array>()) {
      Array copy;
      copy.rows.reserve(a->rows.size());
      for (const auto& row : a->rows) {
        // The flat children are split back into rows by the source row sizes; e.g. rows of 2 and 3
        // take kids[0..1] and kids[2..4].
        copy.rows.emplace_back(std::make_move_iterator(kids),
                               std::make_move_iterator(kids + static_cast<std::ptrdiff_t>(row.size())));
        kids += static_cast<std::ptrdiff_t>(row.size());
      }
      out = Expr{std::move(copy)};
    }
    // Removing the used children before pushing the new node keeps done a stack of finished
    // siblings; at the end only the root remains.
    done.erase(done.end() - static_cast<std::ptrdiff_t>(n), done.end());
    done.push_back(std::move(out));
  }
  return std::move(done.back());
}

}  // namespace

// A reference is moved as a whole: if any of its coordinates leaves the grid, the entire reference
// becomes a #REF! error instead of being clamped.
Expr offset(const Expr& e, std::int64_t dr, std::int64_t dc) {
  return rebuild(e, [&](const Expr& leaf) {
    const auto* r = leaf.get<Ref>();
    if (!r) return leaf;
    Ref moved = *r;
    const bool inside = shift(moved.row1, dr, kLastRow) && shift(moved.row2, dr, kLastRow) &&
                        shift(moved.col1, dc, kLastCol) && shift(moved.col2, dc, kLastCol);
    if (!inside) return Expr{Error{"#REF!"}};
    return Expr{std::move(moved)};
  });
}

namespace {
Expr deep_copy(const Expr& e) {
  return rebuild(e, [](const Expr& leaf) { return leaf; });
}
}  // namespace

// A default box holds Missing, so its pointer is empty only after a move.
Box::Box() : m_p(std::make_unique<Expr>(Expr{Missing{}})) {}
Box::Box(Expr e) : m_p(std::make_unique<Expr>(std::move(e))) {}
// Copies are deep, so two boxes never share a subtree, and they go through rebuild so copying
// stays non-recursive.
Box::Box(const Box& o) : m_p(std::make_unique<Expr>(deep_copy(*o.m_p))) {}
Box& Box::operator=(const Box& o) {
  if (this != &o) m_p = std::make_unique<Expr>(deep_copy(*o.m_p));
  return *this;
}

// Tears the tree down with a work list: the default destructor would recurse
// once per level of a deep operator chain.
Box::~Box() {
  std::vector<std::unique_ptr<Expr>> pending;
  // Moving each child pointer out before e is destroyed leaves e with empty boxes, so destroying e
  // does not descend into them.
  if (m_p) pending.push_back(std::move(m_p));
  while (!pending.empty()) {
    std::unique_ptr<Expr> e = std::move(pending.back());
    pending.pop_back();
    if (!e) continue;  // a moved-from box
    if (auto* u = std::get_if<Unary>(&e->node)) {
      pending.push_back(std::move(u->operand.m_p));
    } else if (auto* p = std::get_if<Percent>(&e->node)) {
      pending.push_back(std::move(p->operand.m_p));
    } else if (auto* i = std::get_if<Infix>(&e->node)) {
      pending.push_back(std::move(i->left.m_p));
      pending.push_back(std::move(i->right.m_p));
    }
    // Call arguments and array elements go with `e`; their own boxes unwind
    // the same way, so the recursion is bounded by the parser's nesting limit.
  }
}

// Unlike rebuild, this recurses once per tree level. Numbers use fmt's shortest form, text is
// quoted with escapes, and anything unmatched prints Missing.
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
