// Word boundaries for word motion, word deletion and double-click selection.
//
// A text is cut into spans that cover it without gaps: a run of one class, plus
// the white space after a run of word or other characters. White space forms a
// span of its own only at the start of the text or after a tab. Positions are
// character indices (Unicode scalar values, see utf8.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo_text::word {

enum class WordClass : std::uint8_t {
  Word,   // letters and numbers, ' and U+2019, the combining-mark ranges
  Space,  // White_Space other than the tab
  Tab,    // U+0009
  Other,  // punctuation, symbols, control and format characters
};

struct WordSpan {
  std::uint32_t start = 0;   // first character of the span
  std::uint32_t end = 0;     // after the last character of the run
  std::uint32_t end_ws = 0;  // after the white space that trails the run (== end when none)
  WordClass cls = WordClass::Other;

  friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

/// The spans of `text`, in order; empty for an empty text.
std::vector<WordSpan> words_of(std::string_view text);

/// The end_ws of the first span whose end_ws lies after `index`; the character
/// count when there is none.
std::uint32_t next_word_start(std::string_view text, std::uint32_t index);

/// The start of the last span that begins before `index`; 0 when there is none.
std::uint32_t prev_word_start(std::string_view text, std::uint32_t index);

/// The word or punctuation run around `index` without its trailing white space;
/// (index, index) on white space, a tab or an empty text. At the very end of a
/// text the last span counts.
std::pair<std::uint32_t, std::uint32_t> word_at(std::string_view text, std::uint32_t index);

/// Whether the character lies in U+0300-036F, U+1AB0-1AFF, U+1DC0-1DFF,
/// U+20D0-20F0 or U+FE20-FE2F.
bool is_combining_mark(char32_t cp);

/// The class of one character.
WordClass class_of(char32_t cp);

}  // namespace kivo_text::word
