/*
 * Tests the sheet-tab strip, the formula bar and the grid view by laying each out in a given
 * rectangle with a fixed text measure. Each test builds widget state, then reads geometry from
 * layout() or calls place() to fill a Frame with draw commands, hit regions and tooltips. Results
 * are read back through Frame::hit, tooltip_of and test::all. The last test feeds degenerate
 * rectangles to all three widgets and checks only that every drawn rectangle stays finite.
 */
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "commands.h"

#include "kivo_ui_grid/formula_field.h"
#include "kivo_ui_grid/sheet_tabs.h"
#include "kivo_ui_grid/view.h"

namespace kivo_ui {
namespace {

using frame::ColorTok;
using frame::Frame;
using frame::RectPx;
using measure::FixedMeasure;

// The expected numbers below rest on this measure: the bar height 280/15 + 16 and the characters
// per formula line, floor(width / 8).
const FixedMeasure kMeasure(8, 1);  // UI text: 8 px a character, body lines 280/15 px

using test::all;

std::string_view add_tip(lang::Lang) { return "Add sheet"; }

// Ids run 1, 2, 3 in name order; every tab starts visible and uncoloured, and the names are moved
// in.
sheet_tabs::SheetTabsState strip(std::vector<std::string> names) {
  sheet_tabs::SheetTabsState s;
  std::uint64_t id = 1;
  for (auto& n : names) s.items.push_back({std::move(n), id++, false, std::nullopt});
  return s;
}

TEST(SheetTabsWidget, ButtonsDropFromTheRight) {
  const auto s = strip({"Sheet1"});
  struct Case {
    float width;
    bool add, list, prev, next;
  };
  // As the width shrinks the buttons go right to left: Next is gone at 140, Prev at 100, List at
  // 60 and Add at 20.
  const Case cases[] = {
      {600, true, true, true, true}, {140, true, true, true, false}, {100, true, true, false, false},
      {60, true, false, false, false}, {20, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const sheet_tabs::SheetTabs tabs{std::nullopt, s, {}, false};
    const auto lay = tabs.layout({0, 0, c.width, 34}, kMeasure);
    EXPECT_EQ(lay.add.has_value(), c.add);
    EXPECT_EQ(lay.list.has_value(), c.list);
    EXPECT_EQ(lay.prev.has_value(), c.prev);
    EXPECT_EQ(lay.next.has_value(), c.next);
  }
  // Too low for a line of text: nothing, the whole strip is left over.
  const sheet_tabs::SheetTabs tabs{std::nullopt, s, {}, false};
  // A height of 10 is below one text line (about 18.7 px), so no tab gets a slot.
  const auto low = tabs.layout({0, 0, 600, 10}, kMeasure);
  EXPECT_TRUE(low.slots.empty());
  EXPECT_EQ(low.rest, (RectPx{0, 0, 600, 10}));
}

TEST(SheetTabsWidget, TabsAreElidedAndHiddenOnesSkipped) {
  auto s = strip({std::string(100, 'N'), "Hidden", "B"});
  s.items[1].hidden = true;
  s.items[2].color = ColorTok::Accent;
  s.active = 0;
  const sheet_tabs::SheetTabs tabs{std::nullopt, s, {}, false};
  const auto lay = tabs.layout({0, 0, 600, 34}, kMeasure);
  // The tabs area is 448 px wide here, so the elided tab may be at most 0.66 * 448 = 295.68 px.
  const float room = 600 - 152;  // after four buttons, their gaps and the gap after them
  ASSERT_EQ(lay.slots.size(), 1u);  // the long tab fills the area; B does not fit wholly
  EXPECT_EQ(lay.slots[0].index, 0);
  EXPECT_LE(lay.slots[0].tab.width(), 0.66f * room + 0.01f);
  // The ellipsis is three bytes in UTF-8, hence the last three bytes of the label.
  EXPECT_EQ(lay.slots[0].label.substr(lay.slots[0].label.size() - 3), "…");
  EXPECT_TRUE(lay.slots[0].menu);

  Frame frame(RectPx{0, 0, 600, 34});
  const RectPx rest = tabs.place(frame, {0, 0, 600, 34}, kMeasure);
  // The area left to the caller starts 4 px past the end of the tabs area.
  EXPECT_EQ(rest.x0, lay.tabs_area.x1 + 4);
  using frame::ids::SheetTabHit;
  using frame::ids::SheetTabHitKind;
  // x = 160 lies just inside the tabs area, which starts at 152, so it hits tab 0; x = 10 falls on
  // the Add button at the far left.
  EXPECT_EQ(frame.hit(160, 10), (frame::WidgetId{frame::ids::wid::SheetTab{SheetTabHit{SheetTabHitKind::Tab, 0}}}));
  EXPECT_EQ(frame.hit(10, 10), (frame::WidgetId{frame::ids::wid::SheetTab{SheetTabHit{SheetTabHitKind::Add, 0}}}));

  // Buttons carry their tooltips; Prev is disabled at the start of the strip.
  const sheet_tabs::TabsTooltips tips{add_tip, nullptr, nullptr, nullptr, nullptr};
  const sheet_tabs::SheetTabs with_tips{std::nullopt, s, tips, false};
  Frame tipped(RectPx{0, 0, 600, 34});
  with_tips.place(tipped, {0, 0, 600, 34}, kMeasure);
  const auto tip = tipped.tooltip_of(frame::WidgetId{frame::ids::wid::SheetTab{SheetTabHit{SheetTabHitKind::Add, 0}}});
  ASSERT_TRUE(tip);
  EXPECT_EQ((*tip)(lang::Lang::En), "Add sheet");

  // Scrolled to the last tab, the coloured B shows with its swatch.
  s.first = 2;
  // With the strip scrolled to index 2, the hidden tab and the long first tab are skipped, and B's
  // colour draws as an 8 px swatch.
  const sheet_tabs::SheetTabs scrolled{std::nullopt, s, {}, false};
  const auto lay2 = scrolled.layout({0, 0, 600, 34}, kMeasure);
  ASSERT_EQ(lay2.slots.size(), 1u);
  EXPECT_EQ(lay2.slots[0].index, 2);
  ASSERT_TRUE(lay2.slots[0].swatch);
  EXPECT_EQ(lay2.slots[0].swatch->width(), 8);
}

TEST(SheetTabsWidget, RenameFieldAndDragBar) {
  auto s = strip({"Data", "Notes"});
  // on() returns a pair whose first member is the new state; StartRename opens the field on tab 1.
  s = sheet_tabs::SheetTabsState::on(s, {sheet_tabs::TabsEventKind::StartRename, 1}).first;
  const sheet_tabs::SheetTabs tabs{std::nullopt, s, {}, true};
  const auto lay = tabs.layout({0, 0, 600, 34}, kMeasure);
  ASSERT_TRUE(lay.field);
  ASSERT_EQ(lay.slots.size(), 2u);
  // The rename field sits at least 12 px inside the edges of its tab.
  EXPECT_GE(lay.field->x0, lay.slots[1].tab.x0 + 12);
  EXPECT_LE(lay.field->x1, lay.slots[1].tab.x1 - 12);

  auto d = strip({"A", "B", "C"});
  // A press on tab 0 followed by a drag over tab 2 leaves the strip in a dragging state.
  d = sheet_tabs::SheetTabsState::on(d, {sheet_tabs::TabsEventKind::Press, 0}).first;
  d = sheet_tabs::SheetTabsState::on(d, {sheet_tabs::TabsEventKind::DragOver, 2}).first;
  const sheet_tabs::SheetTabs dragging{std::nullopt, d, {}, false};
  Frame frame(RectPx{0, 0, 600, 34});
  dragging.place(frame, {0, 0, 600, 34}, kMeasure);
  const auto dl = dragging.layout({0, 0, 600, 34}, kMeasure);
  // The drop marker is a 2 px Accent bar centred on the right edge of tab 2, that is, from right -
  // 1 to right + 1.
  const float right = dl.slots[2].tab.x1;
  const auto rects = all<frame::draw::Rect>(frame);
  EXPECT_NE(std::find_if(rects.begin(), rects.end(),
                         [&](const frame::draw::Rect& r) {
                           return r.tok == ColorTok::Accent && r.rect.x0 == right - 1 && r.rect.x1 == right + 1;
                         }),
            rects.end());
}

TEST(FormulaBarWidget, LayoutAndLines) {
  using formula_field::FormulaBar;
  using formula_field::FormulaState;
  const auto name = FormulaState::name_line("A1");
  FormulaState st = FormulaState::make("=A1+B2*abc");
  const RectPx rect{0, 0, 800, FormulaBar::bar_height(false, kMeasure)};
  // The bar is one body line (280/15, about 18.67 px) plus 16 px, about 34.67 px.
  EXPECT_FLOAT_EQ(rect.y1, 280.0f / 15 + 16);
  FormulaBar bar{std::nullopt, name, st, nullptr, nullptr, false, formula_field::BarFocus::Formula};
  const auto lay = bar.layout(rect, kMeasure);
  ASSERT_TRUE(lay.name_box && lay.fx && lay.formula_box && lay.expand);
  // The name box starts after an 8 px margin, and the fx label follows 8 px after the box; the
  // formula box keeps 8 px gaps on both sides.
  EXPECT_EQ(lay.name_box->x0, 8);
  EXPECT_EQ(lay.name_box->x1, 96);
  EXPECT_EQ(lay.fx->x0, 104);
  EXPECT_EQ(lay.formula_box->x0, lay.fx->x1 + 8);
  EXPECT_EQ(lay.formula_box->x1, lay.expand->x0 - 8);
  EXPECT_EQ(lay.rows, 1u);

  Frame frame(rect);
  bar.place(frame, rect, kMeasure);
  std::vector<std::pair<std::string, ColorTok>> pieces;
  // The filter keeps only texts to the right of the name box, so the name line itself is dropped.
  for (const auto& t : all<frame::draw::Text>(frame))
    if (t.baseline > 0 && t.x > lay.name_box->x1) pieces.emplace_back(t.text, t.tok);
  // "fx", then the formula cut at its references.
  EXPECT_EQ(pieces, (std::vector<std::pair<std::string, ColorTok>>{{"fx", ColorTok::TextMuted},
                                                                   {"=", ColorTok::Text},
                                                                   {"A1", ColorTok::DocumentRef1},
                                                                   {"+", ColorTok::Text},
                                                                   {"B2", ColorTok::DocumentRef2},
                                                                   {"*abc", ColorTok::Text}}));

  // Expanded, a text of five wrapped lines with the caret at its end shows lines 3 to 5.
  const std::size_t per_line = static_cast<std::size_t>(std::floor(lay.formula_text->width() / 8));
  const std::size_t length = 4 * per_line + 10;
  st = FormulaState::make(std::string(length, 'x'));
  st.expanded = true;
  const RectPx tall{0, 0, 800, FormulaBar::bar_height(true, kMeasure)};
  FormulaBar expanded{std::nullopt, name, st, nullptr, nullptr, false, formula_field::BarFocus::None};
  // Three rows are visible even though the text wraps to five lines.
  EXPECT_EQ(expanded.layout(tall, kMeasure).rows, 3u);
  Frame f3(tall);
  expanded.place(f3, tall, kMeasure);
  const auto texts = all<frame::draw::Text>(f3);
  std::size_t chars = 0, lines = 0;
  for (const auto& t : texts)
    if (t.text != "fx" && t.text.find('x') != std::string::npos) chars += t.text.size(), ++lines;
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(chars, length - 2 * per_line);
  // Collapsed, the same text stays on one line.
  st.expanded = false;
  FormulaBar collapsed{std::nullopt, name, st, nullptr, nullptr, false, formula_field::BarFocus::None};
  Frame f1(rect);
  collapsed.place(f1, rect, kMeasure);
  // A collapsed bar draws the whole text as one unwrapped text, the last one placed.
  EXPECT_EQ(all<frame::draw::Text>(f1).back().text, std::string(length, 'x'));

  RectPx space{0, 0, 800, 600};
  // cut_bar takes the bar's band off the top of the space and moves space.y0 down to the band's
  // bottom.
  const auto band = FormulaBar::cut_bar(false, space, kMeasure);
  ASSERT_TRUE(band);
  EXPECT_EQ(space.y0, band->y1);
  RectPx small{0, 0, 800, 20};
  // A space 20 px high is lower than the bar (about 34.67 px), so no band is cut.
  EXPECT_FALSE(FormulaBar::cut_bar(false, small, kMeasure));
}

}  // namespace
}  // namespace kivo_ui

namespace kivo_ui {
namespace {

TEST(Widgets, DegenerateRectanglesAreHarmless) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // The cases are an empty rect, a NaN corner, a rect smaller than any margin, an inverted rect
  // and an oversized one.
  const RectPx rects[] = {{0, 0, 0, 0}, {kNaN, 0, 100, 100}, {0, 0, 3, 3}, {100, 100, 0, 0}, {0, 0, 4000, 3000}};
  grid::CellTable model({{grid::CellText{"x", {}, std::nullopt, true, grid::HAlign::Center, grid::VAlign::Center}}});
  // The grid uses the largest size, 16,384 columns by 1,048,576 rows, with frozen columns and rows
  // so the frozen panes take part.
  grid::GridGeom geom = grid::GridGeom::make(16'384, 1'048'576);
  geom.frozen_cols = 3;
  geom.frozen_rows = 2;
  const auto line = formula_field::FormulaState::name_line("A1");
  const auto state = formula_field::FormulaState::make("=A1");
  auto tabs = strip({"A", "B"});
  for (const RectPx& r : rects) {
    SCOPED_TRACE(frame::geom::debug_text(r));
    Frame f(r);
    for (auto style : {grid::ScrollerStyle::Legacy, grid::ScrollerStyle::Overlay}) {
      // NaN, negative and 1e30 values are passed as well, so non-finite input reaches the view
      // alongside the bad rectangles.
      const grid::GridView view{grid::CellEditor{line, {}, 0, 0, true}, model, {}, geom, {}, {kNaN, -5}, {kNaN, 1e30f},
                                style, true, true};
      view.place(f, r, kMeasure);
    }
    sheet_tabs::SheetTabs{std::nullopt, tabs, {}, false}.place(f, r, kMeasure);
    formula_field::FormulaBar{std::nullopt, line, state, nullptr, nullptr, true, formula_field::BarFocus::Formula}
        .place(f, r, kMeasure);
    // Only Rect commands are checked; text and other commands may carry any coordinates.
    for (const auto& cmd : f.cmds)
      if (const auto* rc = std::get_if<frame::draw::Rect>(&cmd)) EXPECT_TRUE(rc->rect.is_finite());
  }
}

}  // namespace
}  // namespace kivo_ui
