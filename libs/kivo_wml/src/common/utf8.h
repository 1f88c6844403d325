// UTF-8 repair for bytes copied from a source part into new text.
#pragma once

#include <string>
#include <string_view>

namespace kivo_wml::detail {

/// Appends `bytes` with every invalid UTF-8 sequence replaced by U+FFFD
/// (maximal subparts, as the Unicode Standard §3.9 recommends). Valid input is
/// copied as it is.
void append_utf8_lossy(std::string_view bytes, std::string& out);

/// True when `bytes` is valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

/// `bytes` as text, invalid sequences replaced.
inline std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  append_utf8_lossy(bytes, out);
  return out;
}

/// `text` without leading and trailing characters of the Unicode White_Space
/// property.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace kivo_wml::detail
