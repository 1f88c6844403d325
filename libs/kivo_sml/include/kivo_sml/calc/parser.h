// Formula parser: formula text to expression tree (binding-power parser over the
// lexer's tokens).
//
// Limits: a formula of more than 8,192 characters is refused before lexing, and
// nesting deeper than 256 units (each nested operand and each operator level
// counts one, so one pair of parentheses costs two) is refused while parsing.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "kivo_sml/calc/ast.h"

namespace kivo_sml::calc::kivo::parser {

inline constexpr std::size_t max_formula_chars = 8192;
inline constexpr std::uint32_t max_parse_depth = 256;

enum class ParseErrc : std::uint8_t {
  Lex,      ///< the lexer's error: `message` and character `position`
  Syntax,   ///< `message` is one of the fixed syntax texts, filled in
  TooDeep,  ///< nesting deeper than 256
  TooLong,  ///< more than 8,192 characters; `position` holds the count
};

struct ParseError {
  ParseErrc code = ParseErrc::Syntax;
  std::string message;          ///< Lex and Syntax only
  std::uint32_t position = 0;   ///< Lex: character index; TooLong: characters seen

  /// The message for Lex and Syntax; a fixed text for the limits.
  std::string display_text() const;
  friend bool operator==(const ParseError&, const ParseError&) = default;
};

/// The tree of one formula; one leading "=" is dropped first.
[[nodiscard]] std::expected<ast::Expr, ParseError> parse(std::string_view text);

}  // namespace kivo_sml::calc::kivo::parser

namespace kivo_sml::calc::kivo::refs {

/// What an identifier stands for in a formula.
struct Classified {
  enum class Kind : std::uint8_t { Bool, Cell, Column, Name };
  Kind kind = Kind::Name;
  bool boolean = false;                ///< Bool
  std::optional<ast::Coord> row, col;  ///< Cell: both; Column: col only
};

/// TRUE/FALSE in any ASCII case, a cell such as $A$1, column letters such as $C
/// (within XFD), otherwise a name.
Classified classify(std::string_view ident);

}  // namespace kivo_sml::calc::kivo::refs
