/*
 * Tests list markers and paragraph borders. The marker tests call num_marker in its working order.
 * advance bumps the shared counters for a list and level. plan lays out the marker text against
 * the paragraph's layout props, and paint writes it onto a page at a given origin. The border
 * tests check emit_horizontal one edge style at a time, then drive enter and flush with a cursor.
 * That shows when consecutive paragraphs join one box and when they split into two.
 */
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "viewer_layout/cursor_page.h"
#include "viewer_layout/num_marker.h"
#include "viewer_layout/para_border.h"

namespace viewer::layout {
namespace {

// One abstract list with levels 0, 1 and 8. Level 0 is left-aligned with left 720 and hanging 360.
// Level 1 is right-aligned at 1440, with a tiny size and auto colour. Level 8 puts nothing after
// its text.
const char* kNumbering =
    R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:abstractNum w:abstractNumId="0">)"
    R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>)"
    R"(<w:lvl w:ilvl="1"><w:numFmt w:val="decimal"/><w:lvlText w:val="%2."/><w:lvlJc w:val="right"/><w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr><w:rPr><w:sz w:val="1"/><w:color w:val="auto"/></w:rPr></w:lvl>)"
    R"(<w:lvl w:ilvl="8"><w:numFmt w:val="decimal"/><w:lvlText w:val="%9."/><w:suff w:val="nothing"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>)"
    R"(</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";

// A paragraph with one run "item" in list 1 at level ilvl. extra goes inside pPr, after numPr.
std::string list_para(int ilvl, std::string_view extra = "") {
  return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(ilvl) +
         "\"/><w:numId w:val=\"1\"/></w:numPr>" + std::string(extra) + "</w:pPr><w:r><w:t>item</w:t></w:r></w:p>";
}

TEST(ListMarkers, AdvancePlanPaint) {
  KIVO_NEED_FONTS();
  Engine engine(std::nullopt, std::nullopt, kNumbering, std::nullopt);
  kivo_numbering::Counters counters;
  EXPECT_FALSE(num_marker::advance(engine, counters, 0, 0));
  EXPECT_TRUE(counters.counts.empty()) << "list id 0 advances nothing";

  test::Doc doc(list_para(0) + list_para(0) + list_para(12) +
                list_para(1, R"(<w:rPr><w:color w:val="FF0000"/><w:highlight w:val="yellow"/></w:rPr>)"));
  struct Case {
    std::size_t para;
    std::string text;
    float start, end;
  };
  // Both items span 360..720, where 360 is left 720 minus hanging 360. The counters persist
  // between the two advance calls, so the second item reads "2.".
  const Case cases[] = {
      {0, "1.", 360, 720},
      {1, "2.", 360, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto lp = para_flow::para_layout_props(engine, *doc.tree, doc.para(c.para));
    auto lm = num_marker::advance(engine, counters, lp.props.num_id, lp.props.ilvl);
    ASSERT_TRUE(lm);
    auto plan = num_marker::plan(engine, *doc.tree, doc.para(c.para), std::nullopt, *lm, lp);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->text, c.text);
    EXPECT_FLOAT_EQ(plan->start, c.start);
    EXPECT_FLOAT_EQ(plan->end, c.end);
    EXPECT_LT(plan->text_end, c.end);
  }
  // Level 12 is level 8: a marker without suffix ends with its text.
  {
    const auto lp = para_flow::para_layout_props(engine, *doc.tree, doc.para(2));
    // advance is called with level 12 directly, and the call also moves the shared counters at
    // level 8.
    auto lm = num_marker::advance(engine, counters, 1, 12);
    ASSERT_TRUE(lm);
    EXPECT_EQ(lm->level, 8);
    auto plan = num_marker::plan(engine, *doc.tree, doc.para(2), std::nullopt, *lm, lp);
    ASSERT_TRUE(plan);
    EXPECT_FLOAT_EQ(plan->end, plan->text_end);
  }
  // Right-justified level: text ends at left − hanging; size "1" gives 2
  // half-points; colour auto paints black; the mark's highlight gives a band.
  const auto lp = para_flow::para_layout_props(engine, *doc.tree, doc.para(3));
  auto lm = num_marker::advance(engine, counters, lp.props.num_id, lp.props.ilvl);
  ASSERT_TRUE(lm);
  auto plan = num_marker::plan(engine, *doc.tree, doc.para(3), std::nullopt, *lm, lp);
  ASSERT_TRUE(plan);
  EXPECT_FLOAT_EQ(plan->text_end, 1440 - 360);
  ASSERT_FALSE(plan->glyphs.empty());
  EXPECT_EQ(plan->glyphs[0].size, 2u);
  EXPECT_EQ(plan->glyphs[0].color, Rgb{});
  ASSERT_TRUE(plan->background);
  Page page;
  // paint shifts the plan by x = 1000 and y = 700 and draws the background band 276 tall. run.x
  // and run.end are the plan's start and end plus the same 1000.
  const MarkerRun run = num_marker::paint(*plan, 1000, 500, 700, 276, page);
  EXPECT_FLOAT_EQ(run.x, 1000 + plan->start);
  EXPECT_FLOAT_EQ(run.end, 1000 + plan->end);
  ASSERT_FALSE(page.rects.empty());
  EXPECT_FLOAT_EQ(page.rects[0].h, 276);
  EXPECT_EQ(page.rects[0].kind, 1);
  EXPECT_FLOAT_EQ(page.glyphs[0].y, 700 + plan->glyphs[0].y);
}

TEST(ListMarkers, SymbolBulletsWithoutTheSymbolFont) {
  KIVO_NEED_FONTS();  // the test fonts hold no Symbol or Wingdings face
  const std::string numbering =
      R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<w:abstractNum w:abstractNumId="0">)"
      R"(<w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/><w:lvlText w:val="&#xF0B7;"/>)"
      R"(<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr><w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr></w:lvl>)"
      R"(<w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/><w:lvlText w:val="&#xF0A7;"/>)"
      R"(<w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr><w:rPr><w:rFonts w:ascii="Wingdings" w:hAnsi="Wingdings"/></w:rPr></w:lvl>)"
      R"(</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";
  Engine engine(std::nullopt, std::nullopt, numbering, std::nullopt);
  kivo_numbering::Counters counters;
  test::Doc doc(list_para(0) + list_para(1));
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto lp = para_flow::para_layout_props(engine, *doc.tree, doc.para(i));
    auto lm = num_marker::advance(engine, counters, lp.props.num_id, lp.props.ilvl);
    ASSERT_TRUE(lm);
    auto plan = num_marker::plan(engine, *doc.tree, doc.para(i), std::nullopt, *lm, lp);
    ASSERT_TRUE(plan);
    // Each bullet plans exactly one glyph, and glyph 0 would be the face's missing glyph.
    ASSERT_EQ(plan->glyphs.size(), 1u);
    EXPECT_NE(plan->glyphs[0].glyph, 0u) << "drawn as the Unicode bullet, not the missing glyph";
  }
}

using para_border::BorderSpec;
using kivo_style::BorderKind;

// Builds one border edge. space is the gap between the line and the text, and a missing colour
// leaves color empty.
BorderSpec edge(BorderKind kind, float size, float space = 0, std::optional<std::string> color = std::nullopt) {
  BorderSpec b;
  b.kind = kind;
  b.size = size;
  b.space = space;
  b.color = std::move(color);
  return b;
}

TEST(ParaBorders, HorizontalLines) {
  struct Case {
    const char* name;
    BorderSpec e;
    float left, right;
    float thickness;
    std::size_t rects;
  };
  // The returned thickness is the room the edge takes, not only the ink it draws. A double edge of
  // 10 takes 30 for two lines and their gap. An empty range still reports 10 but draws nothing.
  // Nil draws nothing and takes nothing.
  const Case cases[] = {
      {"single", edge(BorderKind::Single, 10), 0, 800, 10, 1},
      {"double", edge(BorderKind::Double, 10), 0, 800, 30, 2},
      {"wave", edge(BorderKind::Wave, 10), 0, 800, 62, 80},
      {"dotted", edge(BorderKind::Dotted, 10), 0, 800, 10, 41},
      {"dotted of width 0", edge(BorderKind::Dotted, 0), 0, 800, 0, 0},
      {"dotted beyond 512 squares", edge(BorderKind::Dotted, 1), 0, 1000, 1, 1},
      {"wave beyond 512 squares", edge(BorderKind::Wave, 1), 0, 1000, 53, 1},
      {"thin thick thin", edge(BorderKind::ThinThickThinMediumGap, 15), 0, 800, 40, 3},
      {"none", edge(BorderKind::Nil, 10), 0, 800, 0, 0},
      {"empty range", edge(BorderKind::Single, 10), 800, 800, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    // Every case draws at y = 100 in colour Rgb{}.
    EXPECT_FLOAT_EQ(para_border::emit_horizontal(&page, c.e, c.left, c.right, 100, Rgb{}), c.thickness);
    EXPECT_EQ(page.rects.size(), c.rects);
  }
  Page page;
  // The second line of a double edge starts at 120, below 10 of line and 10 of gap. Colour "auto"
  // paints in the colour passed.
  para_border::emit_horizontal(&page, edge(BorderKind::Double, 10, 0, "auto"), 0, 800, 100, Rgb{});
  EXPECT_EQ(page.rects[1], (RectTw{Rgb{}, 0, 120, 800, 10, 0}));
}

TEST(ParaBorders, ConsecutiveParagraphsShareABox) {
  para_border::ParaBorders box;
  box.top = box.bottom = box.left = box.right = edge(BorderKind::Single, 10, 20);
  para_border::ParaBorders with_between = box;
  with_between.between = edge(BorderKind::Single, 5, 10, "FF0000");

  struct Case {
    const char* name;
    para_border::ParaBorders first, second;
    float second_left_indent;
    std::size_t horizontal_lines;  // top, between, bottom lines drawn
  };
  // The test counts rects that are wider than tall. One box draws top and bottom lines (2). A
  // different left indent closes the first box and opens another (4). A between edge on both adds
  // one line (3). A between edge on the second alone still joins the box and draws no between
  // line.
  const Case cases[] = {
      {"same borders: one box", box, box, 0, 2},
      {"different indents: two boxes", box, box, 360, 4},
      {"between on both", with_between, with_between, 0, 3},
      {"between on the second only", box, with_between, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Page> pages(1);
    // The cursor starts at y 1440 with its bottom at 15000.
    cursor_page::Cursor cur = cursor_page::Cursor::start(1440, 15000);
    para_border::PendBorder open;
    para_border::enter(open, c.first, 0, 0, 0, 1440, 9000, cur, pages);
    cur.y += 300;  // the first paragraph's lines
    para_border::enter(open, c.second, c.second_left_indent, 0, 0, 1440, 9000, cur, pages);
    cur.y += 300;
    para_border::flush(open, cur, pages);
    EXPECT_FALSE(open);
    std::size_t horizontal = 0;
    for (const RectTw& r : pages[0].rects) horizontal += r.w > r.h ? 1 : 0;
    EXPECT_EQ(horizontal, c.horizontal_lines);
  }
  // One box: the sides run from below the top line to the bottom of the group.
  std::vector<Page> pages(1);
  cursor_page::Cursor cur = cursor_page::Cursor::start(1000, 15000);
  para_border::PendBorder open;
  para_border::enter(open, box, 0, 0, 0, 1000, 9000, cur, pages);
  // enter moves y down by the top line (10) and its space (20) before the text starts.
  EXPECT_FLOAT_EQ(cur.y, 1000 + 10 + 20);
  cur.y += 600;
  para_border::flush(open, cur, pages);
  // flush adds the bottom space and line after the group: 1630 + 20 + 10 = 1660.
  EXPECT_FLOAT_EQ(cur.y, 1630 + 20 + 10);
  float side_h = 0;
  for (const RectTw& r : pages[0].rects)
    if (r.h > r.w) side_h += r.h;
  // Each side runs from 1010, just under the top line, to 1650, where the bottom line starts. That
  // gives two sides of 640 each.
  EXPECT_FLOAT_EQ(side_h, 2 * (1650 - 1010));
}

}  // namespace
}  // namespace viewer::layout
