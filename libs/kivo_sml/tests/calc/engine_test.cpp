// Recalculation of whole workbooks: the pipeline, shared formulas, cycles, the
// evaluator's worked examples and bad input.
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "kivo_sml/calc/engine.h"
#include "kivo_sml/calc/registry.h"
#include "kivo_sml/calc/shared.h"

namespace {

using namespace calc_test;
using kivo_sml::calc::CalcError;
using kivo_sml::calc::kivo::engine::KivoEngine;

// formula_cells lists only cells that hold a formula. With plain values alone, the run has no
// results and reports no degraded order.
TEST(Engine, NoFormulasNoResults) {
  const auto wb = workbook({{"Sheet1", {{"A1", "1"}, {"B1", "'x"}}}});
  EXPECT_TRUE(kivo_sml::calc::formula_cells(wb).empty());
  const auto run = KivoEngine{}.recalc(wb);
  ASSERT_TRUE(run.has_value());
  EXPECT_TRUE(run->cells.empty());
  EXPECT_FALSE(run->order_degraded);
}

TEST(Engine, CyclesAndMissingResults) {
  const auto r = recalc({{"Sheet1",
                          {{"A1", "=B1"},
                           {"B1", "=A1"},
                           {"C1", "=A1"},
                           {"D1", "=D1"},
                           {"A2", "=1+"},       // does not parse
                           {"B2", "=A2*2"},     // reads a cell without a result
                           {"C2", "=FOO"},      // a name
                           {"D2", "=FOO+1"},
                           {"A3", "=NOSUCHFN(1/0)"},
                           {"B3", "=INDIRECT(\"A4\")"},  // target evaluated later, not a dependency
                           {"A4", "=1"},
                           {"C3", "=SUM(A4:A5)"}}}});
  // C1 is not on the A1–B1 cycle but reads A1, and still shows #KIVO_CIRCULAR!. An unparsed
  // formula or an unresolved name gives no result, and so does B2, which reads A2. A3 shows #NAME?
  // even though its argument divides by zero. B3 has no result, since its INDIRECT target is not a
  // graph dependency. C3 is A4's 1 plus the empty A5.
  expect_results(r, {
      {"Sheet1!A1", "#KIVO_CIRCULAR!"},
      {"Sheet1!B1", "#KIVO_CIRCULAR!"},
      {"Sheet1!C1", "#KIVO_CIRCULAR!"},
      {"Sheet1!D1", "#KIVO_CIRCULAR!"},
      {"Sheet1!A2", "<none>"},
      {"Sheet1!B2", "<none>"},
      {"Sheet1!C2", "<none>"},
      {"Sheet1!D2", "<none>"},
      {"Sheet1!A3", "#NAME?"},
      {"Sheet1!B3", "<none>"},
      {"Sheet1!C3", "1"},
  });
}

TEST(Engine, SharedFormulas) {
  // The text starts with "<", so cell_xml places this raw f element inside the c element
  // unchanged.
  auto shared = [](int si, const char* text) {
    return fmt::format(R"(<f t="shared" si="{}">{}</f>)", si, text);
  };
  const auto r = recalc({
      {"Sheet1",
       {{"A1", "10"}, {"A2", "1"}, {"A3", "2"}, {"A4", "3"}, {"A5", "4"},
        {"B2", shared(0, "A2*2")}, {"B3", shared(0, "")}, {"B4", shared(0, "  ")},  // blank text: a member
        {"C5", shared(1, "A5+1")}, {"C4", shared(1, "")},                           // above its master
        {"D2", shared(2, "$A$1*A1")}, {"D3", shared(2, "")},
        {"E2", shared(3, "A1")}, {"E1", shared(3, "")},                             // leaves the grid
        {"F1", shared(4, "1")}, {"F2", shared(4, "2")}, {"F3", shared(4, "")},      // second text is no master
        {"G1", shared(9, "")},                                                      // no master
        {"H1", shared(5, "1+")}, {"H2", shared(5, "")}}},                            // master does not parse
      {"Sheet2", {{"A1", "5"}, {"B1", shared(0, "")}, {"B2", shared(0, "A1*3")}, {"B3", shared(0, "")}}},
  });
  // A member uses its master's formula shifted by the member's offset. B3 becomes A3*2 = 4. C4,
  // above its master, becomes A4+1 = 4. D3 keeps $A$1 and becomes $A$1*A2 = 10*1 = 10. E1 would
  // move A1 up to row 0, hence #REF!. F3 follows F1, the first text for si 4, so it gives 1.
  // Sheet2!B3 reads the empty A2: 0*3 = 0.
  expect_results(r, {
      {"Sheet1!B2", "2"},
      {"Sheet1!B3", "4"},
      {"Sheet1!B4", "6"},
      {"Sheet1!C5", "5"},
      {"Sheet1!C4", "4"},
      {"Sheet1!D2", "100"},
      {"Sheet1!D3", "10"},
      {"Sheet1!E1", "#REF!"},
      {"Sheet1!F2", "2"},
      {"Sheet1!F3", "1"},
      {"Sheet1!G1", "<none>"},
      {"Sheet1!H1", "<none>"},
      {"Sheet1!H2", "<none>"},
      // Each sheet has its own master for the same si; B1 lies above it and its
      // shifted reference leaves the grid.
      {"Sheet2!B1", "#REF!"},
      {"Sheet2!B2", "15"},
      {"Sheet2!B3", "0"},
  });
}

TEST(Engine, EvaluatorWorkedExamples) {
  const std::vector<SheetSpec> sheets = {
      {"Sheet1",
       {{"A1", "1"}, {"B1", "2"}, {"A2", "3"}, {"B2", "4"}, {"C2", "5"}, {"C3", "6"}, {"D4", "7"}, {"E1", "'2"}}},
      {"Data", {{"A1", "10"}, {"B1", "20"}}},
  };
  // Z9 is an empty cell read as 0. A one-cell range gives its value, and a larger range gives
  // #VALUE!. A bare 0.1+0.2-0.3 shows 0, while in parentheses or SUM it shows the raw difference.
  // The intersection A1:C3 B2:D4 sums B2, C2 and C3: 4+5+6 = 15. The union sums 1+2+4+3 = 10.
  // Sheet names match regardless of case. 2^3^2 is (2^3)^2 = 64, and -2^2 negates before raising,
  // giving 4. Numbers joined into text use a decimal comma.
  check_cases(sheets, {
                          {"Z9", "0"},
                          {"A1:A1", "1"},
                          {"A1:B2", "#VALUE!"},
                          {"0.1+0.2-0.3", "0"},
                          {"(0.1+0.2-0.3)*1", "5.551115123125783e-17"},
                          {"SUM(0.1+0.2-0.3)", "5.551115123125783e-17"},
                          {"1/0", "#DIV/0!"},
                          {"0^-1", "#DIV/0!"},
                          {"(-8)^(1/3)", "#NUM!"},
                          {"10^400", "#NUM!"},
                          {"#REF!+#N/A", "#REF!"},
                          {"1+#N/A", "#N/A"},
                          {"-TRUE", "-1"},
                          {"+TRUE", "TRUE"},
                          {"50%", "0.5"},
                          {"-E1", "-2"},
                          {"A1:B2 C1:D4", "#NULL!"},
                          {"SUM(A1:C3 B2:D4)", "15"},
                          {"SUM((A1,B1:B2),A2)", "10"},
                          {"Nosheet!A1", "#REF!"},
                          {"[1]Data!A1", "#REF!"},
                          {"DATA!A1+data!B1", "30"},
                          {"SUM(Data!A1:B1)", "30"},
                          {"NOSUCHFN(1)", "#NAME?"},
                          {"_xlws.SORT(A1)", "#NAME?"},
                          {"XLOOKUP(1,A1:A2,B1:B2)", "#NAME?"},
                          {"{1,2;3}", "1"},
                          {"SUM({1,2;3})", "6"},
                          {"A1:B2+1", "#VALUE!"},
                          {"A1:A2:B2", "#REF!"},
                          {"1 2", "#VALUE!"},
                          {"\"a\"&1.5&TRUE", "\"a1,5TRUE\""},
                          {"1=1&2", "FALSE"},
                          {"\"abc\"=\"ABC\"", "TRUE"},
                          {"1<\"1\"", "TRUE"},
                          {"0.1+0.2=0.3", "TRUE"},
                          {"2^3^2", "64"},
                          {"-2^2", "4"},
                          {"1e400", "#NUM!"},
                          {"1e-310", "0"},
                          {"_xlfn.sum(1,2)", "3"},
                          {"Sum(1,2)", "3"},
                      });
}

TEST(Engine, EvaluationDepthLimit) {
  // Each postfix % is one nested evaluation and costs the parser nothing, so a
  // run of them reaches the evaluator's limit of 128: the number under 127 of
  // them is still evaluated, under 128 it is not.
  const auto r = recalc({{"Sheet1", {{"A1", "=1" + std::string(127, '%')}, {"A2", "=1" + std::string(128, '%')}}}});
  // For A1 only the kind of result is checked, not its value. A2 ends in #VALUE!, not in a missing
  // result.
  ASSERT_TRUE(r.values.contains("Sheet1!A1"));
  EXPECT_NE(r.values.at("Sheet1!A1").get<CalcValue::Number>(), nullptr);
  EXPECT_EQ(r.at("Sheet1!A2"), "#VALUE!");
}

TEST(Engine, BadInputEndsInValues) {
  // The loop appends "+A1" to "A1" until the text reaches 8180 characters: 2 + 3×2726 = 8180. That
  // gives 2727 terms, so B1 is 2727.
  std::string long_sum = "A1";
  while (long_sum.size() < 8180) long_sum += "+A1";
  std::string percents = "2" + std::string(8000, '%');
  std::string unions = "SUM((A1";
  while (unions.size() < 8180) unions += ",A1";
  const auto r = recalc({{"Sheet1",
                          {{"A1", "1"},
                           {"B1", "=" + long_sum},
                           {"B2", "=" + percents},
                           {"B3", "=" + unions + "))"},
                           {"B4", "=" + std::string(8193, '1')},
                           {"B5", "=SUM(A:A)+COUNTA(1:1048576)"},
                           {"B6", "=INDIRECT(\"nonsense!!\")"},
                           {"B7", "=INDIRECT(\"A1:\")"},
                           {"B8", "=DATE(1E+300,1E+300,1E+300)"},
                           {"B9", "=IRR({-1E+300,1E+300,1E+300})"},
                           {"B10", "=IRR({1E+300,1E+300})"},
                           {"B11", "=SUM(A:A)"},
                           // A deep master shifted for its member.
                           {"C1", "<f t=\"shared\" si=\"0\">A1" + std::string(8000, '%') + "</f>"},
                           {"C2", R"(<f t="shared" si="0"/>)"}}}});
  // B4's 8193 digits are too long to parse. B5 reads every row of column A and every column of
  // every row, including itself, so it is on a cycle. B11 reads only column A and gives 1. B9 has
  // the same root as {-1,1,1}: 1/(1+r) + 1/(1+r)^2 = 1 gives r = 0.618…. The deep shared master
  // and its member both give #VALUE!.
  expect_results(r, {
      {"Sheet1!B1", "2727"},
      {"Sheet1!B2", "#VALUE!"},
      {"Sheet1!B3", "#VALUE!"},
      {"Sheet1!B4", "<none>"},  // too long to parse
      {"Sheet1!B5", "#KIVO_CIRCULAR!"},  // B5 lies in row 1..1048576
      {"Sheet1!B6", "#REF!"},
      {"Sheet1!B7", "#REF!"},
      {"Sheet1!B8", "#NUM!"},
      {"Sheet1!B9", "0.618033988749895"},
      {"Sheet1!B10", "#NUM!"},
      {"Sheet1!B11", "1"},
      {"Sheet1!C1", "#VALUE!"},
      {"Sheet1!C2", "#VALUE!"},
  });
}

// Fault mended: when the dependency search runs out of its edge budget the
// order degrades to formula order, and the run now says so.
TEST(Engine, ExhaustedDependencyBudgetIsReported) {
  // 4,473 formulas in column A each depend on the 4,473 formulas of column B:
  // 20,007,729 edges, just over the budget. IF never evaluates the sum, so the
  // run stays cheap.
  constexpr int n = 4473;
  SheetSpec sheet{"Sheet1", {}};
  for (int r = 1; r <= n; ++r) {
    // Each A formula refers to all of column B, so the graph holds an edge from every A formula to
    // every B formula.
    sheet.cells.emplace_back(fmt::format("A{}", r), "=IF(TRUE,1,SUM(B:B))");
    sheet.cells.emplace_back(fmt::format("B{}", r), "=1");
  }
  const auto run = KivoEngine{kToday}.recalc(workbook({sheet}));
  ASSERT_TRUE(run.has_value());
  // Even with the order degraded, every formula gets a result, one per cell of both columns.
  EXPECT_TRUE(run->order_degraded);
  EXPECT_EQ(run->cells.size(), 2u * n);

  // The same formulas on a single row stay well within the budget. The flag comes from the number
  // of edges, not from the shape of the formulas.
  const auto small = KivoEngine{kToday}.recalc(workbook({{"Sheet1", {{"A1", "=IF(TRUE,1,SUM(B:B))"}, {"B1", "=1"}}}}));
  ASSERT_TRUE(small.has_value());
  EXPECT_FALSE(small->order_degraded);
}

TEST(Engine, TooManyFormulaCells) {
  // Only display texts are checked here. TooLarge shows what was counted, then the limit, then the
  // count seen.
  const CalcError e{CalcError::TooLarge{"formula cells", 2000000, 2000001}};
  EXPECT_EQ(e.display_text(), "too large: formula cells limit=2000000 saw=2000001");
  EXPECT_EQ((CalcError{CalcError::Engine{"x"}}).display_text(), "engine: x");
  EXPECT_EQ((CalcError{CalcError::EngineLoad{"x"}}).display_text(), "engine load: x");
  EXPECT_EQ((CalcError{CalcError::SerializeForEngine{"x"}}).display_text(), "serialize for engine: x");
}

TEST(Engine, ResultsComeInEvaluationOrderAndFormulaCellsInAddressOrder) {
  const auto wb = workbook({{"Sheet1", {{"A1", "=B1+1"}, {"B1", "=C1*2"}, {"C1", "=5"}, {"D1", "'t"}}},
                            {"Sheet2", {{"A1", "=Sheet1!A1"}}}});
  // formula_cells orders by sheet, then by address. Sheet1's A1, B1 and C1 come first, and
  // Sheet2's A1 is the fourth entry, with sheet index 1.
  const auto cells = kivo_sml::calc::formula_cells(wb);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].second.to_a1(), "A1");
  EXPECT_EQ(cells[3].first, 1u);
  const auto run = KivoEngine{kToday}.recalc(wb);
  ASSERT_TRUE(run.has_value());
  std::vector<std::string> order;
  for (const auto& c : run->cells) order.push_back(fmt::format("{}:{}={}", c.sheet, c.addr.to_a1(), show(c.value)));
  // Results follow evaluation order, not address order. C1 (5) comes before B1 (10), which comes
  // before A1 (11), and Sheet2's reader of Sheet1!A1 comes last.
  EXPECT_EQ(order, (std::vector<std::string>{"0:C1=5", "0:B1=10", "0:A1=11", "1:A1=11"}));
}

TEST(Registry, NamesAndPlannedList) {
  namespace fns = kivo_sml::calc::kivo::fns;
  const auto reg = fns::Registry::make();
  // The registry holds exactly 32 functions. Each planned function is registered and still counts
  // as planned when written with the _xlfn. prefix.
  EXPECT_EQ(reg.size(), 32u);
  for (auto name : fns::planned_functions) {
    SCOPED_TRACE(name);
    EXPECT_NE(reg.get(name), nullptr);
    EXPECT_TRUE(fns::is_planned(fmt::format("_xlfn.{}", name)));
  }
  // Lookup ignores ASCII case and an _xlfn. prefix. The bare prefix leaves an empty name that
  // finds nothing, and _XLWS.SORT finds nothing either.
  EXPECT_NE(reg.get("sum"), nullptr);
  EXPECT_NE(reg.get("_XLFN.SUM"), nullptr);
  EXPECT_EQ(fns::canonical_name("_xlfn."), "");
  EXPECT_EQ(reg.get("_XLFN."), nullptr);
  EXPECT_EQ(reg.get("_XLWS.SORT"), nullptr);
  EXPECT_FALSE(fns::is_planned("XLOOKUP"));
  // Only ASCII letters are upper-cased, so "ſum" does not become SUM and the lookup fails.
  EXPECT_EQ(fns::canonical_name("ſum"), "ſUM");  // non-ASCII letters keep their case
  EXPECT_EQ(reg.get("ſum"), nullptr);
}

TEST(Registry, TolerantAndEagerArguments) {
  // COUNT skips the error argument and counts one number, while COUNTA counts both. SUM passes the
  // #DIV/0! on. An unregistered XLOOKUP gives #NAME? rather than its argument's error.
  check_cases({{"Sheet1", {}}}, {
                                    {"COUNT(1,1/0)", "1"},
                                    {"COUNTA(1,1/0)", "2"},
                                    {"SUM(1,1/0)", "#DIV/0!"},
                                    {"XLOOKUP(1/0)", "#NAME?"},
                                });
}

}  // namespace
