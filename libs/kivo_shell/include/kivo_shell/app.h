// The shell's interface to an open document. The shell holds the document through
// it and, before every key, edit, draw and save, checks the concrete type and
// downcasts:
//
//   if (auto* state = kivo_shell::app::downcast<DocState>(doc)) state->type_text("a");
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <typeinfo>

namespace kivo_shell::app {

class AppDocument {
public:
  virtual ~AppDocument() = default;

  /// The identity of the concrete type, compared before a downcast.
  virtual const std::type_info& type_id() const = 0;
  /// The file behind the document; none for a document without one.
  virtual std::optional<std::filesystem::path> path() const = 0;
  /// The edit revision; 0 when the document cannot be edited.
  virtual std::uint64_t revision() const = 0;
  /// The concrete object, for downcasting through type_id().
  virtual const void* as_any() const = 0;
  virtual void* as_any_mut() = 0;
};

/// The document as T when it is one; null otherwise.
template <typename T>
T* downcast(AppDocument& doc) {
  return doc.type_id() == typeid(T) ? static_cast<T*>(doc.as_any_mut()) : nullptr;
}

template <typename T>
const T* downcast(const AppDocument& doc) {
  return doc.type_id() == typeid(T) ? static_cast<const T*>(doc.as_any()) : nullptr;
}

}  // namespace kivo_shell::app
