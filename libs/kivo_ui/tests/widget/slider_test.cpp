/*
 * Checks the slider and the numeric stepper against a fixed text measure. It covers where the knob
 * lands for a value, the focus ring, and mapping an x position back to a value with fine and
 * coarse steps. It also covers how a stepper parses, clamps and reformats its text and splits its
 * rectangle.
 */
#include "kivo_ui/slider.h"

#include <cmath>

#include <gtest/gtest.h>

namespace kivo_ui::slider {
namespace {

using frame::draw::Rect;
using kivo_textline::NumberPolicy;
using kivo_textline::TextLine;
namespace wid = frame::ids::wid;

const measure::FixedMeasure kM(8, 1);

TEST(Slider, Geometry) {
  const RectPx r{0, 0, 200, 20};
  // Knob centres on a 200 px track: a value below the minimum pins it at x 0 and one above the
  // maximum at 200. Swapped bounds still put 15 at the middle. On a log slider the geometric mean
  // √(50 × 300) ≈ 122.5 lands at 100, half way.
  struct Case {
    const char* name;
    Slider s;
    float knob_x;  // centre
  } cases[] = {
      {"below the bounds", {10, 20, 5, 1, false}, 0},
      {"above the bounds", {10, 20, 50, 1, false}, 200},
      {"swapped bounds", {20, 10, 15, 1, false}, 100},
      {"equal bounds", {10, 10, 10, 1, false}, 0},
      {"log midpoint", {50, 300, std::sqrt(50.0 * 300.0), 5, true}, 100},
      {"log zero bound", {0, 1, 1, 1, true}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f(r);
    const RectPx knob = c.s.draw(f, r, std::nullopt, kM);
    // The centre is the mean of the knob's edges, so a 12 px knob centred at 0 reaches x −6.
    EXPECT_NEAR((knob.x0 + knob.x1) / 2, c.knob_x, 1e-3);
    EXPECT_EQ(knob.width(), 12);
  }
  // Equal bounds: no filled part (track, knob, knob border).
  Frame f(r);
  Slider{10, 10, 10, 1, false}.draw(f, r, std::nullopt, kM);
  EXPECT_EQ(f.cmds.size(), 3u);
}

TEST(Slider, FocusRingAroundTheKnob) {
  const WidgetId id{wid::Status{frame::ids::StatusPart::ZoomSlider}};
  Frame f(RectPx{0, 0, 200, 20}, id);
  const RectPx knob = Slider{0, 10, 5, 1, false}.draw(f, RectPx{0, 0, 200, 20}, id, kM);
  // Drawn with the id the frame holds as focused, the slider appends a focus ring last, with
  // exactly the knob's rectangle, and flags the frame.
  EXPECT_EQ(std::get<frame::draw::FocusRing>(f.cmds.back()).rect, knob);
  EXPECT_TRUE(f.focus_ring_drawn);
}

TEST(Slider, ValuesAndSteps) {
  const Slider zoom{50, 300, 100, 5, true};
  const RectPx r{0, 0, 200, 20};
  EXPECT_NEAR(zoom.x_to_value(r, 100), std::sqrt(50.0 * 300.0), 1e-9);
  EXPECT_DOUBLE_EQ(zoom.x_to_value(r, -50), 50);
  EXPECT_NEAR(zoom.x_to_value(r, 500), 300, 1e-9);
  EXPECT_DOUBLE_EQ(zoom.x_to_value(RectPx{5, 0, 5, 20}, 10), 100);  // no width: the value itself
  const Slider lin{0, 10, 3, 2, false};
  EXPECT_DOUBLE_EQ(lin.x_to_value(r, 50), 2.5);
  // A step moves by the step's size whatever its sign, so −1 still goes from 1 to 2. A coarse step
  // is ten of them: 100 + 10 × 5 = 150, while 1 − 10 is clamped to the minimum 0.
  EXPECT_DOUBLE_EQ(Slider({0, 100, 1, 1, false}).stepped(-1, /*coarse=*/true), 0);
  EXPECT_DOUBLE_EQ(Slider({0, 100, 1, -1, false}).stepped(1, false), 2);
  EXPECT_DOUBLE_EQ(zoom.stepped(1, false), 105);  // linear steps on a log slider
  EXPECT_DOUBLE_EQ(zoom.stepped(1, true), 150);
}

TEST(Stepper, ValueIsClampedAndFinite) {
  const NumberPolicy policy{0, 100, 1, 1, ','};
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {" 1,5 ", 1.5}, {"", 0}, {"abc", 0}, {"500", 100}, {"-4", 0}, {"inf", 0}, {"nan", 0}, {"1e400", 0}, {"+7", 7},
  };
  // Text that does not parse, or parses to a non-finite number such as 1e400, reads as 0 rather
  // than a bound. Finite numbers out of range are clamped instead, so 500 gives 100.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextLine line(c.text);
    const double v = Stepper{line, policy}.value();
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_DOUBLE_EQ(v, c.want);
  }
  TextLine line("1,5");
  // Stepping reformats with the policy's ',' separator and clamps the result, so 1.5 − 5 gives
  // "0".
  EXPECT_EQ((Stepper{line, policy}.stepped(1)), "2,5");
  EXPECT_EQ((Stepper{line, policy}.stepped(-5)), "0");
}

TEST(Stepper, LayoutAndDraw) {
  const StepperLayout narrow = Stepper::layout(RectPx{0, 0, 30, 20}, kM);
  // A 30 px rectangle leaves no room for a field: the decrement button takes the first 10 px and
  // the increment button the other 20.
  EXPECT_EQ(narrow.inc, (RectPx{10, 0, 30, 20}));
  EXPECT_EQ(narrow.dec, (RectPx{0, 0, 10, 20}));
  EXPECT_TRUE(narrow.field.is_empty());

  TextLine line("12");
  const NumberPolicy policy{0, 100, 1, 0, '.'};
  Frame f(RectPx{0, 0, 200, 30});
  const auto [geom, lay] = Stepper{line, policy}.draw(f, RectPx{0, 0, 100, 30}, {}, false, true, kM);
  EXPECT_EQ(lay.field, (RectPx{0, 0, 60, 30}));
  EXPECT_EQ(geom.content.x1, 60);
  ASSERT_GE(f.cmds.size(), 4u);
  // The decrement chevron is the third command from the end and the increment chevron the last.
  // With these arguments the first is drawn disabled and no hit areas are registered.
  const auto& dec_icon = std::get<frame::draw::Icon>(f.cmds[f.cmds.size() - 3]);
  const auto& inc_icon = std::get<frame::draw::Icon>(f.cmds.back());
  EXPECT_EQ(dec_icon.icon, frame::IconId::ChevronDown);
  EXPECT_EQ(dec_icon.tok, theme::ColorTok::TextDisabled);
  EXPECT_EQ(inc_icon.icon, frame::IconId::ChevronUp);
  EXPECT_EQ(inc_icon.tok, theme::ColorTok::Text);
  EXPECT_TRUE(f.hits.empty());
}

}  // namespace
}  // namespace kivo_ui::slider
