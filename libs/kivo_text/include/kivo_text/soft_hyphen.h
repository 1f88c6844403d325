// Soft hyphens before shaping and line breaking.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo_text {

/// A text that is either the caller's (borrowed) or a new one (owned).
class MaybeOwned {
public:
  static MaybeOwned borrowed(std::string_view text) {
    MaybeOwned m;
    m.m_borrowed = text;
    return m;
  }
  static MaybeOwned owned(std::string text) {
    MaybeOwned m;
    m.m_owned = std::move(text);
    return m;
  }

  std::string_view view() const { return m_owned ? std::string_view(*m_owned) : m_borrowed; }
  bool is_borrowed() const { return !m_owned; }

private:
  std::string_view m_borrowed;
  std::optional<std::string> m_owned;
};

/// Every soft hyphen U+00AD replaced by a hyphen-minus U+002D (one byte shorter
/// each; character positions do not move). Without a soft hyphen the text itself
/// comes back, nothing allocated.
MaybeOwned normalize_soft_hyphen(std::string_view text);

}  // namespace kivo_text
