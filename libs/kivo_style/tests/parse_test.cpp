/*
 * Exercises parse_ppr and parse_rpr on small property snippets, along with the helpers they build
 * on: local, parse_len, twips_measure and elem_children. ppr_of and rpr_of wrap a body in a pPr or
 * rPr element that declares the w prefix, parse it, and hand the root to the parser. The cases pin
 * down which attribute values are accepted. Malformed or out-of-range values leave a field unset.
 * A repeated element overrides earlier scalar fields, while tabs, borders and fonts merge across
 * elements.
 */
#include "kivo_style/parse.h"

#include <cmath>

#include <gtest/gtest.h>

#include "kivo_style/border.h"
#include "xml_fixture.h"

namespace {

using kivo_style::BorderKind;
using kivo_style::ParaPatch;
using kivo_style::RunPatch;
using kivo_style::TabStopDef;
using kivo_style_test::tree_of;
using kivo_style_test::w_elem;

// The tree is local, so the patch must not depend on it after return; the patch is returned by
// value.
ParaPatch ppr_of(std::string_view body) {
  auto tree = tree_of(w_elem("pPr", body));
  return kivo_style::parse::parse_ppr(tree, *tree.root());
}

RunPatch rpr_of(std::string_view body) {
  auto tree = tree_of(w_elem("rPr", body));
  return kivo_style::parse::parse_rpr(tree, *tree.root());
}

TEST(ParsePPr, EmptyAndEmptyTabs) {
  EXPECT_EQ(ppr_of(""), ParaPatch{});
  ParaPatch expected;
  expected.tabs.emplace();
  EXPECT_EQ(ppr_of("<w:tabs/>"), expected);
}

// Each row lists the expected left, right, first_line and hanging. A rejected left or right falls
// back to start or end ("abc" gives start's 360). -40000, a negative firstLine, 31680.5, a leading
// space, inf and nan are all rejected. Hanging 31680 passes, and exponent notation is read ("1e3"
// gives 1000). leftChars is ignored.
TEST(ParsePPr, IndentationFallbackAndRanges) {
  struct Case {
    const char* xml;
    std::optional<float> left, right, first_line, hanging;
  };
  const Case cases[] = {
      {R"(<w:ind w:left="abc" w:start="360"/>)", 360.0f, {}, {}, {}},
      {R"(<w:ind w:left="-40000"/>)", {}, {}, {}, {}},
      {R"(<w:ind w:left="-40000" w:start="-200"/>)", -200.0f, {}, {}, {}},
      {R"(<w:ind w:right="99999" w:end="144"/>)", {}, 144.0f, {}, {}},
      {R"(<w:ind w:firstLine="-100"/>)", {}, {}, {}, {}},
      {R"(<w:ind w:hanging="31680"/>)", {}, {}, {}, 31680.0f},
      {R"(<w:ind w:hanging="31680.5"/>)", {}, {}, {}, {}},
      {R"(<w:ind w:firstLine="720" w:hanging="360"/>)", {}, {}, 720.0f, 360.0f},
      {R"(<w:ind w:left=" 720"/>)", {}, {}, {}, {}},
      {R"(<w:ind w:left="1e3" w:leftChars="200"/>)", 1000.0f, {}, {}, {}},
      {R"(<w:ind w:left="inf" w:start="nan"/>)", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    ParaPatch p = ppr_of(c.xml);
    EXPECT_EQ(p.ind_left, c.left);
    EXPECT_EQ(p.ind_right, c.right);
    EXPECT_EQ(p.first_line, c.first_line);
    EXPECT_EQ(p.hanging, c.hanging);
  }
}

TEST(ParsePPr, SpacingLineAndRule) {
  // The second spacing element sets line to 240 but carries no lineRule, so the earlier "exact"
  // stays: fields merge one at a time.
  ParaPatch p = ppr_of(R"(<w:spacing w:line="300" w:lineRule="exact"/><w:spacing w:line="240"/>)");
  EXPECT_EQ(p.line, 240.0f);
  EXPECT_EQ(p.line_rule, "exact");

  // An invalid line takes its lineRule with it, and a lineRule with no line in the same element is
  // not kept either.
  p = ppr_of(R"(<w:spacing w:line="-240" w:lineRule="exact"/>)");
  EXPECT_FALSE(p.line);
  EXPECT_FALSE(p.line_rule);

  // A negative after is rejected; beforeLines is not read.
  p = ppr_of(R"(<w:spacing w:lineRule="auto" w:before="120" w:after="-5" w:beforeLines="100"/>)");
  EXPECT_FALSE(p.line_rule);
  EXPECT_EQ(p.space_before, 120.0f);
  EXPECT_FALSE(p.space_after);
}

// Autospacing is true only for values such as "1", "on" and "true", so "yes" reads false. The
// on/off toggles differ: only values such as "off", "0" or "false" turn them off, so "no" and a
// missing val both read true.
TEST(ParsePPr, AutospacingFlagAndToggles) {
  EXPECT_EQ(ppr_of(R"(<w:spacing w:beforeAutospacing="yes"/>)").before_autospacing, false);
  EXPECT_EQ(ppr_of(R"(<w:spacing w:beforeAutospacing="1" w:afterAutospacing="on"/>)").before_autospacing, true);
  EXPECT_EQ(ppr_of(R"(<w:spacing w:afterAutospacing="true"/>)").after_autospacing, true);
  EXPECT_EQ(ppr_of(R"(<w:widowControl w:val="no"/>)").widow_control, true);
  EXPECT_EQ(ppr_of(R"(<w:widowControl w:val="off"/>)").widow_control, false);
  EXPECT_EQ(ppr_of(R"(<w:widowControl/>)").widow_control, true);
  EXPECT_EQ(ppr_of(R"(<w:pageBreakBefore w:val="false"/>)").page_break_before, false);
  EXPECT_EQ(ppr_of(R"(<w:contextualSpacing/>)").contextual_spacing, true);
}

// Dropped stops: a tab without val (720), a position of 99999, and the unknown foo child. Kept
// stops include "clear" and a negative position (-100). A second tabs element appends to the
// first, and document order is preserved.
TEST(ParsePPr, TabsKeepOrderAndDropUnusable) {
  ParaPatch p = ppr_of(R"(<w:tabs><w:tab w:pos="720"/><w:tab w:val="left" w:pos="99999"/>)"
                       R"(<w:tab w:val="right" w:pos="2880" w:leader="dot"/><w:tab w:val="clear" w:pos="1440"/>)"
                       R"(<w:foo/></w:tabs><w:tabs><w:tab w:val="center" w:pos="-100"/></w:tabs>)");
  ASSERT_TRUE(p.tabs);
  const std::vector<TabStopDef> expected = {
      {"right", std::string("dot"), 2880.0f}, {"clear", std::nullopt, 1440.0f}, {"center", std::nullopt, -100.0f}};
  EXPECT_EQ(*p.tabs, expected);
}

// A leading plus sign is accepted and a numId of -1 is kept, while a non-numeric ilvl is dropped.
// An element in another namespace (x:jc) is skipped, so jc comes from w:jc; pStyle has no field in
// the patch.
TEST(ParsePPr, NumPrSignedAndOtherPrefixes) {
  ParaPatch p = ppr_of(R"(<w:numPr><w:ilvl w:val="12"/><w:numId w:val="+7"/></w:numPr>)");
  EXPECT_EQ(p.num_id, 7);
  EXPECT_EQ(p.ilvl, 12);
  p = ppr_of(R"(<w:numPr><w:numId w:val="-1"/><w:ilvl w:val="x"/></w:numPr>)");
  EXPECT_EQ(p.num_id, -1);
  EXPECT_FALSE(p.ilvl);
  p = ppr_of(R"(<x:jc xmlns:x="urn:x" x:val="center"/><w:jc w:val="both"/><w:pStyle w:val="H1"/>)");
  EXPECT_EQ(p.jc, "both");
}

// Edges merge across pBdr elements: top survives from the first one, and the later left (dotted)
// replaces the earlier double.
TEST(ParsePPr, BordersMergeAcrossElements) {
  ParaPatch p = ppr_of(R"(<w:pBdr><w:top w:val="single" w:sz="4"/><w:left w:val="double"/></w:pBdr>)"
                       R"(<w:pBdr><w:left w:val="dotted"/></w:pBdr>)");
  ASSERT_TRUE(p.borders);
  ASSERT_TRUE(p.borders->top);
  EXPECT_EQ(p.borders->top->kind, BorderKind::Single);
  ASSERT_TRUE(p.borders->left);
  EXPECT_EQ(p.borders->left->kind, BorderKind::Dotted);
  EXPECT_FALSE(p.borders->bottom);
}

TEST(ParseHelpers, LocalAndLengths) {
  using kivo_style::parse::local;
  using kivo_style::parse::parse_len;
  using kivo_style::parse::twips_measure;
  // local keeps what follows the last colon, so a trailing colon yields an empty name.
  EXPECT_EQ(local("w:jc"), "jc");
  EXPECT_EQ(local("jc"), "jc");
  EXPECT_EQ(local("a:b:c"), "c");
  EXPECT_EQ(local("a:"), "");
  // parse_len takes plain decimals with an optional exponent or a bare leading or trailing dot. It
  // rejects inf, hex, leading spaces and a lone dot.
  EXPECT_EQ(parse_len("12.5"), 12.5f);
  EXPECT_EQ(parse_len("1e3"), 1000.0f);
  EXPECT_EQ(parse_len("-1e6"), -1e6f);
  EXPECT_FALSE(parse_len("inf"));
  EXPECT_FALSE(parse_len(std::nullopt));
  EXPECT_FALSE(parse_len(" 12"));
  EXPECT_EQ(parse_len("12."), 12.0f);
  EXPECT_EQ(parse_len(".5"), 0.5f);
  EXPECT_FALSE(parse_len("."));
  EXPECT_FALSE(parse_len("0x10"));
  // twips_measure additionally rejects negatives.
  EXPECT_EQ(twips_measure("31680"), 31680.0f);
  EXPECT_FALSE(twips_measure("-1"));
  EXPECT_FALSE(twips_measure(std::nullopt));
}

// Only element children come back: text, comment, processing instruction and CDATA nodes are
// skipped.
TEST(ParseHelpers, ElemChildrenSkipsTextAndMarkup) {
  auto tree = tree_of(R"(<r>a<x/><!--c--><?pi?><![CDATA[z]]><y/></r>)");
  auto kids = kivo_style::parse::elem_children(tree, *tree.root());
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(tree.read_tag(kids[0])->name, "x");
  EXPECT_EQ(tree.read_tag(kids[1])->name, "y");
}

TEST(ParseRPr, ValuesAndRanges) {
  // An sz with a val is always set: an unparsable, zero, negative or overflowing value becomes 1,
  // and 5000 is capped at 3276. An sz with no val stays unset.
  EXPECT_EQ(rpr_of(""), RunPatch{});
  struct SizeCase {
    const char* val;
    std::uint32_t size;
  };
  for (const SizeCase& c : {SizeCase{"abc", 1}, {"0", 1}, {"5000", 3276}, {"+24", 24}, {"-2", 1}, {"99999999999", 1}}) {
    SCOPED_TRACE(c.val);
    EXPECT_EQ(rpr_of(std::string(R"(<w:sz w:val=")") + c.val + R"("/>)").size, c.size);
  }
  EXPECT_FALSE(rpr_of("<w:sz/>").size);
  // A valueless u means "single". For toggles like b, any value other than the off forms reads
  // true ("maybe" is true).
  EXPECT_EQ(rpr_of("<w:u/>").underline, "single");
  EXPECT_EQ(rpr_of(R"(<w:u w:val="none"/>)").underline, "none");
  EXPECT_EQ(rpr_of(R"(<w:b w:val="0"/>)").bold, false);
  EXPECT_EQ(rpr_of(R"(<w:b w:val="off"/>)").bold, false);
  EXPECT_EQ(rpr_of(R"(<w:b w:val="maybe"/>)").bold, true);
  EXPECT_EQ(rpr_of(R"(<w:i/><w:strike w:val="false"/>)").italic, true);
  // Scale accepts 100 but rejects 0 and 601; character spacing accepts -20 but rejects 40000.
  EXPECT_FALSE(rpr_of(R"(<w:w w:val="0"/>)").scale);
  EXPECT_FALSE(rpr_of(R"(<w:w w:val="601"/>)").scale);
  EXPECT_EQ(rpr_of(R"(<w:w w:val="100"/>)").scale, 100.0f);
  EXPECT_EQ(rpr_of(R"(<w:spacing w:val="-20"/>)").spacing, -20.0f);
  EXPECT_FALSE(rpr_of(R"(<w:spacing w:val="40000"/>)").spacing);
  // The last color that has a val wins, and the valueless third one is ignored. shd_fill takes the
  // fill attribute and not color.
  EXPECT_EQ(rpr_of(R"(<w:color w:val="FF0000"/><w:color w:val="00FF00"/><w:color/>)").color, "00FF00");
  EXPECT_EQ(rpr_of(R"(<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>)").shd_fill, "FFFF00");
  EXPECT_FALSE(rpr_of(R"(<w:rStyle w:val="Strong"/>)").color);
}

// Each rFonts element adds only the attributes it carries. cstheme fills cs_theme while cs stays
// unset.
TEST(ParseRPr, FontsAccumulateAcrossElements) {
  RunPatch p = rpr_of(R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:rFonts w:eastAsia="MS Mincho"/>)"
                      R"(<w:rFonts w:asciiTheme="minorHAnsi" w:cstheme="minorBidi"/>)");
  EXPECT_EQ(p.ascii, "Arial");
  EXPECT_EQ(p.h_ansi, "Arial");
  EXPECT_EQ(p.east_asia, "MS Mincho");
  EXPECT_EQ(p.ascii_theme, "minorHAnsi");
  EXPECT_EQ(p.cs_theme, "minorBidi");
  EXPECT_FALSE(p.cs);
}

}  // namespace
