// An owning pointer with value semantics, for the recursive records of a drawing.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace kivo_dml::model {

/// Holds one T on the heap; copying copies the T. Never empty unless moved from.
/// T may be incomplete where a Box<T> member is declared (recursive records).
template <typename T>
class Box {
public:
  Box() : m_ptr(std::make_unique<T>()) {}
  /// A box holding `value`. A factory rather than a constructor, so that the
  /// constructibility checks of std::variant do not need T to be complete.
  static Box make(T value) {
    Box b(nullptr);
    b.m_ptr = std::make_unique<T>(std::move(value));
    return b;
  }
  Box(const Box& o) : m_ptr(o.m_ptr ? std::make_unique<T>(*o.m_ptr) : nullptr) {}
  Box& operator=(const Box& o) {
    if (this != &o) m_ptr = o.m_ptr ? std::make_unique<T>(*o.m_ptr) : nullptr;
    return *this;
  }
  Box(Box&&) noexcept = default;
  Box& operator=(Box&&) noexcept = default;

  T& operator*() { return *m_ptr; }
  const T& operator*() const { return *m_ptr; }
  T* operator->() { return m_ptr.get(); }
  const T* operator->() const { return m_ptr.get(); }
  T* get() { return m_ptr.get(); }
  const T* get() const { return m_ptr.get(); }

  friend bool operator==(const Box& a, const Box& b) {
    if (!a.m_ptr || !b.m_ptr) return a.m_ptr == b.m_ptr;
    return *a.m_ptr == *b.m_ptr;
  }

private:
  explicit Box(std::nullptr_t) {}
  std::unique_ptr<T> m_ptr;
};

/// Box<T>::make with T deduced.
template <typename T>
Box<T> make_box(T value) {
  return Box<T>::make(std::move(value));
}

}  // namespace kivo_dml::model
