// Formula lexer, parser, expression tree and reference offset.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "kivo_sml/calc/lexer.h"
#include "kivo_sml/calc/parser.h"

namespace {

using namespace kivo_sml::calc::kivo;
using lexer::Tok;
using lexer::TokKind;

// Tokens are joined with single spaces through debug_text, so empty input yields an empty string.
// A lexer failure is shown as its message and position instead.
std::string show_tokens(std::string_view text) {
  auto toks = lexer::tokenize(text);
  if (!toks) return fmt::format("error {} at {}", toks.error().message, toks.error().position);
  std::string out;
  for (const auto& t : *toks) {
    if (!out.empty()) out += " ";
    out += lexer::debug_text(t);
  }
  return out;
}

TEST(Lexer, Table) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // Numbers keep 15 significant digits, as the first two numeric cases show. "1.2.3" splits into
  // 1.2 and .3, and "1e" is a number followed by the identifier e. Anything naming another
  // workbook or a range of sheets becomes Sheet(Unresolvable). A no-break space lexes as Space.
  // Error codes are accepted in any case and printed in capitals. "#N/A1" ends the error at #N/A,
  // leaving the number 1.
  const Case cases[] = {
      {"", ""},
      {"A1  +  B1", R"(Ident("A1") Space Plus Space Ident("B1"))"},
      {R"("a""b")", R"(Str("a\"b"))"},
      {"'it''s'!A1", R"(Sheet(Named("it's")) Ident("A1"))"},
      {"'[1]Data'!A1", R"(Sheet(Unresolvable) Ident("A1"))"},
      {"[1]Data!A1", R"(Sheet(Unresolvable) Ident("A1"))"},
      {"Sheet1:Sheet3!A1", R"(Sheet(Unresolvable) Ident("A1"))"},
      {"A1:B2", R"(Ident("A1") Colon Ident("B2"))"},
      {"Sheet1!A1", R"(Sheet(Named("Sheet1")) Ident("A1"))"},
      {"Sheet1!A1:Sheet1!B2", R"(Sheet(Named("Sheet1")) Ident("A1") Colon Sheet(Named("Sheet1")) Ident("B2"))"},
      {"1234567890123456789", "Num(1.23456789012345e18)"},
      {"0.12345678901234567", "Num(0.123456789012345)"},
      {".5", "Num(0.5)"},
      {"1.2.3", "Num(1.2) Num(0.3)"},
      {"1e", R"(Num(1.0) Ident("e"))"},
      {"1E+3", "Num(1000.0)"},
      {"1e400", "Num(inf)"},
      {"#div/0!", R"(Err("#DIV/0!"))"},
      {"#N/A1", R"(Err("#N/A") Num(1.0))"},
      {"<>", "Ne"},
      {"< >", "Lt Space Gt"},
      {"<=>=", "Le Ge"},
      {"{1,2;3}", "LBrace Num(1.0) Comma Num(2.0) Semi Num(3.0) RBrace"},
      {"_xlfn.SUM(", R"(Ident("_xlfn.SUM") LParen)"},
      {"Tên1", R"(Ident("Tên1"))"},
      {"a\u00A0b", R"(Ident("a") Space Ident("b"))"},
      {"5%^&", "Num(5.0) Percent Caret Amp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(show_tokens(c.text), c.tokens);
  }
}

TEST(Lexer, Errors) {
  struct Case {
    const char* text;
    const char* message;
    std::uint32_t position;
  };
  // Positions count from zero in characters. In 1&"abc the unclosed string starts at 2. In "é"+@
  // the é counts once, putting @ at 4 rather than at its byte offset 5.
  const Case cases[] = {
      {R"(1&"abc)", "chuỗi không có dấu nháy đóng", 2},
      {"'Sheet1!A1", "tên sheet không có nháy đơn đóng", 0},
      {"'Sheet1'A1", "tên sheet trong nháy đơn phải theo sau bằng `!`", 8},
      {"[1]A1", "tham chiếu workbook ngoài không có `!`", 0},
      {"#FOO", "mã lỗi không có trong bảng", 0},
      {"1+?", "ký tự lạ '?'", 2},
      {"ê+.", "ký tự lạ '.'", 2},
      {"\"é\"+@", "ký tự lạ '@'", 4},  // positions count characters, not bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto toks = lexer::tokenize(c.text);
    ASSERT_FALSE(toks.has_value());
    EXPECT_EQ(toks.error().message, c.message);
    EXPECT_EQ(toks.error().position, c.position);
  }
}

// A successful parse is shown through ast::dump; a failure is shown as "error: " followed by the
// error's display text.
std::string show_parse(std::string_view text) {
  auto e = parser::parse(text);
  if (!e) return "error: " + e.error().display_text();
  return ast::dump(*e);
}

TEST(Parser, Table) {
  struct Case {
    const char* text;
    const char* tree;
  };
  // Unary minus binds tighter than ^ (-2^2 is Pow(Neg(2), 2)), ^ groups from the left, and % binds
  // tighter than minus. A space between operands is intersection, so "SUM (1)" is not a call.
  // Addresses outside XFD1048576, such as XFE1, A0 and A1048577, become names. 0:3 and 1.5:3 are
  // not row ranges, so they stay generic Range nodes. A leading "=" is dropped.
  const Case cases[] = {
      {"=1+2*3", "Add(1, Mul(2, 3))"},
      {"2^3^2", "Pow(Pow(2, 3), 2)"},
      {"-2^2", "Pow(Neg(2), 2)"},
      {"-50%", "Neg(Percent(50))"},
      {"1=1&2", "Eq(1, Concat(1, 2))"},
      {"A1:B2 C1:D4", "Intersect(A1:B2, C1:D4)"},
      {"A1 + B1", "Add(A1, B1)"},
      {"(A1,B1:B2)", "Union(A1, B1:B2)"},
      {"SUM((A1,B1))", "SUM(Union(A1, B1))"},
      {"SUM(A1,B1)", "SUM(A1, B1)"},
      {"1:3", "1:3"},
      {"A:C", "A:C"},
      {"$A:$C", "$A:$C"},
      {"0:3", "Range(0, 3)"},
      {"1.5:3", "Range(1.5, 3)"},
      {"Sheet1!A1:B2", "Sheet1!A1:B2"},
      {"Sheet1!A1:Sheet1!B2", "Range(Sheet1!A1, Sheet1!B2)"},
      {"'My Sheet'!$B$2", "My Sheet!$B$2"},
      {"B2:A1", "B2:A1"},
      {"XFD1048576", "XFD1048576"},
      {"XFE1", "Name(XFE1)"},
      {"A0", "Name(A0)"},
      {"A1048577", "Name(A1048577)"},
      {"true", "TRUE"},
      {"False", "FALSE"},
      {"SUM", "Name(SUM)"},
      {"sum(1)", "SUM(1)"},
      {"SUM (1)", "Intersect(Name(SUM), 1)"},
      {"{1,2;3}", "{1, 2; 3}"},
      {"{ }", "{}"},
      {"f(1,)", "F(1, Missing)"},
      {"f(,)", "F(Missing, Missing)"},
      {"f()", "F()"},
      {"1 ", "1"},
      {"1 2", "Intersect(1, 2)"},
      {"\"a\"&#N/A", "Concat(\"a\", #N/A)"},
      {"A1 %", "Percent(A1)"},
      {"=+A1", "Plus(A1)"},
      {"A1:B", "Range(A1, Name(B))"},
      {"[1]Data!A1", "[?]!A1"},
      {"1)", "error: còn thừa token từ vị trí 1 (Some(RParen))"},
      {"", "error: hết token"},
      {"=", "error: hết token"},
      {"1+", "error: hết token"},
      {")", "error: không mở đầu được: RParen"},
      {"(1", "error: thiếu `)` đóng ngoặc (thấy None)"},
      {"(1;2)", "error: thiếu `)` đóng ngoặc (thấy Some(Semi))"},
      {"SUM(1;2)", "error: thiếu `)` đóng lời gọi hàm (thấy Some(Semi))"},
      {"{1,2", "error: thiếu `}` đóng hằng mảng (thấy None)"},
      {"1+?", "error: ký tự lạ '?'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(show_parse(c.text), c.tree);
  }
}

TEST(Parser, LengthAndDepthLimits) {
  // 8,192 characters is the largest accepted length. Adding one more space gives TooLong, with
  // position 8193 reported.
  const std::string at_limit = "1" + std::string(8191, ' ');
  EXPECT_TRUE(parser::parse(at_limit).has_value());
  EXPECT_TRUE(parser::parse("=" + at_limit).has_value());  // the "=" does not count
  auto too_long = parser::parse(at_limit + " ");
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error().code, parser::ParseErrc::TooLong);
  EXPECT_EQ(too_long.error().position, 8193u);
  // Characters, not bytes: 8,192 two-byte letters are accepted.
  std::string wide;
  for (int i = 0; i < 8192; ++i) wide += "é";
  EXPECT_TRUE(parser::parse(wide).has_value());

  // nested(n) wraps 1 in n pairs of parentheses: 127 levels parse, 128 are TooDeep.
  auto nested = [](int levels) { return std::string(levels, '(') + "1" + std::string(levels, ')'); };
  EXPECT_TRUE(parser::parse(nested(127)).has_value());
  auto deep = parser::parse(nested(128));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().code, parser::ParseErrc::TooDeep);
  // Far beyond the limit the parser still stops cleanly.
  EXPECT_EQ(parser::parse(nested(4000)).error().code, parser::ParseErrc::TooDeep);
  // Prefix minus nests like parentheses, so 8,000 of them are TooDeep, while 8,000 postfix % parse
  // in the next test.
  EXPECT_EQ(parser::parse(std::string(8000, '-') + "1").error().code, parser::ParseErrc::TooDeep);
}

TEST(Parser, LongFlatChainsAreNotDeep) {
  // Operator chains and postfix runs are built in a loop, not by nesting, so they
  // stay within the depth limit however long they are.
  std::string sum = "1";
  while (sum.size() < 8180) sum += "+1";
  EXPECT_TRUE(parser::parse(sum).has_value());
  EXPECT_TRUE(parser::parse("1" + std::string(8000, '%')).has_value());
  std::string unions = "(A1";
  while (unions.size() < 8180) unions += ",A1";
  EXPECT_TRUE(parser::parse(unions + ")").has_value());

  // Copying, shifting and dropping such a tree keeps its own stack too.
  auto deep = parser::parse("A1" + std::string(8000, '%'));
  ASSERT_TRUE(deep.has_value());
  const ast::Expr copy = *deep;
  const ast::Expr moved = ast::offset(copy, 1, 0);
  const ast::Expr* e = &moved;
  int depth = 0;
  while (const auto* p = e->get<ast::Percent>()) {
    e = &*p->operand;
    ++depth;
  }
  EXPECT_EQ(depth, 8000);
  EXPECT_EQ(ast::dump(*e), "A2");
}

// Relative coordinates move by dr and dc, while $-fixed parts stay. A whole column moves only
// across columns, so A:A with dc=1 becomes B:B and ignores dr. Moving past the first row, column
// XFD or row 1048576 yields #REF!.
TEST(Offset, ShiftsRelativeCoordinates) {
  struct Case {
    const char* text;
    std::int64_t dr, dc;
    const char* shifted;
  };
  const Case cases[] = {
      {"A1", -1, 0, "#REF!"},
      {"$A$1", 100, 100, "$A$1"},
      {"A:A", 5, 1, "B:B"},
      {"1:1", 2, 3, "3:3"},
      {"$A$2*A1", 1, 0, "Mul($A$2, A2)"},
      {"SUM(A1:B2,{1,C3})", 1, 1, "SUM(B2:C3, {1, D4})"},
      {"XFD1", 0, 1, "#REF!"},
      {"A1048576", 1, 0, "#REF!"},
      {"Sheet2!B2", -1, -1, "Sheet2!A1"},
      {"-A1%", 1, 0, "Neg(Percent(A2))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto e = parser::parse(c.text);
    ASSERT_TRUE(e.has_value());
    const auto before = ast::dump(*e);
    EXPECT_EQ(ast::dump(ast::offset(*e, c.dr, c.dc)), c.shifted);
    EXPECT_EQ(ast::dump(*e), before);  // the input is not changed
  }
}

}  // namespace
