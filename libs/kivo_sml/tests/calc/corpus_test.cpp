// Reference results: every workbook of the corpus recalculated, and each formula
// that uses only the functions this engine knows compared with the value the
// saving program cached in the file.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

#include "calc_fixture.h"
#include "corpus_disagreements.h"
#include "kivo_sml/calc/engine.h"
#include "kivo_sml/calc/graph.h"
#include "kivo_sml/calc/registry.h"
#include "kivo_sml/calc/shared.h"
#include "kivo_sml/num.h"
#include "kivo_test_corpus.h"

namespace {

using namespace kivo_sml;
using namespace kivo_sml::calc::kivo;
using calc::CalcValue;

// Whether the expression calls only registered functions and names nothing
// this engine leaves unresolved.
bool only_supported(const ast::Expr& e, const fns::Registry& registry) {
  // A defined name counts as unsupported, so a formula that mentions one anywhere is left out of
  // the comparison.
  if (e.get<ast::Name>()) return false;
  if (const auto* c = e.get<ast::Call>()) {
    // One call to a function the registry cannot find rules out the whole formula, even when it
    // sits deep inside another call's arguments.
    if (!registry.get(c->name)) return false;
    for (const auto& a : c->args)
      if (!only_supported(a, registry)) return false;
    return true;
  }
  if (const auto* u = e.get<ast::Unary>()) return only_supported(*u->operand, registry);
  if (const auto* p = e.get<ast::Percent>()) return only_supported(*p->operand, registry);
  if (const auto* i = e.get<ast::Infix>()) return only_supported(*i->left, registry) && only_supported(*i->right, registry);
  // Array constants are checked item by item. Every other node kind, such as a number, text or
  // reference, falls through to the final return true.
  if (const auto* a = e.get<ast::Array>()) {
    for (const auto& row : a->rows)
      for (const auto& item : row)
        if (!only_supported(item, registry)) return false;
  }
  return true;
}

// Two numbers are compared after num::round_15_significant of each. Any other pair, including a
// number against a text, must be exactly equal.
bool same_value(const CalcValue& ours, const CalcValue& cached) {
  const auto* a = ours.get<CalcValue::Number>();
  const auto* b = cached.get<CalcValue::Number>();
  if (a && b) return num::round_15_significant(a->value) == num::round_15_significant(b->value);
  return ours == cached;
}

// Keys have the form "file|Sheet!A1" and are matched against every cell of every accepted group,
// one by one.
bool accepted(std::string_view key) {
  for (const auto& group : calc_test::accepted_disagreements())
    for (auto cell : group.cells)
      if (cell == key) return true;
  return false;
}

TEST(Corpus, RecalculationAgreesWithCachedValues) {
  const auto files = kivo_test::corpus_files({".xlsx", ".xlsm"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  const auto registry = fns::Registry::make();
  std::size_t compared = 0;
  std::vector<std::string> disagreements;
  for (const auto& path : files) {
    auto wb = Workbook::parse(kivo_test::read_file(path));
    // ASSERT_TRUE returns from the test, so one workbook whose recalculation fails stops the whole
    // corpus run.
    if (!wb) continue;  // broken and encrypted packages belong to the reader's tests
    const auto run = engine::KivoEngine{calc_test::kToday}.recalc(*wb);
    ASSERT_TRUE(run.has_value()) << path << ": " << run.error().display_text();

    // A formula is checked when it and every formula cell it reads (directly or
    // through others) use only supported functions and lie on no cycle.
    const auto shared = shared::SharedIndex::build(*wb);
    // The test rebuilds the engine's dependency graph itself. Index i means the same formula in
    // prepared, cells, deps and clean.
    const auto prepared = engine::prepare_formulas(*wb, shared);
    const auto names = graph::SheetNames::of(*wb);
    std::vector<std::pair<std::size_t, CellAddr>> cells;
    std::vector<std::vector<graph::Dep>> deps(prepared.size());
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      cells.emplace_back(prepared[i].sheet, prepared[i].addr);
      // A formula that did not parse has no expr. Its dependency list stays empty and it is later
      // marked not clean.
      if (prepared[i].expr) graph::collect_deps(*prepared[i].expr, prepared[i].sheet, names, deps[i]);
    }
    const auto index = graph::FormulaIndex::build(wb->sheets.size(), cells);
    const auto plan = graph::plan(deps, index);
    std::vector<char> clean(prepared.size(), 0);
    // Since a formula comes after the formulas it reads, each clean[t] taken from
    // graph::successors is already final here. An unsupported or cyclic formula therefore excludes
    // every formula that reads it, directly or through others.
    for (const auto i : plan.order) {  // readers come after what they read
      bool ok = prepared[i].expr && !plan.cyclic[i] && only_supported(*prepared[i].expr, registry);
      for (const auto t : graph::successors(i, deps, index)) ok = ok && clean[t];
      clean[i] = ok;
    }
    std::map<std::pair<std::size_t, CellAddr>, CalcValue> results;
    for (const auto& c : run->cells) results.emplace(std::pair{c.sheet, c.addr}, c.value);

    for (std::size_t i = 0; i < prepared.size(); ++i) {
      if (!clean[i]) continue;
      const auto& sheet = wb->sheets[prepared[i].sheet];
      const Cell* cell = sheet.cell(prepared[i].addr.row, prepared[i].addr.col);
      if (!cell || cell->value.is_empty()) continue;  // nothing cached to compare with
      const CalcValue cached = CalcValue::from_cell_value(cell->value, wb->strings);
      const auto it = results.find({prepared[i].sheet, prepared[i].addr});
      const std::string ours = it == results.end() ? "<none>" : calc_test::show(it->second);
      ++compared;
      if (it != results.end() && same_value(it->second, cached)) continue;
      const std::string key = fmt::format("{}|{}!{}", path.filename().string(), sheet.name, prepared[i].addr.to_a1());
      if (accepted(key)) continue;
      // Mismatches are collected and reported together at the end, so one run lists all of them.
      disagreements.push_back(fmt::format("{} ={} ours {} cached {}", key, cell->formula->text, ours,
                                          calc_test::show(cached)));
    }
  }
  // Fails when no formula qualified at all, so a corpus with nothing to compare cannot pass
  // without checking anything.
  EXPECT_GT(compared, 0u);
  for (const auto& d : disagreements) ADD_FAILURE() << d;
  RecordProperty("compared", static_cast<int>(compared));
}

}  // namespace
