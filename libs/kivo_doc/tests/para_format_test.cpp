// Paragraph attributes, tab stops and horizontal rules applied to selections.
#include <cmath>

#include "kivo_doc/hr_insert.h"
#include "kivo_wml/serialize/props.h"
#include "styles_fixture.h"

namespace kivo_doc::testing {
namespace {

using para_attrs::EdgePatch;
using para_attrs::HeadingLevel;
using para_attrs::ParaAttrs;
using para_attrs::ParaBorderPatch;
using para_attrs::ParaLine;
using para_attrs::ParaStyleKind;
using hr_insert::HrOutcome;
using I = EditDocInternals;

/// The paragraph properties of flat paragraph i as the writer emits them; "" without.
std::string ppr_xml(const EditDoc& doc, std::uint64_t i) {
  // para_node returns null for an index past the end. That and a paragraph without properties both
  // give "", so callers cannot tell the two apart.
  const auto* p = doc.para_node(i);
  if (!p || !p->value.p_pr) return "";
  std::string out;
  // The XML is regenerated from the model, not copied from the source. So expectations show the
  // writer's own form, for example with the unknown w:foo attribute gone.
  kivo_wml::serialize::props::regen_p_pr(doc.tree(), *p->value.p_pr, out);
  return out;
}

// The default text "abc" has three characters, which is why the table test selects offsets 0 to 3.
std::string one_para(std::string_view ppr, std::string_view text = "abc") {
  return "<w:p>" + std::string(ppr) + "<w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>";
}

// These values match the bottom border that the horizontal rule tests expect for a single rule.
model::Border bottom_single() {
  model::Border b;
  b.val = "single";
  b.sz = "6";
  b.space = "1";
  b.color = "auto";
  return b;
}

// Only the given edge is patched and the others keep their default. The all-keep case shows that
// such a default patch requests nothing.
ParaBorderPatch edge_patch(model::border::PBdrEdge e, EdgePatch p) {
  ParaBorderPatch patch;
  patch.edges[static_cast<std::size_t>(e)] = std::move(p);
  return patch;
}

// Worked values: auto 1.15 lines is 1.15 × 240 = 276. 200 lines would be 48000 and is limited to
// 31680, like the left indent of 99999, while exact -40000 becomes -31680. A first-line indent of
// -360 turns into hanging 360 and replaces firstLine 720. "start" already reads as left, so Left
// changes nothing. NaN, infinity, and first-line together with hanging are refused.
TEST(ParaAttrsApply, Table) {
  using E = model::border::PBdrEdge;
  struct Case {
    const char* name;
    const char* ppr;
    ParaAttrs attrs;
    bool applied;
    const char* want;  // the paragraph properties after
  };
  const Case cases[] = {
      {"start reads as left", "<w:pPr><w:jc w:val=\"start\"/></w:pPr>", ParaAttrs{.jc = marks::Jc::Left},
       false, "<w:pPr><w:jc w:val=\"start\"/></w:pPr>"},
      {"right over start", "<w:pPr><w:jc w:val=\"start\"/></w:pPr>", ParaAttrs{.jc = marks::Jc::Right}, true,
       "<w:pPr><w:jc w:val=\"right\"/></w:pPr>"},
      {"body text drops the style only", "<w:pPr><w:pStyle w:val=\"X\"/><w:jc w:val=\"center\"/></w:pPr>",
       ParaAttrs{.style = ParaStyleKind::body_text()}, true, "<w:pPr><w:jc w:val=\"center\"/></w:pPr>"},
      {"negative first line becomes hanging", "<w:pPr><w:ind w:firstLine=\"720\"/></w:pPr>",
       ParaAttrs{.ind_first_line = -360}, true, "<w:pPr><w:ind w:hanging=\"360\"/></w:pPr>"},
      {"negative hanging counts as 0", "", ParaAttrs{.ind_hanging = -5}, true,
       "<w:pPr><w:ind w:hanging=\"0\"/></w:pPr>"},
      {"auto 1.15 lines", "", ParaAttrs{.line = ParaLine::auto_lines(1.15f)}, true,
       "<w:pPr><w:spacing w:line=\"276\" w:lineRule=\"auto\"/></w:pPr>"},
      {"auto 200 lines is limited", "", ParaAttrs{.line = ParaLine::auto_lines(200.0f)}, true,
       "<w:pPr><w:spacing w:line=\"31680\" w:lineRule=\"auto\"/></w:pPr>"},
      {"exact below the limit", "", ParaAttrs{.line = ParaLine::exact(-40000)}, true,
       "<w:pPr><w:spacing w:line=\"-31680\" w:lineRule=\"exact\"/></w:pPr>"},
      {"auto that is no number", "", ParaAttrs{.line = ParaLine::auto_lines(std::nanf(""))}, false, ""},
      {"auto that is infinite", "", ParaAttrs{.line = ParaLine::auto_lines(INFINITY)}, false, ""},
      {"space before drops autospacing", "<w:pPr><w:spacing w:before=\"100\" w:beforeAutospacing=\"1\"/></w:pPr>",
       ParaAttrs{.space_before = 120}, true, "<w:pPr><w:spacing w:before=\"120\"/></w:pPr>"},
      {"left indent above the limit", "", ParaAttrs{.ind_left = 99999}, true,
       "<w:pPr><w:ind w:left=\"31680\"/></w:pPr>"},
      {"first line and hanging together", "", ParaAttrs{.ind_first_line = 1, .ind_hanging = 1}, false, ""},
      {"nothing asked", "", ParaAttrs{}, false, ""},
      {"all-keep border patch asks nothing", "", ParaAttrs{.borders = ParaBorderPatch{}}, false, ""},
      {"kept ind spelled with start is adopted",
       "<w:pPr><w:ind w:start=\"720\" w:hanging=\"360\" w:foo=\"1\"/></w:pPr>",
       ParaAttrs{.ind_right = 100}, true,
       "<w:pPr><w:ind w:left=\"720\" w:right=\"100\" w:hanging=\"360\"/></w:pPr>"},
      {"removing the only edge drops pBdr",
       "<w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"4\"/></w:pBdr><w:jc w:val=\"left\"/></w:pPr>",
       ParaAttrs{.borders = edge_patch(E::Top, EdgePatch::remove())}, true,
       "<w:pPr><w:jc w:val=\"left\"/></w:pPr>"},
      {"removing an absent edge", "", ParaAttrs{.borders = edge_patch(E::Top, EdgePatch::remove())}, false,
       ""},
      {"setting an edge keeps the others",
       "<w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"4\"/></w:pBdr></w:pPr>",
       ParaAttrs{.borders = edge_patch(E::Bottom, EdgePatch::set(bottom_single()))}, true,
       "<w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" "
       "w:color=\"auto\"/></w:pBdr></w:pPr>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(one_para(c.ppr));
    const std::string source = doc.serialize();
    // The result says whether anything changed. It must agree with the undo count: one step when
    // applied, none otherwise.
    EXPECT_EQ(doc.apply_para_attrs(0, 0, 0, 3, c.attrs, std::nullopt), c.applied);
    EXPECT_EQ(ppr_xml(doc, 0), c.want);
    EXPECT_EQ(doc.undo_len(), c.applied ? 1u : 0u);
    // An identical second request must report no change, and one undo must restore the serialized
    // document byte for byte. Refused cases skip this and must still equal the source.
    if (c.applied) {
      // The same request again changes nothing; undo gives the source back.
      EXPECT_FALSE(doc.apply_para_attrs(0, 0, 0, 3, c.attrs, std::nullopt));
      ASSERT_TRUE(doc.undo());
    }
    EXPECT_EQ(doc.serialize(), source);
  }
}

// Paragraph 7 is past the three paragraphs and offset 9 is past the three characters of "one", so
// both are refused. A selection whose focus (0,2) precedes its anchor (2,1) still covers all three
// paragraphs and records one undo step.
TEST(ParaAttrsApply, SelectionOverSeveralParagraphsIsOneStep) {
  auto doc = open_body(paras_xml({"one", "two", "three"}));
  ParaAttrs a;
  a.jc = marks::Jc::Center;
  EXPECT_FALSE(doc.apply_para_attrs(0, 0, 7, 0, a, std::nullopt));  // past the end
  EXPECT_FALSE(doc.apply_para_attrs(0, 9, 1, 0, a, std::nullopt));  // offset past its paragraph
  ASSERT_TRUE(doc.apply_para_attrs(2, 1, 0, 2, a, std::nullopt));  // focus before anchor
  EXPECT_EQ(doc.undo_len(), 1u);
  for (std::uint64_t i = 0; i < 3; ++i) EXPECT_EQ(ppr_xml(doc, i), "<w:pPr><w:jc w:val=\"center\"/></w:pPr>");
}

// The sheet holds only the default Normal style. So the first level-2 heading adds Heading2 plus
// Heading2Char and DefaultParagraphFont, records all three on its undo step and asks for a full
// relayout.
TEST(ParaAttrsApply, HeadingAddsItsStylesOnce) {
  const std::string sheet = styles_xml(para_style("Normal", "<w:name w:val=\"Normal\"/>", " w:default=\"1\""));
  auto doc = open_with_styles(paras_xml({"a", "b"}), sheet);
  const std::string source = doc.serialize();
  ParaAttrs h;
  h.style = ParaStyleKind::heading(*HeadingLevel::from(2));
  ASSERT_TRUE(doc.apply_para_attrs(0, 0, 0, 0, h, 22));
  EXPECT_TRUE(doc.full_relayout());
  EXPECT_EQ(ppr_xml(doc, 0), "<w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr>");
  const auto* part = doc.styles_part();
  EXPECT_TRUE(part->has("Heading2"));
  EXPECT_TRUE(part->has("Heading2Char"));
  EXPECT_TRUE(part->has("DefaultParagraphFont"));
  EXPECT_EQ(I::undo_stack(doc).back().added_styles.size(), 3u);
  const auto with_one = *doc.serialize_styles();

  // The flag is cleared so the next checks see only the second heading. Its styles already exist,
  // so it neither asks for relayout nor changes the styles XML.
  doc.clear_full_relayout();
  ASSERT_TRUE(doc.apply_para_attrs(1, 0, 1, 0, h, 22));
  EXPECT_FALSE(doc.full_relayout());
  EXPECT_EQ(doc.styles_xml_now(), with_one);

  // Undoing both steps drops the added styles: serialize_styles has nothing to write and the sheet
  // text is the original. Redoing the first step brings the three styles back.
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize_styles(), std::nullopt);
  EXPECT_EQ(doc.styles_xml_now(), sheet);
  EXPECT_EQ(doc.serialize(), source);
  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(doc.styles_xml_now(), with_one);
}

// The sheet's style has id Titre2 but the name "Heading 2". The paragraph ends up pointing at
// Titre2 and no style is added, so the part stays unmodified.
TEST(ParaAttrsApply, HeadingUsesTheSheetsOwnStyle) {
  auto doc = open_with_styles(paras_xml({"a"}), styles_xml(para_style("Titre2", "<w:name w:val=\"Heading 2\"/>")));
  ParaAttrs h;
  h.style = ParaStyleKind::heading(*HeadingLevel::from(2));
  ASSERT_TRUE(doc.apply_para_attrs(0, 0, 0, 0, h, std::nullopt));
  EXPECT_EQ(ppr_xml(doc, 0), "<w:pPr><w:pStyle w:val=\"Titre2\"/></w:pPr>");
  EXPECT_FALSE(doc.styles_part()->is_modified());
  // Without a sheet a heading is refused.
  auto bare = open_body(paras_xml({"a"}));
  EXPECT_FALSE(bare.apply_para_attrs(0, 0, 0, 0, h, std::nullopt));
}

// Style stops resolve through basedOn. Derived's clear at 720 cancels Base's stop, and DerivedAdd
// adds 720 back over BaseClear's clear. C1 and C2 name each other as bases, and Def is the default
// for paragraphs with no pStyle.
TEST(Tabs, SetTabsCases) {
  const std::string sheet = styles_xml(
      para_style("Def", "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"1000\"/></w:tabs></w:pPr>", " w:default=\"1\"") +
      para_style("T720", "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>") +
      para_style("Two", "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"2160\"/><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>") +
      para_style("Plain", "") +
      para_style("Base", "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>") +
      para_style("Derived", "<w:basedOn w:val=\"Base\"/><w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/></w:tabs></w:pPr>") +
      para_style("BaseClear", "<w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/></w:tabs></w:pPr>") +
      para_style("DerivedAdd", "<w:basedOn w:val=\"BaseClear\"/><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>") +
      para_style("C1", "<w:basedOn w:val=\"C2\"/><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"300\"/></w:tabs></w:pPr>") +
      para_style("C2", "<w:basedOn w:val=\"C1\"/>"));
  using K = tabs::TabStopKind;
  // Each case states the full list of stops the paragraph should end with, and the direct tabs
  // expected afterwards.
  struct Case {
    const char* name;
    const char* ppr;
    std::vector<tabs::TabStopSet> stops;
    bool applied;
    const char* want;
  };
  // A style stop missing from the list gets a direct clear. A requested stop at a style position
  // replaces it without a clear, and unrequested direct stops are removed. Clears come first, then
  // requested stops in request order: in DerivedAdd clear 720 precedes left 100. In the no-style
  // case, bar 31680 precedes decimal -31680, both limited from ±40000.
  const Case cases[] = {
      {"style stop cleared", "<w:pPr><w:pStyle w:val=\"T720\"/></w:pPr>", {{K::Center, 1440, {}}}, true,
       "<w:pPr><w:pStyle w:val=\"T720\"/><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/>"
       "<w:tab w:val=\"center\" w:pos=\"1440\"/></w:tabs></w:pPr>"},
      {"requested where the style has one", "<w:pPr><w:pStyle w:val=\"T720\"/></w:pPr>", {{K::Right, 720, "dot"}}, true,
       "<w:pPr><w:pStyle w:val=\"T720\"/><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"720\"/></w:tabs></w:pPr>"},
      {"empty list clears every style stop", "<w:pPr><w:pStyle w:val=\"Two\"/></w:pPr>", {}, true,
       "<w:pPr><w:pStyle w:val=\"Two\"/><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/>"
       "<w:tab w:val=\"clear\" w:pos=\"2160\"/></w:tabs></w:pPr>"},
      {"empty list removes direct stops", "<w:pPr><w:pStyle w:val=\"Plain\"/><w:tabs><w:tab w:val=\"left\" w:pos=\"5\"/></w:tabs></w:pPr>",
       {}, true, "<w:pPr><w:pStyle w:val=\"Plain\"/></w:pPr>"},
      {"derived style clears its base", "<w:pPr><w:pStyle w:val=\"Derived\"/></w:pPr>", {{K::Left, 100, {}}}, true,
       "<w:pPr><w:pStyle w:val=\"Derived\"/><w:tabs><w:tab w:val=\"left\" w:pos=\"100\"/></w:tabs></w:pPr>"},
      {"derived style adds over a clear", "<w:pPr><w:pStyle w:val=\"DerivedAdd\"/></w:pPr>", {{K::Left, 100, {}}}, true,
       "<w:pPr><w:pStyle w:val=\"DerivedAdd\"/><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/>"
       "<w:tab w:val=\"left\" w:pos=\"100\"/></w:tabs></w:pPr>"},
      {"no style: the default paragraph style", "", {{K::Bar, 40000, {}}, {K::Decimal, -40000, {}}}, true,
       "<w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"1000\"/><w:tab w:val=\"bar\" w:pos=\"31680\"/>"
       "<w:tab w:val=\"decimal\" w:pos=\"-31680\"/></w:tabs></w:pPr>"},
      {"basedOn cycle ends", "<w:pPr><w:pStyle w:val=\"C1\"/></w:pPr>", {}, true,
       "<w:pPr><w:pStyle w:val=\"C1\"/><w:tabs><w:tab w:val=\"clear\" w:pos=\"300\"/></w:tabs></w:pPr>"},
      {"already exactly that", "<w:pPr><w:pStyle w:val=\"Plain\"/><w:tabs><w:tab w:val=\"left\" w:pos=\"5\"/></w:tabs></w:pPr>",
       {{K::Left, 5, {}}}, false, "<w:pPr><w:pStyle w:val=\"Plain\"/><w:tabs><w:tab w:val=\"left\" w:pos=\"5\"/></w:tabs></w:pPr>"},
      {"no properties, empty list", "<w:pPr><w:pStyle w:val=\"Plain\"/></w:pPr>", {}, false,
       "<w:pPr><w:pStyle w:val=\"Plain\"/></w:pPr>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_with_styles(one_para(c.ppr), sheet);
    const std::string source = doc.serialize();
    // A collapsed selection at the start of paragraph 0 is enough to target that paragraph.
    EXPECT_EQ(doc.set_tabs(0, 0, 0, 0, c.stops), c.applied);
    EXPECT_EQ(ppr_xml(doc, 0), c.want);
    // As with paragraph attributes, an applied change must repeat as no change and undo back to
    // the source. Unapplied cases must leave the source untouched.
    if (c.applied) {
      EXPECT_FALSE(doc.set_tabs(0, 0, 0, 0, c.stops));
      ASSERT_TRUE(doc.undo());
    }
    EXPECT_EQ(doc.serialize(), source);
  }
}

// The sheet is empty, so no style stops need clearing. Paragraph 0 already has exactly the left
// 500 stop and only paragraph 1 gains it. The selection from 1 back to 0 still records one undo
// step.
TEST(Tabs, TwoParagraphsOneStep) {
  auto doc = open_with_styles(
      one_para("<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"500\"/></w:tabs></w:pPr>") + one_para(""),
      styles_xml(""));
  ASSERT_TRUE(doc.set_tabs(1, 0, 0, 0, {{tabs::TabStopKind::Left, 500, {}}}));
  EXPECT_EQ(doc.undo_len(), 1u);
  const std::string want = "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"500\"/></w:tabs></w:pPr>";
  EXPECT_EQ(ppr_xml(doc, 0), want);
  EXPECT_EQ(ppr_xml(doc, 1), want);
}

// "---" qualifies while "--" is too short, "--=" mixes characters and "--- " has a trailing space.
// Five "=" still give Double.
TEST(HorizontalRule, Triggers) {
  using K = autoformat::HrKind;
  const struct {
    const char* text;
    std::optional<K> kind;
  } cases[] = {{"---", K::Single}, {"=====", K::Double}, {"___", K::Thick}, {"***", K::Dotted}, {"~~~", K::Wave},
               {"###", K::TripleThick}, {"--", {}}, {"--=", {}}, {"--- ", {}}, {"\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94", {}},
               {"", {}}, {"abc", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(autoformat::hr_trigger(c.text), c.kind);
  }
  // TripleThick's border has no theme colour, only the plain auto colour.
  const auto b = autoformat::hr_border(K::TripleThick);
  EXPECT_EQ(b.val, "thinThickThinMediumGap");
  EXPECT_EQ(b.sz, "18");
  EXPECT_EQ(b.space, "1");
  EXPECT_EQ(b.color, "auto");
  EXPECT_EQ(b.theme_color, std::nullopt);
}

// Applying at the "---" paragraph removes it and puts the rule as a bottom border on the paragraph
// above. So "text", "---", "" becomes "text" and an empty paragraph, and the whole change is one
// undo step.
TEST(HorizontalRule, AutoformatBelowText) {
  auto doc = open_body(paras_xml({"text", "---", ""}));
  const std::string source = doc.serialize();
  ASSERT_EQ(doc.apply_hr_autoformat(1, autoformat::HrKind::Single), HrOutcome::Applied);
  EXPECT_EQ(all_texts(doc), "text|");
  EXPECT_EQ(ppr_xml(doc, 0), "<w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"auto\"/>"
                             "</w:pBdr></w:pPr>");
  EXPECT_EQ(doc.undo_len(), 1u);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), source);
}

// With no paragraph above, the trigger paragraph itself takes the border. Its "###" text goes but
// its footnote reference stays, and the document keeps both paragraphs, now without text.
TEST(HorizontalRule, AutoformatFirstParagraphKeepsItsObjects) {
  auto doc = open_body("<w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:t>###</w:t></w:r></w:p>" +
                       paras_xml({""}));
  ASSERT_EQ(doc.apply_hr_autoformat(0, autoformat::HrKind::TripleThick), HrOutcome::Applied);
  EXPECT_EQ(doc.para_count(), 2u);
  EXPECT_EQ(all_texts(doc), "|");
  EXPECT_EQ(dump(doc.para_node(0)->value.items), "r(<fn>)");
  EXPECT_NE(ppr_xml(doc, 0).find("w:val=\"thinThickThinMediumGap\" w:sz=\"18\""), std::string::npos);
}

// No refusal may leave an undo step or change the document. Index 3 is past the only paragraph.
// Index 1 in the table case is the cell's "---" paragraph, below a body paragraph. A sectPr on the
// trigger or on the paragraph above blocks the rule. So does a footnote reference or bookmark in a
// trigger that has a paragraph above.
TEST(HorizontalRule, AutoformatRefusals) {
  const std::string sect = "<w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr></w:pPr>";
  const struct {
    const char* name;
    std::string body;
    std::uint64_t p;
    HrOutcome want;
  } cases[] = {
      {"past the end", paras_xml({"a"}), 3, HrOutcome::NotFound},
      {"cell after body", paras_xml({"above"}) + "<w:tbl><w:tr><w:tc>" + paras_xml({"---"}) + "</w:tc></w:tr></w:tbl>" +
                              paras_xml({""}),
       1, HrOutcome::CrossContainer},
      {"trigger ends a section", paras_xml({"a"}) + one_para(sect, "---"), 1, HrOutcome::SectionBreak},
      {"above ends a section", one_para(sect, "a") + paras_xml({"---"}), 1, HrOutcome::SectionBreak},
      {"trigger holds a note reference",
       paras_xml({"a"}) + "<w:p><w:r><w:t>---</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>", 1,
       HrOutcome::HasContent},
      {"trigger holds a bookmark",
       paras_xml({"a"}) + "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"m\"/><w:r><w:t>---</w:t></w:r></w:p>", 1,
       HrOutcome::HasContent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(c.body);
    const std::string source = doc.serialize();
    EXPECT_EQ(doc.apply_hr_autoformat(c.p, autoformat::HrKind::Single), c.want);
    EXPECT_EQ(doc.undo_len(), 0u);
    EXPECT_EQ(doc.serialize(), source);
  }
}

// The command adds a single bottom border across the selected paragraphs 0 to 2 and keeps the
// existing top double edge. Paragraphs 0 and 2 are checked, and paragraph 9 is past the end. A
// repeat reports Unchanged and adds no undo step.
TEST(HorizontalRule, CommandOverThreeParagraphs) {
  auto doc = open_body(one_para("<w:pPr><w:pBdr><w:top w:val=\"double\"/></w:pBdr></w:pPr>", "a") + paras_xml({"b", "c"}));
  EXPECT_EQ(doc.insert_horizontal_rule(0, 0, 9, 0), HrOutcome::NotFound);
  ASSERT_EQ(doc.insert_horizontal_rule(0, 0, 2, 1), HrOutcome::Applied);
  EXPECT_EQ(doc.undo_len(), 1u);
  EXPECT_EQ(ppr_xml(doc, 0), "<w:pPr><w:pBdr><w:top w:val=\"double\"/><w:bottom w:val=\"single\" w:sz=\"6\" "
                             "w:space=\"1\" w:color=\"auto\"/></w:pBdr></w:pPr>");
  EXPECT_NE(ppr_xml(doc, 2).find("<w:bottom w:val=\"single\""), std::string::npos);
  // Asked again, nothing changes and the answer says so.
  EXPECT_EQ(doc.insert_horizontal_rule(0, 0, 2, 1), HrOutcome::Unchanged);
  EXPECT_EQ(doc.undo_len(), 1u);
}

}  // namespace
}  // namespace kivo_doc::testing
