// Logical and text family: IF, IFERROR, TYPE, AND, OR, CONCATENATE and TEXT.
#include <gtest/gtest.h>

#include "calc_fixture.h"

namespace {

using namespace calc_test;

// Each case pairs a formula with its expected result as check_cases prints it: text in double
// quotes, errors as their codes, and numbers with a decimal comma, so 1.5 shows as 1,5. IF
// evaluates only the branch it picks, so IF(TRUE,1,1/0) gives 1 and the unpicked division by zero
// never surfaces. The condition alone decides when there is no else branch: IF(FALSE,1) gives
// FALSE.
TEST(LogicText, Table) {
  // A leading apostrophe stores the rest as text. T3 therefore holds the text TRUE, which AND(T3)
  // rejects, while the literal "TRUE" passed straight to AND is accepted. W1 holds 20,000
  // characters. Joining it with itself (40,000) gives #VALUE!, but 20,001 characters compare
  // equal, so any length cap on text results lies between those two lengths. V2 holds an error
  // that OR(V1:V2) passes on.
  const SheetSpec sheet{"Sheet1",
                        {{"A1", "7"}, {"A2", "8"},
                         {"T1", "'x"}, {"T2", "'y"}, {"T3", "'TRUE"},
                         {"U1", "TRUE"}, {"U2", "'z"},
                         {"V1", "1"}, {"V2", "#N/A"},
                         {"W1", "'" + std::string(20000, 'w')}}};
  // A missing argument joins as empty text: IF(TRUE,,2)&"x" gives "x". A range as a condition or
  // as a result gives #VALUE!, and IFERROR(A1:A2,7) catches that error and returns 7. AND and OR
  // skip text and empty arguments reached through references or arrays; AND(T1:T2) has nothing
  // left to test, so it is #VALUE!.
  check_cases({sheet}, {
                           {"IF(TRUE,1)", "1"},
                           {"IF(FALSE,1)", "FALSE"},
                           {"IF(FALSE,1,2)", "2"},
                           {"IF(TRUE,,2)&\"x\"", "\"x\""},
                           {"IF(1/0>0,1,2)", "#DIV/0!"},
                           {"IF(TRUE,1,1/0)", "1"},
                           {"IF(FALSE,1/0,2)", "2"},
                           {"IF(\"TrUe\",1,2)", "1"},
                           {"IF(\"yes\",1,2)", "#VALUE!"},
                           {"IF(A1:A2,1,2)", "#VALUE!"},
                           {"IF(TRUE,A1:A2)", "#VALUE!"},
                           {"IF(TRUE,A1)", "7"},
                           {"IF(Z1,1,2)", "2"},
                           {"IF(1)", "#VALUE!"},
                           {"IFERROR(1/0,5)", "5"},
                           {"IFERROR(1,1/0)", "1"},
                           {"IFERROR(1/0,)&\"x\"", "\"x\""},
                           {"IFERROR(A1:A2,7)", "7"},
                           {"IFERROR(#N/A,\"na\")", "\"na\""},
                           {"IFERROR(1/0,1/0)", "#DIV/0!"},
                           {"IFERROR(1)", "#VALUE!"},
                           {"TYPE(1)", "1"},
                           {"TYPE(\"a\")", "2"},
                           {"TYPE(TRUE)", "4"},
                           {"TYPE(1/0)", "16"},
                           {"TYPE({1,2})", "64"},
                           {"TYPE(A1:B2)", "16"},
                           {"TYPE(Z9)", "1"},
                           {"TYPE()", "#VALUE!"},
                           {"AND()", "#VALUE!"},
                           {"OR()", "#VALUE!"},
                           {"AND(TRUE,)", "FALSE"},
                           {"OR(,TRUE)", "TRUE"},
                           {"AND(T1:T2)", "#VALUE!"},
                           {"AND(U1:U2)", "TRUE"},
                           {"AND(\"TRUE\")", "TRUE"},
                           {"AND(T3)", "#VALUE!"},
                           {"AND(1,2,{TRUE,\"x\"})", "TRUE"},
                           {"AND(1,0)", "FALSE"},
                           {"OR(0,0)", "FALSE"},
                           {"OR(V1:V2)", "#N/A"},
                           {"OR(\"maybe\",1)", "TRUE"},
                           {"CONCATENATE()", "\"\""},
                           {"CONCATENATE(1,TRUE)", "\"1TRUE\""},
                           {"CONCATENATE(1.5,\"a\",Z1)", "\"1,5a\""},
                           {"CONCATENATE(0.1+0.2,\"|\",1E+20)", "\"0,3|1E+20\""},
                           {"CONCATENATE(A1:A2)", "#VALUE!"},
                           {"CONCATENATE(W1,W1)", "#VALUE!"},
                           {"CONCATENATE(W1,\"x\")&\"\"=W1&\"x\"", "TRUE"},
                           {"W1&W1", "#VALUE!"},
                           {"TEXT(Z9,\"0,00\")", "\"0,00\""},
                           {"TEXT(\"12.5\",\"0,0\")", "\"12,5\""},
                           {"TEXT(1234.5,\"#.##0,00\")", "\"1.234,50\""},
                           {"TEXT(45000,\"dd/mm/yyyy\")", "\"15/03/2023\""},
                           {"TEXT(-1,\"dd/mm/yyyy\")", "#VALUE!"},
                           {"TEXT(\"abc\",\"0\")", "\"abc\""},
                           {"TEXT(TRUE,\"0\")", "\"TRUE\""},
                           {"TEXT(0.256,\"0%\")", "\"26%\""},
                           {"TEXT(1.5,1)", "\"12\""},
                           {"TEXT(1)", "#VALUE!"},
                       });
}

// Worked case: 7384/86400 of a day is 7384 seconds. For -7384/86400 with "s ... [m]", s prints the
// seconds within the minute (4) and [m] prints the total minutes (123). A leading minus applies to
// the whole duration. When a second section is given, a negative value uses that section with no
// minus sign: -1.5 days is 36 hours, which prints as "36 back".
TEST(LogicText, TextTimeCodes) {
  // 7384 seconds are 123 minutes and 4 seconds.
  check_cases({SheetSpec{"Sheet1", {}}}, {
                      // AM/PM prints in capitals however it is written; A/P keeps its case.
                      {"TEXT(0.5,\"h am/pm\")", "\"12 PM\""},
                      {"TEXT(0.25,\"h:mm Am/pM\")", "\"6:00 AM\""},
                      {"TEXT(0.75,\"h AM/PM\")", "\"6 PM\""},
                      {"TEXT(0.75,\"h a/p\")", "\"6 p\""},
                      {"TEXT(0.25,\"h A/P\")", "\"6 A\""},
                      // A negative duration: minus sign, then the duration of the absolute value.
                      {"TEXT(-7384/86400,\"s\"\" secs and \"\"[m]\"\" mins\"\"\")", "\"-4 secs and 123 mins\""},
                      {"TEXT(-1.5,\"[h]:mm\")", "\"-36:00\""},
                      {"TEXT(-7384/86400,\"[ss]\")", "\"-7384\""},
                      {"TEXT(-1.5,\"[h]:mm;[h]\"\" back\"\"\")", "\"36 back\""},
                      {"TEXT(0,\"[h]:mm\")", "\"0:00\""},
                      // A negative serial is still no date or time of day.
                      {"TEXT(-0.5,\"h:mm\")", "#VALUE!"},
                      {"TEXT(-0.5,\"h am/pm\")", "#VALUE!"},
                  });
}

}  // namespace
