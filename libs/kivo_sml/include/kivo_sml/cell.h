// Stored cells: the value, the optional formula, the element the cell was read
// from and its cell format.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "kivo_xmltree/tree.h"

namespace kivo_sml::cell {

/// The stored value of a cell.
struct CellValue {
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };
  struct Number {
    double value = 0.0;
    friend bool operator==(const Number&, const Number&) = default;
  };
  /// Index into the workbook's StringPool.
  struct SharedString {
    std::uint32_t index = 0;
    friend bool operator==(const SharedString&, const SharedString&) = default;
  };
  struct Bool {
    bool value = false;
    friend bool operator==(const Bool&, const Bool&) = default;
  };
  /// An error value as its text, e.g. "#DIV/0!".
  struct Error {
    std::string text;
    friend bool operator==(const Error&, const Error&) = default;
  };

  enum class Kind : std::uint8_t { Empty, Number, SharedString, Bool, Error };

  std::variant<Empty, Number, SharedString, Bool, Error> v;

  CellValue() = default;
  template <typename T>
    requires std::is_constructible_v<decltype(v), T&&>
  CellValue(T&& alt) : v(std::forward<T>(alt)) {}

  static CellValue number(double x) { return CellValue(Number{x}); }
  static CellValue shared_string(std::uint32_t i) { return CellValue(SharedString{i}); }
  static CellValue boolean(bool b) { return CellValue(Bool{b}); }
  static CellValue error(std::string text) { return CellValue(Error{std::move(text)}); }

  Kind kind() const { return static_cast<Kind>(v.index()); }
  bool is_empty() const { return v.index() == 0; }
  template <typename T>
  const T* get() const { return std::get_if<T>(&v); }

  friend bool operator==(const CellValue&, const CellValue&) = default;
};

/// How a formula is stored, after the `t` attribute of its `f` element.
struct FormulaKind {
  struct Normal {
    friend bool operator==(const Normal&, const Normal&) = default;
  };
  struct Shared {
    std::optional<std::string> ref;  // the `ref` attribute as written
    std::uint32_t si = 0;            // group id
    friend bool operator==(const Shared&, const Shared&) = default;
  };
  struct Array {
    std::optional<std::string> ref;
    friend bool operator==(const Array&, const Array&) = default;
  };
  /// Any other `t` value, kept as written.
  struct Other {
    std::string text;
    friend bool operator==(const Other&, const Other&) = default;
  };

  enum class Kind : std::uint8_t { Normal, Shared, Array, Other };

  std::variant<Normal, Shared, Array, Other> v;

  FormulaKind() = default;
  template <typename T>
    requires std::is_constructible_v<decltype(v), T&&>
  FormulaKind(T&& alt) : v(std::forward<T>(alt)) {}

  Kind kind() const { return static_cast<Kind>(v.index()); }
  template <typename T>
  const T* get() const { return std::get_if<T>(&v); }

  friend bool operator==(const FormulaKind&, const FormulaKind&) = default;
};

struct Formula {
  std::string text;  // without the leading "="
  FormulaKind kind;

  friend bool operator==(const Formula&, const Formula&) = default;
};

/// An optional value kept on the heap: a cell without a formula then costs one
/// pointer instead of a whole Formula. Reads like std::optional.
template <typename T>
class OptBox {
public:
  OptBox() = default;
  OptBox(std::nullopt_t) {}
  OptBox(T value) : m_p(std::make_unique<T>(std::move(value))) {}
  OptBox(std::optional<T> value) {
    if (value) m_p = std::make_unique<T>(std::move(*value));
  }
  OptBox(const OptBox& o) : m_p(o.m_p ? std::make_unique<T>(*o.m_p) : nullptr) {}
  OptBox(OptBox&&) noexcept = default;
  OptBox& operator=(const OptBox& o) {
    if (this != &o) m_p = o.m_p ? std::make_unique<T>(*o.m_p) : nullptr;
    return *this;
  }
  OptBox& operator=(OptBox&&) noexcept = default;
  OptBox& operator=(std::nullopt_t) {
    m_p.reset();
    return *this;
  }

  bool has_value() const { return m_p != nullptr; }
  explicit operator bool() const { return m_p != nullptr; }
  T& operator*() { return *m_p; }
  const T& operator*() const { return *m_p; }
  T* operator->() { return m_p.get(); }
  const T* operator->() const { return m_p.get(); }
  /// Null when empty.
  const T* get() const { return m_p.get(); }
  template <typename... A>
  T& emplace(A&&... args) {
    m_p = std::make_unique<T>(std::forward<A>(args)...);
    return *m_p;
  }
  void reset() { m_p.reset(); }

  friend bool operator==(const OptBox& a, const OptBox& b) {
    if (!a.m_p || !b.m_p) return !a.m_p && !b.m_p;
    return *a.m_p == *b.m_p;
  }
  friend bool operator==(const OptBox& a, std::nullopt_t) { return !a.m_p; }

private:
  std::unique_ptr<T> m_p;
};

/// One entry of a sheet's cell map.
struct Cell {
  OptBox<Formula> formula;                    // present when the cell holds a formula
  CellValue value;                            // stored value; for a formula the cached result
  std::optional<kivo_xmltree::NodeId> source; // the `c` element read; none for a cell written by an edit
  std::uint32_t style = 0;                    // index into StyleTable::cell_xfs

  friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace kivo_sml::cell

namespace kivo_sml {
using cell::Cell;
using cell::CellValue;
using cell::Formula;
using cell::FormulaKind;
}
