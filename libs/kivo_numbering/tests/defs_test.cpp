/*
 * Tests how list definitions are read from numbering XML. It covers the indentation of single
 * levels, per-list indentation in NumberingPart, the numbering layer of paragraph resolution, and
 * the level values, alignment, overrides, format names and AlternateContent handling of ListDefs.
 * Inputs are built from XML snippets by the fixture helpers, and whole ParaPatch values are
 * compared, so any field set unexpectedly fails the comparison.
 */
#include "kivo_numbering/defs.h"

#include <gtest/gtest.h>

#include "kivo_numbering/numbering_part.h"
#include "kivo_style/sheet.h"
#include "numbering_fixture.h"

namespace {

using kivo_numbering::ListDefs;
using kivo_numbering::LvlJc;
using kivo_numbering::LvlSuff;
using kivo_numbering::NumberingPart;
using kivo_numbering::NumFmt;
using kivo_numbering::NumFmtKind;
using kivo_numbering_test::abstract_num;
using kivo_numbering_test::defs_of;
using kivo_numbering_test::lvl;
using kivo_numbering_test::num;
using kivo_numbering_test::numbering_xml;
using kivo_style::ParaPatch;

// Wraps the given attributes into the pPr/ind element of a level.
std::string ind(std::string_view attrs) { return "<w:pPr><w:ind " + std::string(attrs) + "/></w:pPr>"; }

TEST(LvlInd, Values) {
  struct Case {
    const char* attrs;
    std::optional<float> left, right, first_line, hanging;
  };
  // When left is absent or unreadable, start stands in for it, and end stands in for right. Each
  // out-of-range or non-finite value is dropped on its own, leaving all four fields absent in the
  // last case.
  const Case cases[] = {
      {R"(w:left="720" w:hanging="360")", 720.0f, {}, {}, 360.0f},
      {R"(w:start="720")", 720.0f, {}, {}, {}},
      {R"(w:left="abc" w:start="720" w:end="-360")", 720.0f, -360.0f, {}, {}},
      {R"(w:firstLine="0")", {}, {}, 0.0f, {}},
      // Absurd values are passed over, as the other readers pass them over.
      {R"(w:left="1e30" w:right="inf" w:hanging="-5" w:firstLine="40000")", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto part = kivo_numbering_test::source_of(abstract_num("1", lvl(0, ind(c.attrs))));
    // Indentation is read from the node of the first abstractNum's first level.
    auto p = kivo_numbering::lvl_ind(part.tree, part.numbering.value.abstract_nums.at(0).second.value.levels.at(0).second.id);
    ASSERT_TRUE(p);
    ParaPatch expected;
    expected.ind_left = c.left;
    expected.ind_right = c.right;
    expected.first_line = c.first_line;
    expected.hanging = c.hanging;
    EXPECT_EQ(*p, expected);
  }
  // A level whose pPr has no ind yields no patch at all.
  auto part = kivo_numbering_test::source_of(abstract_num("1", lvl(0, "<w:pPr><w:jc w:val=\"left\"/></w:pPr>")));
  EXPECT_FALSE(kivo_numbering::lvl_ind(part.tree, part.numbering.value.abstract_nums.at(0).second.value.levels.at(0).second.id));
}

TEST(NumberingPartTest, IndOfOverrideStandsWhole) {
  const std::string xml =
      abstract_num("10", lvl(0, ind(R"(w:left="720" w:hanging="360")")) + lvl(1, ind(R"(w:left="1440")"))) +
      num("1", "10") + num("2", "10", R"(<w:lvlOverride w:ilvl="0">)" + lvl(0, ind(R"(w:hanging="200")")) + "</w:lvlOverride>") +
      num("3", "99") + R"(<w:num w:numId=""><w:abstractNumId w:val="10"/></w:num>)";
  // Level 1 inherits its indentation from abstract 10. List 3 points at the missing abstract 99,
  // and the num with an empty numId is not kept.
  NumberingPart part = NumberingPart::parse(numbering_xml(xml));
  ParaPatch lvl0;
  lvl0.ind_left = 720.0f;
  lvl0.hanging = 360.0f;
  EXPECT_EQ(part.ind_of(1, 0), lvl0);
  ParaPatch only_hanging;
  only_hanging.hanging = 200.0f;
  // In NumberingPart the override's level replaces the abstract level's ind entirely, so left 720
  // is gone.
  EXPECT_EQ(part.ind_of(2, 0), only_hanging);
  EXPECT_EQ(part.ind_of(2, 1)->ind_left, 1440.0f);
  // Level 9 is beyond the nine levels, and list 4 does not exist.
  EXPECT_FALSE(part.ind_of(1, 9));
  EXPECT_FALSE(part.ind_of(3, 0));
  EXPECT_FALSE(part.ind_of(4, 0));
  EXPECT_EQ(part.nums.size(), 2u + 1u);  // 1, 2 and 3 (whose abstract definition is missing)

  // The LvlDef of the same level merges field by field.
  ListDefs defs = defs_of(xml);
  // ListDefs instead keeps the abstract left of 720 and takes only the override's hanging of 200.
  ParaPatch merged = lvl0;
  merged.hanging = 200.0f;
  EXPECT_EQ(defs.lvl(2, 0)->ind, merged);
  EXPECT_FALSE(defs.lvl(3, 0));
}

// The style's numPr points at list 1, so the numbering layer adds level 0's indentation even
// though the paragraph itself has no numbering properties.
TEST(NumberingPartTest, ResolveParaAddsNumberingLayer) {
  NumberingPart part =
      NumberingPart::parse(numbering_xml(abstract_num("0", lvl(0, ind(R"(w:left="720" w:hanging="360")"))) + num("1", "0")));
  auto sheet = kivo_style::StyleSheet::parse_with_theme_lang(
      R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<w:style w:type="paragraph" w:styleId="List"><w:pPr><w:ind w:firstLine="100"/>)"
      R"(<w:numPr><w:numId w:val="1"/></w:numPr></w:pPr></w:style></w:styles>)",
      std::nullopt, std::nullopt);

  auto [props, applied] = part.resolve_para(sheet, "List", nullptr);
  EXPECT_TRUE(applied);
  EXPECT_EQ(props.ind_left, 720.0f);
  EXPECT_EQ(props.hanging, 360.0f);
  EXPECT_EQ(props.first_line, 0.0f);  // the level's hanging clears the style's first line

  // Direct properties sit above the numbering layer, so a direct left of 100 beats the level's
  // 720.
  ParaPatch direct;
  direct.ind_left = 100.0f;
  std::tie(props, applied) = part.resolve_para(sheet, "List", &direct);
  EXPECT_EQ(props.ind_left, 100.0f);

  // A numId of 0 or below turns the list off: nothing is applied and the style's firstLine of 100
  // survives.
  for (std::int64_t id : {0, -3}) {
    ParaPatch none;
    none.num_id = id;
    std::tie(props, applied) = part.resolve_para(sheet, "List", &none);
    EXPECT_FALSE(applied);
    EXPECT_EQ(props.first_line, 100.0f);
  }
  // ilvl 9 names no level, and text that is not XML gives an empty part; neither applies a
  // numbering layer.
  ParaPatch deep;
  deep.ilvl = 9;
  EXPECT_FALSE(part.resolve_para(sheet, "List", &deep).second);
  EXPECT_FALSE(NumberingPart::parse("not xml").resolve_para(sheet, "List", nullptr).second);
}

// Covers defaults and clamping of level values: the ilvl "x" level reads as level 0 and ilvl 12 as
// level 8. Starts of -1 and 5000000 come out as 1 and 1000000, lvlRestart 12 is held at 8, and
// numIds beyond 32 bits read as 0.
TEST(ListDefsTest, LevelValues) {
  ListDefs defs = defs_of(
      abstract_num("5", lvl(0, R"(<w:start w:val="0"/><w:numFmt w:val="Decimal"/><w:lvlJc w:val="end"/><w:suff w:val="space"/>)") +
                            lvl(1, R"(<w:start w:val="-1"/><w:numFmt w:val=""/><w:lvlJc w:val="start"/><w:isLgl/><w:lvlRestart w:val="12"/>)") +
                            lvl(2, R"(<w:start w:val="5000000"/><w:numFmt w:val="lowerRoman"/><w:lvlJc w:val="center"/><w:suff w:val="nothing"/><w:isLgl w:val="off"/>)") +
                            lvl(12, R"(<w:lvlText w:val="%9."/><w:lvlJc w:val="right"/><w:isLgl w:val="1"/><w:lvlRestart w:val="x"/>)") +
                            R"x(<w:lvl w:ilvl="x"><w:lvlText w:val="%1)"/><w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr></w:lvl>)x") +
      num("1", "5") + num("4294967295", "5") + num("99999999999", "5") + num("2", "4294967296"));
  const auto* l0 = defs.lvl(1, 0);
  ASSERT_TRUE(l0);
  // The replacing level has no start or numFmt, so start is 1 and the kind is Decimal, its fonts
  // giving the family.
  EXPECT_EQ(l0->start, 1u);  // the level of ilvl "x" (level 0) replaced the first one
  EXPECT_EQ(l0->lvl_text, "%1)");
  EXPECT_EQ(l0->family(), "Symbol");
  EXPECT_EQ(l0->num_fmt.kind, NumFmtKind::Decimal);
  const auto* l1 = defs.lvl(1, 1);
  EXPECT_EQ(l1->start, 1u);
  // An empty numFmt val is kept as Other with empty text.
  EXPECT_EQ(l1->num_fmt, (NumFmt{NumFmtKind::Other, ""}));
  EXPECT_EQ(l1->jc, LvlJc::Left);
  EXPECT_FALSE(l1->is_lgl);  // isLgl without val reads as absent
  EXPECT_EQ(l1->lvl_restart, 8);
  const auto* l2 = defs.lvl(1, 2);
  EXPECT_EQ(l2->start, 1000000u);
  EXPECT_EQ(l2->jc, LvlJc::Center);
  EXPECT_EQ(l2->suff, LvlSuff::Nothing);
  EXPECT_FALSE(l2->is_lgl);
  EXPECT_FALSE(l2->family());
  const auto* l8 = defs.lvl(1, 8);
  EXPECT_EQ(l8->jc, LvlJc::Right);
  EXPECT_TRUE(l8->is_lgl);
  // An lvlRestart of "x" is expected to read as 0.
  EXPECT_EQ(l8->lvl_restart, 0);
  EXPECT_FALSE(defs.lvl(1, 3));
  EXPECT_FALSE(defs.lvl(1, 9));
  EXPECT_TRUE(defs.lvl(2147483647, 1));  // a numId above the range is held at its top
  EXPECT_TRUE(defs.lvl(0, 1));           // one beyond 32 bits does not read: 0
  EXPECT_FALSE(defs.lvl(2, 0));          // abstractNumId 4294967296 does not read: 0, which is missing
}

// lvlJc "end" maps to Right, while "start", "left" and "both" all map to Left.
TEST(ListDefsTest, EndAndStartAlignmentReadLeftToRight) {
  ListDefs defs = defs_of(abstract_num("0", lvl(0, R"(<w:lvlJc w:val="end"/>)") + lvl(1, R"(<w:lvlJc w:val="start"/>)") +
                                                lvl(2, R"(<w:lvlJc w:val="left"/>)") + lvl(3, R"(<w:lvlJc w:val="both"/>)")) +
                          num("1", "0"));
  EXPECT_EQ(defs.lvl(1, 0)->jc, LvlJc::Right);
  EXPECT_EQ(defs.lvl(1, 1)->jc, LvlJc::Left);
  EXPECT_EQ(defs.lvl(1, 2)->jc, LvlJc::Left);
  EXPECT_EQ(defs.lvl(1, 3)->jc, LvlJc::Left);
}

// The two abstractNums with id 0 merge, giving level 0 from the first and level 1 from the second.
// The override's lvl replaces only its numFmt, and the override at ilvl 3 names a level that does
// not exist.
TEST(ListDefsTest, Overrides) {
  ListDefs defs = defs_of(
      abstract_num("0", lvl(0, R"(<w:start w:val="5"/><w:numFmt w:val="upperLetter"/><w:lvlText w:val="%1."/>)")) +
      abstract_num("0", lvl(1, R"(<w:start w:val="2"/>)")) +  // a second definition with the id fills the same slots
      num("1", "0",
          R"(<w:lvlOverride w:ilvl="0"><w:startOverride w:val="10"/>)" + lvl(0, R"(<w:numFmt w:val="lowerRoman"/>)") +
              R"(</w:lvlOverride><w:lvlOverride w:ilvl="3"><w:startOverride w:val="1"/></w:lvlOverride>)"
              R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="abc"/></w:lvlOverride>)") +
      num("2", "0") + num("2", "7"));
  const auto* l0 = defs.lvl(1, 0);
  ASSERT_TRUE(l0);
  EXPECT_EQ(l0->num_fmt.kind, NumFmtKind::LowerRoman);
  EXPECT_EQ(l0->start, 5u);  // not in the replacement: from the abstract level
  EXPECT_EQ(l0->lvl_text, "%1.");
  EXPECT_EQ(l0->start_override, 10u);
  // Level 1's startOverride of "abc" is expected to give 1.
  EXPECT_EQ(defs.lvl(1, 1)->start_override, 1u);
  EXPECT_EQ(defs.lvl(1, 1)->start, 2u);
  EXPECT_FALSE(defs.lvl(1, 3));  // a startOverride alone defines nothing
  // List 2 is defined twice; the second definition, pointing at the missing abstract 7, is skipped
  // and list 2 keeps abstract 0.
  EXPECT_TRUE(defs.lvl(2, 0));   // the later num with a missing abstract definition is skipped
}

// Known kinds print their name. Any other val prints as Other with the val quoted, its quotes and
// backslashes escaped.
TEST(ListDefsTest, NumFmtDebugNames) {
  EXPECT_EQ(NumFmt::from_val("bullet").debug_name(), "Bullet");
  EXPECT_EQ(NumFmt::from_val("ordinalText").debug_name(), "OrdinalText");
  EXPECT_EQ(NumFmt::from_val("chicago").debug_name(), "Other(\"chicago\")");
  EXPECT_EQ(NumFmt::from_val("a\"b\\").debug_name(), "Other(\"a\\\"b\\\\\")");
}

// Only the Fallback's numFmt is read, so the custom format in the Choice never reaches the level.
TEST(ListDefsTest, AlternateContentFallbackAndBrokenPart) {
  ListDefs defs = defs_of(
      R"(<w:abstractNum xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" w:abstractNumId="0">)"
      R"(<w:lvl w:ilvl="0"><mc:AlternateContent><mc:Choice Requires="w14"><w:numFmt w:val="custom" w:format="001, 002"/></mc:Choice>)"
      R"(<mc:Fallback><w:numFmt w:val="decimalZero"/></mc:Fallback></mc:AlternateContent></w:lvl></w:abstractNum>)" +
      num("1", "0"));
  EXPECT_EQ(defs.lvl(1, 0)->num_fmt.kind, NumFmtKind::DecimalZero);

  // Malformed XML is an error for the raw part reader, but NumberingPart::parse turns it into an
  // empty part.
  EXPECT_FALSE(kivo_wml::numbering_part::NumberingPart::parse("<a><b></a>"));
  EXPECT_TRUE(NumberingPart::parse("<a><b></a>").nums.empty());
}

}  // namespace
