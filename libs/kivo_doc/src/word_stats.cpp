// Word and paragraph counts of the document and of a selection.
#include "kivo_doc/word_stats.h"

#include <algorithm>

#include "kivo_doc/edit_doc.h"
#include "kivo_text/word_count.h"

namespace kivo_doc {

namespace word_stats {

// Cuts text between character indices from and to, stepping over characters by the class of each
// lead byte. A to of 0xFFFFFFFF means the end of the text, and a to of 0 gives nothing. Example:
// in "héllo", from 1 to 3 gives bytes 1 to 4, which is "él".
std::string_view char_slice(std::string_view text, std::uint32_t from, std::uint32_t to) {
  // Offset of character n, found by lead bytes; the text's length when it is shorter.
  auto offset_of = [&](std::uint32_t n) -> std::size_t {
    std::size_t i = 0;
    for (std::uint32_t k = 0; k < n && i < text.size(); ++k) {
      const auto b = static_cast<unsigned char>(text[i]);
      // Any byte from 0x80 up to 0xDF, continuation bytes included, is stepped over as a two-byte
      // character.
      i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    }
    // The min keeps a multi-byte lead near the end from pointing past the text.
    return std::min(i, text.size());
  };
  const std::size_t a = offset_of(from);
  const std::size_t b = to == 0xFFFFFFFFu ? text.size() : to == 0 ? 0 : offset_of(to);
  // A from at or past to gives an empty slice.
  return a < b ? text.substr(a, b - a) : std::string_view();
}

}  // namespace word_stats

// Returns one flag per paragraph that for_each_flat visits in first..last. Callers bound-check the
// index, because this size is not matched against para_texts.
std::vector<bool> EditDoc::checkbox_flags(std::uint64_t first, std::uint64_t last) const {
  std::vector<bool> out;
  for_each_flat(first, last, [&](const Node<model::Paragraph>& p) { out.push_back(checkbox::holds_checkbox(p.value)); });
  return out;
}

// Returns the total word count and the number of paragraphs with at least one word. m_stats_memo
// answers directly while the revision is unchanged. Otherwise the per-paragraph cache is rebuilt
// only when it is missing or its length differs from the live paragraph count, and the totals are
// read from it.
std::pair<std::uint64_t, std::uint64_t> EditDoc::word_stats() const {
  if (m_stats_memo && m_stats_memo->revision == m_revision) return {m_stats_memo->words, m_stats_memo->paragraphs};
  const std::uint64_t n = live_para_count();
  if (!m_word_cache || m_word_cache->per_para.size() != n) {
    WordCountCache cache;
    if (n > 0) {
      const auto texts = para_texts(0, n - 1);
      const auto flags = checkbox_flags(0, n - 1);
      cache.per_para.reserve(texts.size());
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const bool flag = i < flags.size() && flags[i];
        // A paragraph holding a checkbox counts one more word.
        const std::uint32_t words = kivo_text::word_count::word_count(texts[i]) + (flag ? 1 : 0);
        cache.per_para.push_back(words);
        cache.total_words += words;
        cache.paras_with_words += words != 0;
      }
    }
    m_word_cache = std::move(cache);
  }
  m_stats_memo = detail::StatsMemo{m_revision, m_word_cache->total_words, m_word_cache->paras_with_words};
  return {m_word_cache->total_words, m_word_cache->paras_with_words};
}

// Anchor and focus are ordered first, so both selection directions share one memo entry, keyed by
// start, end and revision.
std::uint64_t EditDoc::word_count_in_selection(DocPos anchor, DocPos focus) const {
  const DocPos start = std::min(anchor, focus);
  const DocPos end = std::max(anchor, focus);
  if (m_selection_memo && m_selection_memo->revision == m_revision && m_selection_memo->start == start &&
      m_selection_memo->end == end)
    return m_selection_memo->words;

  using word_stats::char_slice;
  using kivo_text::word_count::word_count;
  std::uint64_t count = 0;
  if (start.para == end.para) {
    const std::string text = para_text(start.para).value_or(std::string());
    count = word_count(char_slice(text, start.offset, end.offset));
    // The checkbox counts only when the selection starts at the paragraph's start and covers at
    // least one character.
    if (start.offset == 0 && end.offset != 0) {
      const auto* p = para_node(start.para);
      if (p && checkbox::holds_checkbox(p->value)) ++count;
    }
  } else {
    const auto texts = para_texts(start.para, end.para);
    const auto flags = checkbox_flags(start.para, end.para);
    auto flag = [&](std::size_t i) -> std::uint64_t { return i < flags.size() && flags[i] ? 1 : 0; };
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // The first paragraph counts from start.offset to its end, the last from 0 to end.offset,
      // and the middle ones whole. Checkboxes follow the same start and end rule as in the
      // single-paragraph case.
      if (i == 0) {
        count += word_count(char_slice(texts[i], start.offset, 0xFFFFFFFFu)) + (start.offset == 0 ? flag(i) : 0);
      } else if (start.para + i == end.para) {
        count += word_count(char_slice(texts[i], 0, end.offset)) + (end.offset != 0 ? flag(i) : 0);
      } else {
        count += word_count(texts[i]) + flag(i);
      }
    }
  }
  m_selection_memo = detail::SelectionMemo{start, end, m_revision, count};
  return count;
}

}  // namespace kivo_doc
