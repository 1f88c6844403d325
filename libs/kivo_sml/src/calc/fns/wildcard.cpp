/*
 * Reads a criteria or lookup literal into a token pattern and tests whole texts against it,
 * upper-casing both sides with full Unicode mapping. The two readers differ only in how '~'
 * escapes. matches scans greedily and, on a mismatch, backtracks to the latest '*'.
 */
#include "calc/fns/wildcard.h"

#include "unicode.h"

namespace kivo_sml::calc::kivo::fns::wildcard {

bool has_wildcards(std::string_view text) { return text.find_first_of("*?~") != std::string_view::npos; }

namespace {

// How '~' reads: COUNTIF escapes only the three special characters and keeps
// any other '~'; the lookups escape whatever follows and refuse a lone last '~'.
enum class Tilde : std::uint8_t { EscapesSpecials, EscapesAny };

std::optional<Pattern> read_pattern(std::string_view literal, Tilde tilde) {
  const std::u32string up = uni::to_upper_full(literal);
  Pattern out;
  for (std::size_t i = 0; i < up.size(); ++i) {
    const char32_t c = up[i];
    const bool has_next = i + 1 < up.size();
    if (c == '*') {
      out.push_back({Token::Kind::AnyRun, 0});
    } else if (c == '?') {
      out.push_back({Token::Kind::One, 0});
    } else if (c == '~' && tilde == Tilde::EscapesAny) {
      // A last '~' makes the whole literal yield nothing.
      if (!has_next) return std::nullopt;
      out.push_back({Token::Kind::Char, up[++i]});
    } else if (c == '~' && has_next && (up[i + 1] == '*' || up[i + 1] == '?' || up[i + 1] == '~')) {
      out.push_back({Token::Kind::Char, up[++i]});
    } else {
      out.push_back({Token::Kind::Char, c});
    }
  }
  return out;
}

}  // namespace

// The dereference holds because only the EscapesAny branch ever returns nothing.
Pattern criteria_pattern(std::string_view literal) { return *read_pattern(literal, Tilde::EscapesSpecials); }

std::optional<Pattern> lookup_pattern(std::string_view literal) { return read_pattern(literal, Tilde::EscapesAny); }

bool matches(const Pattern& pattern, std::string_view text) {
  const std::u32string t = uni::to_upper_full(text);
  std::size_t p = 0;
  std::size_t i = 0;
  // On a mismatch, resume after the latest any-run token with that token
  // covering one more character.
  std::optional<std::size_t> star;
  std::size_t star_text = 0;
  while (i < t.size()) {
    // For "A*C" against "abbc": A matches and '*' is recorded at text 1. C then fails on both B's,
    // with the run widened each time, and finally matches the last C.
    if (p < pattern.size() && pattern[p].kind != Token::Kind::AnyRun &&
        (pattern[p].kind == Token::Kind::One || pattern[p].ch == t[i])) {
      ++p;
      ++i;
    } else if (p < pattern.size() && pattern[p].kind == Token::Kind::AnyRun) {
      star = p;
      star_text = i;
      ++p;
    } else if (star) {
      p = *star + 1;
      i = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p].kind == Token::Kind::AnyRun) ++p;
  // Only trailing '*'s may remain unmatched, so "AB*" matches "ab" but "AB?" does not.
  return p == pattern.size();
}

}  // namespace kivo_sml::calc::kivo::fns::wildcard
