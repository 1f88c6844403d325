/*
 * Checks the ruler model: tick spacing in each unit, the items laid out along the horizontal and
 * vertical bars for a body paragraph or a table cell, handle positions with the values and texts
 * shown while dragging, and the drawing of the drag tooltip and tab glyphs. Each items case starts
 * from body_geom() and changes a field or two. The pixel numbers below therefore follow from its
 * scale 0.05, page_x 100 and page top 40.
 */
#include "viewer_chrome_model/ruler.h"

#include <gtest/gtest.h>

namespace viewer::ui::ruler {
namespace {

using kivo_ui::frame::DrawCmd;
using kivo_ui::measure::FixedMeasure;

// Builds a handle whose index defaults to 0, which is the index the margin-top, margin-bottom and
// paragraph handles are expected to carry.
Handle H(HandleKind k, std::size_t v = 0) { return Handle{k, v}; }

TEST(RulerTicks, UnitsAndEdges) {
  using T = std::vector<TickPos>;
  // One centimetre is 566.92914 twips, and ticks fall every quarter centimetre: level 2 on whole
  // centimetres, 1 on the half and 0 on the quarters, with both ends of the range included.
  EXPECT_EQ(ticks(Unit::Cm, 0, 566.92914f), (T{{0, 2}, {141.73228f, 0}, {283.46457f, 1}, {425.19684f, 0}, {566.92914f, 2}}));
  // A range reaching left of zero still puts the whole-centimetre tick at 0.
  EXPECT_EQ(ticks(Unit::Cm, -141.73228f, 0), (T{{-141.73228f, 0}, {0, 2}}));
  // Inch ticks fall every 180 twips, an eighth of 1440; the half inch at 720 gets level 1.
  EXPECT_EQ(ticks(Unit::Inch, 0, 720), (T{{0, 2}, {180, 0}, {360, 0}, {540, 0}, {720, 1}}));
  // Points step 120 twips, so -1440..0 holds 13 ticks, with level 2 at -1440 and level 1 halfway
  // at -720.
  const T pt = ticks(Unit::Pt, -1440, 0);
  ASSERT_EQ(pt.size(), 13u);
  EXPECT_EQ(pt.front(), (TickPos{-1440, 2}));
  EXPECT_EQ(pt[6], (TickPos{-720, 1}));
  // A reversed range, a range too long to tick and an infinite end all give no ticks.
  EXPECT_TRUE(ticks(Unit::Cm, 10, 0).empty());
  EXPECT_TRUE(ticks(Unit::Cm, 0, 1e30f).empty());
  EXPECT_TRUE(ticks(Unit::Cm, 0, std::numeric_limits<float>::infinity()).empty());
}

// A4 page at scale 0.05 px per twip, left edge at x 100, the bars wide enough for the page.
RulerGeom body_geom() {
  RulerGeom g;
  g.scale = 0.05f;
  g.page_x = 100;
  g.caret_page = 0;
  g.pages = {RulerPage{kDefaultSection, 0, 40}};
  g.para = ParaRulerGeom{{RulerTab{TabKind::Left, 1440, std::nullopt}, RulerTab{TabKind::Center, 20000, std::nullopt}},
                         720, 0, 1080};
  return g;
}
// The horizontal bar spans x 0..800 and y 0..22; the vertical bar is 22 px wide and runs below it,
// over y 30..1000.
constexpr RectPx kHBar{0, 0, 800, 22};
constexpr RectPx kVBar{0, 30, 22, 1000};

// Counts the items that hold alternative T.
template <class T>
std::size_t count(const std::vector<RulerItem>& items) {
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const RulerItem& i) { return std::holds_alternative<T>(i); }));
}

// Collects marker handles in item order, so comparing the result also checks the order in which
// the markers are emitted.
std::vector<Handle> marker_handles(const std::vector<RulerItem>& items) {
  std::vector<Handle> out;
  for (const RulerItem& i : items)
    if (auto* m = std::get_if<item::Marker>(&i)) out.push_back(m->handle);
  return out;
}

TEST(RulerItems, BodyTextWithoutTable) {
  const auto items = ruler::items(body_geom(), kHBar, kVBar, Lang::En);
  // There are three bands along the horizontal bar and three down the vertical one, and no column
  // or row boxes without a table.
  EXPECT_EQ(count<item::Band>(items), 3u);
  EXPECT_EQ(count<item::TabMark>(items), 1u);  // the second stop lies right of the bar
  EXPECT_EQ(count<item::VBand>(items), 3u);
  EXPECT_EQ(count<item::ColBox>(items), 0u);
  EXPECT_EQ(count<item::RowBox>(items), 0u);
  // Body text yields both page margins, then the first-line, hanging, left and right indent
  // markers, then the top and bottom margins of page 0.
  EXPECT_EQ(marker_handles(items),
            (std::vector<Handle>{H(HandleKind::MarginL), H(HandleKind::MarginR), H(HandleKind::FirstLine),
                                 H(HandleKind::Hanging), H(HandleKind::LeftIndent), H(HandleKind::RightIndent),
                                 H(HandleKind::MarginT, 0), H(HandleKind::MarginB, 0)}));
  // Numbers count up from the left margin in both directions.
  std::vector<std::string> numbers;
  for (const RulerItem& i : items)
    if (auto* t = std::get_if<item::Tick>(&i); t && t->number) numbers.push_back(*t->number);
  ASSERT_GE(numbers.size(), 20u);
  // The origin is the 1440-twip (2.54 cm) margin, so whole centimetres left of it read 2 and 1,
  // the origin reads 0, and the count restarts at 1 to its right.
  EXPECT_EQ(numbers[0], "2");
  EXPECT_EQ(numbers[1], "1");
  EXPECT_EQ(numbers[2], "0");
  EXPECT_EQ(numbers[3], "1");
  // The left margin marker sits at the origin: x(0) = 1440 × 0.05 + 100.
  auto* ml = std::get_if<item::Marker>(&*std::find_if(items.begin(), items.end(), [](const RulerItem& i) {
    return std::holds_alternative<item::Marker>(i);
  }));
  // 172 is the margin's x; the marker is 6 px wide around it and fills the lower 8 px of the 22 px
  // bar.
  EXPECT_EQ(ml->rect, (RectPx{169, 14, 175, 22}));
  auto tab = std::find_if(items.begin(), items.end(), [](const RulerItem& i) { return std::holds_alternative<item::TabMark>(i); });
  // The first stop, 1440 twips past the origin, lands at (1440 + 1440) × 0.05 + 100 = 244; the
  // 20000 stop would land at 1172, beyond the 800 px bar.
  EXPECT_EQ(std::get<item::TabMark>(*tab), (item::TabMark{TabKind::Left, 244, 0}));
}

TEST(RulerItems, InchNumbersAndLanguage) {
  RulerGeom g = body_geom();
  g.unit = Unit::Inch;
  g.section[5] = 720;  // half-inch left margin: the number at 1.5 inches from the page edge is "1"
  std::vector<std::string> numbers;
  // Under Lang::Vi whole numbers still read as plain digits.
  for (const RulerItem& i : items(g, kHBar, kVBar, Lang::Vi))
    if (auto* t = std::get_if<item::Tick>(&i); t && t->number) numbers.push_back(*t->number);
  ASSERT_GE(numbers.size(), 2u);
  EXPECT_EQ(numbers[0], "0");
  EXPECT_EQ(numbers[1], "1");
}

TEST(RulerItems, CaretInTableCell) {
  RulerGeom g = body_geom();
  // Gives two column edges (ids 11, 12) and two row edges (ids 21, 22); the caret cell starts 1500
  // twips into the column and is 2400 wide.
  g.cell = CellRulerGeom{{Edge{11, 1440, 4000}, Edge{12, 4000, 8000}}, {Edge{21, 1440, 2000}, Edge{22, 2000, 2600}}};
  g.cell_left = 1500;
  g.cell_width = 2400;
  const auto items = ruler::items(g, kHBar, kVBar, Lang::En);
  const auto handles = marker_handles(items);
  // Inside a cell the page margin markers give way to the table's column and row boxes.
  EXPECT_EQ(std::count(handles.begin(), handles.end(), H(HandleKind::MarginL)), 0);
  EXPECT_EQ(std::count(handles.begin(), handles.end(), H(HandleKind::MarginR)), 0);
  EXPECT_EQ(count<item::ColBox>(items), 2u);
  EXPECT_EQ(count<item::RowBox>(items), 2u);
  // Origin at the cell's left edge: the first-line marker centres on (1500 + 1080) × 0.05 + 100.
  for (const RulerItem& i : items)
    if (auto* m = std::get_if<item::Marker>(&i); m && m->handle == H(HandleKind::FirstLine)) {
      // (1500 + 1080) × 0.05 + 100 = 229; the marker is 8 px wide and takes the top 7 px of the
      // bar.
      EXPECT_EQ(m->rect, (RectPx{225, 0, 233, 7}));
    }
  for (const RulerItem& i : items)
    if (auto* r = std::get_if<item::RowBox>(&i); r && r->id == 21) {
      // Row 21 ends at 2000 twips, so 2000 × 0.05 + 40 (the page top) = 140; the 6 px box sits in
      // the right 8 px of the vertical bar.
      EXPECT_EQ(r->rect, (RectPx{14, 137, 22, 143}));
    }
}

TEST(RulerItems, PageScrolledAboveTheVerticalBar) {
  RulerGeom g = body_geom();
  g.pages[0].top = -200;  // the top margin (72 px) lies wholly above the bar at y 30
  const auto items = ruler::items(g, kHBar, kVBar, Lang::En);
  std::vector<bool> bands;
  for (const RulerItem& i : items)
    if (auto* b = std::get_if<item::VBand>(&i)) bands.push_back(b->margin);
  // Only the body band and the bottom margin band are emitted; the top margin band, wholly above
  // the bar, does not appear at all.
  EXPECT_EQ(bands, (std::vector<bool>{false, true}));
  for (const RulerItem& i : items)
    if (auto* t = std::get_if<item::VTick>(&i)) {
      // Every vertical tick stays within the bar's y range.
      EXPECT_GE(t->y, kVBar.y0);
      EXPECT_LE(t->y, kVBar.y1);
    }
}

TEST(RulerHandles, PositionsAndDragValues) {
  RulerGeom body = body_geom();
  RulerGeom cell = body_geom();
  cell.cell = CellRulerGeom{{Edge{11, 1440, 4000}}, {Edge{21, 1440, 2000}}};
  cell.cell_left = 1500;
  cell.cell_width = 2400;
  struct Case {
    const char* name;
    const RulerGeom* geom;
    Handle handle;
    std::optional<float> at;
    float dragged;
    float shown;
  };
  // at is handle_tw's position, dragged is where the handle is moved, and shown is
  // drag_display_value's result. Margins show as widths on A4: 1440 + 100 = 1540, 1440 + 9026 −
  // 9000 = 1466, 16838 − 15000 = 1838. The right indent shows as its distance from the column's
  // end: 9026 − 8000 = 1026, or 2400 − 2000 = 400 in a cell. A row shows as 2300 − 1440 = 860,
  // column 11 dragged to 3000 shows 3060, and unknown handles show the dragged value.
  const Case cases[] = {
      {"margin left", &body, H(HandleKind::MarginL), 0.0f, 100, 1540},
      {"margin right", &body, H(HandleKind::MarginR), 9026.0f, 9000, 1466},
      {"margin left in a cell", &cell, H(HandleKind::MarginL), std::nullopt, 100, 1540},
      {"margin top", &body, H(HandleKind::MarginT, 0), 1440.0f, 1000, 1000},
      {"margin bottom", &body, H(HandleKind::MarginB, 0), 15398.0f, 15000, 1838},
      {"margin bottom, page not shown", &body, H(HandleKind::MarginB, 5), std::nullopt, 15000, 1838},
      {"first line", &body, H(HandleKind::FirstLine), 1080.0f, 500, 500},
      {"hanging", &body, H(HandleKind::Hanging), 720.0f, 300, 300},
      {"right indent", &body, H(HandleKind::RightIndent), 9026.0f, 8000, 1026},
      {"right indent in a cell", &cell, H(HandleKind::RightIndent), 2400.0f, 2000, 400},
      {"tab", &body, H(HandleKind::Tab, 1), 20000.0f, 3000, 3000},
      {"tab past the last", &body, H(HandleKind::Tab, 2), std::nullopt, 3000, 3000},
      {"column", &cell, H(HandleKind::Col, 11), 2500.0f, 3000, 3060},
      {"unknown column", &cell, H(HandleKind::Col, 99), std::nullopt, 3000, 3000},
      {"row", &cell, H(HandleKind::Row, 21), 2000.0f, 2300, 860},
      {"row outside a cell", &body, H(HandleKind::Row, 21), std::nullopt, 2300, 2300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // handle_tw gives none for margins inside a cell, a page that is not shown, a tab index past
    // the stops, an unknown column id and a row outside a table.
    EXPECT_EQ(handle_tw(*c.geom, c.handle), c.at);
    EXPECT_FLOAT_EQ(drag_display_value(c.handle, c.dragged, *c.geom), c.shown);
  }
}

TEST(RulerHandles, DragTextsInEachUnit) {
  struct Case {
    Unit unit;
    Lang lang;
    Handle handle;
    float dragged;
    const char* want;
  };
  // 1440 twips is 2.54 cm, 850.39368 twips is 1.5 cm, 1800 twips is 1.25 inch, 2880 twips is 2
  // inch, 1440 twips is 72 pt and 1450 twips is 72.5 pt. Vietnamese writes a decimal comma, and
  // whole values drop the fraction.
  const Case cases[] = {
      {Unit::Cm, Lang::Vi, H(HandleKind::MarginL), 0, "2,54cm"},
      {Unit::Cm, Lang::En, H(HandleKind::FirstLine), 850.39368f, "1.5cm"},
      {Unit::Inch, Lang::En, H(HandleKind::MarginR), 9026 - 360, "1.25inch"},
      {Unit::Inch, Lang::Vi, H(HandleKind::Tab, 0), 2880, "2inch"},
      {Unit::Pt, Lang::En, H(HandleKind::MarginT, 0), 1440, "72pt"},
      {Unit::Pt, Lang::Vi, H(HandleKind::MarginB, 0), 16838 - 1450, "72,5pt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    RulerGeom g = body_geom();
    g.unit = c.unit;
    EXPECT_EQ(drag_display_text(c.handle, c.dragged, g, c.lang), c.want);
  }
}

TEST(RulerDrawing, DragTooltipStaysInside) {
  const FixedMeasure m(10);  // "2,5 cm": 6 characters, 60 px; LabelSmall line 16.8 px
  kivo_ui::frame::Frame f(RectPx{0, 0, 400, 300});
  draw_drag_tooltip(f, 400, 300, "2,5 cm", m, RectPx{0, 0, 400, 300});
  ASSERT_EQ(f.overlay_regions.size(), 1u);
  const RectPx r = f.overlay_regions[0];
  // The width 72 is 60 px of text plus 6 px on either side; the box is pushed back until its right
  // and bottom edges meet the 400 × 300 frame.
  EXPECT_FLOAT_EQ(r.x1, 400);
  EXPECT_FLOAT_EQ(r.y1, 300);
  EXPECT_FLOAT_EQ(r.width(), 72);
  auto* text = std::get_if<kivo_ui::frame::draw::Text>(&f.cmds.back());
  ASSERT_NE(text, nullptr);
  EXPECT_FLOAT_EQ(text->x, r.x0 + 6);
  // The baseline sits 5 px above the box's bottom edge.
  EXPECT_FLOAT_EQ(text->baseline, 295);

  kivo_ui::frame::Frame small(RectPx{0, 0, 50, 10});
  // A 72 px box cannot fit in a 50 × 10 frame, so it is pinned to the top-left corner.
  draw_drag_tooltip(small, 30, 5, "2,5 cm", m, RectPx{0, 0, 50, 10});
  EXPECT_FLOAT_EQ(small.overlay_regions[0].x0, 0);  // near edges win
  EXPECT_FLOAT_EQ(small.overlay_regions[0].y0, 0);
}

TEST(RulerDrawing, TabGlyphs) {
  struct Case {
    TabKind kind;
    std::vector<RectPx> rects;
  };
  const Case cases[] = {
      {TabKind::Left, {{9.5f, 16, 10.5f, 24}, {10, 16, 14, 17}}},
      {TabKind::Center, {{9.5f, 16, 10.5f, 24}, {8, 16, 12, 17}}},
      {TabKind::Right, {{9.5f, 16, 10.5f, 24}, {6, 16, 10, 17}}},
      {TabKind::Decimal, {{9.5f, 16, 10.5f, 24}, {9, 23, 11, 24}}},
      {TabKind::Bar, {{9.5f, 16, 10.5f, 24}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    kivo_ui::frame::Frame f(RectPx{0, 0, 100, 100});
    // A glyph at (10, 20) with size 8. Every kind draws a 1 px stem centred on x over y 16..24.
    // Left, center and right add a 4 px bar on the top row that starts at, centres on or ends at
    // x. Decimal adds a 2 px dot at the foot, and bar adds nothing.
    draw_tab_glyph(f, 10, 20, 8, c.kind, ColorTok::RulerMarker);
    std::vector<RectPx> got;
    // std::get throws on any command that is not a rectangle, so the glyphs must be drawn from
    // rectangles alone.
    for (const DrawCmd& cmd : f.cmds) got.push_back(std::get<kivo_ui::frame::draw::Rect>(cmd).rect);
    EXPECT_EQ(got, c.rects);
  }
}

}  // namespace
}  // namespace viewer::ui::ruler
