// Lookup family: VLOOKUP, HLOOKUP, MATCH, INDEX and INDIRECT.
#include <gtest/gtest.h>

#include "calc_fixture.h"

namespace {

using namespace calc_test;

// Sheet1 holds several small tables, each shaped for one family of cases. Sheet2 serves the
// INDIRECT cases.
std::vector<SheetSpec> lookup_sheets() {
  SheetSpec s{"Sheet1", {}};
  // For i=3 the row is A3=30, B3 text b3 and C3=300. That is why VLOOKUP(35,A1:C10,2) lands on b3,
  // the row with the largest key not above 35, and why a key of 5, below A1, gives #N/A.
  for (int i = 1; i <= 10; ++i) {
    s.cells.emplace_back(fmt::format("A{}", i), fmt::format("{}", i * 10));
    s.cells.emplace_back(fmt::format("B{}", i), fmt::format("'b{}", i));
    s.cells.emplace_back(fmt::format("C{}", i), fmt::format("{}", i * 100));
  }
  for (int i = 1; i <= 5; ++i) {
    // 'A'+i-1 maps i=1..5 to columns A..E. Row 12 holds 1..5 as HLOOKUP keys, and row 13 holds the
    // texts h1..h5 that it returns.
    s.cells.emplace_back(fmt::format("{}12", static_cast<char>('A' + i - 1)), fmt::format("{}", i));
    s.cells.emplace_back(fmt::format("{}13", static_cast<char>('A' + i - 1)), fmt::format("'h{}", i));
    s.cells.emplace_back(fmt::format("I{}", i), fmt::format("{}", 6 - i));  // 5, 4, 3, 2, 1
  }
  // D4 holds a literal asterisk, so "a~*" matches only row 4, while the wildcard "a*" matches "AB"
  // in row 2 regardless of case. H2 differs from 1 only beyond 15 significant digits, so
  // MATCH(1,...,0) finds it at 2. H3 holds the text 5, which never equals the number 5. J2 is
  // empty and J3 is 0: an empty lookup value matches the 0 at position 3, not the empty cell. In
  // K2, "~" must be written "~~" to match.
  const std::pair<std::string, std::string> more[] = {
      {"D1", "'xy"}, {"D2", "'AB"}, {"D3", "'apple"}, {"D4", "'a*"},
      {"E1", "1"},   {"E2", "2"},   {"E3", "3"},      {"E4", "4"},
      {"F2", "5"},   {"G2", "'x"},
      {"H1", "7"},   {"H2", "1.0000000000000002"}, {"H3", "'5"},
      {"J1", "'x"},  {"J3", "0"},
      {"K1", "'ß"},  {"K2", "'ss~"},
  };
  // The extra cells are appended after the generated ones, so the list holds each address once.
  s.cells.insert(s.cells.end(), std::begin(more), std::end(more));
  // Sheet2 holds 1, 2, 3 and 4 in A1, B1, A3 and B3. Its A1:B3 sums to 10 and row 1 sums to 3. The
  // second sum is asked for as "sheet2", so INDIRECT matches sheet names regardless of case.
  return {s, {"Sheet2", {{"A1", "1"}, {"B1", "2"}, {"A3", "3"}, {"B3", "4"}}}};
}

// VLOOKUP reports a column index past the table as #REF! only when the key is found; an unfound
// key gives #N/A first. An empty match type in MATCH(35,A1:A10,) acts as an exact match, unlike an
// omitted one. MATCH type -1 expects the descending I1:I5 and takes the smallest value not below
// the key, so 2.5 lands on 3. A union of ranges is searched as one list: 400 is at position 4,
// after the three cells of A1:A3.
TEST(Lookup, Table) {
  check_cases(lookup_sheets(), {
                                   {"VLOOKUP(35,A1:C10,2)", "\"b3\""},
                                   {"VLOOKUP(5,A1:C10,2)", "#N/A"},
                                   {"VLOOKUP(200,A1:C10,2)", "\"b10\""},
                                   {"VLOOKUP(50,A1:C10,2)", "\"b5\""},
                                   {"VLOOKUP(50,A1:C10,3,TRUE)", "500"},
                                   {"VLOOKUP(35,A1:C10,4)", "#REF!"},
                                   {"VLOOKUP(5,A1:C10,4)", "#N/A"},
                                   {"VLOOKUP(35,A1:C10,2,FALSE)", "#N/A"},
                                   {"VLOOKUP(35,A1:C10,0)", "#VALUE!"},
                                   {"VLOOKUP(35,A1:C10,2,\"maybe\")", "#VALUE!"},
                                   {"VLOOKUP(35,5,2)", "#N/A"},
                                   {"VLOOKUP(35,A1:C10)", "#VALUE!"},
                                   {"VLOOKUP(\"ab\",D1:E4,2,FALSE)", "2"},
                                   {"VLOOKUP(\"a*\",D1:E4,2,FALSE)", "2"},
                                   {"VLOOKUP(\"a~*\",D1:E4,2,FALSE)", "4"},
                                   {"VLOOKUP(\"ap?le\",D1:E4,2,FALSE)", "3"},
                                   {"VLOOKUP(\"a*\",D1:E4,2,)", "2"},
                                   {"VLOOKUP(\"SS\",K1:K2,1,FALSE)", "\"ß\""},
                                   {"MATCH(\"ss~\",K1:K2,0)", "#N/A"},
                                   {"MATCH(\"ss~~\",K1:K2,0)", "2"},
                                   {"VLOOKUP(5,F1:G3,2)", "#N/A"},
                                   {"HLOOKUP(3,A12:E13,2)", "\"h3\""},
                                   {"HLOOKUP(3,A12:E13,3)", "#REF!"},
                                   {"HLOOKUP(2.5,A12:E13,2)", "\"h2\""},
                                   {"MATCH(5,H1:H5,0)", "#N/A"},
                                   {"MATCH(1,H1:H5,0)", "2"},
                                   {"MATCH(30,A1:B5)", "#N/A"},
                                   {"MATCH(3,A12:E12)", "3"},
                                   {"MATCH(35,A1:A10)", "3"},
                                   {"MATCH(35,A1:A10,)", "#N/A"},
                                   {"MATCH(30,A1:A10,0.9)", "3"},
                                   {"MATCH(3,I1:I5,-1)", "3"},
                                   {"MATCH(2.5,I1:I5,-1)", "3"},
                                   {"MATCH(6,I1:I5,-1)", "#N/A"},
                                   {"MATCH(Z1,J1:J5,0)", "3"},
                                   {"MATCH(1/0,A1:A3,0)", "#DIV/0!"},
                                   {"MATCH(4,(A1:A3,C1:C5),0)", "#N/A"},
                                   {"MATCH(400,(A1:A3,C1:C5),0)", "4"},
                                   {"INDEX(A1:C3,2,3)", "200"},
                                   {"INDEX(A12:C12,2)", "2"},
                                   {"INDEX(A1:A3,2)", "20"},
                                   {"INDEX(A1:C3,0,1)", "#VALUE!"},
                                   {"INDEX(A1:A3,2,0)", "20"},
                                   {"INDEX(A1:C3,4,1)", "#REF!"},
                                   {"INDEX(A1:C3,-1,1)", "#VALUE!"},
                                   {"INDEX((A1:B2,D1:E2),1,1,2)", "\"xy\""},
                                   {"INDEX((A1:B2,D1:E2),1,1,3)", "#REF!"},
                                   {"INDEX((A1:B2,D1:E2),1,1,0)", "#VALUE!"},
                                   {"INDEX(5,1)", "#VALUE!"},
                                   {"INDEX(Z1:Z5,2)", "0"},
                                   {"INDEX(A1:C3,1E+300,1)", "#REF!"},
                                   {"INDIRECT(\"B2\")", "\"b2\""},
                                   {"INDIRECT(\"b\"&2)", "\"b2\""},
                                   {"SUM(INDIRECT(\"Sheet2!A1:B3\"))", "10"},
                                   {"SUM(INDIRECT(\"sheet2!1:1\"))", "3"},
                                   {"INDIRECT(\"B2\",FALSE)", "#REF!"},
                                   {"INDIRECT(\"B2\",)", "#REF!"},
                                   {"INDIRECT(\"B2\",TRUE)", "\"b2\""},
                                   {"INDIRECT(\"1+1\")", "#REF!"},
                                   {"INDIRECT(\"Nosheet!A1\")", "#REF!"},
                                   {"INDIRECT(\"\")", "#REF!"},
                                   {"INDIRECT(1/0)", "#DIV/0!"},
                                   {"INDIRECT(\"somename\")", "<none>"},
                                   {"INDIRECT({\"A1\"})", "<none>"},
                               });
}

}  // namespace

namespace {

// The same table looked up many times in one run: from a sheet that is not
// written meanwhile (the lookups may then keep an index of the table) and from
// the table's own sheet, written between lookups. Both must agree with the
// cell-by-cell comparison: numbers equal at 15 digits, texts without case, the
// first of equal keys, errors never equal.
TEST(Lookup, RepeatedExactLookupsOfOneTable) {
  // In T, A1 and A5 both hold 10, so the first-of-equal-keys rule gives 1. A6 equals 1 at 15
  // digits, so looking up 1 gives 6. A7 is an error and never matches. A8 computes B1+1 = 6, so
  // looking up 6 gives 8. FALSE does not match the 0 in A4.
  SheetSpec table{"T", {{"A1", "10"}, {"A2", "'Apple"}, {"A3", "TRUE"}, {"A4", "0"}, {"A5", "10"},
                        {"A6", "1.0000000000000002"}, {"A7", "#N/A"}, {"A8", "=B1+1"}, {"B1", "5"}}};
  SheetSpec looks{"L", {}};
  const std::pair<std::string, std::string> cases[] = {
      {"10", "1"},   {"\"APPLE\"", "2"}, {"TRUE", "3"},  {"0", "4"},    {"1", "6"},
      {"6", "8"},    {"\"missing\"", "#N/A"}, {"FALSE", "#N/A"}, {"7", "#N/A"}, {"1.00000000000001", "#N/A"},
  };
  std::vector<std::pair<std::string, std::string>> expected;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      // Rows run 1..30, for example round 1 and i=2 give row 13, so each of the ten cases is
      // placed three times in both sheets.
      const std::uint32_t row = static_cast<std::uint32_t>(round * std::size(cases) + i + 1);
      const std::string f = fmt::format("=MATCH({},T!$A$1:$A$8,0)", cases[i].first);
      looks.cells.emplace_back(fmt::format("A{}", row), f);
      // The same formula placed in T's own column D interleaves lookups with the writes to column
      // E made just below it.
      table.cells.emplace_back(fmt::format("D{}", row), f);
      // Writes to T between the lookups made from T itself.
      table.cells.emplace_back(fmt::format("E{}", row), fmt::format("=B1+{}", row));
      // Keys take the form sheet!address, to match the result map; at() throws if recalc produced
      // no value for a cell.
      expected.emplace_back(fmt::format("L!A{}", row), cases[i].second);
      expected.emplace_back(fmt::format("T!D{}", row), cases[i].second);
    }
  }
  const auto results = recalc(workbook({table, looks}));
  for (const auto& [cell, want] : expected) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(results.at(cell), want);
  }
}

}  // namespace
