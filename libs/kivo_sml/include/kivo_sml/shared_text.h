// An immutable text shared by reference. A cell value handed on (to the formula
// engine, to the display, between workbooks being compared) carries the text of
// its shared string this way, so that a long text standing in many cells is held
// once and copying a value costs a reference count, not the text.
#pragma once

#include <cstddef>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace kivo_sml::strings {

class SharedText {
public:
  /// The empty text.
  SharedText() = default;
  /// Takes the text over; later copies share it.
  SharedText(std::string text) : m_text(std::make_shared<const std::string>(std::move(text))) {}

  /// The text; valid as long as some copy of this SharedText lives.
  const std::string& str() const { return m_text ? *m_text : empty_string(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }

  std::size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  const char* data() const { return str().data(); }

  /// True when both hold the very same stored text (not merely equal bytes).
  bool shares_storage_with(const SharedText& o) const { return str().data() == o.str().data(); }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.m_text == b.m_text || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, std::string_view b) { return std::string_view(a.str()) == b; }
  friend bool operator==(const SharedText& a, const char* b) { return std::string_view(a.str()) == b; }
  /// For readable test failures and logs.
  friend std::ostream& operator<<(std::ostream& os, const SharedText& t) { return os << t.str(); }

private:
  static const std::string& empty_string() {
    static const std::string empty;
    return empty;
  }

  std::shared_ptr<const std::string> m_text;  // null for the empty text
};

}  // namespace kivo_sml::strings

namespace kivo_sml {
using strings::SharedText;
}

template <>
struct fmt::formatter<kivo_sml::strings::SharedText> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(const kivo_sml::strings::SharedText& t, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(t.str(), ctx);
  }
};
