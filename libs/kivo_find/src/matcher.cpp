/*
 * Compiles a FindQuery into a folded pattern and a skip table, then searches texts in one
 * left-to-right pass. Texts are folded with the same options as the pattern. A match must cover
 * whole source groups, and must also stand alone as a word when whole-word matching is on. find_in
 * turns positions in the folded text back into source-character ranges.
 */
#include "kivo_find/matcher.h"

#include "kivo_find/fold.h"

namespace kivo_find::matcher {

std::expected<Needle, PatternTooLong> Needle::compile(const FindQuery& query) {
  const auto raw = fold::chars_of(query.pattern);
  // The limit applies to the characters as typed, before decomposition or mark dropping changes
  // the count.
  if (raw.size() > kMaxPatternChars) return std::unexpected(PatternTooLong{static_cast<std::uint32_t>(raw.size())});
  Needle needle;
  needle.m_match_case = query.match_case;
  needle.m_ignore_diacritics = query.ignore_diacritics;
  std::vector<fold::Folded> folded;
  fold::fold_chars(raw, query.match_case, query.ignore_diacritics, folded);
  needle.m_pattern.reserve(folded.size());
  for (const auto& f : folded) needle.m_pattern.push_back(f.ch);
  const std::size_t m = needle.m_pattern.size();
  // Each pattern character except the last gets its distance to the pattern end, and a later
  // occurrence overwrites an earlier one. For "abca": a→3, b→2, c→1.
  for (std::size_t k = 0; k + 1 < m; ++k) needle.m_shift[needle.m_pattern[k]] = static_cast<std::uint32_t>(m - 1 - k);
  needle.m_whole_word = query.whole_word;
  // Whole-word matching stays on only if every typed character is a word character. A pattern such
  // as "a-b" is searched without it.
  for (const char32_t c : raw) {
    if (!fold::is_word_char(c)) {
      needle.m_whole_word = false;
      break;
    }
  }
  return needle;
}

std::vector<Range> Needle::find_in(std::string_view text) const {
  std::vector<Range> hits;
  const std::size_t m = m_pattern.size();
  if (m == 0) return hits;
  const auto source = fold::chars_of(text);
  std::vector<fold::Folded> f;
  f.reserve(text.size());
  fold::fold_chars(source, m_match_case, m_ignore_diacritics, f);
  const std::size_t n = f.size();
  if (n < m) return hits;
  std::size_t pos = 0;
  while (pos + m <= n) {
    std::size_t k = m;
    while (k > 0 && f[pos + k - 1].ch == m_pattern[k - 1]) --k;
    if (k > 0) {
      // The shift depends on the text character under the pattern's last position. A character not
      // in the table moves the pattern a full m.
      const auto it = m_shift.find(f[pos + m - 1].ch);
      pos += it == m_shift.end() ? m : std::max<std::uint32_t>(it->second, 1);
      continue;
    }
    const std::uint32_t start = f[pos].start;
    const std::uint32_t end = f[pos + m - 1].end;
    // The first entry must not share its start with the one before, and the last must not share
    // its start with the one after. Otherwise the match would cut through a decomposed group.
    bool ok = (pos == 0 || f[pos].start != f[pos - 1].start) &&
              (pos + m == n || f[pos + m].start != f[pos + m - 1].start);
    if (ok && m_whole_word) {
      // Word edges are checked on the source characters just outside [start, end), not on folded
      // entries.
      if (start > 0 && fold::is_word_char(source[start - 1])) ok = false;
      if (end < source.size() && fold::is_word_char(source[end])) ok = false;
    }
    if (ok) {
      hits.emplace_back(start, end);
      // Jumping by m keeps matches from overlapping. A rejected alignment moves on by just one, so
      // a valid match starting one entry later is still found.
      pos += m;
    } else {
      ++pos;
    }
  }
  return hits;
}

std::expected<std::vector<Range>, PatternTooLong> find_in(std::string_view text, const FindQuery& query) {
  auto needle = Needle::compile(query);
  if (!needle) return std::unexpected(needle.error());
  return needle->find_in(text);
}

}  // namespace kivo_find::matcher
