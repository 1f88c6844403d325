/*
 * Tests how StyleSheet resolves properties: document defaults, style chains through basedOn, the
 * default paragraph style and direct patches are layered into ParaProps and RunProps. Covers tab
 * clearing and ordering, line rules, border erasing, the toggle table for bold, italic and strike,
 * the run_props memo, theme fonts chosen by language, and the derived background and highlight
 * values.
 */
#include <gtest/gtest.h>

#include "kivo_dml/theme/font_scheme.h"
#include "kivo_style/props.h"
#include "kivo_style/sheet.h"
#include "xml_fixture.h"

namespace {

using kivo_style::ParaPatch;
using kivo_style::ParaProps;
using kivo_style::RunPatch;
using kivo_style::RunProps;
using kivo_style::StyleSheet;
using kivo_style::TabStopDef;

// Wraps the fragment in a w:styles root and parses it with the given theme fonts and language.
StyleSheet sheet_of(std::string_view styles_inner, std::optional<kivo_dml::theme::font_scheme::FontScheme> fonts = {},
                    std::optional<std::string_view> lang = {}) {
  return StyleSheet::parse_with_theme_lang(kivo_style_test::w_elem("styles", styles_inner), std::move(fonts), lang);
}

TEST(Cascade, EmptySheetDefaults) {
  StyleSheet s = sheet_of("");
  // With an empty sheet, every result is the default value, and widow_control defaults to on.
  EXPECT_EQ(s.resolve_para(std::nullopt, nullptr), ParaProps{});
  EXPECT_TRUE(ParaProps{}.widow_control);
  EXPECT_EQ(s.run_props(std::nullopt, std::nullopt), RunProps{});
}

TEST(Cascade, ParagraphPairs) {
  StyleSheet s = sheet_of(
      R"(<w:docDefaults><w:pPrDefault><w:pPr><w:ind w:firstLine="720"/></w:pPr></w:pPrDefault></w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:styleId="Exact"><w:pPr><w:spacing w:line="360" w:lineRule="exact"/>)"
      R"(<w:numPr><w:numId w:val="3"/><w:ilvl w:val="0"/></w:numPr><w:tabs><w:tab w:val="left" w:pos="1440"/></w:tabs></w:pPr></w:style>)");

  ParaPatch hanging;
  hanging.hanging = 360.0f;
  // A direct hanging of 360 over a default firstLine of 720 is expected to give a first_line of 0,
  // so the two do not combine.
  ParaProps p = s.resolve_para(std::nullopt, &hanging);
  EXPECT_EQ(p.first_line, 0.0f);
  EXPECT_EQ(p.hanging, 360.0f);

  ParaPatch line;
  line.line = 240.0f;
  // A direct line without a rule is expected to clear the style's exact rule.
  p = s.resolve_para("Exact", &line);
  EXPECT_EQ(p.line, 240.0f);
  EXPECT_FALSE(p.line_rule);

  ParaPatch ilvl;
  ilvl.ilvl = 2;
  // A direct ilvl leaves num_id 3 from the style in place.
  p = s.resolve_para("Exact", &ilvl);
  EXPECT_EQ(p.num_id, 3);
  EXPECT_EQ(p.ilvl, 2);

  // Tab clears within half a twip; a stop a twip away stays.
  ParaPatch clear;
  // 1440.4 lies within half a twip of the style's 1440 stop, so that stop is cleared.
  clear.tabs = std::vector<TabStopDef>{{"clear", {}, 1440.4f}};
  EXPECT_TRUE(s.resolve_para("Exact", &clear).tabs.empty());
  ParaPatch near;
  near.tabs = std::vector<TabStopDef>{{"right", {}, 1441.0f}, {"center", {}, -5.0f}};
  const std::vector<TabStopDef> sorted = {{"center", {}, -5.0f}, {"left", {}, 1440.0f}, {"right", {}, 1441.0f}};
  // 1441 is a full twip away, so the 1440 stop stays. The stops come out sorted by position, with
  // -5 first.
  EXPECT_EQ(s.resolve_para("Exact", &near).tabs, sorted);
}

TEST(Cascade, MergeParaRules) {
  ParaPatch acc;
  acc.line = 360.0f;
  acc.line_rule = "exact";
  ParaPatch rule_only;
  rule_only.line_rule = "auto";
  // A layer holding only a line rule is expected to leave both line and line_rule of the
  // accumulator unchanged.
  kivo_style::merge_para(acc, rule_only);
  EXPECT_EQ(acc.line, 360.0f);
  EXPECT_EQ(acc.line_rule, "exact");

  // Stops of one layer see the ones the same layer appended before them.
  ParaPatch tabs;
  // Within this one layer, right at 720.3 replaces left at 720, which it comes within half a twip
  // of. The clear at 2000 finds nothing to remove.
  tabs.tabs = std::vector<TabStopDef>{{"left", {}, 720.0f}, {"right", {}, 720.3f}, {"clear", {}, 2000.0f}};
  ParaPatch t;
  kivo_style::merge_para(t, tabs);
  EXPECT_EQ(t.tabs, (std::vector<TabStopDef>{{"right", {}, 720.3f}}));

  ParaPatch erase;
  erase.borders.emplace();
  erase.borders->top = kivo_style::BorderSpec{kivo_style::BorderKind::Nil, 0, 0, {}};
  ParaPatch top;
  top.borders.emplace();
  top.borders->top = kivo_style::BorderSpec{kivo_style::BorderKind::Single, 10, 0, {}};
  top.borders->bottom = top.borders->top;
  StyleSheet s = sheet_of("");
  // The Nil top in the last layer erases the top set by the layer before it, while bottom
  // survives.
  ParaProps p = s.resolve_para_num(std::nullopt, &top, &erase);
  EXPECT_FALSE(p.borders.top);
  EXPECT_TRUE(p.borders.bottom);
}

TEST(Cascade, TabsSortInTotalOrder) {
  ParaPatch d;
  // The clear at 9000 removes nothing, and the remaining stops sort ascending: -100, then -0.0,
  // then 500.
  d.tabs = std::vector<TabStopDef>{{"a", {}, 500.0f}, {"b", {}, -0.0f}, {"c", {}, -100.0f}, {"clear", {}, 9000.0f}};
  ParaProps p = sheet_of("").resolve_para(std::nullopt, &d);
  ASSERT_EQ(p.tabs.size(), 3u);
  EXPECT_EQ(p.tabs[0].val, "c");
  EXPECT_EQ(p.tabs[1].val, "b");
  EXPECT_EQ(p.tabs[2].val, "a");
}

TEST(Cascade, DefaultParagraphStyleAndUnknownStyle) {
  StyleSheet s = sheet_of(
      R"(<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after="160"/></w:pPr></w:pPrDefault></w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:pPr><w:jc w:val="both"/></w:pPr>)"
      R"(<w:rPr><w:color w:val="123456"/></w:rPr></w:style>)");
  // With no style given, the default paragraph style Normal supplies jc, and the document defaults
  // supply space_after.
  ParaProps p = s.resolve_para(std::nullopt, nullptr);
  EXPECT_EQ(p.jc, "both");
  EXPECT_EQ(p.space_after, 160.0f);
  // An unknown style id adds nothing, but the document defaults still apply.
  p = s.resolve_para("Missing", nullptr);
  EXPECT_FALSE(p.jc);
  EXPECT_EQ(p.space_after, 160.0f);
}

TEST(Cascade, ToggleTable) {
  struct Case {
    const char* name;
    std::optional<bool> d, p, c, direct;
    bool expected;
  };
  // Each row gives the doc-default, paragraph-style and character-style values; C reaches its
  // value from C0 through basedOn. Two style layers that are both on resolve to off over an unset
  // default, but to on over an on default. A direct value decides the result in every row that
  // sets one.
  const Case cases[] = {
      {"D on P on C on", true, true, true, {}, true},
      {"D unset P on C on", {}, true, true, {}, false},
      {"D on P unset C on", true, {}, true, {}, true},
      {"D off P unset C on", false, {}, true, {}, true},
      {"D on P off C on", true, false, true, {}, false},
      {"D on P unset C unset", true, {}, {}, {}, true},
      {"D on P off C unset", true, false, {}, {}, false},
      {"D unset P unset C off", {}, {}, false, {}, false},
      {"direct off", true, true, true, false, false},
      {"direct off 2", {}, {}, true, false, false},
      {"direct on", {}, true, true, true, true},
  };
  auto b = [](std::optional<bool> v) -> std::string {
    if (!v) return "";
    return *v ? "<w:b/><w:i/><w:strike/>" : R"(<w:b w:val="0"/><w:i w:val="0"/><w:strike w:val="0"/>)";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyleSheet s = sheet_of("<w:docDefaults><w:rPrDefault><w:rPr>" + b(c.d) + "</w:rPr></w:rPrDefault></w:docDefaults>"
                            R"(<w:style w:type="paragraph" w:styleId="P"><w:rPr>)" + b(c.p) + "</w:rPr></w:style>"
                            R"(<w:style w:type="character" w:styleId="C0"><w:rPr>)" + b(c.c) + "</w:rPr></w:style>"
                            R"(<w:style w:type="character" w:styleId="C"><w:basedOn w:val="C0"/></w:style>)");
    RunPatch direct;
    direct.bold = direct.italic = direct.strike = c.direct;
    RunProps r = s.resolve_run("P", "C", &direct);
    EXPECT_EQ(r.bold, c.expected);
    EXPECT_EQ(r.italic, c.expected);
    EXPECT_EQ(r.strike, c.expected);
  }
}

// The memo is keyed by the arguments as given: nullopt and "Normal" resolve alike but take
// separate entries, a repeated call adds none, and "" adds a third.
TEST(Cascade, RunMemoKeysAsGiven) {
  StyleSheet s = sheet_of(
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:rPr><w:sz w:val="24"/></w:rPr></w:style>)"
      R"(<w:style w:type="character" w:styleId="Em"><w:rPr><w:i/><w:color w:val="FF0000"/></w:rPr></w:style>)");
  RunProps a = s.run_props(std::nullopt, "Em");
  RunProps b = s.run_props("Normal", "Em");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.size, 24u);
  EXPECT_TRUE(a.italic);
  EXPECT_EQ(s.run_props_memo.size(), 2u);
  EXPECT_EQ(s.run_props(std::nullopt, "Em"), a);
  EXPECT_EQ(s.run_props_memo.size(), 2u);
  s.run_props("", "Em");
  EXPECT_EQ(s.run_props_memo.size(), 3u);
}

TEST(Cascade, ThemeFontsAndDerivedValues) {
  kivo_dml::theme::font_scheme::FontScheme fonts;
  fonts.minor_latin = "Calibri";
  fonts.minor_fonts = {{"Viet", "Times New Roman"}};
  const char* styles = R"(<w:style w:type="character" w:styleId="T"><w:rPr>)"
                       R"(<w:rFonts w:ascii="Arial" w:asciiTheme="minorHAnsi" w:eastAsia="SimSun" w:eastAsiaTheme="minorEastAsia"/>)"
                       R"(</w:rPr></w:style>)";
  // With vi-VN, the Viet minor font replaces the ascii theme face. eastAsia keeps its explicit
  // SimSun; with en-US, minor_latin is used, and with no scheme the explicit Arial stays.
  RunProps r = sheet_of(styles, fonts, "vi-VN").run_props(std::nullopt, "T");
  EXPECT_EQ(r.ascii, "Times New Roman");
  EXPECT_EQ(r.east_asia, "SimSun");  // the scheme has no East Asian face
  EXPECT_EQ(sheet_of(styles, fonts, "en-US").run_props(std::nullopt, "T").ascii, "Calibri");
  EXPECT_EQ(sheet_of(styles).run_props(std::nullopt, "T").ascii, "Arial");

  RunProps d;
  // Per the expectations, "AUTO" and an empty fill give no background, and "None" gives no
  // highlight name.
  d.shd_fill = "AUTO";
  d.highlight = "None";
  EXPECT_FALSE(d.background());
  EXPECT_FALSE(d.highlight_name());
  d.shd_fill = "FFFF00";
  d.highlight = "yellow";
  EXPECT_EQ(d.background(), "FFFF00");
  EXPECT_EQ(d.highlight_name(), "yellow");
  d.shd_fill = "";
  EXPECT_FALSE(d.background());
}

TEST(Cascade, RunLayersInOrder) {
  StyleSheet s = sheet_of(
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/><w:color w:val="000000"/><w:w w:val="90"/></w:rPr></w:rPrDefault></w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:styleId="P"><w:rPr><w:sz w:val="28"/><w:u w:val="single"/></w:rPr></w:style>)"
      R"(<w:style w:type="character" w:styleId="C"><w:rPr><w:color w:val="FF0000"/><w:spacing w:val="20"/></w:rPr></w:style>)");
  RunPatch direct;
  direct.size = 40;
  // Each field comes from the last layer that sets it: size from the direct patch, color and
  // spacing from the character style, underline from the paragraph style, and scale from the
  // document defaults.
  RunProps r = s.resolve_run("P", "C", &direct);
  EXPECT_EQ(r.size, 40u);
  EXPECT_EQ(r.color, "FF0000");
  EXPECT_EQ(r.underline, "single");
  EXPECT_EQ(r.spacing, 20.0f);
  EXPECT_EQ(r.scale, 90.0f);
  // run_props applies only the style layers, so the paragraph style's size of 28 shows here
  // instead of the direct 40.
  EXPECT_EQ(s.run_props("P", "C").size, 28u);  // the memo holds the style layers only
}

}  // namespace
