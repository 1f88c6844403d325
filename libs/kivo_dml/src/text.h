// Text helpers shared by the readers: Unicode white space, UTF-8 with replacement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kivo_dml::text {

/// Characters with the Unicode White_Space property.
bool is_unicode_space(char32_t c);

/// The text without Unicode white space at either end. Invalid UTF-8 is left as it is.
std::string_view trim_unicode_space(std::string_view s);

/// The text split at runs of Unicode white space; leading and trailing runs give no token.
std::vector<std::string_view> split_unicode_space(std::string_view s);

/// The bytes decoded as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

/// Whether the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

/// Appends the UTF-8 form of a scalar value.
void append_utf8(std::string& out, char32_t c);

/// Whether the text is one or more ASCII digits and nothing else.
bool all_ascii_digits(std::string_view s);

}  // namespace kivo_dml::text
