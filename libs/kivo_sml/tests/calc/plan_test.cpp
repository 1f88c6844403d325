// Dependency collection, the evaluation order and cycle flags.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kivo_sml/calc/graph.h"
#include "kivo_sml/calc/parser.h"

namespace {

using namespace kivo_sml;
using namespace kivo_sml::calc::kivo;

struct Planned {
  std::vector<std::string> order;  // addresses in evaluation order
  std::vector<std::string> cyclic;  // addresses flagged, in formula order
  graph::Plan plan;
};

// Formulas on Sheet1 (and optionally Sheet2), in formula-index order.
Planned plan_of(const std::vector<std::pair<std::string, std::string>>& formulas,
                std::uint64_t budget = graph::max_plan_edges) {
  const graph::SheetNames names({"Sheet1", "Sheet2"});
  std::vector<std::pair<std::size_t, CellAddr>> cells;
  std::vector<std::vector<graph::Dep>> deps(formulas.size());
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    cells.emplace_back(0, *CellAddr::from_a1(formulas[i].first));
    auto e = parser::parse(formulas[i].second);
    EXPECT_TRUE(e.has_value()) << formulas[i].second;
    if (e) graph::collect_deps(*e, 0, names, deps[i]);
  }
  const auto index = graph::FormulaIndex::build(2, cells);
  Planned out{{}, {}, graph::plan(deps, index, budget)};
  for (auto i : out.plan.order) out.order.push_back(formulas[i].first);
  for (std::size_t i = 0; i < formulas.size(); ++i)
    if (out.plan.cyclic[i]) out.cyclic.push_back(formulas[i].first);
  return out;
}

using Names = std::vector<std::string>;

TEST(Deps, CollectedFromReferences) {
  const graph::SheetNames names({"Sheet1", "Data"});
  auto deps_of = [&](std::string_view text) {
    std::vector<graph::Dep> out;
    graph::collect_deps(*parser::parse(text), 0, names, out);
    return out;
  };
  using graph::Dep;
  EXPECT_EQ(deps_of("1+2"), std::vector<Dep>{});
  EXPECT_EQ(deps_of("B2:A1"), (std::vector<Dep>{{true, 0, 0, 0, 1, 1}}));
  EXPECT_EQ(deps_of("data!C3"), (std::vector<Dep>{{false, 1, 2, 2, 2, 2}}));
  EXPECT_EQ(deps_of("Nosheet!C3+[1]x!A1"), std::vector<Dep>{});
  EXPECT_EQ(deps_of("SUM(A:A)"), (std::vector<Dep>{{true, 0, 0, 0, 1048575, 0}}));
  EXPECT_EQ(deps_of("2:2"), (std::vector<Dep>{{true, 0, 1, 0, 1, 16383}}));
  // Both operands of the reference operators count; names and INDIRECT do not.
  EXPECT_EQ(deps_of("(A1,B1) C1:C1+INDIRECT(\"D1\")+Foo"),
            (std::vector<Dep>{{false, 0, 0, 0, 0, 0}, {false, 0, 0, 1, 0, 1}, {false, 0, 0, 2, 0, 2}}));
}

TEST(Plan, OrderAndCycles) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> formulas;
    Names order;
    Names cyclic;
  };
  const Case cases[] = {
      {"no formulas", {}, {}, {}},
      {"chain", {{"A1", "B1+1"}, {"B1", "2*C1"}, {"C1", "5"}}, {"C1", "B1", "A1"}, {}},
      {"self reference", {{"A1", "A1"}}, {"A1"}, {"A1"}},
      {"two-cycle and a reader", {{"A1", "B1"}, {"B1", "A1"}, {"C1", "A1"}}, {"B1", "A1", "C1"}, {"A1", "B1"}},
      // Only the cells on the search path of a back edge are flagged: B1 is on
      // the cycle A1 -> B1 -> C1 -> A1 but is reached after C1 finished.
      {"path flags", {{"A1", "C1+B1"}, {"B1", "C1"}, {"C1", "A1"}}, {"C1", "B1", "A1"}, {"A1", "C1"}},
      {"whole column", {{"B1", "SUM(A:A)"}, {"A5", "1"}, {"A2", "A5"}, {"C1", "1"}}, {"A5", "A2", "B1", "C1"}, {}},
      {"sheet name in another case", {{"A1", "sheet1!B1"}, {"B1", "1"}}, {"B1", "A1"}, {}},
      {"missing sheet", {{"A1", "Nosheet!B1"}, {"B1", "1"}}, {"A1", "B1"}, {}},
      {"range in address order", {{"D1", "SUM(A1:B2)"}, {"B1", "1"}, {"A2", "1"}, {"A1", "1"}, {"B2", "1"}},
       {"A1", "B1", "A2", "B2", "D1"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = plan_of(c.formulas);
    EXPECT_EQ(p.order, c.order);
    EXPECT_EQ(p.cyclic, c.cyclic);
    EXPECT_FALSE(p.plan.budget_exhausted);
  }
}

TEST(Plan, BudgetExhaustionIsReportedAndOrderCompleted) {
  // A1 reads B1 reads C1 reads D1; with a budget of 2 edges the search stops
  // while A1, B1 and C1 are on the stack.
  const auto p = plan_of({{"A1", "B1"}, {"B1", "C1"}, {"C1", "D1"}, {"D1", "1"}, {"E1", "1"}}, 2);
  EXPECT_TRUE(p.plan.budget_exhausted);
  EXPECT_EQ(p.plan.edges, 2u);
  EXPECT_EQ(p.order, (Names{"A1", "B1", "C1", "D1", "E1"}));
  const auto full = plan_of({{"A1", "B1"}, {"B1", "C1"}, {"C1", "D1"}, {"D1", "1"}, {"E1", "1"}}, 3);
  EXPECT_FALSE(full.plan.budget_exhausted);
  EXPECT_EQ(full.order, (Names{"D1", "C1", "B1", "A1", "E1"}));
}

// The plain form of the search: a back edge flags every frame from its target to
// the top at once. The real plan must give the same order and flags.
graph::Plan reference_plan(const std::vector<std::vector<std::uint32_t>>& succ) {
  const auto n = static_cast<std::uint32_t>(succ.size());
  graph::Plan p;
  p.cyclic.assign(n, false);
  std::vector<int> state(n, 0);
  struct Frame {
    std::uint32_t index;
    std::size_t next;
  };
  std::vector<Frame> stack;
  for (std::uint32_t s = 0; s < n; ++s) {
    if (state[s]) continue;
    state[s] = 1;
    stack.push_back({s, 0});
    while (!stack.empty()) {
      auto& top = stack.back();
      if (top.next == succ[top.index].size()) {
        state[top.index] = 2;
        p.order.push_back(top.index);
        stack.pop_back();
        continue;
      }
      const auto t = succ[top.index][top.next++];
      if (state[t] == 1) {
        std::size_t k = 0;
        while (stack[k].index != t) ++k;
        for (; k < stack.size(); ++k) p.cyclic[stack[k].index] = true;
      } else if (state[t] == 0) {
        state[t] = 1;
        stack.push_back({t, 0});
      }
    }
  }
  return p;
}

TEST(Plan, FlagsMatchThePlainSearchOnRandomGraphs) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    const std::uint32_t n = 1 + rng() % 12;
    std::vector<std::vector<std::uint32_t>> succ(n);
    std::vector<std::vector<graph::Dep>> deps(n);
    std::vector<std::pair<std::size_t, CellAddr>> cells;
    for (std::uint32_t i = 0; i < n; ++i) {
      cells.emplace_back(0, CellAddr{i, 0});
      const int edges = static_cast<int>(rng() % 4);
      for (int k = 0; k < edges; ++k) {
        const std::uint32_t t = rng() % n;
        succ[i].push_back(t);
        deps[i].push_back(graph::Dep{false, 0, t, 0, t, 0});
      }
    }
    const auto index = graph::FormulaIndex::build(1, cells);
    const auto got = graph::plan(deps, index);
    const auto want = reference_plan(succ);
    SCOPED_TRACE(round);
    EXPECT_EQ(got.order, want.order);
    EXPECT_EQ(got.cyclic, want.cyclic);
  }
}

// Fault mended: marking a back edge used to walk the stack from the bottom and
// flag every frame up to the top, so a long chain whose cells each reach back
// to the chain's start cost the square of its length.
TEST(Plan, LongChainsWithManyBackEdgesStayLinear) {
  constexpr std::uint32_t n = 100'000;
  std::vector<std::vector<graph::Dep>> deps(n);
  std::vector<std::pair<std::size_t, CellAddr>> cells;
  for (std::uint32_t i = 0; i < n; ++i) {
    cells.emplace_back(0, CellAddr{i, 0});
    const std::uint32_t next = (i + 1) % n;
    deps[i].push_back(graph::Dep{false, 0, next, 0, next, 0});  // names the next cell
    deps[i].push_back(graph::Dep{false, 0, 0, 0, 0, 0});        // and the first one
    deps[i].push_back(graph::Dep{false, 0, i, 0, i, 0});        // and itself
  }
  const auto index = graph::FormulaIndex::build(1, cells);
  const auto p = graph::plan(deps, index);
  EXPECT_EQ(p.order.size(), n);
  EXPECT_EQ(std::count(p.cyclic.begin(), p.cyclic.end(), true), static_cast<long>(n));
  EXPECT_EQ(p.edges, 3ull * n);

  // A plain chain (each names the next, the last names nothing): nothing cyclic,
  // evaluated from the end.
  for (auto& d : deps) d.resize(1);
  deps.back().clear();
  const auto chain = graph::plan(deps, index);
  EXPECT_EQ(std::count(chain.cyclic.begin(), chain.cyclic.end(), true), 0);
  EXPECT_EQ(chain.order.front(), n - 1);
  EXPECT_EQ(chain.order.back(), 0u);
}

}  // namespace
