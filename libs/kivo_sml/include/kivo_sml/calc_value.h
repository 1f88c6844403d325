// The scalar value of the formula engine, shared by the engine, the functions and
// the cell display.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "kivo_sml/cell.h"
#include "kivo_sml/strings.h"

namespace kivo_sml::calc {

/// A computed value. An error is carried as its display text ("#N/A" …).
struct CalcValue {
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };
  struct Number {
    double value = 0.0;
    friend bool operator==(const Number&, const Number&) = default;
  };
  /// A text; a cell's shared string shares the pool's bytes instead of copying them.
  struct Text {
    SharedText text;
    friend bool operator==(const Text&, const Text&) = default;
  };
  struct Bool {
    bool value = false;
    friend bool operator==(const Bool&, const Bool&) = default;
  };
  struct Error {
    std::string text;
    friend bool operator==(const Error&, const Error&) = default;
  };

  /// Tag order is fixed: 0 Empty, 1 Number, 2 Text, 3 Bool, 4 Error.
  enum class Kind : std::uint8_t { Empty, Number, Text, Bool, Error };

  std::variant<Empty, Number, Text, Bool, Error> v;

  CalcValue() = default;
  template <typename T>
    requires std::is_constructible_v<decltype(v), T&&>
  CalcValue(T&& alt) : v(std::forward<T>(alt)) {}

  static CalcValue number(double x) { return CalcValue(Number{x}); }
  static CalcValue text(std::string t) { return CalcValue(Text{SharedText(std::move(t))}); }
  static CalcValue text(SharedText t) { return CalcValue(Text{std::move(t)}); }
  static CalcValue boolean(bool b) { return CalcValue(Bool{b}); }
  static CalcValue error(std::string e) { return CalcValue(Error{std::move(e)}); }

  /// A stored cell value: a shared-string index past the pool gives the error
  /// "#KIVO_POOL_MISS(i)". A shared string's text is shared with the pool, not copied.
  static CalcValue from_cell_value(const cell::CellValue& value, const StringPool& pool);

  Kind kind() const { return static_cast<Kind>(v.index()); }
  bool is_empty() const { return v.index() == 0; }
  bool is_error() const { return v.index() == 4; }
  template <typename T>
  const T* get() const { return std::get_if<T>(&v); }

  friend bool operator==(const CalcValue&, const CalcValue&) = default;
};

}  // namespace kivo_sml::calc

namespace kivo_sml {
using calc::CalcValue;
}
