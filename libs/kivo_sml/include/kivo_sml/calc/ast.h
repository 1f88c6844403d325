// Expression tree of one formula.
//
// The tree owns its nodes; copying a tree copies every node. Trees are at most
// 256 levels deep (the parser's limit), so recursive walks stay shallow.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kivo_sml/calc/lexer.h"

namespace kivo_sml::calc::kivo::ast {

/// One row or column coordinate of a reference.
struct Coord {
  std::uint32_t index = 0;  ///< 0-based row or column
  bool absolute = false;    ///< written with "$"
  friend bool operator==(const Coord&, const Coord&) = default;
};

enum class UnaryOp : std::uint8_t { Neg, Plus };

enum class BinOp : std::uint8_t {
  Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Gt, Le, Ge,
  Range,      ///< ':' that the parser did not fold into one reference
  Intersect,  ///< a space between two operands
  Union,      ///< a comma inside parentheses
};

struct Expr;

/// Owns one sub-node; copies deeply.
class Box {
public:
  Box();
  Box(Expr e);
  Box(const Box& o);
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o);
  Box& operator=(Box&&) noexcept = default;
  ~Box();

  const Expr& operator*() const { return *m_p; }
  const Expr* operator->() const { return m_p.get(); }
  Expr& operator*() { return *m_p; }

private:
  std::unique_ptr<Expr> m_p;
};

struct Number { double value = 0; };
struct Text { std::string value; };
struct Bool { bool value = false; };
struct Error { std::string text; };  ///< e.g. "#REF!"

/// A cell or range reference. An absent row pair is a whole-column range, an
/// absent column pair a whole-row range; a single cell has equal corners.
/// Corners are kept as written (B2:A1 is not reordered here).
struct Ref {
  SheetRef sheet;
  std::optional<Coord> row1, col1, row2, col2;
};

struct Name { std::string text; };  ///< an identifier that is neither a cell nor a boolean
struct Unary { UnaryOp op = UnaryOp::Neg; Box operand; };
struct Percent { Box operand; };
struct Infix { BinOp op = BinOp::Add; Box left, right; };
struct Call { std::string name; std::vector<Expr> args; };  ///< name upper-cased in ASCII
struct Array { std::vector<std::vector<Expr>> rows; };      ///< rows may differ in length
struct Missing {};                                          ///< an empty argument

struct Expr {
  using Node = std::variant<Number, Text, Bool, Error, Ref, Name, Unary, Percent, Infix, Call, Array, Missing>;
  Node node;

  template <typename T>
  const T* get() const { return std::get_if<T>(&node); }
};

/// The cells a reference covers, corners ordered; an absent row (column) pair
/// spans every row (column) of the grid.
struct RefBounds {
  std::uint32_t row_lo = 0, row_hi = 0, col_lo = 0, col_hi = 0;
  bool one_cell = false;  ///< all four coordinates written and both corners equal
};
RefBounds bounds(const Ref& r);

/// A copy of `e` with every relative coordinate moved by (dr, dc); a reference
/// that leaves the grid becomes the error "#REF!".
Expr offset(const Expr& e, std::int64_t dr, std::int64_t dc);

/// A compact text form for logs and tests: Add(1, Mul(2, 3)), Sheet1!$A$1:B2,
/// SUM(A:A, Missing), {1, 2; 3}.
std::string dump(const Expr& e);

}  // namespace kivo_sml::calc::kivo::ast
