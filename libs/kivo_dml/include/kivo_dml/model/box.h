// An owning pointer with value semantics, for the recursive records of a drawing.
#pragma once

#include <memory>
#include <utility>

namespace kivo_dml::model {

/// Holds one T on the heap; copying copies the T. Never empty unless moved from.
template <typename T>
class Box {
public:
  Box() : m_ptr(std::make_unique<T>()) {}
  explicit Box(T value) : m_ptr(std::make_unique<T>(std::move(value))) {}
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
  std::unique_ptr<T> m_ptr;
};

}  // namespace kivo_dml::model
