/*
 * Splits UTF-8 text into runs of one class and answers word moves from them, counting positions in
 * scalar values, not bytes. words_of classifies each decoded scalar, then groups equal neighbours
 * into spans. A span's end_ws also takes in the white space after it, except when the span is
 * itself Space or a Tab. next_word_start, prev_word_start and word_at each rebuild the spans on
 * every call and scan them in order.
 */
#include "kivo_text/word.h"

#include "kivo_text/utf8.h"
#include "uchar.h"

namespace kivo_text::word {

bool is_combining_mark(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20F0) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

WordClass class_of(char32_t cp) {
  if (cp == '\t') return WordClass::Tab;
  // Apostrophes and combining marks count as word characters, so "don't" and a decomposed "é" stay
  // in one span.
  if (cp == '\'' || cp == 0x2019 || is_combining_mark(cp) || uchar::is_letter_or_number(cp)) return WordClass::Word;
  if (uchar::is_white_space(cp)) return WordClass::Space;
  return WordClass::Other;
}

std::vector<WordSpan> words_of(std::string_view text) {
  std::vector<WordClass> classes;
  classes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto d = utf8::decode(text.substr(i));
    classes.push_back(class_of(d.cp));
    i += d.len;
  }
  std::vector<WordSpan> spans;
  const auto n = static_cast<std::uint32_t>(classes.size());
  std::uint32_t i = 0;
  while (i < n) {
    WordSpan span;
    span.start = i;
    span.cls = classes[i];
    // A tab is a span of its own and takes no white space after it, so "\t\t" gives two spans.
    if (span.cls == WordClass::Tab) {
      span.end = span.end_ws = i + 1;
    } else {
      std::uint32_t j = i + 1;
      while (j < n && classes[j] == span.cls) ++j;
      span.end = j;
      // Space spans never absorb, so leading white space stands as its own span.
      if (span.cls != WordClass::Space)
        while (j < n && classes[j] == WordClass::Space) ++j;
      span.end_ws = j;
    }
    spans.push_back(span);
    i = span.end_ws;
  }
  return spans;
}

std::uint32_t next_word_start(std::string_view text, std::uint32_t index) {
  for (const auto& s : words_of(text))
    if (s.end_ws > index) return s.end_ws;
  // Past every span, the answer is the end of the text.
  return utf8::scalar_count(text);
}

std::uint32_t prev_word_start(std::string_view text, std::uint32_t index) {
  std::uint32_t found = 0;
  for (const auto& s : words_of(text)) {
    if (s.start >= index) break;
    found = s.start;
  }
  return found;
}

std::pair<std::uint32_t, std::uint32_t> word_at(std::string_view text, std::uint32_t index) {
  const auto spans = words_of(text);
  if (spans.empty()) return {index, index};
  // Defaulting to the last span lets an index at the text's end still find a final word.
  const WordSpan* hit = &spans.back();
  for (const auto& s : spans)
    if (s.start <= index && index < s.end_ws) {
      hit = &s;
      break;
    }
  // An index equal to end counts, so a caret right after "ab" selects [0, 2). Inside trailing
  // white space, the range is empty.
  if ((hit->cls == WordClass::Word || hit->cls == WordClass::Other) && index <= hit->end) return {hit->start, hit->end};
  return {index, index};
}

}  // namespace kivo_text::word
