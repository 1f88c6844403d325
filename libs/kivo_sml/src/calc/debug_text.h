// Debug forms shown inside parser and lexer messages.
#pragma once

#include <string>
#include <string_view>

namespace kivo_sml::calc::kivo {

/// The shortest decimal that reads back as x, with at least one decimal: 2.0, 0.5, 1e20.
std::string debug_number(double x);

/// A text in double quotes with escapes: "a\"b".
std::string debug_quoted(std::string_view text);

/// One character in single quotes with escapes: '?'.
std::string debug_char(char32_t c);

}  // namespace kivo_sml::calc::kivo
