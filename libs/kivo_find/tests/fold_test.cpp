#include "kivo_find/fold.h"

#include <gtest/gtest.h>

namespace {

using kivo_find::fold::fold;
using kivo_find::fold::Folded;

TEST(Fold, RangesFollowSourceCharactersAndClusters) {
  // "é" precomposed decomposes to e + U+0301, both entries on source character 0.
  EXPECT_EQ(fold("\xC3\xA9", false, false), (std::vector<Folded>{{U'e', 0, 1}, {0x301, 0, 1}}));
  // "e" + U+0301 + "x": a cluster [0, 2) and a lone character [2, 3).
  EXPECT_EQ(fold("e\xCC\x81x", false, false), (std::vector<Folded>{{U'e', 0, 2}, {0x301, 0, 2}, {U'x', 2, 3}}));
  // With diacritics ignored the marks vanish but the ranges stay.
  EXPECT_EQ(fold("\xC3\xA9" "e\xCC\x81", false, true), (std::vector<Folded>{{U'e', 0, 1}, {U'e', 1, 3}}));
  // Marks of a cluster are put in canonical order: dot below (220) before acute (230).
  EXPECT_EQ(fold("e\xCC\x81\xCC\xA3", true, false),
            (std::vector<Folded>{{U'e', 0, 3}, {0x323, 0, 3}, {0x301, 0, 3}}));
}

TEST(Fold, CaseSpacesAndLettersWithoutDecomposition) {
  EXPECT_EQ(fold("A\xC2\xA0" "B", false, false), (std::vector<Folded>{{U'a', 0, 1}, {U' ', 1, 2}, {U'b', 2, 3}}));
  EXPECT_EQ(fold("A", true, false), (std::vector<Folded>{{U'A', 0, 1}}));
  // U+202F stays; Đ lowers to đ and never becomes d.
  EXPECT_EQ(fold("\xE2\x80\xAF", false, false), (std::vector<Folded>{{0x202F, 0, 1}}));
  EXPECT_EQ(fold("\xC4\x90", false, true), (std::vector<Folded>{{0x111, 0, 1}}));
  // A Hangul syllable decomposes into its jamo.
  EXPECT_EQ(fold("\xEA\xB0\x81", true, false), (std::vector<Folded>{{0x1100, 0, 1}, {0x1161, 0, 1}, {0x11A8, 0, 1}}));
  // A leading mark folds alone and is dropped with diacritics ignored.
  EXPECT_TRUE(fold("\xCC\x81", false, true).empty());
}

TEST(Fold, WordCharacters) {
  using kivo_find::fold::is_word_char;
  for (char32_t c : {U'a', U'Z', U'7', U'\u00E9', U'\u0661', U'\u2167', U'\u00B2', U'\u0301'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_TRUE(is_word_char(c));
  }
  for (char32_t c : {U'_', U'-', U' ', U'.', U'\u00A0'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_FALSE(is_word_char(c));
  }
}

}  // namespace
