/*
 * Turns formula text into an expression tree. parse strips one leading '=', caps the length in
 * code points, tokenizes, and hands the tokens to a Parser that works by binding powers. expr
 * reads one operand through primary, then loops over postfix percent, space-as-intersection and
 * infix operators, recursing with a higher minimum power for each right operand. primary handles
 * literals, references, calls, groups, array constants and unary signs. Both expr and primary bump
 * one shared depth counter that caps nesting. refs::classify sorts identifiers into booleans, A1
 * cells and bare columns, which primary and range_peephole use to build references.
 */
#include "kivo_sml/calc/parser.h"

#include <cmath>

#include <fmt/format.h>

#include "calc/ascii.h"
#include "kivo_base/panic.h"
#include "kivo_sml/addr.h"

namespace kivo_sml::calc::kivo::parser {

using ast::BinOp;
using ast::Expr;
using lexer::Tok;
using lexer::TokKind;

// Lex and Syntax errors already carry their own message. TooDeep and TooLong are built from the
// limit constants, and TooLong also shows the code-point count that parse stores in position.
std::string ParseError::display_text() const {
  switch (code) {
    case ParseErrc::Lex:
    case ParseErrc::Syntax: return message;
    case ParseErrc::TooDeep: return fmt::format("công thức lồng sâu quá {} mức", max_parse_depth);
    case ParseErrc::TooLong:
      return fmt::format("công thức dài quá {} ký tự: {}", max_formula_chars, position);
  }
  ::kivo::panic("ParseErrc ngoài bảng");
}

namespace {

// Names of the expected closer, passed to missing() by the group, call and array-constant parsers.
constexpr std::string_view kGroupClose = "`)` đóng ngoặc";
constexpr std::string_view kCallClose = "`)` đóng lời gọi hàm";
constexpr std::string_view kArrayClose = "`}` đóng hằng mảng";

// The right operand is parsed with left_power + 1, so a chain of equal powers groups to the left:
// 1-2-3 gives (1-2)-3, and 2^3^2 gives (2^3)^2.
struct InfixOp {
  BinOp op;
  int left_power;
};

// From loosest to tightest binding: comparisons 2, & 4, + and - 6, * and / 8, ^ 10, : 16. Any
// other token gives nullopt, which ends expr's operator loop.
std::optional<InfixOp> infix_of(TokKind kind) {
  switch (kind) {
    case TokKind::Eq: return InfixOp{BinOp::Eq, 2};
    case TokKind::Ne: return InfixOp{BinOp::Ne, 2};
    case TokKind::Lt: return InfixOp{BinOp::Lt, 2};
    case TokKind::Gt: return InfixOp{BinOp::Gt, 2};
    case TokKind::Le: return InfixOp{BinOp::Le, 2};
    case TokKind::Ge: return InfixOp{BinOp::Ge, 2};
    case TokKind::Amp: return InfixOp{BinOp::Concat, 4};
    case TokKind::Plus: return InfixOp{BinOp::Add, 6};
    case TokKind::Minus: return InfixOp{BinOp::Sub, 6};
    case TokKind::Star: return InfixOp{BinOp::Mul, 8};
    case TokKind::Slash: return InfixOp{BinOp::Div, 8};
    case TokKind::Caret: return InfixOp{BinOp::Pow, 10};
    case TokKind::Colon: return InfixOp{BinOp::Range, 16};
    default: return std::nullopt;
  }
}

// A unary operand is parsed at 12, above ^ (10), so -2^2 becomes (-2)^2. Percent (13) binds while
// min_power < 13, so it still attaches inside unary and binary operands. It does not attach inside
// intersection operands (min 15) or range operands (min 17).
constexpr int kUnaryPower = 12;
constexpr int kPercentPower = 13;
constexpr int kIntersectPower = 14;

// Decides whether a space is an intersection operator. Plus and Minus are absent, so in "A1 -B1"
// the space is skipped and the minus is read as subtraction.
bool starts_operand(TokKind kind) {
  switch (kind) {
    case TokKind::Num:
    case TokKind::Str:
    case TokKind::Err:
    case TokKind::Ident:
    case TokKind::Sheet:
    case TokKind::LParen:
    case TokKind::LBrace: return true;
    default: return false;
  }
}

// Counts UTF-8 code points by skipping continuation bytes (top bits 10). For example, the two
// bytes of "é" (0xC3 0xA9) count as 1.
std::size_t count_chars(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A single cell is a range whose start and end corners are the same.
ast::Ref cell_ref(SheetRef sheet, ast::Coord row, ast::Coord col) {
  return ast::Ref{std::move(sheet), row, col, row, col};
}

// Holds the token list and a cursor that only moves forward. Each parse method consumes the tokens
// of its construct and leaves m_pos on the first token after it.
class Parser {
public:
  explicit Parser(std::vector<Tok> tokens) : m_tokens(std::move(tokens)) {}

  std::expected<Expr, ParseError> run();

private:
  using Result = std::expected<Expr, ParseError>;

  // Counts one nesting unit for as long as it lives.
  class DepthGuard {
  public:
    // The check runs after the increment, and both expr and primary take a unit. So "(1)" already
    // reaches depth 4: outer expr, primary, inner expr, inner primary.
    explicit DepthGuard(std::uint32_t& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    bool too_deep() const { return m_depth > max_parse_depth; }

  private:
    std::uint32_t& m_depth;
  };

  // Past the end this gives null instead of indexing out of range. Callers treat null as end of
  // input.
  const Tok* peek(std::size_t ahead = 0) const {
    return m_pos + ahead < m_tokens.size() ? &m_tokens[m_pos + ahead] : nullptr;
  }
  bool next_is(TokKind kind, std::size_t ahead = 0) const {
    const Tok* t = peek(ahead);
    return t && t->kind == kind;
  }
  void skip_spaces() {
    while (next_is(TokKind::Space)) ++m_pos;
  }

  // Syntax errors record position 0; only lexer and length errors fill position.
  static std::unexpected<ParseError> syntax(std::string message) {
    return std::unexpected(ParseError{ParseErrc::Syntax, std::move(message), 0});
  }
  static std::unexpected<ParseError> too_deep() {
    return std::unexpected(ParseError{ParseErrc::TooDeep, {}, 0});
  }
  // The message shows the debug text of the token found instead, or None when input has ended.
  std::unexpected<ParseError> missing(std::string_view what) const {
    const Tok* t = peek();
    const std::string found = t ? fmt::format("Some({})", lexer::debug_text(*t)) : "None";
    return syntax(fmt::format("thiếu {} (thấy {})", what, found));
  }

  Result expr(int min_power);
  Result primary();
  std::expected<std::vector<Expr>, ParseError> parse_args();
  Result array_constant();
  std::optional<Expr> range_peephole(const Tok& first, const SheetRef& sheet);

  std::vector<Tok> m_tokens;
  std::size_t m_pos = 0;
  std::uint32_t m_depth = 0;
};

// After the top-level expression only spaces may remain. Anything else is reported with its index
// in the token list, not a character offset.
std::expected<Expr, ParseError> Parser::run() {
  auto e = expr(0);
  if (!e) return e;
  skip_spaces();
  if (const Tok* t = peek())
    return syntax(fmt::format("còn thừa token từ vị trí {} (Some({}))", m_pos, lexer::debug_text(*t)));
  return e;
}

Parser::Result Parser::expr(int min_power) {
  DepthGuard guard(m_depth);
  if (guard.too_deep()) return too_deep();
  auto left = primary();
  if (!left) return left;
  while (true) {
    // Postfix percent repeats, so 50%% becomes Percent(Percent(50)).
    if (min_power < kPercentPower && next_is(TokKind::Percent)) {
      ++m_pos;
      left = Expr{ast::Percent{std::move(*left)}};
      continue;
    }
    const Tok* t = peek();
    if (!t) break;
    // A space not followed by something that can start an operand (end of input, an operator, a
    // closer) is just skipped. For example, "A1 + B1" is read as A1+B1.
    if (t->kind == TokKind::Space) {
      const Tok* after = peek(1);
      if (!after || !starts_operand(after->kind)) {
        ++m_pos;
        continue;
      }
      // A space before an operand is intersection at power 14. Inside an intersection's right
      // operand (min 15) the loop stops and leaves the space to the outer level, so "A B C" groups
      // as (A∩B)∩C. "1+A B" gives 1+(A∩B).
      if (min_power > kPercentPower) break;
      ++m_pos;
      auto right = expr(kIntersectPower + 1);
      if (!right) return right;
      left = Expr{ast::Infix{BinOp::Intersect, std::move(*left), std::move(*right)}};
      continue;
    }
    const auto op = infix_of(t->kind);
    // The loop stops at a non-operator, or at an operator that binds no tighter than the caller's
    // minimum. The caller then picks it up.
    if (!op || min_power >= op->left_power) break;
    ++m_pos;
    auto right = expr(op->left_power + 1);
    if (!right) return right;
    left = Expr{ast::Infix{op->op, std::move(*left), std::move(*right)}};
  }
  return left;
}

// Called with m_pos just past the first token. It turns adjacent 1:5, A:C and A1:B2 into one Ref
// before ordinary infix parsing. On no match it consumes nothing, and the colon is later parsed as
// the Range operator.
std::optional<Expr> Parser::range_peephole(const Tok& first, const SheetRef& sheet) {
  if (!next_is(TokKind::Colon) || !peek(1)) return std::nullopt;
  const Tok& second = *peek(1);
  if (first.kind == TokKind::Num && second.kind == TokKind::Num) {
    auto row_of = [](double x) -> std::optional<std::uint32_t> {
      // Only whole numbers from 1 to max_rows become rows, zero-based and relative: 5 maps to row
      // 4. 0 and 2.5 fail, and NaN fails both comparisons.
      if (!(x >= 1 && x <= addr::max_rows) || std::floor(x) != x) return std::nullopt;
      return static_cast<std::uint32_t>(x) - 1;
    };
    const auto r1 = row_of(first.num);
    const auto r2 = row_of(second.num);
    if (!r1 || !r2) return std::nullopt;
    // Consumes the colon and the second token.
    m_pos += 2;
    return Expr{ast::Ref{sheet, ast::Coord{*r1, false}, std::nullopt, ast::Coord{*r2, false}, std::nullopt}};
  }
  if (first.kind == TokKind::Ident && second.kind == TokKind::Ident) {
    const auto a = refs::classify(first.text);
    const auto b = refs::classify(second.text);
    using Kind = refs::Classified::Kind;
    // Cell:cell and column:column each form a range; a mixed pair such as A1:C falls through to
    // nullopt.
    if (a.kind == Kind::Cell && b.kind == Kind::Cell) {
      m_pos += 2;
      return Expr{ast::Ref{sheet, a.row, a.col, b.row, b.col}};
    }
    if (a.kind == Kind::Column && b.kind == Kind::Column) {
      m_pos += 2;
      return Expr{ast::Ref{sheet, std::nullopt, a.col, std::nullopt, b.col}};
    }
  }
  return std::nullopt;
}

// Skips spaces, takes an optional sheet-prefix token, then dispatches on the next token's kind.
Parser::Result Parser::primary() {
  DepthGuard guard(m_depth);
  if (guard.too_deep()) return too_deep();
  skip_spaces();
  if (!peek()) return syntax("hết token");
  SheetRef sheet;
  // The prefix is attached only to references built in this method and in range_peephole.
  if (next_is(TokKind::Sheet)) sheet = m_tokens[m_pos++].sheet;
  const Tok* t = peek();
  if (!t) return syntax("hết token");
  switch (t->kind) {
    case TokKind::Num: {
      const Tok& first = m_tokens[m_pos++];
      if (auto range = range_peephole(first, sheet)) return std::move(*range);
      return Expr{ast::Number{first.num}};
    }
    case TokKind::Str: return Expr{ast::Text{m_tokens[m_pos++].text}};
    case TokKind::Err: return Expr{ast::Error{m_tokens[m_pos++].text}};
    case TokKind::Ident: {
      // An identifier directly followed by '(' is a call. The name is uppercased, and both tokens
      // are consumed before parse_args.
      if (next_is(TokKind::LParen, 1)) {
        std::string name = ascii::upper(t->text);
        m_pos += 2;
        auto args = parse_args();
        if (!args) return std::unexpected(args.error());
        return Expr{ast::Call{std::move(name), std::move(*args)}};
      }
      const Tok& first = m_tokens[m_pos++];
      if (auto range = range_peephole(first, sheet)) return std::move(*range);
      // When no range forms, cells become single-cell refs and TRUE/FALSE become booleans. Bare
      // column letters and any other identifier become a Name with the original text.
      const auto c = refs::classify(first.text);
      switch (c.kind) {
        case refs::Classified::Kind::Cell: return Expr{cell_ref(std::move(sheet), *c.row, *c.col)};
        case refs::Classified::Kind::Bool: return Expr{ast::Bool{c.boolean}};
        case refs::Classified::Kind::Column:
        case refs::Classified::Kind::Name: return Expr{ast::Name{first.text}};
      }
      ::kivo::panic("Classified::Kind ngoài bảng");
    }
    // Commas inside parentheses build unions from left to right: (A1,B1,C1) becomes
    // Union(Union(A1,B1),C1).
    case TokKind::LParen: {
      ++m_pos;
      auto inner = expr(0);
      if (!inner) return inner;
      while (true) {
        skip_spaces();
        if (next_is(TokKind::Comma)) {
          ++m_pos;
          auto next = expr(0);
          if (!next) return next;
          inner = Expr{ast::Infix{BinOp::Union, std::move(*inner), std::move(*next)}};
          continue;
        }
        if (next_is(TokKind::RParen)) {
          ++m_pos;
          return inner;
        }
        return missing(kGroupClose);
      }
    }
    case TokKind::LBrace: return array_constant();
    // The sign applies to an operand parsed at kUnaryPower, which takes in percent but stops
    // before ^ and the looser operators.
    case TokKind::Plus:
    case TokKind::Minus: {
      const auto op = t->kind == TokKind::Minus ? ast::UnaryOp::Neg : ast::UnaryOp::Plus;
      ++m_pos;
      auto operand = expr(kUnaryPower);
      if (!operand) return operand;
      return Expr{ast::Unary{op, std::move(*operand)}};
    }
    default: return syntax(fmt::format("không mở đầu được: {}", lexer::debug_text(*t)));
  }
}

// Runs with the function name and '(' already consumed. Empty slots become Missing: F() gives no
// arguments, while F(,1,) gives [Missing, 1, Missing]. Commas are consumed here, since expr has no
// comma operator.
std::expected<std::vector<Expr>, ParseError> Parser::parse_args() {
  std::vector<Expr> args;
  skip_spaces();
  if (next_is(TokKind::RParen)) {
    ++m_pos;
    return args;
  }
  while (true) {
    skip_spaces();
    if (next_is(TokKind::Comma) || next_is(TokKind::RParen)) {
      args.push_back(Expr{ast::Missing{}});
    } else {
      auto arg = expr(0);
      if (!arg) return std::unexpected(arg.error());
      args.push_back(std::move(*arg));
    }
    skip_spaces();
    if (next_is(TokKind::Comma)) {
      ++m_pos;
      continue;
    }
    if (next_is(TokKind::RParen)) {
      ++m_pos;
      return args;
    }
    return missing(kCallClose);
  }
}

// Commas separate elements within a row, and semicolons start a new row: {1,2;3,4} gives rows
// [[1,2],[3,4]]. {} gives an array with no rows.
Parser::Result Parser::array_constant() {
  ++m_pos;  // the opening brace
  skip_spaces();
  ast::Array array;
  if (next_is(TokKind::RBrace)) {
    ++m_pos;
    return Expr{std::move(array)};
  }
  array.rows.emplace_back();
  while (true) {
    skip_spaces();
    auto element = expr(0);
    if (!element) return element;
    array.rows.back().push_back(std::move(*element));
    skip_spaces();
    if (next_is(TokKind::Comma)) {
      ++m_pos;
      continue;
    }
    if (next_is(TokKind::Semi)) {
      ++m_pos;
      array.rows.emplace_back();
      continue;
    }
    if (next_is(TokKind::RBrace)) {
      ++m_pos;
      return Expr{std::move(array)};
    }
    return missing(kArrayClose);
  }
}

}  // namespace

std::expected<ast::Expr, ParseError> parse(std::string_view text) {
  // Only one leading '=' is removed. The character cap counts code points after that, before any
  // tokenizing.
  if (text.starts_with('=')) text.remove_prefix(1);
  if (const auto n = count_chars(text); n > max_formula_chars)
    return std::unexpected(ParseError{ParseErrc::TooLong, {}, static_cast<std::uint32_t>(n)});
  auto tokens = lexer::tokenize(text);
  if (!tokens)
    return std::unexpected(ParseError{ParseErrc::Lex, std::move(tokens.error().message), tokens.error().position});
  return Parser(std::move(*tokens)).run();
}

}  // namespace kivo_sml::calc::kivo::parser

namespace kivo_sml::calc::kivo::refs {
namespace {

// ASCII letters only, so non-ASCII identifiers never read as columns.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads "$"? letters(1-3); gives the column and the end of the letters.
std::optional<std::pair<ast::Coord, std::size_t>> read_column(std::string_view s) {
  std::size_t i = 0;
  const bool absolute = i < s.size() && s[i] == '$';
  if (absolute) ++i;
  const std::size_t start = i;
  std::uint32_t value = 0;
  // Reading stops after four letters so a long run cannot overflow value. A fourth letter then
  // fails the 1-3 check.
  while (i < s.size() && is_letter(s[i]) && i - start < 4) {
    const char up = ascii::upper(s[i]);
    // Bijective base 26: "AB" gives 1*26+2 = 28, stored as column 27. "$C" gives absolute column
    // 2.
    value = value * 26 + static_cast<std::uint32_t>(up - 'A') + 1;
    ++i;
  }
  const std::size_t letters = i - start;
  if (letters < 1 || letters > 3) return std::nullopt;
  if (value - 1 >= addr::max_cols) return std::nullopt;
  return std::pair{ast::Coord{value - 1, absolute}, i};
}

}  // namespace

// TRUE and FALSE (any case) are tested first. Then come the column letters: letters alone make a
// Column with no row. Otherwise an optional '$' must be followed by at least one digit and nothing
// but digits. For example, "B$12" becomes row 11, absolute, at column 1.
Classified classify(std::string_view ident) {
  if (ascii::equal_nocase(ident, "TRUE")) return Classified{Classified::Kind::Bool, true, {}, {}};
  if (ascii::equal_nocase(ident, "FALSE")) return Classified{Classified::Kind::Bool, false, {}, {}};
  const auto column = read_column(ident);
  if (!column) return Classified{};
  std::size_t i = column->second;
  if (i == ident.size()) return Classified{Classified::Kind::Column, false, std::nullopt, column->first};
  const bool row_absolute = ident[i] == '$';
  if (row_absolute) ++i;
  if (i == ident.size()) return Classified{};
  std::uint64_t row = 0;
  for (; i < ident.size(); ++i) {
    if (ident[i] < '0' || ident[i] > '9') return Classified{};
    // The row saturates at 2^40 so long digit runs cannot overflow; the range check then rejects
    // them.
    row = std::min<std::uint64_t>(row * 10 + static_cast<std::uint64_t>(ident[i] - '0'), 1ull << 40);
  }
  if (row < 1 || row > addr::max_rows) return Classified{};
  return Classified{Classified::Kind::Cell, false, ast::Coord{static_cast<std::uint32_t>(row - 1), row_absolute},
                    column->first};
}

}  // namespace kivo_sml::calc::kivo::refs
