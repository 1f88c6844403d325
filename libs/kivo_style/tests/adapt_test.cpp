/*
 * Tests adapt::para_patch and adapt::run_patch, which build patches from the typed document model,
 * against the tree readers parse_ppr and parse_rpr on the same markup. Each test wraps a pPr or
 * rPr fragment in a one-paragraph document through OnePara, then reads it back along one or both
 * paths. Values both paths support must come out equal; the Differences and override tests record
 * where the typed path caps, rejects or ignores a value, and where elements that are not typed are
 * read again from the tree.
 */
#include "kivo_style/adapt.h"

#include <variant>

#include <gtest/gtest.h>

#include "kivo_style/parse.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/wml_part.h"
#include "xml_fixture.h"

namespace {

using kivo_style::ParaPatch;
using kivo_style::RunPatch;
using kivo_style::TabStopDef;
using kivo_wml::model::Node;
using kivo_wml::model::Paragraph;
using kivo_wml::model::Run;

/// A main document part of one paragraph, built into the typed model.
struct OnePara {
  // part has to be declared before doc, because doc is built from part.document() and members are
  // initialized in declaration order.
  kivo_wml::WmlPart part;
  Node<kivo_wml::model::Document> doc;

  // The dereferences assume the fixture markup always parses and yields a document.
  explicit OnePara(std::string_view p_inner)
      : part(*kivo_wml::WmlPart::parse(std::string(R"(<w:document xmlns:w=")") + std::string(kivo_style_test::kW) +
                                       R"("><w:body><w:p>)" + std::string(p_inner) + "</w:p></w:body></w:document>")),
        doc(*part.document()) {}

  // Takes the first body item as a paragraph; items.at(0) throws when the body is empty, and
  // std::get throws when the item is not a paragraph.
  const Paragraph& para() const { return std::get<Node<Paragraph>>(doc.value.body->value.items.at(0).second).value; }
  const Run& run() const { return std::get<Node<Run>>(para().items.at(0).second).value; }
};

// When style is given, it receives the paragraph style id that para_patch reports.
ParaPatch para_patch_of(std::string_view ppr_inner, std::optional<std::string>* style = nullptr) {
  OnePara d(std::string("<w:pPr>") + std::string(ppr_inner) + "</w:pPr>");
  auto [patch, id] = kivo_style::adapt::para_patch(d.part.tree, d.para());
  if (style) *style = id;
  return patch;
}

RunPatch run_patch_of(std::string_view rpr_inner, std::optional<std::string>* style = nullptr) {
  OnePara d(std::string("<w:r><w:rPr>") + std::string(rpr_inner) + "</w:rPr><w:t>x</w:t></w:r>");
  auto [patch, id] = kivo_style::adapt::run_patch(d.part.tree, d.run());
  if (style) *style = id;
  return patch;
}

/// The tree reader over the same pPr, for comparing the two paths.
ParaPatch tree_ppr_of(std::string_view ppr_inner) {
  // The same fragment is parsed as a standalone pPr root, so the tree path sees exactly these
  // children.
  auto tree = kivo_style_test::tree_of(kivo_style_test::w_elem("pPr", ppr_inner));
  return kivo_style::parse::parse_ppr(tree, *tree.root());
}

TEST(AdaptParaPatch, NoPPr) {
  OnePara d("<w:r><w:t>x</w:t></w:r>");
  auto [patch, style] = kivo_style::adapt::para_patch(d.part.tree, d.para());
  EXPECT_EQ(patch, ParaPatch{});
  EXPECT_FALSE(style);
}

// Several values are deliberately invalid for both paths: after="-5", right="-31681" and
// firstLine="-1" must be dropped, pos="99999" must drop that stop, and beforeAutospacing="yes"
// must read as false.
TEST(AdaptParaPatch, TypedValuesMatchTreeReader) {
  // Everything the model types reads the same on both paths.
  const char* cases[] = {
      R"(<w:jc w:val="center"/>)",
      R"(<w:spacing w:before="120" w:after="-5" w:line="360" w:lineRule="exact" w:beforeAutospacing="yes"/>)",
      R"(<w:spacing w:line="-240" w:lineRule="exact" w:afterAutospacing="1"/>)",
      R"(<w:ind w:left="720" w:right="-31681" w:hanging="360" w:firstLine="-1"/>)",
      R"(<w:tabs><w:tab w:val="left" w:pos="720"/><w:tab w:val="clear" w:pos="99999"/></w:tabs>)",
      R"(<w:pBdr><w:top w:val="single" w:sz="4" w:space="1" w:color="auto"/></w:pBdr>)",
      R"(<w:numPr><w:ilvl w:val="1"/><w:numId w:val="+7"/></w:numPr>)",
      R"(<w:widowControl w:val="0"/><w:contextualSpacing/><w:pageBreakBefore/>)",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(para_patch_of(c), tree_ppr_of(c));
  }
}

TEST(AdaptParaPatch, Differences) {
  std::optional<std::string> style;
  ParaPatch p = para_patch_of(R"(<w:pStyle w:val="Heading1"/><w:numPr><w:ilvl w:val="12"/><w:numId w:val="-1"/></w:numPr>)",
                              &style);
  EXPECT_EQ(style, "Heading1");
  EXPECT_EQ(p.num_id, 0);  // typed path: unsigned, an unreadable text gives 0
  EXPECT_EQ(p.ilvl, 8);    // capped
  // Besides the capped values above, an id too large to read gives 0 on the typed path, while
  // 4294967295 is expected as 2147483647.
  EXPECT_EQ(para_patch_of(R"(<w:numPr><w:numId w:val="99999999999"/></w:numPr>)").num_id, 0);
  EXPECT_EQ(para_patch_of(R"(<w:numPr><w:numId w:val="4294967295"/></w:numPr>)").num_id, 2147483647);

  // A second jc is ignored on this path; the tree reader takes it.
  const char* two_jc = R"(<w:jc w:val="left"/><w:jc w:val="right"/>)";
  // On the tree path, apply_ppr_child overwrites jc for each jc element, so the second one wins
  // there.
  EXPECT_EQ(para_patch_of(two_jc).jc, "left");
  EXPECT_EQ(tree_ppr_of(two_jc).jc, "right");
}

TEST(AdaptParaPatch, KeptChildrenOverrideTypedOnes) {
  // ind with start/end is not typed: it comes back from the tree with the fallback.
  ParaPatch p = para_patch_of(R"(<w:ind w:start="360" w:end="144"/>)");
  EXPECT_EQ(p.ind_left, 360.0f);
  EXPECT_EQ(p.ind_right, 144.0f);

  p = para_patch_of(R"(<w:spacing w:line="300" w:lineRule="exact"/><w:spacing w:line="240"/>)"
                    R"(<w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs><w:tabs><w:tab w:val="right" w:pos="1440"/></w:tabs>)"
                    R"(<w:pBdr><w:top w:val="single"/><w:left w:val="single"/></w:pBdr><w:pBdr><w:left w:val="double"/></w:pBdr>)");
  // The second spacing replaces line, while lineRule survives from the first spacing because the
  // second has none.
  EXPECT_EQ(p.line, 240.0f);
  EXPECT_EQ(p.line_rule, "exact");
  // Both tabs elements append, in document order.
  const std::vector<TabStopDef> tabs = {{"left", {}, 720.0f}, {"right", {}, 1440.0f}};
  EXPECT_EQ(p.tabs, tabs);
  ASSERT_TRUE(p.borders);
  EXPECT_EQ(p.borders->top->kind, kivo_style::BorderKind::Single);
  // The second pBdr merges over the first, so top stays single and left becomes double.
  EXPECT_EQ(p.borders->left->kind, kivo_style::BorderKind::Double);
}

TEST(AdaptRunPatch, TypedAndKept) {
  std::optional<std::string> style;
  RunPatch p = run_patch_of(R"(<w:rStyle w:val="Strong"/><w:b/><w:i w:val="0"/><w:sz w:val="5000"/><w:u w:val="double"/>)"
                            R"(<w:color w:val="FF0000"/><w:shd w:val="clear" w:fill="FFFF00"/><w:highlight w:val="yellow"/>)"
                            R"(<w:vertAlign w:val="superscript"/><w:w w:val="80"/><w:spacing w:val="-10"/>)",
                            &style);
  EXPECT_EQ(style, "Strong");
  EXPECT_EQ(p.bold, true);
  EXPECT_EQ(p.italic, false);
  // sz="5000" is capped to the upper bound 3276.
  EXPECT_EQ(p.size, 3276u);
  EXPECT_EQ(p.underline, "double");
  EXPECT_EQ(p.color, "FF0000");
  EXPECT_EQ(p.shd_fill, "FFFF00");
  EXPECT_EQ(p.highlight, "yellow");
  EXPECT_EQ(p.vert_align, "superscript");
  EXPECT_EQ(p.scale, 80.0f);
  EXPECT_EQ(p.spacing, -10.0f);

  // Unreadable and zero sizes both give the lower bound 1.
  EXPECT_EQ(run_patch_of(R"(<w:sz w:val="x"/>)").size, 1u);
  EXPECT_EQ(run_patch_of(R"(<w:sz w:val="0"/>)").size, 1u);
  EXPECT_EQ(run_patch_of(R"(<w:u/>)").underline, "single");
  // "maybe" is not one of the off words, so the toggle rule reads it as on.
  EXPECT_EQ(run_patch_of(R"(<w:b w:val="maybe"/>)").bold, true);
  // A later rStyle without val leaves the run without a style.
  run_patch_of(R"(<w:rStyle w:val="A"/><w:rStyle/>)", &style);
  EXPECT_FALSE(style);
}

// An rFonts without theme attributes goes through the typed path, which gives no theme fonts. One
// with them is read whole from the tree, matching parse_rpr.
TEST(AdaptRunPatch, ThemeFontsOnlyFromKeptRFonts) {
  RunPatch p = run_patch_of(R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/>)");
  EXPECT_EQ(p.ascii, "Arial");
  EXPECT_FALSE(p.ascii_theme);
  // rFonts with theme attributes is not typed, so it is read from the tree whole.
  p = run_patch_of(R"(<w:rFonts w:ascii="Arial" w:asciiTheme="minorHAnsi"/>)");
  EXPECT_EQ(p.ascii, "Arial");
  EXPECT_EQ(p.ascii_theme, "minorHAnsi");
  auto tree = kivo_style_test::tree_of(kivo_style_test::w_elem("rPr", R"(<w:rFonts w:ascii="Arial" w:asciiTheme="minorHAnsi"/>)"));
  EXPECT_EQ(kivo_style::parse::parse_rpr(tree, *tree.root()).ascii_theme, "minorHAnsi");
}

TEST(AdaptOnOff, ToggleRule) {
  // The six b elements cover a missing val, each of the three off words, an unknown word and
  // "true", in the order of expected.
  auto tree = kivo_style_test::tree_of(R"(<r><b/><b val="0"/><b val="off"/><b val="false"/><b val="x"/><b val="true"/></r>)");
  const bool expected[] = {true, false, false, false, true, true};
  auto kids = kivo_style::parse::elem_children(tree, *tree.root());
  ASSERT_EQ(kids.size(), 6u);
  for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kivo_style::adapt::on_off(*tree.read_tag(kids[i])), expected[i]) << i;
}

}  // namespace
