/*
 * Tests number and marker formatting. format_number is checked for every kind, at zero and at the
 * 32-bit maximum, and against the length caps that make growing formats fall back to decimal. The
 * tests also cover the word helpers and their contract checks, and format_marker's placeholder
 * substitution, alignment, suffix, bullet and none levels, literal percent signs and length cap. A
 * last test covers preview_text_fallback. Markers come from ListDefs built by the fixture helpers,
 * and fallback diagnostics on stderr are captured to check they appear at most once.
 */
#include "kivo_numbering/format.h"

#include <gtest/gtest.h>

#include "kivo_base/panic.h"
#include "kivo_numbering/pua.h"
#include "numbering_fixture.h"

namespace {

using kivo_numbering::LvlJc;
using kivo_numbering::LvlSuff;
using kivo_numbering::NumFmt;
using kivo_numbering::NumFmtKind;
using kivo_numbering::format::format_marker;
using kivo_numbering::format::format_number;
using kivo_numbering::format::kMaxMarkerLen;
using kivo_numbering::format::kMaxNumberLen;
using kivo_numbering_test::abstract_num;
using kivo_numbering_test::defs_of;
using kivo_numbering_test::lvl;
using kivo_numbering_test::num;

constexpr std::uint32_t kMax = 4294967295u;

/// True when no multi-byte sequence is cut short.
bool whole_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte sets the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. Anything else, such as a stray continuation byte, makes the string invalid.
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A three-byte lead followed by only one byte fails here, and a following byte not of the form
    // 10xxxxxx fails in the loop below.
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// The val text is empty, which matters only for the Other kind.
NumFmt fmt(NumFmtKind k) { return NumFmt{k, {}}; }

TEST(FormatNumber, EveryFormat) {
  struct Case {
    NumFmtKind kind;
    std::uint32_t n;
    const char* text;
  };
  // Zero falls back to "0" for the Roman and letter kinds. DecimalZero pads only below 10. Letters
  // repeat one letter ceil(n/26) times, so 27 is "AA", 28 is "BB" and 53 is "AAA". Ordinal
  // suffixes follow the last two digits, giving 11th, 112th and 121st.
  const Case cases[] = {
      {NumFmtKind::Decimal, 0, "0"},
      {NumFmtKind::Decimal, 1, "1"},
      {NumFmtKind::Decimal, kMax, "4294967295"},
      {NumFmtKind::DecimalZero, 0, "00"},
      {NumFmtKind::DecimalZero, 1, "01"},
      {NumFmtKind::DecimalZero, 7, "07"},
      {NumFmtKind::DecimalZero, kMax, "4294967295"},
      {NumFmtKind::DecimalZero, 123, "123"},
      {NumFmtKind::UpperRoman, 0, "0"},
      {NumFmtKind::UpperRoman, 1, "I"},
      {NumFmtKind::UpperRoman, 4, "IV"},
      {NumFmtKind::UpperRoman, 1994, "MCMXCIV"},
      {NumFmtKind::UpperRoman, 3999, "MMMCMXCIX"},
      {NumFmtKind::UpperRoman, 4000, "MMMM"},
      {NumFmtKind::LowerRoman, 0, "0"},
      {NumFmtKind::LowerRoman, 1, "i"},
      {NumFmtKind::LowerRoman, 3, "iii"},
      {NumFmtKind::LowerRoman, 1994, "mcmxciv"},
      {NumFmtKind::UpperLetter, 0, "0"},
      {NumFmtKind::UpperLetter, 1, "A"},
      {NumFmtKind::UpperLetter, 26, "Z"},
      {NumFmtKind::UpperLetter, 27, "AA"},
      {NumFmtKind::UpperLetter, 28, "BB"},
      {NumFmtKind::UpperLetter, 53, "AAA"},
      {NumFmtKind::LowerLetter, 0, "0"},
      {NumFmtKind::LowerLetter, 1, "a"},
      {NumFmtKind::LowerLetter, 2, "b"},
      {NumFmtKind::LowerLetter, 52, "zz"},
      {NumFmtKind::Ordinal, 0, "0th"},
      {NumFmtKind::Ordinal, 1, "1st"},
      {NumFmtKind::Ordinal, 2, "2nd"},
      {NumFmtKind::Ordinal, 3, "3rd"},
      {NumFmtKind::Ordinal, 11, "11th"},
      {NumFmtKind::Ordinal, 112, "112th"},
      {NumFmtKind::Ordinal, 121, "121st"},
      {NumFmtKind::Ordinal, kMax, "4294967295th"},
      {NumFmtKind::CardinalText, 0, "Zero"},
      {NumFmtKind::CardinalText, 1, "One"},
      {NumFmtKind::CardinalText, 42, "Forty-Two"},
      {NumFmtKind::CardinalText, 300, "Three Hundred"},
      {NumFmtKind::CardinalText, 1001, "One Thousand One"},
      {NumFmtKind::CardinalText, 1234567,
       "One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven"},
      {NumFmtKind::CardinalText, kMax,
       "Four Billion Two Hundred Ninety-Four Million Nine Hundred Sixty-Seven Thousand Two Hundred Ninety-Five"},
      {NumFmtKind::OrdinalText, 0, "Zeroth"},
      {NumFmtKind::OrdinalText, 1, "First"},
      {NumFmtKind::OrdinalText, 12, "Twelfth"},
      {NumFmtKind::OrdinalText, 21, "Twenty-First"},
      {NumFmtKind::OrdinalText, 40, "Fortieth"},
      {NumFmtKind::OrdinalText, 100, "One Hundredth"},
      {NumFmtKind::OrdinalText, 101, "One Hundred First"},
      {NumFmtKind::OrdinalText, 1000, "One Thousandth"},
      {NumFmtKind::OrdinalText, 1000000, "One Millionth"},
      {NumFmtKind::OrdinalText, kMax,
       "Four Billion Two Hundred Ninety-Four Million Nine Hundred Sixty-Seven Thousand Two Hundred Ninety-Fifth"},
      {NumFmtKind::None, 0, ""},
      {NumFmtKind::None, 5, ""},
      {NumFmtKind::None, kMax, ""},
  };
  // The trace names the kind and the number of the failing case.
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", fmt(c.kind).debug_name(), c.n));
    EXPECT_EQ(format_number(fmt(c.kind), c.n), c.text);
  }
}

TEST(FormatNumber, GrowingFormatsAreBounded) {
  // One "M" per thousand would be four million letters for the largest counter.
  EXPECT_EQ(format_number(fmt(NumFmtKind::UpperRoman), kMax), "4294967295");
  EXPECT_EQ(format_number(fmt(NumFmtKind::LowerRoman), 1000000), "1000000");
  // The longest Roman numeral kept: 63 thousands and one letter.
  EXPECT_EQ(format_number(fmt(NumFmtKind::UpperRoman), 63001), std::string(63, 'M') + "I");
  // 63001 gives 64 letters and is kept; 63002 would need 65 and falls back to decimal.
  EXPECT_EQ(format_number(fmt(NumFmtKind::UpperRoman), 63002), "63002");
  EXPECT_EQ(format_number(fmt(NumFmtKind::UpperLetter), 26 * kMaxNumberLen), std::string(kMaxNumberLen, 'Z'));
  // One past 26 times the cap would need more letters than the cap, so decimal is written instead.
  EXPECT_EQ(format_number(fmt(NumFmtKind::UpperLetter), 26 * kMaxNumberLen + 1), std::to_string(26 * kMaxNumberLen + 1));
  EXPECT_EQ(format_number(fmt(NumFmtKind::LowerLetter), kMax), "4294967295");
}

// Other and Bullet kinds are written as plain decimal, and the diagnostic appears at most once per
// process.
TEST(FormatNumber, FallbackWritesDecimalAndOneLine) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(format_number(NumFmt{NumFmtKind::Other, "chicago"}, 7), "7");
  EXPECT_EQ(format_number(NumFmt{NumFmtKind::Other, "chicago"}, 7), "7");
  EXPECT_EQ(format_number(fmt(NumFmtKind::Bullet), 3), "3");
  const std::string err = testing::internal::GetCapturedStderr();
  // Another test of this binary may have written the line first; never twice.
  EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1);
  if (!err.empty()) {
    // The captured line is compared byte for byte, so any change to the diagnostic's wording
    // breaks this test.
    EXPECT_EQ(err, "kivo-numbering: format_number fallback decimal cho numFmt Other(\"chicago\") (nợ đo được — xem "
                   "NumFmt::Other doc-comment)\n");
  }
}

// The helpers used to build cardinal and ordinal words.
TEST(Words, Pieces) {
  using namespace kivo_numbering::format;
  EXPECT_EQ(cardinal_below_100(90), "Ninety");
  EXPECT_EQ(cardinal_below_100(99), "Ninety-Nine");
  EXPECT_EQ(cardinal_below_1000(512), "Five Hundred Twelve");
  EXPECT_EQ(ordinalize_last_word("Ninety-Nine"), "Ninety-Ninth");
  // Only the part after the last hyphen is made ordinal.
  EXPECT_EQ(ordinalize_last_word("a-b-Two"), "a-b-Second");
  EXPECT_EQ(ordinal_atom("Billion"), "Billionth");
  // A word it does not recognise, here lowercase "one", just gets "th".
  EXPECT_EQ(ordinal_atom("one"), "oneth");
  // Each helper throws a ContractViolation at its upper bound instead of returning text.
  EXPECT_THROW((void)cardinal_below_100(100), kivo::ContractViolation);
  EXPECT_THROW((void)cardinal_below_1000(1000), kivo::ContractViolation);
}

// List 2's level 1 has isLgl twice: the first, without a val, reads as absent and the second sets
// it. So its parent placeholder is written in decimal.
class Marker : public testing::Test {
protected:
  // List 1: level 0 upperLetter "%1.", level 1 decimal "%1.%2.", level 2 lowerRoman "%1.", level 3 "%3",
  // level 4 bullet, level 5 none. List 2: level 1 has isLgl.
  kivo_numbering::ListDefs defs = defs_of(
      abstract_num("0", lvl(0, R"(<w:numFmt w:val="upperLetter"/><w:lvlText w:val="%1."/><w:lvlJc w:val="center"/>)") +
                            lvl(1, R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="%1.%2."/><w:suff w:val="space"/>)") +
                            lvl(2, R"(<w:numFmt w:val="lowerRoman"/><w:lvlText w:val="%3."/>)") +
                            lvl(3, R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="%5"/>)") +
                            lvl(4, "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/>") +
                            lvl(5, R"(<w:numFmt w:val="none"/><w:lvlText w:val="%6."/>)")) +
      abstract_num("1", lvl(0, R"(<w:numFmt w:val="upperLetter"/>)") +
                            lvl(1, R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="%1.%2."/><w:isLgl/><w:isLgl w:val="1"/>)")) +
      num("1", "0") + num("2", "1"));

  std::string text(std::int64_t list, std::uint8_t level, std::array<std::uint32_t, 9> counters) {
    auto m = format_marker(defs, list, level, counters);
    EXPECT_TRUE(m);
    return m ? m->text : "<none>";
  }
};

TEST_F(Marker, Placeholders) {
  EXPECT_EQ(text(1, 2, {1, 1, 3}), "iii.");
  // "%1" takes level 0's upperLetter format, so 2 becomes "B", while "%2" uses level 1's decimal.
  EXPECT_EQ(text(1, 1, {2, 5}), "B.5.");
  EXPECT_EQ(text(2, 1, {2, 5}), "2.5.");
  EXPECT_EQ(text(1, 3, {1, 1, 1, 1, 1}), "");  // %5 is deeper than level 3
  // A zero counter empties the whole marker, though format_number alone would write "0".
  EXPECT_EQ(text(1, 0, {0}), "");             // a counter of 0
  auto m = format_marker(defs, 1, 1, {2, 5});
  EXPECT_EQ(m->jc, LvlJc::Left);
  EXPECT_EQ(m->suff, LvlSuff::Space);
  EXPECT_FALSE(m->is_bullet);
  EXPECT_EQ(format_marker(defs, 1, 0, {1})->jc, LvlJc::Center);
  // Level 6 is undefined, level 9 is out of range and list 3 is unknown, so each gives no marker.
  EXPECT_FALSE(format_marker(defs, 1, 6, {1}));
  EXPECT_FALSE(format_marker(defs, 1, 9, {1}));
  EXPECT_FALSE(format_marker(defs, 3, 0, {1}));
}

TEST_F(Marker, BulletsAndNone) {
  auto m = format_marker(defs, 1, 4, {1, 1, 1, 1, 1});
  EXPECT_TRUE(m->is_bullet);
  // The bullet text is kept as written; only the preview fallback maps it.
  EXPECT_EQ(m->text, "\xEF\x82\xB7");
  EXPECT_EQ(kivo_numbering::pua::preview_text_fallback(m->text), "\xE2\x80\xA2");
  // A none-format level writes nothing for its placeholder and is not treated as a bullet.
  m = format_marker(defs, 1, 5, {1, 1, 1, 1, 1, 1});
  EXPECT_EQ(m->text, "");
  EXPECT_FALSE(m->is_bullet);
}

TEST(MarkerText, LiteralPercentSigns) {
  struct Case {
    const char* lvl_text;
    std::uint32_t counter;
    const char* expected;
  };
  // A "%" not followed by digits stays literal. "%01" reads as placeholder 1, while "%0" and a
  // placeholder too large to read empty the marker. In "%%1" the first "%" is literal.
  const Case cases[] = {
      {"%", 1, "%"},
      {"100%", 1, "100%"},
      {"%a", 1, "%a"},
      {"%01.", 4, "4."},
      {"%%1", 2, "%2"},
      {"(%1)%", 3, "(3)%"},
      {"%0", 1, ""},
      {"%99999999999999999999", 1, ""},
      {"Điều %1:", 7, "Điều 7:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lvl_text);
    auto defs = defs_of(abstract_num("0", lvl(0, std::string(R"(<w:lvlText w:val=")") + c.lvl_text + "\"/>")) +
                        num("1", "0"));
    EXPECT_EQ(format_marker(defs, 1, 0, {c.counter})->text, c.expected);
  }
}

// A placeholder pointing at a bullet level writes that level's counter in decimal.
TEST(MarkerText, BulletLevelUsedByDeeperLevelWritesDecimal) {
  auto defs = defs_of(abstract_num("0", lvl(0, "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"o\"/>") +
                                            lvl(1, R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="%1-%2"/>)")) +
                      num("1", "0"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(format_marker(defs, 1, 1, {3, 4})->text, "3-4");
  EXPECT_EQ(format_marker(defs, 1, 1, {3, 5})->text, "3-5");
  // Two markers that each hit the fallback still give at most one stderr line.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(MarkerText, LengthIsBounded) {
  // Hundreds of placeholders of the longest word form: the text stops at the cap,
  // on a character boundary, and a bad placeholder after the cap still empties it.
  std::string many;
  // 500 copies of a placeholder followed by a non-ASCII letter, formatted as the longest cardinal
  // words, overflow the cap many times.
  for (int i = 0; i < 500; ++i) many += "%1 ệ";
  auto defs = defs_of(abstract_num("0", lvl(0, R"(<w:numFmt w:val="cardinalText"/><w:lvlText w:val=")" + many + "\"/>") +
                                            lvl(1, R"(<w:numFmt w:val="cardinalText"/><w:lvlText w:val=")" + many + "%9\"/>")) +
                      num("1", "0"));
  auto m = format_marker(defs, 1, 0, {kMax});
  ASSERT_TRUE(m);
  EXPECT_LE(m->text.size(), kMaxMarkerLen);
  // The text is cut at the cap on a character boundary, so it ends within one multi-byte character
  // of it.
  EXPECT_GT(m->text.size(), kMaxMarkerLen - 8);
  EXPECT_TRUE(m->text.starts_with("Four Billion"));
  EXPECT_TRUE(whole_utf8(m->text));
  // "%9" after the cap names level 8, deeper than level 1, and still empties the marker.
  EXPECT_EQ(format_marker(defs, 1, 1, {kMax, 1})->text, "");
}

// Each mapped three-byte sequence is replaced. The last sequence shares a lead byte but is not in
// the table, so it passes through unchanged.
TEST(Pua, PreviewFallback) {
  EXPECT_EQ(kivo_numbering::pua::preview_text_fallback("a\xEF\x81\xB6"
                                                       "b\xEF\x82\xA7\xEF\x83\x98\xEF\x83\xBC\xEF\x83\xBD"),
            "a\xE2\x97\x86"
            "b\xE2\x96\xAA\xE2\x96\xB6\xE2\x9C\x93\xEF\x83\xBD");
  // Input shorter than three bytes from the lead byte matches no entry and is copied byte by byte.
  EXPECT_EQ(kivo_numbering::pua::preview_text_fallback("\xEF\x82"), "\xEF\x82");
}

}  // namespace
