// Format facts: size labels, run facts through the style cascade, effective
// paragraph values.
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "viewer_paint/format.h"

namespace viewer::format {
namespace {

using kivo_ui::lang::Lang;
using layout::test::Doc;
using layout::test::styles_xml;

TEST(SizeLabel, DigitGroupsAndHalves) {
  struct Case {
    std::uint32_t hp;
    Lang lang;
    std::string_view want;
  };
  // Half points become points with the language's decimal and grouping marks: 21 is 10,5 in Vi and
  // 10.5 in En, 2001 is 1.000,5 or 1,000.5.
  const Case cases[] = {{22, Lang::Vi, "11"},          {21, Lang::Vi, "10,5"},    {21, Lang::En, "10.5"},
                        {2001, Lang::Vi, "1.000,5"},   {2001, Lang::En, "1,000.5"}, {0, Lang::En, "0"},
                        {2000000, Lang::Vi, "1.000.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    EXPECT_EQ(size_label(c.hp, c.lang), c.want);
  }
}

const kivo_xmltree::node::Node<kivo_wml::model::Run>& first_run(const kivo_wml::model::Paragraph& p) {
  for (const auto& [pos, item] : p.items)
    if (const auto* r = std::get_if<kivo_xmltree::node::Node<kivo_wml::model::Run>>(&item)) return *r;
  // Returns a default node and records a failure, so a bad fixture fails the test instead of
  // crashing it.
  static const kivo_xmltree::node::Node<kivo_wml::model::Run> none{};
  ADD_FAILURE() << "no run";
  return none;
}

kivo_style::StyleSheet sheet() {
  // Strong sets bold, italic, single underline and a shading fill in its run properties; Hang sets
  // a 720 left indent, 360 hanging, and 120 before and 200 after spacing.
  const std::string styles = styles_xml(
      R"(<w:style w:type="paragraph" w:styleId="Strong"><w:rPr><w:b/><w:i/><w:u w:val="single"/>)"
      R"(<w:shd w:val="clear" w:fill="FFFF00"/></w:rPr></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Hang"><w:pPr><w:ind w:left="720" w:hanging="360"/>)"
      R"(<w:spacing w:before="120" w:after="200"/></w:pPr></w:style>)");
  // Parsed with no theme and no language.
  return kivo_style::StyleSheet::parse_with_theme_lang(styles, std::nullopt, std::nullopt);
}

TEST(RunFacts, CascadeAndDirectFormatting) {
  const auto s = sheet();
  struct Case {
    const char* name;
    const char* run;
    std::optional<std::string_view> style;
    bool bold, italic, underline, superscript;
    std::optional<std::string> shd, color;
  };
  // Each row gives the run's direct formatting, its paragraph style and the expected merged facts:
  // direct formatting overrides the style, fill AUTO means no shading, and colour "auto" is kept
  // as text.
  const Case cases[] = {
      {"style marks", "<w:r><w:t>x</w:t></w:r>", "Strong", true, true, true, false, "FFFF00", std::nullopt},
      {"bold switched off", R"(<w:r><w:rPr><w:b w:val="0"/></w:rPr><w:t>x</w:t></w:r>)", "Strong", false, true, true,
       false, "FFFF00", std::nullopt},
      {"underline none", R"(<w:r><w:rPr><w:u w:val="none"/></w:rPr><w:t>x</w:t></w:r>)", "Strong", true, true, false,
       false, "FFFF00", std::nullopt},
      {"fill AUTO is none, colour auto kept",
       R"(<w:r><w:rPr><w:shd w:val="clear" w:fill="AUTO"/><w:color w:val="auto"/></w:rPr><w:t>x</w:t></w:r>)",
       "Strong", true, true, true, false, std::nullopt, "auto"},
      {"superscript", R"(<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:t>x</w:t></w:r>)", std::nullopt,
       false, false, false, true, std::nullopt, std::nullopt},
      {"plain", "<w:r><w:t>x</w:t></w:r>", std::nullopt, false, false, false, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Doc doc(std::string("<w:p>") + c.run + "</w:p>");
    const RunFacts f = run_facts(s, *doc.tree, c.style, first_run(doc.para()));
    EXPECT_EQ(f.bold, c.bold);
    EXPECT_EQ(f.italic, c.italic);
    EXPECT_EQ(f.underline, c.underline);
    EXPECT_EQ(f.superscript, c.superscript);
    EXPECT_FALSE(f.subscript);
    EXPECT_EQ(f.shd_fill, c.shd);
    EXPECT_EQ(f.color, c.color);
  }
  const Doc doc(R"(<w:p><w:r><w:rPr><w:sz w:val="28"/></w:rPr><w:t>x</w:t></w:r></w:p>)");
  // marks_at_caret returns a function; here it reads the run's size of 28 half points straight
  // through with no style.
  const auto fn = marks_at_caret(s, *doc.tree);
  EXPECT_EQ(fn(std::nullopt, first_run(doc.para())).sz_half_pt, 28u);
}

TEST(ParaValues, Selectors) {
  const auto s = sheet();
  const Doc doc(R"(<w:p><w:pPr><w:pStyle w:val="Hang"/></w:pPr></w:p>)"
                R"(<w:p><w:pPr><w:spacing w:line="360" w:lineRule="auto"/><w:ind w:left="100.6"/></w:pPr></w:p>)"
                R"(<w:p/>)");
  struct Case {
    std::size_t para;
    ParaSelector sel;
    std::int32_t want;
  };
  const Case cases[] = {
      {0, {ParaValue::FirstLine}, -360}, {0, {ParaValue::LeftIndent}, 720},     {0, {ParaValue::SpaceBefore}, 120},
      {0, {ParaValue::SpaceAfter}, 200}, {0, {ParaValue::SpaceByFlag, 0}, 120}, {0, {ParaValue::SpaceByFlag, 1}, 200},
      {0, {ParaValue::Line}, 240},       {1, {ParaValue::Line}, 360},           {2, {ParaValue::Line}, 240},
      {2, {ParaValue::FirstLine}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.para << " " << int(c.sel.value));
    EXPECT_EQ(effective_para_tw(s, *doc.tree, doc.para(c.para), c.sel), c.want);
  }
}

}  // namespace
}  // namespace viewer::format
