/*
 * Checks the cluster helpers. boundaries returns each grapheme-cluster start, in characters, plus
 * the end offset, so empty text gives {0}. slice and splice take character ranges clamped to the
 * text, and snap moves an offset back to the nearest boundary at or before it, capped at the end.
 */
#include "kivo_ui/textline/cluster.h"

#include <gtest/gtest.h>

#include "kivo_base/panic.h"

namespace kivo_textline {
namespace {

using Bounds = std::vector<std::uint32_t>;

// Regional indicators pair from the left, so a third stands alone. A Devanagari virama between
// consonants joins them into one cluster, even with a nukta or ZWJ in between, but a Tamil virama
// does not, and a virama before a space stays only with its own consonant.
TEST(Cluster, BoundariesFollowExtendedGraphemeClusters) {
  struct Case {
    const char* name;
    std::string text;
    Bounds want;
  } cases[] = {
      {"empty", "", {0}},
      {"ascii", "ab", {0, 1, 2}},
      {"e + U+0301", "e\u0301", {0, 2}},
      {"ZWJ family (five scalars)", "\U0001F468\u200D\U0001F469\u200D\U0001F467", {0, 5}},
      {"two regional indicators", "\U0001F1FB\U0001F1F3", {0, 2}},
      {"three regional indicators", "\U0001F1FB\U0001F1F3\U0001F1FB", {0, 2, 3}},
      {"CR LF", "a\r\nb", {0, 1, 3, 4}},
      {"Devanagari conjunct ka virama ssa", "\u0915\u094D\u0937", {0, 3}},
      {"conjunct with nukta before the virama", "\u0915\u093C\u094D\u0937x", {0, 4, 5}},
      {"conjunct with ZWJ after the virama", "\u0915\u094D\u200D\u0937", {0, 4}},
      {"virama without following consonant", "\u0915\u094D a", {0, 2, 3, 4}},
      {"Tamil virama is no linker", "\u0B95\u0BCD\u0BB7", {0, 2, 3}},
      {"Hangul jamo syllable", "\u1100\u1161\u11A8", {0, 3}},
      {"lone combining mark", "\u0301e", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cluster::boundaries(c.text), c.want);
  }
}

TEST(Cluster, IllFormedBytesCountOneEach) {
  // Each stray byte is its own character, as the decoder counts them.
  EXPECT_EQ(cluster::boundaries("a\xC3\xFF" "b"), (Bounds{0, 1, 2, 3, 4}));
  EXPECT_EQ(char_count("a\xC3\xFF" "b"), 4u);
  EXPECT_EQ(to_valid_utf8("a\xC3\xFF" "b"), "a\uFFFD\uFFFD" "b");
}

TEST(Cluster, SliceSpliceAndSnap) {
  EXPECT_EQ(cluster::slice("h\u00E9llo", 1, 3), "\u00E9l");
  EXPECT_EQ(cluster::slice("ab", 1, 9), "b");
  EXPECT_EQ(cluster::slice("ab", 5, 9), "");
  EXPECT_EQ(splice("h\u00E9llo", 1, 3, "E"), "hElo");
  EXPECT_EQ(splice("ab", 5, 9, "c"), "abc");
  const Bounds b = cluster::boundaries("ae\u0301b");
  EXPECT_EQ(cluster::snap(b, 2), 1u);
  EXPECT_EQ(cluster::snap(b, 3), 3u);
  EXPECT_EQ(cluster::snap(b, 100), 4u);
  // A start past the end is clamped, but a reversed range breaks slice's contract and throws.
  EXPECT_THROW((void)cluster::slice("ab", 2, 1), kivo::ContractViolation);
}

}  // namespace
}  // namespace kivo_textline
