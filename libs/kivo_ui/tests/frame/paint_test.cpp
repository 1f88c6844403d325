/*
 * Tests the helpers that turn draw commands into pixel geometry: border strokes, focus rings,
 * dotted rules, icon squares, swatch marks, state-layer alpha and underline thickness, including
 * zero, infinite and NaN sizes.
 */
#include "kivo_ui/frame/paint.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kivo_ui::frame::paint {
namespace {

// The rect is rounded to whole pixels, then inset by half the width, 1: {0.4,0.6,20.4,10.5} gives
// {1,2,19,10}. The radius shrinks by the same 1 (4 becomes 3) and never drops below 0.
TEST(Paint, BorderStrokeLiesInsideTheRoundedRectangle) {
  struct Case {
    draw::Border border;
    Stroke want;
  } cases[] = {
      {{{0.4f, 0.6f, 20.4f, 10.5f}, 2, 4, ColorTok::Border}, {{1, 2, 19, 10}, 3, 2}},
      {{{0, 0, 20, 10}, 2, 50, ColorTok::Border}, {{1, 1, 19, 9}, 4, 2}},  // limited to half the smaller side
      {{{0, 0, 20, 10}, 2, 0.5f, ColorTok::Border}, {{1, 1, 19, 9}, 0, 2}},  // square corners
  };
  for (const Case& c : cases) EXPECT_EQ(border_stroke(c.border), c.want);
}

TEST(Paint, FocusRingSitsJustOutside) {
  // Same rounding, then outset by the width 1.5: 10.2 becomes 8.5 and 30 becomes 31.5; the stroke
  // is twice the width, 3.
  EXPECT_EQ(focus_ring_stroke({{10.2f, 10.7f, 30, 20}}, 1.5f), (Stroke{{8.5f, 9.5f, 31.5f, 21.5f}, 0, 3}));
}

TEST(Paint, DottedRuleDots) {
  // Dots are squares as thick as the rule, repeated every three thicknesses along the longer side:
  // a 10 by 2 rule fits dots at 0 and 6 only.
  EXPECT_EQ(dotted_rule_dots({{0, 0, 10, 2}, ColorTok::Border}),
            (std::vector<RectPx>{{0, 0, 2, 2}, {6, 0, 8, 2}}));
  EXPECT_EQ(dotted_rule_dots({{0, 0, 1, 7}, ColorTok::Border}),
            (std::vector<RectPx>{{0, 0, 1, 1}, {0, 3, 1, 4}, {0, 6, 1, 7}}));
  // A zero thickness or an infinite length yields no dots.
  EXPECT_TRUE(dotted_rule_dots({{0, 0, 0, 7}, ColorTok::Border}).empty());
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(dotted_rule_dots({{0, 0, inf, 1}, ColorTok::Border}).empty());
}

TEST(Paint, IconSquareAndSwatchMark) {
  // A square of the smaller side is centred: 20 by 10 gives x 5 to 15.
  EXPECT_EQ(icon_square({{0, 0, 20, 10}, icon::IconId::Bold, ColorTok::Text}), (RectPx{5, 0, 15, 10}));
  EXPECT_FALSE(icon_square({{0, 0, 0, 10}, icon::IconId::Bold, ColorTok::Text}));
  EXPECT_FALSE(icon_square({{0, 0, std::nanf(""), 10}, icon::IconId::Bold, ColorTok::Text}));

  // An unmarked swatch gets no mark.
  EXPECT_FALSE(swatch_mark({Rgb{1, 2, 3}, {0, 0, 20, 20}, false}, 1));
  EXPECT_EQ(swatch_mark({Rgb{255, 255, 255}, {0, 0, 20, 20}, true}, 1),
            (SwatchMark{{4.4f, 4.4f, 15.6f, 15.6f}, 2, ColorTok::Text}));
  // The stroke width scales with the scale argument, from 2 at 1 to 4 at 2; the token follows the
  // swatch color's luminance.
  EXPECT_EQ(swatch_mark({Rgb{0, 0, 0}, {0, 0, 4, 4}, true}, 2),
            (SwatchMark{{1.5f, 1.5f, 2.5f, 2.5f}, 4, ColorTok::WindowBackground}));
  EXPECT_EQ(swatch_mark({std::nullopt, {0, 0, 20, 20}, true}, 1)->tok, ColorTok::Text);
}

TEST(Paint, StateLayerAndUnderline) {
  // Alpha depends on the base alpha and the state: base 255 gives 20 for hover and 41 for dragged,
  // and base 100 gives 10 for pressed.
  EXPECT_EQ(state_layer_alpha(255, State::Hover), 20);
  EXPECT_EQ(state_layer_alpha(255, State::Dragged), 41);
  EXPECT_EQ(state_layer_alpha(100, State::Pressed), 10);
  struct Case {
    // At 11 pt, thickness is 22/21 and doubles with scale. Zero or negative sizes floor at 1, huge
    // sizes cap at 818/21, and infinity or NaN give the same 22/21 as 11 pt.
    float size_pt, scale, want;
  } cases[] = {
      {11, 1, 22.0f / 21}, {11, 2, 44.0f / 21}, {0, 1, 1}, {1e30f, 1, 818.0f / 21},
      {std::numeric_limits<float>::infinity(), 1, 22.0f / 21}, {std::nanf(""), 1, 22.0f / 21},
      {-1e30f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size_pt);
    EXPECT_FLOAT_EQ(doc_underline_thickness(c.size_pt, c.scale), c.want);
  }
}

}  // namespace
}  // namespace kivo_ui::frame::paint
