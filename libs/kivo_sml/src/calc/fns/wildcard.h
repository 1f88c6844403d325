// Wildcard patterns of COUNTIF criteria and of exact MATCH / VLOOKUP / HLOOKUP:
// '*' any run of characters, '?' one character, '~' escapes. Both sides are
// compared after full Unicode upper-casing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo_sml::calc::kivo::fns::wildcard {

struct Token {
  enum class Kind : std::uint8_t { Char, AnyRun, One };
  Kind kind = Kind::Char;
  char32_t ch = 0;  ///< Char only
};
using Pattern = std::vector<Token>;

/// True when the text holds '*', '?' or '~'.
bool has_wildcards(std::string_view text);

/// COUNTIF's reading: '~' before '*', '?' or '~' makes that character literal;
/// any other '~' (also a last one) is itself a literal '~'.
Pattern criteria_pattern(std::string_view literal);

/// The lookup functions' reading: '~' makes whatever follows literal ('~a' is
/// 'a'); a lone '~' at the end gives nothing (the pattern matches no text).
std::optional<Pattern> lookup_pattern(std::string_view literal);

/// Whether the whole text (upper-cased here) matches the whole pattern.
bool matches(const Pattern& pattern, std::string_view text);

}  // namespace kivo_sml::calc::kivo::fns::wildcard
