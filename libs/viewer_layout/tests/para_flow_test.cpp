/*
 * Table-driven checks of the paragraph-flow helpers. horizontal turns indents, column width and
 * the first-line marker plan into body and first-line geometry. LinePitch turns a line value and
 * rule into a row height from natural and object heights. Spacing between neighbours is checked by
 * feeding record_after's result for one paragraph into gap_before for the next. The remaining
 * tests read tab stops, list and style data, and justification through an Engine.
 */
#include "viewer_layout/para_flow.h"

#include <cmath>

#include <gtest/gtest.h>

#include "layout_fixture.h"

namespace viewer::layout {
namespace {

using namespace para_flow;

// Builds paragraph properties with only the four indents set, in the order left, right, first
// line, hanging; every other field keeps its default.
kivo_style::ParaProps ind(float left, float right, float first, float hanging) {
  kivo_style::ParaProps p;
  p.ind_left = left;
  p.ind_right = right;
  p.first_line = first;
  p.hanging = hanging;
  return p;
}

TEST(Horizontal, IndentsToLineWidths) {
  struct Case {
    const char* name;
    kivo_style::ParaProps p;
    float width;
    FirstLine first;
    float marker_end;
    HGeom want;
  };
  const Case cases[] = {
      {"narrow column", ind(600, 0, 0, 0), 500, FirstLine::Plain, 0, {440, 440, 60, 60, 0}},
      {"negative left indent", ind(-300, 0, 0, 0), 9000, FirstLine::Plain, 0, {0, 0, 9000, 9000, 0}},
      {"hanging wins over first line", ind(720, 0, 720, 360), 9000, FirstLine::Plain, 0, {720, 720, 8280, 8640, -360}},
      {"hanging from the column edge", ind(0, 0, 0, 360), 9000, FirstLine::Plain, 0, {0, 0, 9000, 9360, -360}},
      {"first line indent", ind(0, 0, 720, 0), 9000, FirstLine::Plain, 0, {0, 0, 9000, 8280, 720}},
      {"right indent clamped", ind(8000, 5000, 0, 0), 9000, FirstLine::Plain, 0, {8000, 8000, 60, 60, 0}},
      {"planned marker", ind(720, 0, 0, 360), 9000, FirstLine::PlannedMarker, 720, {720, 720, 8280, 8280, 0}},
      {"wide marker", ind(720, 0, 0, 360), 9000, FirstLine::PlannedMarker, 1440, {720, 720, 8280, 7560, 720}},
      {"unplanned marker", ind(720, 0, 0, 360), 9000, FirstLine::UnplannedMarker, 0, {720, 720, 8280, 8280, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A planned marker starts the first line at marker_end when that lies past the body: 1440
    // against left 720 gives offset 720 and first width 9000 − 1440 = 7560, while a marker ending
    // at 720 gives offset 0.
    const HGeom g = horizontal(c.p, 0.0f, c.width, c.first, c.marker_end);
    EXPECT_FLOAT_EQ(g.text_left, c.want.text_left);
    EXPECT_FLOAT_EQ(g.left, c.want.left);
    EXPECT_FLOAT_EQ(g.width, c.want.width);
    EXPECT_FLOAT_EQ(g.first_width, c.want.first_width);
    EXPECT_FLOAT_EQ(g.first_offset, c.want.first_offset);
  }
}

TEST(LinePitchRule, Cases) {
  struct Case {
    const char* name;
    std::optional<float> line;
    std::optional<std::string> rule;
    float h, o, want;
  };
  // Auto scales the natural height by line/240, so 360 gives 276 × 1.5 = 414. A taller object
  // keeps its own height plus only the extra part, 2000 + 276 × 0.5 = 2138, and 240 adds nothing.
  // Exact returns the line value even over objects, and at-least takes the larger value. A zero or
  // missing line, or a rule in other letter case, falls back to the natural height.
  const Case cases[] = {
      {"auto 1.5", 360, "auto", 276, 0, 414},
      {"auto with an image", 360, "auto", 276, 2000, 2138},
      {"no rule counts as auto", 480, std::nullopt, 200, 0, 400},
      {"exact", 240, "exact", 276, 0, 240},
      {"exact ignores images", 240, "exact", 276, 2000, 240},
      {"exact 0 is natural", 0, "exact", 276, 0, 276},
      {"at least", 400, "atLeast", 276, 0, 400},
      {"at least below natural", 400, "atLeast", 500, 0, 500},
      {"auto 0", 0, "auto", 276, 0, 276},
      {"no line", std::nullopt, "exact", 276, 0, 276},
      {"unknown rule", 400, "AtLeast", 276, 0, 276},
      {"image with single spacing", 240, "auto", 276, 2000, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(LinePitch(c.line, c.rule)(c.h, c.o), c.want);
  }
}

// One spacing row: this paragraph's before and contextual flag, the previous paragraph's recorded
// after and flags, whether both share a style, autospacing on either side, and whether both are
// numbered.
struct GapCase {
  const char* name;
  float before, after_prev;
  bool ctx_this, ctx_prev, same_style;
  bool auto_before, prev_after_auto, numbered_both;
  GapPlace place;
  bool has_prev;
  float want;
};

TEST(GapBefore, SpacingCollapses) {
  // Without contextual rules the larger gap wins (240 against 120 gives 240). Both contextual with
  // a shared style gives 0, only one contextual leaves 120, and different styles ignore the flag.
  // Autospacing yields 280. It is 0 between two numbered items, at the top of a paginated flow,
  // and at the start of a column with no previous paragraph.
  const GapCase cases[] = {
      {"larger before", 240, 120, false, false, true, false, false, false, GapPlace::Paginated, true, 240},
      {"larger after", 100, 200, false, false, true, false, false, false, GapPlace::Paginated, true, 200},
      {"same style both contextual", 240, 120, true, true, true, false, false, false, GapPlace::Paginated, true, 0},
      {"same style only this contextual", 240, 120, true, false, true, false, false, false, GapPlace::Paginated, true, 120},
      {"same style only previous contextual", 240, 120, false, true, true, false, false, false, GapPlace::Paginated, true, 120},
      {"other style contextual", 240, 120, true, true, false, false, false, false, GapPlace::Paginated, true, 240},
      {"list items with autospacing", 0, 280, false, false, true, true, true, true, GapPlace::Paginated, true, 0},
      {"first list item after autospaced text", 0, 280, false, false, false, true, true, false, GapPlace::Paginated, true, 280},
      {"auto before at the top of the flow", 0, 0, false, false, false, true, false, false, GapPlace::PaginatedAtTop, false, 0},
      {"auto before in the body", 0, 0, false, false, false, true, false, false, GapPlace::Paginated, true, 280},
      {"first paragraph of a column", 0, 0, false, false, false, true, false, false, GapPlace::Column, false, 0},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParaLayoutProps p;
    p.props.space_before = c.before;
    p.props.contextual_spacing = c.ctx_this;
    p.props.before_autospacing = c.auto_before;
    p.numbered = c.numbered_both;
    PendGap prev;
    prev.has_prev = c.has_prev;
    prev.after = c.after_prev;
    prev.contextual = c.ctx_prev;
    prev.after_auto = c.prev_after_auto;
    prev.numbered = c.numbered_both;
    // The current paragraph is always passed as Normal, so same_style alone decides whether the
    // contextual rule can apply.
    prev.style_id = c.same_style ? std::optional<std::string>("Normal") : std::optional<std::string>("Heading1");
    EXPECT_FLOAT_EQ(gap_before(p, std::string("Normal"), prev, c.place), c.want);
  }
}

TEST(GapBefore, RecordingAfterAParagraph) {
  ParaLayoutProps p;
  p.props.space_after = 160;
  p.props.after_autospacing = true;
  p.props.contextual_spacing = true;
  p.numbered = true;
  // Autospacing makes the recorded after 280 in place of 160, and the flags are carried forward
  // for the next paragraph's gap_before.
  const PendGap g = record_after(p, std::nullopt);
  EXPECT_EQ(g, (PendGap{std::nullopt, 280, true, true, true, true}));
  // Two absent style ids are equal; an absent one differs from a present one.
  ParaLayoutProps next;
  next.props.space_before = 0;
  next.props.contextual_spacing = true;
  EXPECT_FLOAT_EQ(gap_before(next, std::nullopt, g, GapPlace::Paginated), 0.0f);
  // A present style against the recorded absent one defeats the contextual rule, so the autospaced
  // 280 remains.
  EXPECT_FLOAT_EQ(gap_before(next, std::string("Normal"), g, GapPlace::Paginated), 280.0f);
}

TEST(TabStopsOf, KindsAndOrder) {
  const std::vector<kivo_style::TabStopDef> defs = {
      {"num", std::nullopt, 100}, {"bar", std::nullopt, 200}, {"bogus", std::nullopt, 300}, {"decimal", "dot", 400}};
  // Kinds map in the given order: num becomes Left, bar and decimal keep their kinds, and the
  // unknown bogus stop is dropped.
  EXPECT_EQ(tab_stops_of(defs),
            (std::vector<TabStop>{{100, TabKind::Left}, {200, TabKind::Bar}, {400, TabKind::Decimal}}));
}

TEST(ParaLayoutProps, OwnStyleAndListLevel) {
  KIVO_NEED_FONTS();
  const std::string numbering =
      R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";
  const std::string styles = test::styles_xml(
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:pPr><w:spacing w:after="160"/></w:pPr></w:style>)");
  // Only the styles and numbering parts are given. Level 0 of list 1 carries left 720 and hanging
  // 360.
  Engine engine(styles, std::nullopt, numbering, std::nullopt);
  struct Case {
    const char* name;
    std::string para;
    bool numbered;
    float left;
    std::optional<std::string> own;
  };
  // A numId missing from numbering (7) leaves the paragraph unnumbered with no list indent.
  // style_id comes only from an explicit pStyle. Still, spacing_style_id resolves to Normal in
  // every case, and the default style's after of 160 always applies.
  const Case cases[] = {
      {"plain", "<w:p/>", false, 0, std::nullopt},
      {"list item", R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr></w:p>)", true, 720,
       std::nullopt},
      {"unknown list", R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="7"/></w:numPr></w:pPr></w:p>)", false,
       0, std::nullopt},
      {"own style", R"(<w:p><w:pPr><w:pStyle w:val="Normal"/></w:pPr></w:p>)", false, 0, "Normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Doc doc(c.para);
    const ParaLayoutProps p = para_layout_props(engine, *doc.tree, doc.para());
    EXPECT_EQ(p.numbered, c.numbered);
    EXPECT_FLOAT_EQ(p.props.ind_left, c.left);
    EXPECT_EQ(p.style_id, c.own);
    EXPECT_FLOAT_EQ(p.props.space_after, 160.0f) << "the default paragraph style applies";
    EXPECT_EQ(spacing_style_id(engine, p), "Normal");
  }
}

TEST(JustifyFlag, NeedsCompatibilityMode15) {
  KIVO_NEED_FONTS();
  Engine engine;
  kivo_style::ParaProps p;
  p.jc = "both";
  // Both and distribute justify only once compat15 is set, and center never does. An unset jc
  // reads as left.
  EXPECT_FALSE(justify_flag(engine, p));
  engine.compat15 = true;
  EXPECT_TRUE(justify_flag(engine, p));
  p.jc = "distribute";
  EXPECT_TRUE(justify_flag(engine, p));
  p.jc = "center";
  EXPECT_FALSE(justify_flag(engine, p));
  p.jc.reset();
  EXPECT_EQ(justification(p), "left");
}

}  // namespace
}  // namespace viewer::layout
