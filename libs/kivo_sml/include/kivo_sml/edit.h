// Typed input classified into a value, and the undo records of cell edits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kivo_sml/addr.h"
#include "kivo_sml/cell.h"
#include "kivo_sml/text_fmt.h"

namespace kivo_sml::edit {

/// Longest formula text (after "=") that typing turns into a formula.
inline constexpr std::size_t max_typed_formula_chars = 8192;

/// What the user typed into a cell.
struct NewValue {
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };
  struct Number {
    double value = 0.0;
    friend bool operator==(const Number&, const Number&) = default;
  };
  struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
  };
  struct Bool {
    bool value = false;
    friend bool operator==(const Bool&, const Bool&) = default;
  };
  /// Formula text without the leading "=".
  struct Formula {
    std::string text;
    friend bool operator==(const Formula&, const Formula&) = default;
  };

  std::variant<Empty, Number, Text, Bool, Formula> v;

  NewValue() = default;
  template <typename T>
    requires std::is_constructible_v<decltype(v), T&&>
  NewValue(T&& alt) : v(std::forward<T>(alt)) {}

  /// Classifies typed text: empty, 'text, =formula, TRUE/FALSE, a number in the
  /// locale's separators, else text. Never fails.
  static NewValue parse(std::string_view typed, const calc::kivo::text_fmt::NumLocale& locale);

  template <typename T>
  const T* get() const { return std::get_if<T>(&v); }
  friend bool operator==(const NewValue&, const NewValue&) = default;
};

/// A cell as it was before a write; no cell when the address held none.
struct CellUndo {
  std::optional<Cell> previous;
  CellAddr addr;
};

/// One undoable edit of one sheet.
struct EditCommand {
  std::vector<CellUndo> cells;
  std::size_t sheet = 0;
};

}  // namespace kivo_sml::edit

namespace kivo_sml {
using edit::EditCommand;
using edit::NewValue;
}
