/*
 * Tests the matcher through a table of rows, each pairing a pattern and a text with the three
 * flags and the expected ranges. Two further tests check the pattern length limit and one compiled
 * needle reused over several texts. Expected ranges are half-open code-point offsets, not byte
 * offsets. For example, in "é é" with the second é decomposed, the second match is [2, 4): the
 * first é is 0, the space is 1, and e plus U+0301 are 2 and 3.
 */
#include "kivo_find/matcher.h"

#include <gtest/gtest.h>

namespace {

using kivo_find::FindQuery;
using kivo_find::matcher::find_in;
using kivo_find::matcher::Needle;
using kivo_find::matcher::PatternTooLong;
using kivo_find::matcher::Range;
using Ranges = std::vector<Range>;

// The same letter spelled two ways, one code point or e plus a combining acute; several rows check
// that each spelling finds the other.
constexpr const char* e_acute = "\xC3\xA9";
constexpr const char* e_acute_decomposed = "e\xCC\x81";

// One row; the flags go to FindQuery in this order: match_case, whole_word, ignore_diacritics.
struct Case {
  const char* name;
  std::string pattern;
  std::string text;
  bool match_case;
  bool whole_word;
  bool ignore_diacritics;
  Ranges want;
};

// Matches never overlap. In "xxabcabcabyy abcab", "abcab" also occurs at 5, but that occurrence
// overlaps the match [2, 7), so only [2, 7) and [13, 18) are reported.
TEST(Matcher, Table) {
  const std::string e_grave = "\xC3\xA8";
  const std::string e_circ_dot = "\xE1\xBB\x87";  // ệ
  const Case cases[] = {
      {"case folded", "ABC", "abc Abc ABC", false, false, false, {{0, 3}, {4, 7}, {8, 11}}},
      {"match case", "ABC", "abc Abc ABC", true, false, false, {{8, 11}}},
      {"no overlap", "aa", "aaaa", false, false, false, {{0, 2}, {2, 4}}},
      {"e not in precomposed", "e", e_acute, false, false, false, {}},
      {"e not in decomposed", "e", e_acute_decomposed, false, false, false, {}},
      {"precomposed finds both", e_acute, std::string(e_acute) + " " + e_acute_decomposed, false, false, false,
       {{0, 1}, {2, 4}}},
      {"decomposed finds both", e_acute_decomposed, std::string(e_acute) + " " + e_acute_decomposed, false, false,
       false, {{0, 1}, {2, 4}}},
      {"ignore diacritics e", "e", std::string("e ") + e_acute + " " + e_grave + " " + e_circ_dot + " " +
       e_acute_decomposed, false, false, true, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 10}}},
      {"ignore diacritics é", e_acute, std::string("e ") + e_grave, false, false, true, {{0, 1}, {2, 3}}},
      {"đ is not d", "\xC4\x91", "d", false, false, true, {}},
      {"Đ matches đ", "\xC4\x90", "\xC4\x91", false, false, false, {{0, 1}}},
      {"space finds nbsp", "a b", "a\xC2\xA0" "b", false, false, false, {{0, 3}}},
      {"nbsp finds space", "a\xC2\xA0" "b", "a b", false, false, false, {{0, 3}}},
      {"narrow nbsp is not a space", "a b", "a\xE2\x80\xAF" "b", false, false, false, {}},
      {"whole word punctuation", "cat", "cat.", false, true, false, {{0, 3}}},
      {"whole word underscore", "cat", "cat_x", false, true, false, {{0, 3}}},
      {"whole word cats", "cat", "cats bobcat", false, true, false, {}},
      {"whole word mark before", "cat", "e\xCC\x81" "cat", false, true, false, {}},
      {"not word pattern", "cat dog", "xcat dogx", false, true, false, {{1, 8}}},
      {"underscore pattern", "a_b", "xa_bx", false, true, false, {{1, 4}}},
      {"tab", "\t", "a\tb", false, false, false, {{1, 2}}},
      {"empty", "", "abc", false, false, false, {}},
      {"shift past repeated", "abcab", "xxabcabcabyy abcab", false, false, false, {{2, 7}, {13, 18}}},
  };
  // No pattern here exceeds the limit, so the one-shot find_in must always give a value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = find_in(c.text, FindQuery{c.pattern, c.match_case, c.whole_word, c.ignore_diacritics});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want);
  }
}

// The limit is 255 characters of the pattern as written: 255 compiles, and 256 reports
// PatternTooLong{256, 255}.
TEST(Matcher, PatternLengthCountedBeforeFolding) {
  EXPECT_TRUE(Needle::compile(FindQuery{std::string(255, 'a')}).has_value());
  const auto too_long = Needle::compile(FindQuery{std::string(256, 'a')});
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error(), (PatternTooLong{256, 255}));
  // A decomposed é counts two characters.
  std::string p(253, 'a');
  // 253 plus the two code points of the decomposed é is 255, exactly at the limit.
  p += e_acute_decomposed;
  EXPECT_TRUE(Needle::compile(FindQuery{p}).has_value());
  p += "b";
  // One more character makes 256, the count reported in the error.
  EXPECT_EQ(Needle::compile(FindQuery{p}).error().chars, 256u);
}

// The needle is compiled once and keeps its whole-word flag. "cat" inside "concatenate" is not a
// whole word, and the invalid byte becomes one character at 0, so the match is [1, 4).
TEST(Matcher, OneNeedleServesManyTexts) {
  const auto needle = Needle::compile(FindQuery{"Cat", false, true, false});
  ASSERT_TRUE(needle.has_value());
  EXPECT_TRUE(needle->whole_word());
  EXPECT_EQ(needle->find_in("the cat sat"), (Ranges{{4, 7}}));
  EXPECT_EQ(needle->find_in("concatenate"), Ranges{});
  EXPECT_EQ(needle->find_in(""), Ranges{});
  // Invalid bytes read as replacement characters and never stop the search.
  EXPECT_EQ(needle->find_in("\xFF" "cat"), (Ranges{{1, 4}}));
}

}  // namespace
