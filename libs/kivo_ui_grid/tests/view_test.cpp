#include "kivo_ui_grid/view.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "commands.h"

namespace kivo_ui::grid {
namespace {

using frame::draw::DocRect;
using frame::draw::DocText;
using frame::draw::Rect;
using frame::ids::GridHit;
using frame::ids::GridHitKind;
using measure::FixedMeasure;

// Columns of 100 px and rows of 24 px; with these headers cell (c, r) starts at
// x = 40 + 100c, y = 24 + 24r. Document text: 5.5 px a character at 11 pt.
const RectPx kRect{0, 0, 440, 264};
const FixedMeasure kMeasure(8, 1);

CellText text(std::string s, HAlign h = HAlign::Left) {
  CellText t;
  t.text = std::move(s);
  t.halign = h;
  return t;
}

using test::all;

std::vector<RectPx> rects_of(const Frame& f, ColorTok tok) {
  std::vector<RectPx> out;
  for (const Rect& r : all<Rect>(f))
    if (r.tok == tok) out.push_back(r.rect);
  return out;
}

struct Fixture {
  CellTable model;
  GridGeom geom = GridGeom::make(20, 50);
  GridView view{std::nullopt, model, {}, geom, {}, {40, 24}, {}, ScrollerStyle::Overlay, false, true};
  Frame frame{kRect};
  RectPx place() { return view.place(frame, kRect, kMeasure); }
  void put(std::uint32_t col, std::uint32_t row, CellText t) {
    if (model.cells.size() <= row) model.cells.resize(row + 1);
    if (model.cells[row].size() <= col) model.cells[row].resize(col + 1);
    model.cells[row][col] = std::move(t);
  }
};

TEST(GridView, ViewportAndLegacyScrollbars) {
  Fixture f;
  EXPECT_EQ(f.place(), (RectPx{40, 24, 440, 264}));
  f.view.scroller = ScrollerStyle::Legacy;
  Frame legacy(kRect);
  EXPECT_EQ(f.view.place(legacy, kRect, kMeasure), (RectPx{40, 24, 430, 254}));
  const auto grid = frame::scroll::ScrollId::of(frame::scroll::ScrollKind::Grid);
  // Without a used range the content is the viewport; a used range wider than
  // the sheet stops at the sheet.
  EXPECT_EQ(legacy.scroll_content_w(grid), 390.0f);
  f.view.used_px = {3000, 100};
  f.geom.scroll_y = 600;
  Frame used(kRect);
  f.view.place(used, kRect, kMeasure);
  EXPECT_EQ(used.scroll_content_w(grid), 2000.0f);
  EXPECT_EQ(used.scroll_content_h(grid), 600.0f + 230);
  EXPECT_EQ(used.scroll_thumbs.size(), 2u);
  // A viewport at most three thicknesses wide keeps its width.
  Frame narrow(kRect);
  EXPECT_EQ(f.view.place(narrow, {0, 0, 70, 264}, kMeasure).x1, 70);
}

TEST(GridView, TextOverflowAndEllipsis) {
  Fixture f;
  f.put(0, 0, text("long text here that overflows"));  // 159.5 px: runs over B1
  f.put(2, 0, text("x"));
  f.put(0, 1, text(std::string(50, 'a')));  // cut at C2, which is merged
  f.geom.merges.spans.push_back(MergeSpan::of(2, 1, 3, 1));
  f.put(1, 2, text("right", HAlign::Right));
  f.geom.cols.set(3, 10);
  f.put(3, 3, text("wide", HAlign::Right));  // not even one character fits
  f.place();
  const auto texts = all<DocText>(f.frame);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].text, "long text here that overflows");
  EXPECT_EQ(texts[0].x, 44);
  EXPECT_EQ(texts[0].baseline, 48 - (13.2f - 13.2f * 0.72f));
  EXPECT_EQ(texts[1].text, "x");
  EXPECT_EQ(texts[2].text, std::string(33, 'a') + "…");  // 192 px room: 33 characters and the ellipsis
  EXPECT_EQ(texts[3].text, "right");
  EXPECT_EQ(texts[3].x, 240 - 4 - 5 * 5.5f);
  EXPECT_EQ(texts[4].text, "…");
}

TEST(GridView, TextIsLeftOutWhenItsEdgeIsCut) {
  struct Case {
    const char* name;
    HAlign align;
    float scroll_x, scroll_y;
    bool shown;
  };
  // Cell B10 of a sheet with its first column frozen.
  const Case cases[] = {
      {"in view", HAlign::Left, 0, 0, true},
      {"left edge under the frozen column", HAlign::Left, 150, 0, false},
      {"right edge in view", HAlign::Right, 150, 0, true},
      {"row half visible at the bottom", HAlign::Left, 0, 12, true},
      {"row cut by the viewport's bottom", HAlign::Left, 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.geom.frozen_cols = 1;
    f.geom.scroll_x = c.scroll_x;
    f.geom.scroll_y = c.scroll_y;
    f.put(2, c.scroll_y < 0 ? 9 : 5, text("abc", c.align));
    f.place();
    EXPECT_EQ(all<DocText>(f.frame).size(), c.shown ? 1u : 0u);
  }
}

TEST(GridView, WrappedTextAndVerticalPlacement) {
  Fixture f;
  CellText t = text("alpha beta gamma delta epsilon");
  t.wrap = true;
  t.valign = VAlign::Bottom;
  f.put(0, 0, t);
  f.geom.rows.set(0, 20);
  f.place();
  const auto texts = all<DocText>(f.frame);
  // 92 px room: "alpha beta gamma" (88 px) and "delta epsilon"; the two lines
  // overflow 20 px, so the first sits at the top and only it is kept.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "alpha beta gamma");
  EXPECT_FLOAT_EQ(texts[0].baseline, 24 + 13.2f * 0.72f);
  const auto lines = wrap_lines("ab cdefghijklmnop\n\nq", 40, DocFont{}, kMeasure);
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cdefghi", "jklmnop", "", "q"}));
  EXPECT_EQ(wrap_lines("", 40, DocFont{}, kMeasure), (std::vector<std::string>{""}));
  EXPECT_EQ(wrap_lines(std::string(600, '\n'), 40, DocFont{}, kMeasure).size(), 512u);
}

TEST(GridView, GridlinesBreakInsideMerges) {
  using merge_paint::subtract;
  EXPECT_EQ(subtract(0, 10, {}), (std::vector<Interval>{{0, 10}}));
  EXPECT_EQ(subtract(0, 10, {{2, 4}, {3, 6}, {8, 12}}), (std::vector<Interval>{{0, 2}, {6, 8}}));
  EXPECT_EQ(subtract(0, 10, {{-5, 0}, {12, 14}}), (std::vector<Interval>{{0, 10}}));

  Fixture f;
  f.geom.merges.spans.push_back(MergeSpan::of(1, 1, 2, 2));  // B2:C3 at x 140..340, y 48..96
  f.place();
  const auto lines = rects_of(f.frame, ColorTok::GridLine);
  const auto has = [&](RectPx r) { return std::find(lines.begin(), lines.end(), r) != lines.end(); };
  EXPECT_TRUE(has({239, 24, 240, 48}));   // between B and C above the merge
  EXPECT_TRUE(has({239, 96, 240, 264}));  // and below it
  EXPECT_FALSE(has({239, 24, 240, 264}));
  EXPECT_TRUE(has({339, 24, 340, 264}));  // the merge's right edge
  EXPECT_TRUE(has({40, 71, 140, 72}));    // row 2's line left of the merge
  EXPECT_TRUE(has({340, 71, 440, 72}));
}

struct BorderModel final : GridModel {
  std::optional<CellText> cell(std::uint32_t, std::uint32_t) const override { return std::nullopt; }
  std::optional<CellBorders> border(std::uint32_t col, std::uint32_t row) const override {
    if (col == 0 && row == 0) return CellBorders{std::nullopt, std::nullopt, BorderEdge{Rgb{1, 2, 3}, 3}, BorderEdge{std::nullopt, 2}};
    return std::nullopt;
  }
};

TEST(GridView, Borders) {
  BorderModel model;
  GridGeom geom = GridGeom::make(20, 50);
  GridView view{std::nullopt, model, {}, geom, {}, {40, 24}, {}, ScrollerStyle::Overlay, false, true};
  Frame frame(kRect);
  view.place(frame, kRect, FixedMeasure(8, 2));  // scale 2: px(1) = 2
  const auto strips = all<DocRect>(frame);
  ASSERT_EQ(strips.size(), 3u);
  // Double: two thin strips at the long sides of a 6 px strip; thick: one 6 px strip.
  EXPECT_EQ(strips[0], (DocRect{Rgb{1, 2, 3}, {40, 24, 140, 26}}));
  EXPECT_EQ(strips[1], (DocRect{Rgb{1, 2, 3}, {40, 28, 140, 30}}));
  EXPECT_EQ(strips[2], (DocRect{std::nullopt, {40, 42, 140, 48}}));
}

TEST(GridView, HeadersSelectionAndFillHandle) {
  Fixture f;
  f.view.selection = {std::array<std::uint32_t, 4>{2, 3, 1, 1}, {1, 1}};
  f.place();
  const auto active = rects_of(f.frame, ColorTok::ElementActive);
  // Columns B and C and rows 2 to 4 are highlighted.
  EXPECT_EQ(active.size(), 5u);
  EXPECT_EQ(active[0], (RectPx{140, 0, 240, 24}));
  EXPECT_EQ(active[2], (RectPx{0, 48, 40, 72}));
  EXPECT_EQ(f.frame.hit(160, 10), (WidgetId{frame::ids::wid::Grid{GridHit{GridHitKind::ColHeader, 1}}}));
  EXPECT_EQ(f.frame.hit(239, 10), (WidgetId{frame::ids::wid::Grid{GridHit{GridHitKind::ColEdge, 1}}}));
  EXPECT_EQ(f.frame.hit(20, 10), (WidgetId{frame::ids::wid::Grid{GridHit{GridHitKind::Corner, 0}}}));
  EXPECT_EQ(f.frame.hit(300, 200), (WidgetId{frame::ids::wid::Grid{GridHit{GridHitKind::Cell, 0}}}));
  // The fill handle's square is 7 px; its hit area is a small label line high.
  EXPECT_EQ(f.frame.hit(240 + 8, 72 + 8), (WidgetId{frame::ids::wid::Grid{GridHit{GridHitKind::FillHandle, 0}}}));
  const auto accents = rects_of(f.frame, ColorTok::Accent);
  EXPECT_NE(std::find(accents.begin(), accents.end(), RectPx{236.5f, 68.5f, 243.5f, 75.5f}), accents.end());

  // At the viewport's edge the handle disappears.
  Fixture edge;
  edge.view.selection.active = {3, 0};
  edge.place();
  EXPECT_EQ(rects_of(edge.frame, ColorTok::Accent).size(), 0u);
  EXPECT_EQ(edge.frame.hit(439, 48), (WidgetId{frame::ids::wid::Grid{GridHit{GridHitKind::Cell, 0}}}));
}

TEST(GridView, FrozenSeamsCrossTheHeaders) {
  Fixture f;
  f.geom.frozen_cols = 1;
  f.geom.frozen_rows = 2;
  f.place();
  const auto seams = rects_of(f.frame, ColorTok::Border);
  EXPECT_NE(std::find(seams.begin(), seams.end(), RectPx{138, 0, 140, 264}), seams.end());
  EXPECT_NE(std::find(seams.begin(), seams.end(), RectPx{0, 70, 440, 72}), seams.end());
}

TEST(CellEditor, GrowsAndScrolls) {
  const GridGeom geom = GridGeom::make(20, 50);
  const RectPx v{40, 24, 440, 264};
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t caret;
    RectPx box;
    std::uint32_t first_char;
  };
  const Case cases[] = {
      {"short text", "abc", 3, {140, 48, 240, 72}, 0},
      {"grows to the right", std::string(30, 'a'), 30, {140, 48, 314, 72}, 0},
      {"stops at the viewport and scrolls", std::string(80, 'a'), 80, {140, 48, 440, 72}, 27},
      {"caret at the start does not scroll", std::string(80, 'a'), 0, {140, 48, 440, 72}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kivo_textline::TextLine line(c.text);
    line.set_caret(c.caret, false);
    const CellEditor ed{line, DocFont{}, 1, 1, false};
    const auto lay = ed.layout(geom, v, kMeasure);
    ASSERT_TRUE(lay);
    EXPECT_EQ(lay->box, c.box);
    EXPECT_EQ(lay->first_char, c.first_char);
    EXPECT_LE(lay->caret.x1, lay->box.x1);
    EXPECT_EQ(ed.geom(geom, v, kMeasure)->caret, lay->caret);
  }
  // A merged cell gives the whole merge; a cell above the viewport starts at its top.
  GridGeom merged = GridGeom::make(20, 50);
  merged.merges.spans.push_back(MergeSpan::of(1, 1, 2, 2));
  merged.scroll_y = 30;
  kivo_textline::TextLine line("x");
  const CellEditor ed{line, DocFont{}, 1, 1, false};
  EXPECT_EQ(ed.layout(merged, v, kMeasure)->box, (RectPx{140, 24, 340, 66}));
  merged.scroll_y = 500;
  EXPECT_EQ(ed.layout(merged, v, kMeasure), std::nullopt);

  // Painting: box, outline, text, IME underline and, when on, the caret.
  line.ime_preedit("yz", 2);
  const CellEditor composing{line, DocFont{}, 1, 1, false};
  Frame frame(kRect);
  const auto lay = composing.paint(frame, geom, v, kMeasure);
  ASSERT_TRUE(lay);
  const auto texts = all<DocText>(frame);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "xyz");
  const auto accents = rects_of(frame, ColorTok::Accent);
  ASSERT_EQ(accents.size(), 1u);  // the underline; the caret is off
  EXPECT_EQ(accents[0].y1 - accents[0].y0, 1.5f);
}

}  // namespace
}  // namespace kivo_ui::grid
