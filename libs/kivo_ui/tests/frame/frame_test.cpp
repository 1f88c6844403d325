/*
 * Tests Frame, the per-frame record of draw commands, hit areas, scroll data, tooltips and the
 * overlay split, along with the color, rect and debug-text helpers next to it. Widgets push hit
 * areas in paint order. A point lookup takes the last area containing the point, while rect,
 * scroll-record and tooltip lookups return the first match. begin_overlay fixes, once, where the
 * base commands and hits end, so later pushes fall in the overlay halves. The focus ring is pushed
 * at most once per frame, using the focused widget's first hit area.
 */
#include "kivo_ui/frame/frame.h"

#include <gtest/gtest.h>

namespace kivo_ui::frame {
namespace {

using ids::wid::ConfirmCancel;
using ids::wid::ConfirmOk;
using ids::wid::Floating;

// Every frame in these tests covers an 800 by 600 window.
const RectPx kWindow{0, 0, 800, 600};

// Rects read as left, top, right, bottom. Zero-width, zero-height and reversed rects are stored
// but can never contain a point.
TEST(Frame, HitTakesTheLastEntryAndWidgetRectTheFirst) {
  Frame f(kWindow);
  f.hit_area({10, 10, 50, 30}, WidgetId{ConfirmOk{}});
  f.hit_area({10, 10, 50, 30}, WidgetId{ConfirmCancel{}});
  f.hit_area({0, 100, 0, 200}, WidgetId{Floating{1}});      // zero width
  f.hit_area({60, 100, 70, 100}, WidgetId{Floating{2}});    // zero height
  f.hit_area({300, 300, 200, 400}, WidgetId{Floating{3}});  // reversed
  // ConfirmOk is pushed again elsewhere: the point lookup finds this second area, yet widget_rect
  // still returns the first.
  f.hit_area({90, 10, 100, 30}, WidgetId{ConfirmOk{}});
  // Containment is half-open: left and top edges count, right and bottom edges do not, so 49.99
  // hits and 50 misses.
  struct Case {
    float x, y;
    std::optional<WidgetId> want;
  } cases[] = {
      {10, 10, WidgetId{ConfirmCancel{}}},  // left and top edges are inside
      {49.99f, 29.99f, WidgetId{ConfirmCancel{}}},
      {50, 20, std::nullopt},  // right edge is outside
      {20, 30, std::nullopt},  // bottom edge is outside
      {0, 150, std::nullopt},
      {65, 100, std::nullopt},
      {250, 350, std::nullopt},
      {95, 20, WidgetId{ConfirmOk{}}},
      {std::nanf(""), 20, std::nullopt},
  };
  // The NaN case matches nothing because every comparison with NaN is false.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(f.hit(c.x, c.y), c.want);
  }
  EXPECT_EQ(f.widget_rect(WidgetId{ConfirmOk{}}), (RectPx{10, 10, 50, 30}));
  EXPECT_EQ(f.widget_rect(WidgetId{Floating{9}}), std::nullopt);
}

TEST(Frame, FocusRingIsPushedOncePerFrame) {
  // Constructing the frame with a focused id is what lets hit_area emit the ring.
  Frame f(kWindow, WidgetId{ConfirmOk{}});
  f.hit_area({0, 0, 10, 10}, WidgetId{ConfirmCancel{}});
  f.hit_area({0, 0, 10, 10}, WidgetId{ConfirmOk{}});
  f.hit_area({5, 5, 20, 20}, WidgetId{ConfirmOk{}});
  // By now focus_ring_drawn is set by the first ConfirmOk area, so neither the later ConfirmOk
  // area nor this explicit call adds a second ring. The ring keeps the rect {0,0,10,10}.
  f.focus_ring_for(WidgetId{ConfirmOk{}}, {1, 1, 2, 2});
  ASSERT_EQ(f.cmds.size(), 1u);
  EXPECT_EQ(std::get<draw::FocusRing>(f.cmds[0]).rect, (RectPx{0, 0, 10, 10}));
  EXPECT_TRUE(f.focus_ring_drawn);
  // Hit recording is independent of the ring; all three areas are kept.
  EXPECT_EQ(f.hits.size(), 3u);

  // Without a focused id, hit_area pushes no draw command at all.
  Frame unfocused(kWindow);
  unfocused.hit_area({0, 0, 10, 10}, WidgetId{ConfirmOk{}});
  EXPECT_TRUE(unfocused.cmds.empty());
  EXPECT_FALSE(unfocused.focus_ring_drawn);
}

TEST(Frame, OverlaySplitIsSetOnceAndOverlayHitsWin) {
  Frame f(kWindow);
  // Before begin_overlay the base views cover everything and the overlay views are empty.
  EXPECT_EQ(f.base_cmds().size(), 0u);
  f.rect(kWindow, ColorTok::WindowBackground, 0);
  f.hit_area({0, 0, 100, 100}, WidgetId{Floating{1}});
  EXPECT_TRUE(f.overlay_cmds().empty());
  EXPECT_TRUE(f.overlay_hits().empty());
  EXPECT_EQ(f.base_cmds().size(), 1u);
  f.begin_overlay();
  // floating_panel pushes two commands, a Shadow then a MenuBackground rect, and records its rect
  // in overlay_regions.
  f.floating_panel({10, 10, 50, 50}, 6);
  f.hit_area({10, 10, 50, 50}, WidgetId{Floating{2}});
  f.begin_overlay();  // does not move the split
  f.hit_area({0, 0, 5, 5}, WidgetId{Floating{3}});
  // The split counts one base command and one base hit, taken at the first begin_overlay call.
  EXPECT_EQ(f.overlay_split, (OverlaySplit{1, 1}));
  EXPECT_EQ(f.base_cmds().size(), 1u);
  ASSERT_EQ(f.overlay_cmds().size(), 2u);
  EXPECT_TRUE(std::holds_alternative<draw::Shadow>(f.overlay_cmds()[0]));
  EXPECT_EQ(std::get<draw::Rect>(f.overlay_cmds()[1]).tok, ColorTok::MenuBackground);
  EXPECT_EQ(f.overlay_regions, (std::vector<RectPx>{{10, 10, 50, 50}}));
  EXPECT_EQ(f.base_hits().size(), 1u);
  EXPECT_EQ(f.overlay_hits().size(), 2u);
  // Base Floating{1} also contains (20,20), but the overlay area Floating{2} is returned.
  EXPECT_EQ(f.hit(20, 20), WidgetId{Floating{2}});
}

// Active and hovered together give ElementSelected, active alone gives ElementActive, hovered
// alone gives ControlHover, and neither pushes nothing.
TEST(Frame, StateFillChoosesTheToken) {
  struct Case {
    bool active, hovered;
    std::optional<ColorTok> want;
  } cases[] = {
      {false, false, std::nullopt},
      {true, true, ColorTok::ElementSelected},
      {true, false, ColorTok::ElementActive},
      {false, true, ColorTok::ControlHover},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << c.hovered);
    Frame f(kWindow);
    f.state_fill({0, 0, 10, 10}, c.active, c.hovered, ColorTok::ControlHover, 3);
    if (!c.want) {
      EXPECT_TRUE(f.cmds.empty());
      continue;
    }
    ASSERT_EQ(f.cmds.size(), 1u);
    // The pushed Rect carries the given rect, the radius 3 passed in, and the chosen token.
    EXPECT_EQ(f.cmds[0], DrawCmd(draw::Rect{{0, 0, 10, 10}, 3, *c.want}));
  }
}

TEST(Frame, SwatchPushesFillBorderAndHover) {
  // FixedMeasure is built with scale 2.
  const measure::FixedMeasure m(8, /*scale=*/2);
  Frame f(kWindow);
  const RectPx r{0, 0, 20, 20};
  // A marked, hovered swatch pushes three commands in this order: the fill with the parsed color,
  // a Border of width 2 and radius 8, then an ElementHover rect.
  f.swatch(r, "#ff0000", /*marked=*/true, /*hovered=*/true, m);
  // "xyz" fails to parse, so its swatch carries no color. This call adds two commands, and only
  // the first is checked.
  f.swatch(r, "xyz", /*marked=*/false, /*hovered=*/false, m);
  ASSERT_EQ(f.cmds.size(), 5u);
  EXPECT_EQ(f.cmds[0], DrawCmd(draw::Swatch{Rgb{255, 0, 0}, r, true}));
  EXPECT_EQ(f.cmds[1], DrawCmd(draw::Border{r, 2, 8, ColorTok::Border}));
  EXPECT_EQ(f.cmds[2], DrawCmd(draw::Rect{r, 8, ColorTok::ElementHover}));
  EXPECT_EQ(f.cmds[3], DrawCmd(draw::Swatch{std::nullopt, r, false}));
}

// The mark token flips at a threshold: a gray of 140 per channel keeps WindowBackground, 141 gives
// Text, and no color falls back to Text.
TEST(Frame, SwatchMarkFollowsLuminance) {
  EXPECT_EQ(swatch_mark_token(Rgb{255, 255, 255}), ColorTok::Text);
  EXPECT_EQ(swatch_mark_token(Rgb{0, 0, 0}), ColorTok::WindowBackground);
  EXPECT_EQ(swatch_mark_token(Rgb{140, 140, 140}), ColorTok::WindowBackground);  // strictly greater than 140
  EXPECT_EQ(swatch_mark_token(Rgb{141, 141, 141}), ColorTok::Text);
  EXPECT_EQ(swatch_mark_token(std::nullopt), ColorTok::Text);
}

TEST(Frame, ScrollRecordsTakeTheFirstMatch) {
  using scroll::ScrollKind;
  Frame f(kWindow);
  const ScrollId doc = ScrollId::of(ScrollKind::Document), grid = ScrollId::of(ScrollKind::Grid);
  f.set_scroll_viewport(doc, {0, 0, 100, 100});
  f.set_scroll_viewport(grid, {0, 0, 100, 100});
  f.set_scroll_viewport(ScrollId::of(ScrollKind::FindResults), {0, 0, 0, 100});
  // Content height keeps the first value set for an id, so the later 900 is ignored; a width never
  // set reads nullopt.
  f.set_scroll_content_h(doc, 500);
  f.set_scroll_content_h(doc, 900);
  EXPECT_EQ(f.scroll_content_h(doc), 500.0f);
  EXPECT_EQ(f.scroll_content_w(doc), std::nullopt);
  // scroll_target returns the first viewport containing the point, so document wins over the
  // overlapping grid. Bounds are half-open: x 0 is in, x 100 is out. The zero-width results
  // viewport never matches.
  EXPECT_EQ(scroll_target(50, 50, f.scroll_viewports), doc);
  EXPECT_EQ(scroll_target(0, 50, f.scroll_viewports), doc);
  EXPECT_EQ(scroll_target(100, 50, f.scroll_viewports), std::nullopt);
  f.set_overflow({ToolId::Bold});
  // set_overflow replaces the list rather than appending to it.
  f.set_overflow({ToolId::Italic, ToolId::Table});
  EXPECT_EQ(f.overflow, (std::vector<ToolId>{ToolId::Italic, ToolId::Table}));
}

TEST(Frame, TooltipOfTakesTheFirstKey) {
  Frame f(kWindow);
  // A TooltipKey maps a language to text; a returns distinct English and Vietnamese strings.
  TooltipKey a = [](lang::Lang l) -> std::string_view { return l == lang::Lang::Vi ? "a-vi" : "a-en"; };
  TooltipKey b = [](lang::Lang) -> std::string_view { return "b"; };
  f.tooltips.emplace_back(WidgetId{ConfirmOk{}}, a);
  f.tooltips.emplace_back(WidgetId{ConfirmOk{}}, b);
  // tooltip_of returns the first key registered for the id, so a answers and b is never reached;
  // an id with no key gives an empty result.
  ASSERT_TRUE(f.tooltip_of(WidgetId{ConfirmOk{}}));
  EXPECT_EQ((*f.tooltip_of(WidgetId{ConfirmOk{}}))(lang::Lang::En), "a-en");
  EXPECT_FALSE(f.tooltip_of(WidgetId{ConfirmCancel{}}));
}

// parse_hex trims surrounding whitespace and allows one leading '#'. It then needs exactly three
// or six hex digits in either case; three digits double each, so "FfA" gives ff, ff, aa. A space
// after '#', a non-hex character, a sign, a second '#', four digits, or nothing at all gives
// nullopt.
TEST(ParseHex, Cases) {
  struct Case {
    const char* text;
    std::optional<Rgb> want;
  } cases[] = {
      {" #FfA ", Rgb{0xff, 0xff, 0xaa}}, {"# fff", std::nullopt}, {"12345g", std::nullopt},
      {"", std::nullopt},                {"0A0b0C", Rgb{0x0a, 0x0b, 0x0c}}, {"#000000", Rgb{0, 0, 0}},
      {"abc", Rgb{0xaa, 0xbb, 0xcc}},    {"##abc", std::nullopt}, {"#abcd", std::nullopt},
      {"#", std::nullopt},               {"+12345", std::nullopt}, {"\xff\xfe\xfd", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(color::parse_hex(c.text), c.want);
  }
}

TEST(RectPx, CutTopAndCutBar) {
  struct Case {
    float h;
    RectPx strip, rest;
  } cases[] = {
      {30, {0, 10, 100, 40}, {0, 40, 100, 110}},
      {500, {0, 10, 100, 110}, {0, 110, 100, 110}},
      {-5, {0, 10, 100, 10}, {0, 10, 100, 110}},
      {std::nanf(""), {0, 10, 100, 10}, {0, 10, 100, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    RectPx r{0, 10, 100, 110};
    EXPECT_EQ(r.cut_top(c.h), c.strip);
    EXPECT_EQ(r, c.rest);
  }
  auto cut = [](RectPx& r, float h) { return r.cut_top(h); };
  RectPx r{0, 0, 100, 100};
  // cut_bar returns nullopt and leaves the rect untouched when the bar would take the whole
  // height, 100 of 100; otherwise it returns the cutter's strip.
  EXPECT_EQ(r.cut_bar(100, cut), std::nullopt);
  EXPECT_EQ(r, (RectPx{0, 0, 100, 100}));
  EXPECT_EQ(r.cut_bar(20, cut), (RectPx{0, 0, 100, 20}));
  EXPECT_EQ(r, (RectPx{0, 20, 100, 100}));
  RectPx inf{0, 0, std::numeric_limits<float>::infinity(), 100};
  // A rect with infinite width also gets nullopt.
  EXPECT_EQ(inf.cut_bar(20, cut), std::nullopt);
  // Prints left, top, then width × height: 4.5 minus 1 gives 3.5, and 6 minus 2 gives 4. The point
  // form prints each coordinate with one decimal.
  EXPECT_EQ(geom::debug_text({1, 2, 4.5f, 6}), "Rect(1, 2, 3.5\u00D74)");
  EXPECT_EQ(space::debug_text({1, 2.5f}), "WindowPx { x: 1.0, y: 2.5 }");
}

}  // namespace
}  // namespace kivo_ui::frame
