// Compiled search requests and the one-pass search of a text.
//
//   auto needle = kivo_find::matcher::Needle::compile(query);
//   if (!needle) return;                       // more than 255 characters
//   for (auto [start, end] : needle->find_in(text)) ...
//
// Matches are ranges of source characters, ascending and never overlapping. A match
// never begins or ends inside one source character's decomposition or inside a
// character-and-marks cluster.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kivo_find {

/// One search request.
struct FindQuery {
  std::string pattern;             // what to look for, caret codes already expanded
  bool match_case = false;         // false: letters compare in lowercase
  bool whole_word = false;         // matches must be whole words (when the pattern is made of word characters)
  bool ignore_diacritics = false;  // combining marks are dropped before comparing
};

namespace matcher {

/// The longest pattern, in characters before folding.
inline constexpr std::uint32_t kMaxPatternChars = 255;

/// Why a pattern was refused.
struct PatternTooLong {
  std::uint32_t chars = 0;             // the pattern's length in characters
  std::uint32_t max = kMaxPatternChars;
  friend bool operator==(const PatternTooLong&, const PatternTooLong&) = default;
};

/// A match: source characters [first, second).
using Range = std::pair<std::uint32_t, std::uint32_t>;

/// A compiled FindQuery; immutable, shareable across searches.
class Needle {
public:
  /// Nothing refused but a pattern of more than 255 characters.
  [[nodiscard]] static std::expected<Needle, PatternTooLong> compile(const FindQuery& query);

  /// The matches in `text`; empty for an empty needle.
  std::vector<Range> find_in(std::string_view text) const;

  bool empty() const { return m_pattern.empty(); }
  bool whole_word() const { return m_whole_word; }
  const std::u32string& folded_pattern() const { return m_pattern; }

private:
  std::u32string m_pattern;
  std::unordered_map<char32_t, std::uint32_t> m_shift;
  bool m_whole_word = false;
  bool m_match_case = false;
  bool m_ignore_diacritics = false;
};

/// Compiles `query` and searches `text` with it.
std::expected<std::vector<Range>, PatternTooLong> find_in(std::string_view text, const FindQuery& query);

/// A searchable document: its texts as (unit index, text) pairs. Each unit is searched
/// alone, so no match spans two units.
class FindSource {
public:
  virtual ~FindSource() = default;
  virtual std::vector<std::pair<std::uint64_t, std::string>> units() const = 0;
};

}  // namespace matcher
}  // namespace kivo_find
