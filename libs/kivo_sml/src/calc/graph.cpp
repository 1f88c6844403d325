#include "kivo_sml/calc/graph.h"

#include <algorithm>
#include <limits>

#include "calc/ascii.h"
#include "kivo_sml/workbook.h"

namespace kivo_sml::calc::kivo::graph {
namespace {

constexpr std::uint32_t kNoReach = std::numeric_limits<std::uint32_t>::max();

}  // namespace

SheetNames SheetNames::of(const workbook::Workbook& wb) {
  std::vector<std::string> names;
  names.reserve(wb.sheets.size());
  for (const auto& s : wb.sheets) names.push_back(s.name);
  return SheetNames(std::move(names));
}

std::optional<std::size_t> SheetNames::find(std::string_view name) const {
  for (std::size_t i = 0; i < m_names.size(); ++i)
    if (ascii::equal_nocase(m_names[i], name)) return i;
  return std::nullopt;
}

FormulaIndex FormulaIndex::build(std::size_t sheet_count, std::span<const std::pair<std::size_t, CellAddr>> cells) {
  FormulaIndex fi;
  fi.m_by_addr.resize(sheet_count);
  fi.m_by_col.resize(sheet_count);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto& [sheet, addr] = cells[i];
    if (sheet >= sheet_count) continue;
    fi.m_by_addr[sheet].insert_or_assign(addr, static_cast<std::uint32_t>(i));
  }
  // Walking the address maps in order leaves every column list sorted by row.
  for (std::size_t s = 0; s < sheet_count; ++s)
    for (const auto& [addr, index] : fi.m_by_addr[s]) fi.m_by_col[s][addr.col].push_back({addr.row, addr.col, index});
  return fi;
}

std::optional<std::uint32_t> FormulaIndex::at(std::size_t sheet, CellAddr addr) const {
  if (sheet >= m_by_addr.size()) return std::nullopt;
  const auto it = m_by_addr[sheet].find(addr);
  if (it == m_by_addr[sheet].end()) return std::nullopt;
  return it->second;
}

void FormulaIndex::collect(std::size_t sheet, const Dep& rect, std::vector<std::uint32_t>& out) const {
  if (sheet >= m_by_col.size()) return;
  // Gather column by column (only columns that hold formulas), then restore
  // address order.
  std::vector<RowEntry> found;
  const auto& columns = m_by_col[sheet];
  std::size_t columns_hit = 0;
  for (auto it = columns.lower_bound(rect.col_lo); it != columns.end() && it->first <= rect.col_hi; ++it) {
    const auto& rows = it->second;
    auto lo = std::lower_bound(rows.begin(), rows.end(), rect.row_lo,
                               [](const RowEntry& e, std::uint32_t row) { return e.row < row; });
    auto hi = std::upper_bound(lo, rows.end(), rect.row_hi,
                               [](std::uint32_t row, const RowEntry& e) { return row < e.row; });
    if (lo == hi) continue;
    ++columns_hit;
    found.insert(found.end(), lo, hi);
  }
  if (columns_hit > 1)
    std::sort(found.begin(), found.end(), [](const RowEntry& a, const RowEntry& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
  out.reserve(out.size() + found.size());
  for (const auto& e : found) out.push_back(e.index);
}

void collect_deps(const ast::Expr& root, std::size_t sheet, const SheetNames& names, std::vector<Dep>& out) {
  // An explicit stack: left-nested operator chains can be thousands of nodes deep.
  std::vector<const ast::Expr*> stack{&root};
  while (!stack.empty()) {
    const ast::Expr& e = *stack.back();
    stack.pop_back();
    if (const auto* r = e.get<ast::Ref>()) {
      std::size_t target = sheet;
      if (r->sheet.kind == SheetRef::Kind::Unresolvable) continue;
      if (r->sheet.kind == SheetRef::Kind::Named) {
        const auto found = names.find(r->sheet.name);
        if (!found) continue;
        target = *found;
      }
      const auto b = ast::bounds(*r);
      out.push_back(Dep{!b.one_cell, target, b.row_lo, b.col_lo, b.row_hi, b.col_hi});
    } else if (const auto* u = e.get<ast::Unary>()) {
      stack.push_back(&*u->operand);
    } else if (const auto* p = e.get<ast::Percent>()) {
      stack.push_back(&*p->operand);
    } else if (const auto* i = e.get<ast::Infix>()) {
      stack.push_back(&*i->right);
      stack.push_back(&*i->left);
    } else if (const auto* c = e.get<ast::Call>()) {
      for (auto it = c->args.rbegin(); it != c->args.rend(); ++it) stack.push_back(&*it);
    } else if (const auto* a = e.get<ast::Array>()) {
      for (auto row = a->rows.rbegin(); row != a->rows.rend(); ++row)
        for (auto it = row->rbegin(); it != row->rend(); ++it) stack.push_back(&*it);
    }
  }
}

std::vector<std::uint32_t> successors(std::uint32_t i, std::span<const std::vector<Dep>> deps,
                                      const FormulaIndex& index) {
  std::vector<std::uint32_t> out;
  if (i >= deps.size()) return out;
  for (const Dep& d : deps[i]) {
    if (!d.is_range) {
      if (auto at = index.at(d.sheet, CellAddr{d.row_lo, d.col_lo})) out.push_back(*at);
    } else {
      index.collect(d.sheet, d, out);
    }
  }
  return out;
}

Plan plan(std::span<const std::vector<Dep>> deps, const FormulaIndex& index, std::uint64_t edge_budget) {
  const auto n = static_cast<std::uint32_t>(deps.size());
  Plan p;
  p.order.reserve(n);
  p.cyclic.assign(n, false);

  enum : std::uint8_t { Unvisited = 0, OnStack = 1, Finished = 2 };
  std::vector<std::uint8_t> state(n, Unvisited);
  std::vector<std::uint32_t> stack_pos(n, 0);

  // A back edge flags every frame from its target up to the top of the stack.
  // Doing that eagerly costs the stack depth per back edge (quadratic on long
  // chains). Instead each frame keeps the lowest stack position that a back edge
  // from it or from a frame above it reached; a frame is flagged when that reach
  // is at or below its own position, and hands the reach to its parent when it
  // is popped. Every frame ends with the flag the eager marking would give it.
  struct Frame {
    std::uint32_t index;
    std::vector<std::uint32_t> succ;
    std::size_t next = 0;
    std::uint32_t reach = kNoReach;
  };
  std::vector<Frame> frames;

  auto push = [&](std::uint32_t i) {
    state[i] = OnStack;
    stack_pos[i] = static_cast<std::uint32_t>(frames.size());
    frames.push_back(Frame{i, successors(i, deps, index)});
  };
  // Settles the flag of the top frame and passes its reach down.
  auto settle_top = [&] {
    Frame& top = frames.back();
    const auto position = static_cast<std::uint32_t>(frames.size() - 1);
    if (top.reach <= position) p.cyclic[top.index] = true;
    if (position > 0 && top.reach < position) {
      Frame& parent = frames[position - 1];
      parent.reach = std::min(parent.reach, top.reach);
    }
  };

  for (std::uint32_t s = 0; s < n && !p.budget_exhausted; ++s) {
    if (state[s] != Unvisited) continue;
    push(s);
    while (!frames.empty()) {
      Frame& top = frames.back();
      if (top.next == top.succ.size()) {
        settle_top();
        state[top.index] = Finished;
        p.order.push_back(top.index);
        frames.pop_back();
        continue;
      }
      const std::uint32_t t = top.succ[top.next++];
      if (++p.edges > edge_budget) {
        p.budget_exhausted = true;
        p.edges = edge_budget;
        break;
      }
      if (state[t] == OnStack) {
        top.reach = std::min(top.reach, stack_pos[t]);
      } else if (state[t] == Unvisited) {
        push(t);
      }
    }
  }

  if (p.budget_exhausted) {
    // The frames still on the stack keep the flags found so far.
    while (!frames.empty()) {
      settle_top();
      frames.pop_back();
    }
    for (std::uint32_t i = 0; i < n; ++i)
      if (state[i] != Finished) p.order.push_back(i);
  }
  return p;
}

}  // namespace kivo_sml::calc::kivo::graph
