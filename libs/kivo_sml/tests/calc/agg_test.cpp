// Aggregate family: SUM, AVERAGE, PRODUCT, MAX, MIN, COUNT, COUNTA, ROUND,
// ROUNDDOWN, SUMPRODUCT, COUNTIF and SUBTOTAL.
#include <gtest/gtest.h>

#include "calc_fixture.h"

namespace {

using namespace calc_test;

// Each case evaluates a formula against the sheet and compares the result text. Text and TRUE
// cells inside ranges are ignored, so SUM(A1:A3) is 1, while literal arguments are converted, so
// SUM(1,"2",TRUE) is 4. Values inside an array constant behave like range cells, so
// SUM({1,"2",TRUE}) keeps only the 1.
TEST(Aggregates, Table) {
  // In these specs a leading ' makes a text cell, "=" starts a formula and "#N/A" or "#DIV/0!" is
  // an error cell. K1 computes 0.1+0.2 so that SUM(K1:K2) checks the sum with -0.3 comes out as
  // exactly 0. J1 and J2 together overflow a double, which gives #NUM!.
  const SheetSpec sheet{"Sheet1",
                        {{"A1", "1"}, {"A2", "'2"}, {"A3", "TRUE"},
                         {"B1", "'5"},
                         {"C1", "-3"}, {"C2", "-5"},
                         {"D1", "'x"}, {"D2", "'y"},
                         {"E1", "#N/A"}, {"E2", "'"},
                         {"F1", "1"}, {"F2", "2"}, {"F3", "3"},
                         {"G1", "4"}, {"G2", "5"}, {"G3", "6"},
                         {"H1", "1"}, {"H3", "3"},
                         {"I1", "1"}, {"I2", "#DIV/0!"}, {"I3", "2"},
                         {"J1", "1E+308"}, {"J2", "1E+308"},
                         {"K1", "=0.1+0.2"}, {"K2", "-0.3"}}};
  check_cases({sheet}, {
                           {"SUM(A1:A3)", "1"},
                           {"SUM(1,\"2\",TRUE)", "4"},
                           {"SUM()", "0"},
                           {"AVERAGE()", "#DIV/0!"},
                           {"PRODUCT()", "0"},
                           {"MAX()", "0"},
                           {"MIN()", "0"},
                           {"COUNT()", "0"},
                           {"COUNTA()", "0"},
                           {"SUM(0.1,0.2,-0.3)", "0"},
                           {"SUM(K1:K2)", "0"},
                           {"AVERAGE(B1:B2)", "#DIV/0!"},
                           {"AVERAGE(Z1)", "#DIV/0!"},
                           {"AVERAGE(F1:F3,4)", "2.5"},
                           {"AVERAGE(1,)", "1"},
                           {"MAX(C1:C2)", "-3"},
                           {"MIN(C1:C2)", "-5"},
                           {"MAX(D1:D2)", "0"},
                           {"COUNT(1,\"x\",\"3\",TRUE,1/0)", "3"},
                           {"COUNTA(1,\"x\",\"3\",TRUE,1/0)", "5"},
                           {"COUNT(A1:A3,{1,\"a\"})", "2"},
                           {"COUNTA(E1:E3)", "2"},
                           {"COUNTA(Z1,)", "0"},
                           {"SUM(E1:E2)", "#N/A"},
                           {"SUM(I1:I3,1/0)", "#DIV/0!"},
                           {"SUM(\"x\")", "#VALUE!"},
                           {"SUM({1,\"2\",TRUE})", "1"},
                           {"PRODUCT(F1:F3,G1)", "24"},
                           {"SUM(J1:J2)", "#NUM!"},
                           {"ROUND(1.005,2)", "1.01"},
                           {"ROUND(-2.5,0)", "-3"},
                           {"ROUNDDOWN(-2.5,0)", "-2"},
                           {"ROUND(1234.5678,-2)", "1200"},
                           {"ROUND(1.5,400)", "1.5"},
                           {"ROUND(1.5,-400)", "0"},
                           {"ROUND(1.2345,2.9)", "1.23"},
                           {"ROUNDDOWN(1.999,\"1\")", "1.9"},
                           {"ROUND(F1:F2,0)", "#VALUE!"},
                           {"ROUND(1)", "#VALUE!"},
                           {"SUMPRODUCT(F1:F3,G1:G3)", "32"},
                           {"SUMPRODUCT(F1:F2,G1:G3)", "#VALUE!"},
                           {"SUMPRODUCT(H1:H3,I1:I3)", "7"},
                           {"SUMPRODUCT(I1:I3,H1:H3)", "#DIV/0!"},
                           {"SUMPRODUCT(2,3)", "6"},
                           {"SUMPRODUCT(\"2\",3)", "0"},
                           {"SUMPRODUCT({1,2;3,4},{1,1;1,1})", "10"},
                           {"SUMPRODUCT()", "#VALUE!"},
                       });
}

// COUNTIF criteria: a number matches numbers and numeric text alike, so 5 counts K1 and K2, ">=10"
// counts K3 and '12, and "<5" counts 0, '0 and the computed 0.3. Text matching ignores case. The *
// and ? characters are wildcards, so a*e hits apple and APE but a?e hits only APE, and ~ escapes a
// wildcard.
TEST(Countif, Table) {
  // K11 and K16 are error cells and K12 is an empty text cell. K15 computes 0.1+0.2, which the 0.3
  // criterion must still match.
  const SheetSpec sheet{"Sheet1",
                        {{"K1", "5"}, {"K2", "'5"}, {"K3", "10"}, {"K4", "'12"},
                         {"K5", "'apple"}, {"K6", "'APE"}, {"K7", "'apples"}, {"K8", "'*"},
                         {"K9", "TRUE"}, {"K10", "'TRUE"}, {"K11", "#N/A"}, {"K12", "'"},
                         {"K13", "0"}, {"K14", "'0"}, {"K15", "=0.1+0.2"}, {"K16", "#DIV/0!"}}};
  // Shape rules: a range given as the criteria counts 0, while an array or a number given as the
  // range, or a third argument, gives #VALUE!.
  check_cases({sheet}, {
                           {"COUNTIF(K1:K16,5)", "2"},
                           {"COUNTIF(K1:K16,\"5\")", "2"},
                           {"COUNTIF(K1:K16,\">=10\")", "2"},
                           {"COUNTIF(K1:K16,\"<>apple\")", "13"},
                           {"COUNTIF(K1:K16,\"a*e\")", "2"},
                           {"COUNTIF(K1:K16,\"a?e\")", "1"},
                           {"COUNTIF(K1:K16,\"~*\")", "1"},
                           {"COUNTIF(K1:K16,\"=\")", "1"},
                           {"COUNTIF(K1:K16,Z1)", "2"},
                           {"COUNTIF(K1:K16,0.3)", "1"},
                           {"COUNTIF(K1:K16,TRUE)", "1"},
                           {"COUNTIF(K1:K16,\"true\")", "1"},
                           {"COUNTIF(K1:K16,1/0)", "1"},
                           {"COUNTIF(K1:K16,\"<>#N/A\")", "14"},
                           {"COUNTIF(K1:K16,\"<5\")", "3"},
                           {"COUNTIF(K1:K16,\">a\")", "4"},
                           {"COUNTIF(Z1:Z100,\"<>x\")", "0"},
                           {"COUNTIF(K1:K16,K1:K2)", "0"},
                           {"COUNTIF({1,2},1)", "#VALUE!"},
                           {"COUNTIF(K1:K2,1,1)", "#VALUE!"},
                           {"COUNTIF(5,5)", "#VALUE!"},
                       });
}

// SUBTOTAL leaves out cells whose formula contains "subtotal", in any case, followed by optional
// spaces and "(". This removes A4, H4 and B4, even though B4 holds the word only inside a string,
// so counting B1:B5 gives 3. C2's "SUBTOTALS" is not followed by "(", so it is summed and C1:C2
// gives 1+5 = 6.
TEST(Subtotal, Table) {
  // Builds a shared-formula cell with si 0; D3's empty body reuses D2's formula, so both D2 and D3
  // are left out and SUBTOTAL(9,D1:D3) is 1.
  auto shared = [](const char* text) { return fmt::format(R"(<f t="shared" si="0">{}</f>)", text); };
  SheetSpec sheet{"Sheet1",
                  {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "=SUBTOTAL(9,A1:A3)"},
                   {"B1", "1"}, {"B2", "2"}, {"B3", "3"}, {"B4", "=\"x subtotal  (\""},  // found by plain text search
                   {"H1", "1"}, {"H2", "2"}, {"H3", "3"}, {"H4", "=subtotal(9,H1:H3)"},
                   {"C1", "1"}, {"C2", "=IF(\"SUBTOTALS\"=\"\",0,5)"},
                   {"D1", "1"}, {"D2", shared("SUBTOTAL(9,D1:D1)")}, {"D3", shared("")},
                   {"E1", "1"}, {"E2", "#N/A"}, {"E3", "2"},
                   {"F1", "'a"}, {"F2", "'b"},
                   {"G1", "'5"}}};
  // Only the 1xx function numbers skip this hidden row: SUBTOTAL(109,A1:A3) is 1+3 = 4, while 9
  // gives 6.
  sheet.hidden_rows = {2};
  // Function numbers are truncated (9.9 acts as 9) and "9" converts, while 12, 0, 100 and "x" give
  // #VALUE!. Over 1, 2, 3 the mean is 2 and the squared deviations sum to 2, so 11 (population
  // variance) gives 2/3 and 8 gives its square root 0.8165, while 7 and 10 give 1. On a single
  // cell or on text only, 1 and 7 give #DIV/0!, but 4, 6 and 8 give 0.
  check_cases({sheet}, {
                           {"SUBTOTAL(9,A1:A5)", "6"},
                           {"SUBTOTAL(3,B1:B5)", "3"},
                           {"SUBTOTAL(9,H1:H5)", "6"},
                           {"SUBTOTAL(9,C1:C2)", "6"},
                           {"SUBTOTAL(9,D1:D3)", "1"},
                           {"SUBTOTAL(9,A1:A3)", "6"},
                           {"SUBTOTAL(109,A1:A3)", "4"},
                           {"SUBTOTAL(9.9,A1:A3)", "6"},
                           {"SUBTOTAL(\"9\",A1:A3)", "6"},
                           {"SUBTOTAL(12,A1:A3)", "#VALUE!"},
                           {"SUBTOTAL(0,A1:A3)", "#VALUE!"},
                           {"SUBTOTAL(100,A1:A3)", "#VALUE!"},
                           {"SUBTOTAL(\"x\",A1:A3)", "#VALUE!"},
                           {"SUBTOTAL(9)", "#VALUE!"},
                           {"SUBTOTAL(9,E1:E3)", "#N/A"},
                           {"SUBTOTAL(2,E1:E3)", "2"},
                           {"SUBTOTAL(3,E1:E3)", "3"},
                           {"SUBTOTAL(1,F1:F2)", "#DIV/0!"},
                           {"SUBTOTAL(4,F1:F2)", "0"},
                           {"SUBTOTAL(6,F1:F2)", "0"},
                           {"SUBTOTAL(7,A1)", "#DIV/0!"},
                           {"SUBTOTAL(8,A1)", "0"},
                           {"SUBTOTAL(9,G1:G2)", "0"},
                           {"SUBTOTAL(3,G1:G2)", "1"},
                           {"SUBTOTAL(1,A1:A3)", "2"},
                           {"SUBTOTAL(5,A1:A3,0)", "0"},
                           {"SUBTOTAL(6,A1:A3)", "6"},
                           {"SUBTOTAL(10,A1:A3)", "1"},
                           {"SUBTOTAL(7,A1:A3)", "1"},
                           {"SUBTOTAL(11,A1:A3)", "0.6666666666666666"},
                           {"SUBTOTAL(8,A1:A3)", "0.816496580927726"},
                           {"SUBTOTAL(103,A1:A3,\"x\",{1,2})", "5"},
                       });
}

}  // namespace
