#include "kivo_text/word_count.h"

#include <gtest/gtest.h>

namespace kivo_text::word_count {
namespace {

TEST(WordCount, DashesAloneAreNoWords) {
  struct Case {
    std::string_view text;
    std::uint32_t words;
  };
  const Case cases[] = {
      {"", 0},
      {"   ", 0},
      {"one two  three", 3},
      {" lead and trail ", 3},
      {"\xE2\x80\x93 \xE2\x80\x94 x", 1},       // en dash, em dash, x
      {"\xE2\x80\x93", 0},                       // en dash alone
      {"a\xE2\x80\x93" "b", 1},                  // joined by an en dash
      {"a \xE2\x80\x93 b", 2},                   // spaced en dash between two letters
      {"a-b", 1},
      {"a\xC2\xA0" "b\xE3\x80\x80" "c\tz\nq", 5},  // no-break space, ideographic space, tab, newline
      {"\xE2\x80\x8B", 1},                       // zero-width space is not white space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(word_count(c.text), c.words);
    EXPECT_EQ(counts_as_paragraph(c.text), c.words > 0);
  }
}

}  // namespace
}  // namespace kivo_text::word_count
