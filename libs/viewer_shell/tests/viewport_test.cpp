/*
 * Checks the pure viewport rules against worked numbers: fit zoom, scroll clamping, the centring
 * shift and caret following. It then drives a shell view through the fake rig to check that zoom,
 * scroll effects, the wheel and edits follow those rules. The shell cases set last_frame by hand,
 * because the fit zoom and the scroll clamps take their area from it. At 1/15 px per twip, the
 * 11906 x 16838 twip pages used throughout are about 793.7 x 1122.5 px.
 */
#include "viewer_shell/viewport.h"

#include <gtest/gtest.h>

#include <limits>

#include "fakes.h"

namespace viewer::shell::viewport {
namespace {

// The 600 px area less 32 px leaves 568. The page is 11906/15 = 793.7 px at zoom 1, so the zoom is
// 568/793.7 = 0.7156. The floor and cap cases show that the area is held to at least 96 px and the
// result to at most 1.
TEST(Viewport, FitZoom) {
  struct Case {
    float area;
    std::int32_t page;
    float scale;
    float zoom;
  };
  const Case cases[] = {
      {1000, 11906, 1, 1.0f},                     // fits: never above 100 %
      {600, 11906, 1, 568.0f / (11906 / 15.0f)},  // 0.7156
      {50, 11906, 1, 64.0f / (11906 / 15.0f)},    // narrower than 96 px counts as 64
      {-10, 11906, 1, 64.0f / (11906 / 15.0f)},   // a negative width counts as 0
      {600, 0, 1, 1.0f},                          // a page below 2 twips counts as 1
      {600, 11906, 2, 568.0f / (11906 / 15.0f * 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.area << " " << c.page << " " << c.scale);
    EXPECT_NEAR(fit_zoom(c.area, c.page, c.scale), c.zoom, 1e-5);
  }
  // Checks the worked figure on its own, so a wrong formula shared by the case list and the
  // function would still fail.
  EXPECT_NEAR(fit_zoom(600, 11906, 1), 0.7156f, 1e-4);
}

// Content height is four page gaps plus three page heights of 1122.5 px. The bottom stop is that
// height less the area height, and the right stop is the page width of 793.7 less a 400 px area,
// which is 393.7.
TEST(Viewport, ClampScroll) {
  const PageGeometry pages{3, 11906, 16838};
  const float z = 1.0f / 15.0f;
  const float content_h = 4 * kPageGap + 3 * 16838 * z;
  struct Case {
    Scroll in;
    float area_w, area_h;
    Scroll out;
  };
  const Case cases[] = {
      {{0, kScrollToEnd}, 1000, 700, {0, content_h - 700}},
      {{-50, -20}, 1000, 700, {0, 0}},
      {{500, 100}, 400, 700, {11906 * z - 400, 100}},
      {{0, kScrollToEnd}, 1000, 5000, {0, 0}},  // shorter than the area: always the top
      {{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()}, 1000, 700, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << " in " << c.area_w << "x" << c.area_h);
    const Scroll s = clamp_scroll(c.in, pages, z, c.area_w, c.area_h);
    EXPECT_NEAR(s.x, c.out.x, 0.01);
    EXPECT_NEAR(s.y, c.out.y, 0.01);
  }
}

// The shift d moves the page from the area's centre (800) toward the window's centre (650). It is
// held to the slack m, half of the area width less the page width, so the page's edge stops at the
// area's edge.
TEST(Viewport, CenterShiftKeepsThePageOnTheWindowWhileItFits) {
  // Left pane of 300 px: area 300..1300 in a window 0..1300.
  EXPECT_FLOAT_EQ(center_shift({300, 0, 1300, 0}, 0, 1300, 600), -150.0f);  // d = -150, m = 200
  EXPECT_FLOAT_EQ(center_shift({300, 0, 1300, 0}, 0, 1300, 900), -50.0f);   // limited to m = 50
  EXPECT_FLOAT_EQ(center_shift({300, 0, 1300, 0}, 0, 1300, 1200), 0.0f);    // wider than the area
  // An unbounded window gives no shift.
  EXPECT_FLOAT_EQ(center_shift({0, 0, 1000, 0}, 0, std::numeric_limits<float>::infinity(), 500), 0.0f);
}

// A caret y of 300*15 twips is 300 px down the page, and the page starts kPageGap (16 px) below
// the content top. The scroll is left alone while the caret is fully in view. Otherwise the
// caret's top goes a third of the area height (200 px) below the view top.
TEST(Viewport, FollowCaret) {
  const PageGeometry pages{3, 11906, 16838};
  DocViewport vp;
  vp.scale = 1.0f / 15.0f;
  const float area_h = 600;
  // Caret in the middle of the view: no scroll.
  CaretBox mid{0, 1440, 300 * 15.0f, 240};
  EXPECT_EQ(follow_caret({0, 0}, vp, pages, mid, 1000, area_h), (Scroll{0, 0}));
  // Caret at the bottom edge: its line comes to a third of the view.
  CaretBox low{0, 1440, 590 * 15.0f, 240};
  const float top = kPageGap + 590;
  EXPECT_NEAR(follow_caret({0, 0}, vp, pages, low, 1000, area_h).y, top - area_h / 3, 0.01);
  // Above the view: the same rule.
  EXPECT_NEAR(follow_caret({0, 5000}, vp, pages, mid, 1000, area_h).y, kPageGap + 300 - area_h / 3, 0.01);
  // On the second page.
  CaretBox second{1, 0, 0, 240};
  EXPECT_NEAR(follow_caret({0, 0}, vp, pages, second, 1000, area_h).y,
              kPageGap + (16838 / 15.0f + kPageGap) - area_h / 3, 0.01);
  // Horizontal only when the page is wider than the area.
  CaretBox right{0, 11000, 300 * 15.0f, 240};
  // The 793.7 px page fits a 1000 px area, so x stays 0. In a 500 px area the caret's 733.3 px
  // comes to the middle, at 250.
  EXPECT_EQ(follow_caret({0, 0}, vp, pages, right, 1000, area_h).x, 0.0f);
  EXPECT_NEAR(follow_caret({0, 0}, vp, pages, right, 500, area_h).x, 11000 / 15.0f - 250, 0.01);
}

using shell::fakes::Rig;

// set_zoom holds the value to 0.25..3 and leaves fit mode: zoom_fit reads 1 after it, where a
// freshly opened document reads 0.
TEST(ShellView, SetZoomClampsAndFixes) {
  Rig rig;
  rig.open_doc();
  const struct {
    float in, out;
  } cases[] = {{5, 3}, {0.1f, 0.25f}, {1.5f, 1.5f}};
  for (const auto& c : cases) {
    rig.shell.set_zoom(c.in);
    EXPECT_EQ(rig.shell.zoom_fit, 1u);
    EXPECT_FLOAT_EQ(rig.shell.current_zoom(), c.out);
  }
}

// zoom_by multiplies the fit zoom of the current frame, not the 1.0 default. ZoomAuto returns to
// following the frame width.
TEST(ShellView, FitModeFollowsTheLastFrameAndZoomByMultipliesTheFit) {
  Rig rig;
  EXPECT_FLOAT_EQ(rig.shell.current_zoom(), 1.0f);  // no document
  rig.open_doc();
  rig.shell.last_frame = state::LastFrame{{0, 0, 600, 800}, {0, 0, 600, 800}};
  const float fit = 568.0f / (11906 / 15.0f);
  EXPECT_NEAR(rig.shell.current_zoom(), fit, 1e-5);
  rig.shell.apply_effect(effect::Effect::zoom_by(2.0f));
  EXPECT_NEAR(rig.shell.zoom, fit * 2, 1e-5);
  rig.shell.apply_effect(effect::Effect::of(effect::EffectKind::ZoomAuto));
  EXPECT_NEAR(rig.shell.current_zoom(), fit, 1e-5);
}

// scroll_pages moves by a fraction of the area height (-0.9 x 700 = -630) and leaves clamping to
// clamp_scroll_to_doc.
TEST(ShellView, ScrollEffectsAndWheel) {
  Rig rig;
  rig.open_doc();
  rig.shell.last_frame = state::LastFrame{{0, 0, 1000, 700}, {0, 0, 1000, 700}};
  rig.shell.apply_effect(effect::Effect::scroll_pages(-0.9f));
  EXPECT_FLOAT_EQ(rig.shell.scroll_y, -630.0f);  // not clamped here
  rig.shell.clamp_scroll_to_doc(rig.shell.last_frame->doc_area);
  EXPECT_FLOAT_EQ(rig.shell.scroll_y, 0.0f);
  rig.shell.apply_effect(effect::Effect::of(effect::EffectKind::ScrollToEnd));
  rig.shell.clamp_scroll_to_doc(rig.shell.last_frame->doc_area);
  EXPECT_NEAR(rig.shell.scroll_y, 4 * 16 + 3 * 16838 / 15.0f - 700, 0.01);
  const float before = rig.shell.scroll_y;
  rig.shell.modifiers.ctrl = true;  // the wheel never zooms
  // One wheel line moves 48 px, and a positive dy scrolls up. Pixel deltas are subtracted as they
  // are, so -30 after -48 nets -18, and dx 10 gives scroll_x -10.
  rig.shell.on_wheel({/*pixels=*/false, 0, 1});
  EXPECT_FLOAT_EQ(rig.shell.scroll_y, before - 48);
  EXPECT_EQ(rig.shell.zoom_fit, 0u);
  rig.shell.on_wheel({/*pixels=*/true, 10, -30});
  EXPECT_FLOAT_EQ(rig.shell.scroll_y, before - 18);
  EXPECT_FLOAT_EQ(rig.shell.scroll_x, -10);
}

// With zoom 1, a caret at 595 px runs past the bottom of the 600 px view. Its top at 16 + 595 px
// then comes to 200 px, a third of the view.
TEST(ShellView, TypingAtTheBottomScrollsTheCaretLineToAThird) {
  Rig rig;
  auto& doc = rig.open_doc();
  rig.shell.last_frame = state::LastFrame{{0, 0, 1000, 600}, {0, 0, 1000, 600}};
  rig.shell.set_zoom(1.0f);
  rig.shell.scroll_y = 0;
  doc.caret = viewport::CaretBox{0, 1440, 300 * 15.0f, 240};
  rig.shell.apply_effect(effect::Effect::of(effect::EffectKind::Edited));
  EXPECT_EQ(rig.shell.scroll_y, 0.0f);  // the middle of the view: no scroll
  doc.caret = viewport::CaretBox{0, 1440, 595 * 15.0f, 240};
  rig.shell.apply_effect(effect::Effect::of(effect::EffectKind::Edited));
  EXPECT_NEAR(rig.shell.scroll_y, 16 + 595 - 200, 0.01);
}

}  // namespace
}  // namespace viewer::shell::viewport
