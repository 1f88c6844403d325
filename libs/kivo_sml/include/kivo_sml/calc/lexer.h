// Formula lexer: the text of one cell formula (without its leading "=") as tokens.
//
// Positions are character indexes (Unicode scalar values counted from 0), never
// byte offsets. White space survives as a token because a space between two
// operands is the intersection operator. Names, cell addresses, TRUE and FALSE
// all come out as `Ident`; the parser classifies them.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kivo_sml::calc::kivo {

/// The sheet a reference names.
struct SheetRef {
  enum class Kind : std::uint8_t {
    Current,       ///< no prefix: the sheet of the formula's own cell
    Named,         ///< `name` holds the sheet name as written, quotes removed
    Unresolvable,  ///< another workbook or a span of sheets; reads nothing
  };
  Kind kind = Kind::Current;
  std::string name;  ///< only for Named

  static SheetRef current() { return {}; }
  static SheetRef named(std::string n) { return {Kind::Named, std::move(n)}; }
  static SheetRef unresolvable() { return {Kind::Unresolvable, {}}; }
  friend bool operator==(const SheetRef&, const SheetRef&) = default;
};

/// Debug form of a sheet reference: Current, Named("x") or Unresolvable.
std::string debug_text(const SheetRef& sheet);

}  // namespace kivo_sml::calc::kivo

namespace kivo_sml::calc::kivo::lexer {

/// Token kinds; the order is the tag order the parser's operator tables use.
enum class TokKind : std::uint8_t {
  Num, Str, Err, Ident, Sheet, LParen, RParen, LBrace, RBrace, Comma, Semi, Plus, Minus,
  Star, Slash, Caret, Amp, Percent, Eq, Ne, Lt, Gt, Le, Ge, Colon, Space,
};

/// One token. Payload fields are used by Num (`num`), Str/Err/Ident (`text`) and
/// Sheet (`sheet`); the others stay at their defaults so that tokens compare by
/// kind and payload.
struct Tok {
  TokKind kind = TokKind::Space;
  double num = 0;
  std::string text;
  SheetRef sheet;

  static Tok of(TokKind k) { return Tok{k, 0, {}, {}}; }
  static Tok number(double x) { return Tok{TokKind::Num, x, {}, {}}; }
  static Tok str(std::string s) { return Tok{TokKind::Str, 0, std::move(s), {}}; }
  static Tok err(std::string s) { return Tok{TokKind::Err, 0, std::move(s), {}}; }
  static Tok ident(std::string s) { return Tok{TokKind::Ident, 0, std::move(s), {}}; }
  static Tok sheet_ref(SheetRef r) { return Tok{TokKind::Sheet, 0, {}, std::move(r)}; }
  friend bool operator==(const Tok&, const Tok&) = default;
};

/// The variant name, with the payload in parentheses for Num, Str, Err, Ident and
/// Sheet: Num(2.0), Str("a\"b"), Sheet(Named("Data")).
std::string debug_text(const Tok& tok);

/// A lexical error: a fixed Vietnamese message (some filled in) and the
/// character position it refers to.
struct LexError {
  std::string message;
  std::uint32_t position = 0;
  friend bool operator==(const LexError&, const LexError&) = default;
};

/// The tokens of a formula text, or the first lexical error.
[[nodiscard]] std::expected<std::vector<Tok>, LexError> tokenize(std::string_view text);

}  // namespace kivo_sml::calc::kivo::lexer
