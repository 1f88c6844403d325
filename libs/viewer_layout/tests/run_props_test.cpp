/*
 * Checks how run formatting is resolved. First parse_color_str on its own, then run_props over a
 * styles sheet with one character style plus each case's direct properties, then para_mark_props,
 * which picks the size and font of a paragraph's mark. Each test walks a case table and labels
 * failures with SCOPED_TRACE, so a failing row names itself.
 */
#include "viewer_layout/run_props.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"

namespace viewer::layout {
namespace {

using run_props::parse_color_str;

// Only exactly six hex digits parse, in either case. "auto", the three-digit short form, a leading
// '#', a non-hex digit and the empty string all give Rgb{}, which the test name calls black.
TEST(ParseColorStr, SixHexDigitsOrBlack) {
  const std::pair<std::string_view, Rgb> cases[] = {
      {"FF0000", {255, 0, 0}}, {"ff0000", {255, 0, 0}}, {"00fF80", {0, 255, 128}}, {"auto", {}},
      {"F00", {}},             {"#FF0000", {}},         {"FF00G0", {}},           {"", {}},
  };
  for (auto [text, want] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_color_str(text), want);
  }
}

// One expectation for run_props. size is the effective size in half-points and nominal the size
// before superscript or subscript shrinks it. shift is the baseline offset, and background is none
// when nothing paints behind the run.
struct RunCase {
  const char* name;
  std::string rpr;  // direct run properties
  std::uint32_t size, nominal;
  std::int32_t shift;
  bool bold, underline;
  std::optional<Rgb> background;
  Rgb color;
};

TEST(RunProps, ResolvesTheCascade) {
  KIVO_NEED_FONTS();
  const std::string styles = test::styles_xml(
      R"(<w:style w:type="character" w:styleId="Strong"><w:rPr><w:b/></w:rPr></w:style>)");
  Engine engine(styles, std::nullopt, std::nullopt, std::nullopt);
  // No sz anywhere leaves 28. Superscript of 24 gives 16 and subscript of 20 gives 13, about two
  // thirds, while "Superscript" is not recognised and changes nothing. Highlight "NONE" lets the
  // shading fill show, a named highlight beats the fill, an "AUTO" fill gives no background and a
  // five-digit fill gives black. A direct b=0 cancels the style's bold, and only lowercase "none"
  // turns underline off.
  const RunCase cases[] = {
      {"no size anywhere", "", 28, 28, 0, false, false, std::nullopt, {}},
      {"superscript", R"(<w:sz w:val="24"/><w:vertAlign w:val="superscript"/>)", 16, 24, 84, false, false, std::nullopt, {}},
      {"subscript", R"(<w:sz w:val="20"/><w:vertAlign w:val="subscript"/>)", 13, 20, -15, false, false, std::nullopt, {}},
      {"case matters", R"(<w:sz w:val="24"/><w:vertAlign w:val="Superscript"/>)", 24, 24, 0, false, false, std::nullopt, {}},
      {"highlight none in capitals", R"(<w:highlight w:val="NONE"/><w:shd w:val="clear" w:fill="FFFF00"/>)", 28, 28, 0,
       false, false, Rgb{255, 255, 0}, {}},
      {"highlight wins", R"(<w:highlight w:val="green"/><w:shd w:val="clear" w:fill="FFFF00"/>)", 28, 28, 0, false,
       false, Rgb{0, 255, 0}, {}},
      {"fill auto in capitals", R"(<w:shd w:val="clear" w:fill="AUTO"/>)", 28, 28, 0, false, false, std::nullopt, {}},
      {"malformed fill is black", R"(<w:shd w:val="clear" w:fill="12345"/>)", 28, 28, 0, false, false, Rgb{}, {}},
      {"style bold turned off", R"(<w:rStyle w:val="Strong"/><w:b w:val="0"/>)", 28, 28, 0, false, false, std::nullopt, {}},
      {"style bold", R"(<w:rStyle w:val="Strong"/>)", 28, 28, 0, true, false, std::nullopt, {}},
      {"underline none", R"(<w:u w:val="none"/>)", 28, 28, 0, false, false, std::nullopt, {}},
      {"underline None", R"(<w:u w:val="None"/>)", 28, 28, 0, false, true, std::nullopt, {}},
      {"underline without val", R"(<w:u/>)", 28, 28, 0, false, true, std::nullopt, {}},
      {"colour", R"(<w:color w:val="00FF00"/>)", 28, 28, 0, false, false, std::nullopt, {0, 255, 0}},
      {"colour auto", R"(<w:color w:val="auto"/>)", 28, 28, 0, false, false, std::nullopt, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case's properties go into a single run holding "x", so the family and script checked
    // below are the same in every case.
    test::Doc doc("<w:p><w:r><w:rPr>" + c.rpr + "</w:rPr><w:t>x</w:t></w:r></w:p>");
    const auto& run = std::get<kivo_xmltree::node::Node<kivo_wml::model::Run>>(doc.para().items.at(0).second);
    // No paragraph style is passed, so only the styles sheet and the run's own properties take
    // part.
    const Props p = run_props::run_props(engine, *doc.tree, std::nullopt, &run.value);
    EXPECT_EQ(p.size, c.size);
    EXPECT_EQ(p.nominal_size, c.nominal);
    EXPECT_EQ(p.baseline_shift, c.shift);
    EXPECT_EQ(p.bold, c.bold);
    EXPECT_EQ(p.underline, c.underline);
    EXPECT_EQ(p.background, c.background);
    EXPECT_EQ(p.color, c.color);
    EXPECT_EQ(p.family, "Times New Roman");
    EXPECT_EQ(p.script, Script::Latin);
  }
}

TEST(ParaMarkProps, EmptyRunAndMarkProperties) {
  KIVO_NEED_FONTS();
  Engine engine;
  struct Case {
    const char* name;
    std::string para;
    std::uint32_t size, nominal;
    std::string family;
  };
  // In "mark size wins" the mark's 40 and Arial win, yet nominal_size stays the empty run's 36. A
  // run holding text is never taken as the mark, and a paragraph without runs falls back to 28.
  const Case cases[] = {
      {"empty run sets the size", R"(<w:p><w:r><w:rPr><w:sz w:val="36"/></w:rPr></w:r></w:p>)", 36, 36, "Times New Roman"},
      {"mark size wins",
       R"(<w:p><w:pPr><w:rPr><w:rFonts w:ascii="Arial"/><w:sz w:val="40"/></w:rPr></w:pPr><w:r><w:rPr><w:sz w:val="36"/></w:rPr></w:r></w:p>)",
       40, 36, "Arial"},
      {"a run with text is not the mark", R"(<w:p><w:r><w:rPr><w:sz w:val="36"/></w:rPr><w:t>a</w:t></w:r></w:p>)", 28,
       28, "Times New Roman"},
      {"no runs", "<w:p/>", 28, 28, "Times New Roman"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Doc doc(c.para);
    const Props p = run_props::para_mark_props(engine, *doc.tree, doc.para(), std::nullopt);
    EXPECT_EQ(p.size, c.size);
    EXPECT_EQ(p.nominal_size, c.nominal);
    EXPECT_EQ(p.family, c.family);
  }
}

}  // namespace
}  // namespace viewer::layout
