// Face names of laid glyphs and caret items, interned.
//
// A laid document names the face of every glyph; millions of glyphs share a
// handful of names. A FaceName is a 32-bit handle into one table of names that
// lives as long as the process, so a glyph record stays small, copying it
// allocates nothing and two names compare by their handles. It reads as text:
// it converts to std::string_view and const std::string& and compares equal to
// strings with the same characters.
//
//   FaceName f = "LiberationSerif";   // interned once, then found again
//   std::string_view v = f;           // "LiberationSerif"
//   f == "LiberationSerif"            // true
//
// Handles are valid on every thread; interning takes a lock, reading a name
// does not. The table only grows; names are face-table keys, so it stays small.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace viewer::layout {

class FaceName {
public:
  /// The empty name.
  FaceName() = default;
  /// The interned name with these characters.
  FaceName(std::string_view name);
  FaceName(const std::string& name) : FaceName(std::string_view(name)) {}
  FaceName(const char* name) : FaceName(std::string_view(name)) {}

  /// The characters; valid for the whole process.
  const std::string& str() const;
  std::string_view view() const { return str(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }

  bool empty() const { return m_id == 0; }
  void clear() { m_id = 0; }
  std::size_t size() const { return str().size(); }
  const char* data() const { return str().data(); }
  const char* c_str() const { return str().c_str(); }
  /// The handle: equal handles, equal names.
  std::uint32_t id() const { return m_id; }

  friend bool operator==(FaceName a, FaceName b) { return a.m_id == b.m_id; }
  friend bool operator==(FaceName a, std::string_view b) { return a.view() == b; }
  friend bool operator==(FaceName a, const std::string& b) { return a.view() == b; }
  friend bool operator==(FaceName a, const char* b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(FaceName a, std::string_view b) { return a.view() <=> b; }
  friend std::strong_ordering operator<=>(FaceName a, const std::string& b) { return a.view() <=> b; }
  friend std::strong_ordering operator<=>(FaceName a, const char* b) { return a.view() <=> b; }
  friend std::strong_ordering operator<=>(FaceName a, FaceName b) {
    return a.m_id == b.m_id ? std::strong_ordering::equal : a.view() <=> b.view();
  }

private:
  std::uint32_t m_id = 0;  // 0: the empty name
};

std::ostream& operator<<(std::ostream& os, FaceName name);

}  // namespace viewer::layout

template <>
struct std::hash<viewer::layout::FaceName> {
  std::size_t operator()(viewer::layout::FaceName f) const noexcept { return std::hash<std::uint32_t>{}(f.id()); }
};
