#include "kivo_text/word.h"

#include <gtest/gtest.h>

namespace kivo_text::word {
namespace {

using C = WordClass;

TEST(WordsOf, SpansCoverTheText) {
  struct Case {
    std::string_view text;
    std::vector<WordSpan> spans;
  };
  const Case cases[] = {
      {"", {}},
      {"don't  .x", {{0, 5, 7, C::Word}, {7, 8, 8, C::Other}, {8, 9, 9, C::Word}}},
      // Leading white space is a span of its own; a tab stops absorption.
      {"  ab\t\tc", {{0, 2, 2, C::Space}, {2, 4, 4, C::Word}, {4, 5, 5, C::Tab}, {5, 6, 6, C::Tab}, {6, 7, 7, C::Word}}},
      {"a\t b", {{0, 1, 1, C::Word}, {1, 2, 2, C::Tab}, {2, 3, 3, C::Space}, {3, 4, 4, C::Word}}},
      // Decomposed e with an acute accent and both apostrophes stay in one word.
      {"e\xCC\x81t\xC3\xA9", {{0, 4, 4, C::Word}}},
      {"rock'n\xE2\x80\x99roll", {{0, 11, 11, C::Word}}},
      {"a-b", {{0, 1, 1, C::Word}, {1, 2, 2, C::Other}, {2, 3, 3, C::Word}}},
      // No-break space is white space; digits of other scripts are numbers.
      {"a\xC2\xA0\xD9\xA3", {{0, 1, 2, C::Word}, {2, 3, 3, C::Word}}},
      {"\xC2\xAD", {{0, 1, 1, C::Other}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(words_of(c.text), c.spans);
  }
}

TEST(WordMoves, NextPrevAndWordAt) {
  EXPECT_EQ(next_word_start("", 0), 0u);
  EXPECT_EQ(prev_word_start("", 0), 0u);
  EXPECT_EQ(word_at("", 3), std::make_pair(3u, 3u));

  const std::string_view t = "ab  cd. x";  // spans: ab+2sp [0,2,4), cd [4,6,6), . [6,7,8), x [8,9,9)
  EXPECT_EQ(next_word_start(t, 0), 4u);
  EXPECT_EQ(next_word_start(t, 3), 4u);  // from trailing white space
  EXPECT_EQ(next_word_start(t, 8), 9u);
  EXPECT_EQ(next_word_start(t, 9), 9u);
  EXPECT_EQ(prev_word_start(t, 0), 0u);
  EXPECT_EQ(prev_word_start(t, 4), 0u);
  EXPECT_EQ(prev_word_start(t, 5), 4u);
  EXPECT_EQ(prev_word_start(t, 9), 8u);

  EXPECT_EQ(word_at(t, 1), std::make_pair(0u, 2u));
  EXPECT_EQ(word_at(t, 2), std::make_pair(0u, 2u));  // right after the word
  EXPECT_EQ(word_at(t, 3), std::make_pair(3u, 3u));  // inside trailing white space
  EXPECT_EQ(word_at(t, 6), std::make_pair(6u, 7u));  // the full stop
  EXPECT_EQ(word_at(t, 9), std::make_pair(8u, 9u));  // end of a text ending in a word
  EXPECT_EQ(word_at(".  ", 2), std::make_pair(2u, 2u));
  EXPECT_EQ(word_at("\tx", 0), std::make_pair(0u, 0u));
}

TEST(CombiningMarks, RangeEnds) {
  for (char32_t cp : {0x300, 0x36F, 0x1AB0, 0x1AFF, 0x1DC0, 0x1DFF, 0x20D0, 0x20F0, 0xFE20, 0xFE2F})
    EXPECT_TRUE(is_combining_mark(cp)) << std::hex << static_cast<unsigned>(cp);
  for (char32_t cp : {0x2FF, 0x370, 0x20F1, 0xFE30}) EXPECT_FALSE(is_combining_mark(cp));
}

}  // namespace
}  // namespace kivo_text::word
