// Date and financial family: DATE, YEAR, MONTH, DAY, TODAY, EOMONTH, NPV, IRR.
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "kivo_sml/calc/engine.h"

namespace {

using namespace calc_test;

TEST(DateFin, Table) {
  const SheetSpec sheet{"Sheet1", {{"A1", "100"}, {"A2", "'x"}, {"A4", "200"}, {"B1", "-100"}, {"B2", "60"}, {"B3", "60"}}};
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

TEST(DateFin, TodayReadsTheClockWithoutASerial) {
  const auto wb = workbook({{"Sheet1", {{"A1", "=TODAY()"}}}});
  const auto run = kivo_sml::calc::kivo::engine::KivoEngine{}.recalc(wb);
  ASSERT_TRUE(run.has_value());
  ASSERT_EQ(run->cells.size(), 1u);
  const auto* n = run->cells[0].value.get<CalcValue::Number>();
  ASSERT_NE(n, nullptr);
  EXPECT_GT(n->value, 45366);       // later than 2024-03-15
  EXPECT_LT(n->value, 2958465);     // within the calendar
}

}  // namespace
