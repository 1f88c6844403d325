// Date and financial family: DATE, YEAR, MONTH, DAY, TODAY, EOMONTH, NPV, IRR.
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "kivo_sml/calc/engine.h"

namespace {

using namespace calc_test;

// check_cases puts every formula in column AA of this one sheet and runs one recalculation. Each
// result is compared as shown text, so numbers must match the shortest printed form exactly.
TEST(DateFin, Table) {
  // For NPV(0.1,A1:A4), the text in A2 and the empty A3 are skipped and A4 counts as the second
  // period: 100/1.1 + 200/1.1^2 = 90.909… + 165.289… = 256.198347107438. B1:B3 hold the same cash
  // flows as the IRR array case {-100,60,60}.
  const SheetSpec sheet{"Sheet1", {{"A1", "100"}, {"A2", "'x"}, {"A4", "200"}, {"B1", "-100"}, {"B2", "60"}, {"B3", "60"}}};
  // The expected values include the 1900 leap day: DATE(1900,2,29) is 60, so March 1 is 61. Years
  // below 1900 are offsets from 1900, so DATE(99,1,1) is 36161, which is 1999-01-01. Month 13
  // rolls over to the next January, and day 0 is the last day of the previous month. Fractional
  // arguments are truncated, and numeric text such as "2024" is accepted.
  check_cases({sheet}, {
                           {"DATE(1900,1,1)", "1"},
                           {"DATE(1900,2,29)", "60"},
                           {"DATE(1900,3,1)", "61"},
                           {"DATE(1900,2,28)", "59"},
                           {"DATE(1970,1,1)", "25569"},
                           {"DATE(9999,12,31)", "2958465"},
                           {"DATE(10000,1,1)", "#NUM!"},
                           {"DATE(-1,1,1)", "#NUM!"},
                           {"DATE(99,1,1)", "36161"},
                           {"DATE(2024,13,1)", "45658"},
                           {"DATE(2024,3,0)", "45351"},
                           {"DATE(2024,0,1)", "45261"},
                           {"DATE(1899,12,31)", "693962"},
                           {"DATE(1900,1,0)", "0"},
                           {"DATE(1900,1,-1)", "#NUM!"},
                           {"DATE(9999,12,32)", "#NUM!"},
                           {"DATE(2024.9,3.9,15.9)", "45366"},
                           {"DATE(\"2024\",3,15)", "45366"},
                           {"DATE(\"x\",3,15)", "#VALUE!"},
                           {"DATE(2024,3)", "#VALUE!"},
                           {"DATE(2024,1E+300,1)", "#NUM!"},
                           {"YEAR(\"2024-03-15\")", "2024"},
                           {"MONTH(\"2024-03-15\")", "3"},
                           {"DAY(\"2024-03-15\")", "15"},
                           {"YEAR(\"15/03/2024\")", "2024"},
                           {"MONTH(\" 15 / 3 / 2024 \")", "3"},
                           {"DAY(\"2024-02-30\")", "#VALUE!"},
                           {"YEAR(\"24-01-01\")", "#VALUE!"},
                           {"YEAR(\"2024-03\")", "#VALUE!"},
                           {"YEAR(\"99999999999999999999-1-1\")", "#VALUE!"},
                           {"YEAR(\"45000\")", "2023"},
                           {"DAY(0)", "0"},
                           {"MONTH(0)", "1"},
                           {"YEAR(0)", "1900"},
                           {"DAY(60)", "29"},
                           {"MONTH(60)", "2"},
                           {"DAY(61)", "1"},
                           {"MONTH(61)", "3"},
                           {"DAY(59)", "28"},
                           {"YEAR(-1)", "#NUM!"},
                           {"YEAR(2958466)", "#NUM!"},
                           {"YEAR(2958465.9)", "9999"},
                           {"YEAR(TRUE)", "1900"},
                           {"YEAR(\"abc\")", "#VALUE!"},
                           {"YEAR()", "#VALUE!"},
                           {"EOMONTH(15,1)", "59"},
                           {"EOMONTH(0,-1)", "0"},
                           {"EOMONTH(0,-2)", "#NUM!"},
                           {"EOMONTH(\"2024-01-31\",1)", "45351"},
                           {"EOMONTH(60,0)", "59"},
                           {"EOMONTH(2958465,1)", "#NUM!"},
                           {"EOMONTH(45366,-1E+300)", "#NUM!"},
                           {"TODAY()", "45366"},
                           {"TODAY(1)", "#VALUE!"},
                           {"NPV(0.1,100)", "90.9090909090909"},
                           {"NPV(-1,100)", "#DIV/0!"},
                           {"NPV(0.1)", "#VALUE!"},
                           {"NPV(0.1,A1:A4)", "256.198347107438"},
                           {"NPV(0.1,\"x\")", "#VALUE!"},
                           {"NPV(0.1,)", "0"},
                           {"IRR({-100,110})", "0.1"},
                           {"IRR({-100,60,60})", "0.130662386291807"},
                           {"IRR(B1:B3)", "0.130662386291807"},
                           {"IRR({100,60})", "#NUM!"},
                           {"IRR({-100,110},-2)", "0.1"},
                           {"IRR({-100,110},)", "0.1"},
                           {"IRR({-100,110},\"x\")", "#VALUE!"},
                           {"IRR({-1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1000000})", "1.06913808111479"},
                           {"IRR()", "#VALUE!"},
                       });
}

// A 1904 workbook (workbookPr date1904) counts its serials from 1904-01-01: the
// same serial names a date 1462 days later than in a 1900 workbook, and the same
// date has a serial 1462 lower. Each formula runs in a workbook of each system.
TEST(DateFin, BothDateSystems) {
  // Each row gives the shown result of one formula in each date system. An entry starting with "#"
  // is the expected error.
  struct Case {
    const char* formula;
    const char* in_1900;
    const char* in_1904;
  };
  // DATE(2024,3,15) is 45366 in 1900 and 43904 in 1904, 1462 apart. Read in 1900, serial 43904
  // lands on 2020-03-14, as the DAY and TEXT rows show. Serial 0 is 1900-01-00 in one system and
  // 1904-01-01 in the other. Differences between dates, such as 74, are the same in both.
  static const Case kCases[] = {
      {"DATE(1904,1,1)", "1462", "0"},
      {"DATE(1903,12,31)", "1461", "#NUM!"},
      {"DATE(1900,2,29)", "60", "#NUM!"},
      {"DATE(2024,3,15)", "45366", "43904"},
      {"DATE(9999,12,31)", "2958465", "2957003"},
      {"DATE(10000,1,1)", "#NUM!", "#NUM!"},
      {"YEAR(0)", "1900", "1904"},
      {"MONTH(0)", "1", "1"},
      {"DAY(0)", "0", "1"},
      {"DAY(59)", "28", "29"},
      {"MONTH(60)", "2", "3"},
      {"DAY(60)", "29", "1"},
      {"DAY(43904)", "14", "15"},
      {"YEAR(2957003)", "9995", "9999"},
      {"YEAR(2957004)", "9995", "#NUM!"},
      {"YEAR(2958465)", "9999", "#NUM!"},
      {"YEAR(-1)", "#NUM!", "#NUM!"},
      {"YEAR(\"2024-03-15\")", "2024", "2024"},
      {"DAY(\"15/03/2024\")", "15", "15"},
      {"DAY(\"1900-01-01\")", "1", "#VALUE!"},
      {"DATE(2024,3,15)-DATE(2024,1,1)", "74", "74"},
      {"EOMONTH(\"2024-01-31\",1)", "45351", "43889"},
      {"EOMONTH(0,0)", "31", "30"},
      {"EOMONTH(0,1)", "59", "59"},
      {"EOMONTH(0,-1)", "0", "#NUM!"},
      {"EOMONTH(2957003,0)", "2957004", "2957003"},
      {"EOMONTH(2957003,1)", "2957035", "#NUM!"},
      {"TEXT(0,\"yyyy-mm-dd\")", "\"1900-01-00\"", "\"1904-01-01\""},
      {"TEXT(0,\"dddd\")", "\"Saturday\"", "\"Friday\""},
      {"TEXT(43904,\"d/m/yyyy\")", "\"14/3/2020\"", "\"15/3/2024\""},
      {"TEXT(DATE(2024,3,15),\"dd/mm/yyyy\")", "\"15/03/2024\"", "\"15/03/2024\""},
      {"TEXT(1.75,\"h:mm\")", "\"18:00\"", "\"18:00\""},
      {"TODAY()", "45366", "43904"},
      {"TEXT(TODAY(),\"yyyy-mm-dd\")", "\"2024-03-15\"", "\"2024-03-15\""},
  };
  // Each date system gets its own case list and workbook. The scoped trace names the system, so a
  // failure shows which one it came from.
  for (const auto dates : {DateSystem::D1900, DateSystem::D1904}) {
    SCOPED_TRACE(dates == DateSystem::D1904 ? "1904" : "1900");
    std::vector<FormulaCase> cases;
    for (const auto& c : kCases) cases.push_back({c.formula, dates == DateSystem::D1904 ? c.in_1904 : c.in_1900});
    check_cases({{"Sheet1"}}, cases, dates);
  }
}

// A default-constructed KivoEngine has no fixed serial, so TODAY() comes from the system clock.
// The bounds only hold while that clock is later than 2024-03-15.
TEST(DateFin, TodayReadsTheClockWithoutASerial) {
  const auto wb = workbook({{"Sheet1", {{"A1", "=TODAY()"}}}});
  const auto run = kivo_sml::calc::kivo::engine::KivoEngine{}.recalc(wb);
  ASSERT_TRUE(run.has_value());
  ASSERT_EQ(run->cells.size(), 1u);
  const auto* n = run->cells[0].value.get<CalcValue::Number>();
  ASSERT_NE(n, nullptr);
  EXPECT_GT(n->value, 45366);       // later than 2024-03-15
  // 2958465 is DATE(9999,12,31) in the table above.
  EXPECT_LT(n->value, 2958465);     // within the calendar
}

// Read from the clock, today's serial in a 1904 workbook is 1462 lower.
TEST(DateFin, TodayFromTheClockIn1904) {
  const std::vector<SheetSpec> sheets = {{"Sheet1", {{"A1", "=TODAY()"}}}};
  // Each call builds and recalculates a fresh workbook. On failure it returns 0.0, so the
  // difference below fails instead of dereferencing null.
  auto today_in = [&](DateSystem dates) {
    const auto run = kivo_sml::calc::kivo::engine::KivoEngine{}.recalc(workbook(sheets, dates));
    EXPECT_TRUE(run.has_value() && run->cells.size() == 1);
    const auto* n = run && run->cells.size() == 1 ? run->cells[0].value.get<CalcValue::Number>() : nullptr;
    EXPECT_NE(n, nullptr);
    return n ? n->value : 0.0;
  };
  const double before = today_in(DateSystem::D1900);
  const double in_1904 = today_in(DateSystem::D1904);
  // The 1900 value is read again after the 1904 run. A change means midnight passed between the
  // runs, which would put the difference off by one, so the test skips instead.
  if (today_in(DateSystem::D1900) != before) GTEST_SKIP() << "the day changed during the test";
  EXPECT_EQ(before - in_1904, 1462);
}

}  // namespace
