// An optional value held on the heap.
//
// Model records nest large optional records (a paragraph's properties hold borders,
// a section and run properties); held inline they would make every paragraph and
// run item several kilobytes and every list of items slow to grow. Box<T> has the
// interface and the value semantics of std::optional<T> (copies are deep, equality
// compares contents) but stores the value behind a pointer.
#pragma once

#include <compare>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace kivo_wml::model {

template <typename T>
class Box {
public:
  Box() = default;
  Box(std::nullopt_t) {}  // NOLINT: implicit like std::optional
  Box(T value) : m_ptr(std::make_unique<T>(std::move(value))) {}  // NOLINT
  Box(std::optional<T> value) {                                    // NOLINT
    if (value) m_ptr = std::make_unique<T>(std::move(*value));
  }
  Box(const Box& o) : m_ptr(o.m_ptr ? std::make_unique<T>(*o.m_ptr) : nullptr) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o) {
    if (this != &o) m_ptr = o.m_ptr ? std::make_unique<T>(*o.m_ptr) : nullptr;
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  Box& operator=(std::nullopt_t) {
    m_ptr.reset();
    return *this;
  }
  Box& operator=(T value) {
    m_ptr = std::make_unique<T>(std::move(value));
    return *this;
  }
  Box& operator=(std::optional<T> value) {
    if (value)
      m_ptr = std::make_unique<T>(std::move(*value));
    else
      m_ptr.reset();
    return *this;
  }

  /// From anything a T is made of ("rId9" for a Box<std::string>).
  template <typename U>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Box> &&
             !std::is_same_v<std::remove_cvref_t<U>, T> && !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>)
  Box& operator=(U&& value) {
    m_ptr = std::make_unique<T>(std::forward<U>(value));
    return *this;
  }

  template <typename... Args>
  T& emplace(Args&&... args) {
    m_ptr = std::make_unique<T>(std::forward<Args>(args)...);
    return *m_ptr;
  }
  void reset() { m_ptr.reset(); }

  bool has_value() const { return m_ptr != nullptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  T& operator*() { return *m_ptr; }
  const T& operator*() const { return *m_ptr; }
  T* operator->() { return m_ptr.get(); }
  const T* operator->() const { return m_ptr.get(); }
  /// The value; the box must hold one.
  T& value() { return *m_ptr; }
  const T& value() const { return *m_ptr; }

  /// A copy as a std::optional.
  std::optional<T> to_optional() const { return m_ptr ? std::optional<T>(*m_ptr) : std::nullopt; }

  friend bool operator==(const Box& a, const Box& b) {
    if (!a.m_ptr || !b.m_ptr) return !a.m_ptr && !b.m_ptr;
    return *a.m_ptr == *b.m_ptr;
  }
  friend bool operator==(const Box& a, std::nullopt_t) { return !a.m_ptr; }
  friend bool operator==(const Box& a, const T& b) { return a.m_ptr && *a.m_ptr == b; }
  friend bool operator==(const Box& a, const std::optional<T>& b) {
    if (!a.m_ptr || !b) return !a.m_ptr && !b;
    return *a.m_ptr == *b;
  }

private:
  std::unique_ptr<T> m_ptr;
};

}  // namespace kivo_wml::model
