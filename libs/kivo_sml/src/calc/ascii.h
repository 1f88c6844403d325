// ASCII-only case handling: function names, sheet names and keywords of the
// formula language compare without regard to ASCII case only.
#pragma once

#include <string>
#include <string_view>

namespace kivo_sml::calc::kivo::ascii {

inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

/// The text with a-z turned into A-Z; every other byte unchanged.
inline std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = upper(c);
  return out;
}

/// Equal when upper-cased in ASCII.
inline bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace kivo_sml::calc::kivo::ascii
