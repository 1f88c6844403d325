// Page geometry rules, the thickening limit, the ink context and page renders.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "viewer_paint/ink.h"
#include "viewer_paint/render.h"
#include "viewer_paint/shapes.h"

namespace viewer::render {
namespace {

// Checks the renderer's page rules: parsing the thickening limit, how the thickening stroke fades
// with glyph size, page pixel sizes and rectangle rounding, the dark-paper ink context, two tiny
// page renders and the outline-width floor. Each case table pairs inputs with hand-worked results,
// including NaN, infinite, negative and zero inputs that must fall back to a fixed value.
TEST(Fat, ParsesTheLimitOrFallsBack) {
  struct Case {
    std::optional<std::string_view> text;
    float want;
  };
  // Missing, empty, malformed or out-of-range text gives 0.15, and surrounding spaces are ignored.
  // The accepted values shown run from 0 through 2, so "3" falls back.
  const Case cases[] = {
      {std::nullopt, 0.15f}, {"0.3", 0.3f}, {" 1.5 ", 1.5f}, {"3", 0.15f}, {"-1", 0.15f},
      {"abc", 0.15f},        {"0", 0.0f},   {"2", 2.0f},     {"", 0.15f},  {"0.3x", 0.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? std::string(*c.text) : "unset");
    EXPECT_FLOAT_EQ(fat_from_text(c.text), c.want);
  }
}

TEST(Fat, ThickeningFadesBetween36And72Pixels) {
  struct Case {
    float size, fat, want;
  };
  // Below 36 pixels the width is min(limit, 0.018 × size). From 36 to 72 that width is scaled by
  // (72 − size) / 36, so 48 pixels keeps 24 / 36 of it.
  const Case cases[] = {
      {10, 0.3f, 0.18f},                       // min(0.3, 0.018 × 10)
      {20, 0.3f, 0.3f},                        // the limit wins
      {48, 0.15f, 0.15f * 24 / 36},            // min(0.15, 0.864) × 24 / 36
      {48, 2.0f, 0.864f * 24 / 36},            //
      {72, 0.15f, 0.0f},                       // 72 pixels and more: no stroke
      {100, 0.15f, 0.0f},                      //
      {10, 0.0f, 0.0f},                        // switched off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_NEAR(thicken_width(c.size, c.fat), c.want, 1e-5);
  }
}

TEST(PageSize, RoundsUpAndClamps) {
  struct Case {
    std::int32_t w, h;
    float scale;
    std::uint32_t want_w, want_h;
  };
  // Sides are twips × scale rounded up (11906 × 0.1 = 1190.6 → 1191), at least 1 and at most
  // 16384. A negative side or a NaN scale gives 1.
  const Case cases[] = {
      {11906, 16838, 0.1f, 1191, 1684},  // A4 at 144 dpi
      {0, 0, 0.1f, 1, 1},                // zero-sized page
      {200000, 200000, 0.1f, 16384, 16384},
      {-5, 10, 1.0f, 1, 10},
      {100, 100, std::numeric_limits<float>::quiet_NaN(), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(page_pixel_size(c.w, c.h, c.scale), std::make_pair(c.want_w, c.want_h));
  }
}

TEST(PageRects, PixelRectanglesAreAtLeastOnePixel) {
  layout::RectTw r;
  r.x = 10, r.y = 20, r.w = 100, r.h = 2;  // 0.2 pixel high at 0.1
  auto px = rect_px(r, 0.1f, 0, 0);
  ASSERT_TRUE(px);
  // The height, element 3, rises from 0.2 to the one-pixel minimum. A NaN height also becomes 1,
  // while an infinite x yields no rect.
  EXPECT_FLOAT_EQ((*px)[3], 1.0f);
  r.h = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ((*rect_px(r, 0.1f, 0, 0))[3], 1.0f);
  r.x = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(rect_px(r, 0.1f, 0, 0));
}

TEST(Ink, DarkPaperRecoloursWhiteFillsAndKeepsSaturatedOnes) {
  ink::InkPolicy policy;
  policy.on = true;
  policy.page = {30, 30, 30};
  policy.text = {220, 220, 220};
  const layout::Rgb text{220, 220, 220};
  layout::RectTw white{layout::Rgb{255, 255, 255}, 0, 0, 1000, 1000, 1};
  layout::RectTw yellow{layout::Rgb{255, 230, 0}, 2000, 0, 1000, 1000, 1};
  layout::RectTw border{layout::Rgb{0, 0, 0}, 0, 0, 10, 1000, 0};
  const std::vector<layout::RectTw> rects{white, yellow, border};
  // Of the three rects, only the two 1000 × 1000 fills become patches. White is recoloured to the
  // page colour 30, and the saturated yellow keeps its own colour.
  const auto ctx = ink::PageInk::for_page(policy, {30, 30, 30}, rects);
  ASSERT_EQ(ctx.patches().size(), 2u);
  EXPECT_EQ(ctx.patches()[0].color, (layout::Rgb{30, 30, 30}));
  EXPECT_EQ(ctx.patches()[1].color, (layout::Rgb{255, 230, 0}));
  // Black text on the recoloured white fill becomes the dark-paper text colour;
  // on yellow it stays readable as it is.
  EXPECT_EQ(ctx.ink_at({0, 0, 0}, 500, 500), text);
  EXPECT_EQ(ctx.ink_at({0, 0, 0}, 2500, 500), (layout::Rgb{0, 0, 0}));
  // A policy that is off changes nothing and makes no patches.
  const auto off = ink::PageInk::for_page(ink::InkPolicy{}, {255, 255, 255}, rects);
  EXPECT_TRUE(off.patches().empty());
  EXPECT_EQ(off.ink_at({0, 0, 0}, 500, 500), (layout::Rgb{0, 0, 0}));
  // A rect without colour keeps the base paint (grey 160 on pages).
  const RgbaF grey{160 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1};
  EXPECT_EQ(rect_paint(layout::RectTw{}, grey, off), grey);
}

TEST(PageRender, ZeroPageIsOnePixelOfPaper) {
  layout::Laid laid;
  laid.pages.emplace_back();
  laid.page_wh = {0, 0};
  // A 0 × 0 page still renders one pixel, filled with the paper colour passed in.
  const Pixmap p = render_page_with(laid, 0, {}, 0.1f, {1, 0, 0, 1}, {});
  ASSERT_EQ(p.width, 1u);
  ASSERT_EQ(p.height, 1u);
  EXPECT_EQ(p.rgba(0, 0), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
}

TEST(PageRender, RectsAndPageEdge) {
  layout::Laid laid;
  laid.pages.emplace_back();
  laid.page_wh = {1000, 1000};
  laid.pages[0].rects.push_back(layout::RectTw{std::nullopt, 100, 100, 200, 200, 0});
  laid.pages[0].rects.push_back(layout::RectTw{layout::Rgb{0, 0, 255}, 500, 500, 200, 200, 1});
  Pixmap p = render_page_with(laid, 0, {}, 0.1f, {1, 1, 1, 1}, {});
  // At scale 0.1 the uncoloured rect covers pixels 10..30 and shows grey 160, and the blue one
  // covers 50..70. (5, 5) is bare paper.
  EXPECT_EQ(p.rgba(15, 15), (std::array<std::uint8_t, 4>{160, 160, 160, 255}));
  EXPECT_EQ(p.rgba(55, 55), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(p.rgba(5, 5), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  // Stroking the 100 × 100 edge paints columns 0 and 99 and leaves (50, 1) as paper.
  stroke_page_edge(p, 0, 0, 100, 100, {0, 0, 0, 1});
  EXPECT_EQ(p.rgba(0, 50), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(p.rgba(99, 50), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(p.rgba(50, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

TEST(Shapes, OutlineWidthHasAFloor) {
  // The width is value × scale with a floor of 0.5: 20 × 0.1 = 2, while 4 × 0.1 = 0.4 and 0 both
  // rise to 0.5.
  EXPECT_FLOAT_EQ(shapes::line_width_px(0, 0.1f), 0.5f);
  EXPECT_FLOAT_EQ(shapes::line_width_px(4, 0.1f), 0.5f);
  EXPECT_FLOAT_EQ(shapes::line_width_px(20, 0.1f), 2.0f);
}

}  // namespace
}  // namespace viewer::render
