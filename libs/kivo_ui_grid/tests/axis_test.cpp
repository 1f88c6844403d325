#include "kivo_ui_grid/axis.h"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace kivo_ui::grid {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Axis, DefaultSizeIsClamped) {
  struct Case {
    float size;
    float want;
  };
  const Case cases[] = {{1.0f, 4}, {5000.0f, 2000}, {std::numeric_limits<float>::quiet_NaN(), 4}, {30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Axis(10, c.size).default_size, c.want);
  }
}

TEST(Axis, OverridesKeepRunningSums) {
  Axis a(10, 20);
  a.set(2, 50);
  a.set(5, 4);
  a.set_hidden(7);
  ASSERT_EQ(a.overrides.size(), 3u);
  EXPECT_EQ(a.overrides[0].acc, 30);
  EXPECT_EQ(a.overrides[1].acc, 14);
  EXPECT_EQ(a.overrides[2].acc, -6);
  struct Case {
    std::uint32_t i;
    float offset;
    float size;
  };
  const Case cases[] = {{0, 0, 20},  {2, 40, 50},  {3, 90, 20},  {5, 130, 4},  {6, 134, 20},
                        {7, 154, 0}, {8, 154, 20}, {10, 194, 0}, {99, 194, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    EXPECT_EQ(a.offset(c.i), c.offset);
    EXPECT_EQ(a.size(c.i), c.size);
  }
  // Setting the default removes the override; on a hidden index it shows it again.
  a.set(2, 20);
  a.set(7, 20);
  ASSERT_EQ(a.overrides.size(), 1u);
  EXPECT_EQ(a.overrides[0].index, 5u);
  EXPECT_EQ(a.overrides[0].acc, -16);
  EXPECT_EQ(a.size(7), 20);
  // Clamped, ignored past the end or for non-finite sizes.
  a.set(1, 1);
  EXPECT_EQ(a.size(1), 4);
  a.set(1, 9999);
  EXPECT_EQ(a.size(1), 2000);
  a.set(10, 50);
  a.set(3, std::numeric_limits<float>::infinity());
  a.set_hidden(12);
  EXPECT_EQ(a.overrides.size(), 2u);
}

TEST(Axis, IndexAtExact) {
  Axis a(10, 20);
  a.set(2, 50);
  a.set_hidden(3);
  a.set_hidden(4);
  a.set(9, 10);
  // offsets: 0 20 40 90 90 90 110 130 150 170 | 180
  struct Case {
    double p;
    std::optional<std::uint32_t> want;
  };
  const Case cases[] = {
      {-0.001, std::nullopt}, {0, 0u},    {19.999, 0u}, {20, 1u},   {40, 2u},   {89.9, 2u},
      {90, 5u},  // the hidden 3 and 4 are never answered
      {109.99, 5u}, {110, 6u}, {169.5, 8u}, {170, 9u}, {179.99, 9u}, {180, std::nullopt}, {kNaN, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(a.index_at_exact(c.p), c.want);
  }
}

TEST(Axis, IndexAtExactOnAHugeAxis) {
  Axis a(1'048'576, 24);
  a.set(500'000, 100);
  EXPECT_EQ(a.index_at_exact(24.0 * 500'000), 500'000u);
  EXPECT_EQ(a.index_at_exact(24.0 * 500'000 + 99), 500'000u);
  EXPECT_EQ(a.index_at_exact(24.0 * 500'000 + 100), 500'001u);
  EXPECT_EQ(a.index_at_exact(double{a.offset(a.count)} - 1), 1'048'575u);
  EXPECT_EQ(a.index_at_exact(24.0 * 3 + 5), 3u);
}

// Six columns of 100 px, two frozen, viewport x from 10 to 410.
TEST(AxisView, FrozenPaneAndScrolling) {
  Axis a(6, 100);
  AxisView v(a, 150, 10, 410, 2);
  EXPECT_EQ(v.frozen_len(), 200);
  EXPECT_EQ(v.seam(), 210);
  EXPECT_EQ(v.pane(), 200);
  // Frozen indices keep their place whatever the scroll.
  EXPECT_EQ(v.span(1), (ScreenSpan{110, 210}));
  // Index 3 starts at 300 on the axis, 10 + 300 − 150 = 160, clipped to the seam.
  EXPECT_EQ(v.span(3), (ScreenSpan{210, 260}));
  EXPECT_EQ(v.full_span(3), (ScreenSpan{160, 260}));
  EXPECT_EQ(v.span(2), std::nullopt);  // scrolled under the frozen pane
  EXPECT_EQ(v.span(6), std::nullopt);
  // A range crossing the seam reaches at least the seam.
  AxisView far(a, 200, 10, 410, 2);
  EXPECT_EQ(far.range_span(1, 3), (ScreenSpan{110, 210}));
  EXPECT_EQ(v.range_span(1, 5), (ScreenSpan{110, 410}));
  EXPECT_EQ(v.range_span(3, 2), std::nullopt);
  EXPECT_EQ(v.full_range_span(3, 4), (ScreenSpan{160, 360}));
  // The seam coordinate answers the first scrolled index, never a frozen one.
  EXPECT_EQ(v.index_at(210), (std::pair{3u, true}));
  EXPECT_EQ(v.index_at(209.9), (std::pair{1u, false}));
  EXPECT_EQ(v.index_at(410), std::nullopt);
  EXPECT_EQ(v.index_at(kNaN), std::nullopt);
  // Clamping and scrolling into view.
  EXPECT_EQ(v.clamp_scroll(1e9), 200);
  EXPECT_EQ(v.clamp_scroll(-5), 0);
  EXPECT_EQ(v.scroll_to_show(1), 150);
  EXPECT_EQ(v.scroll_to_show(2), 0);
  EXPECT_EQ(v.scroll_to_show(5), 200);
  EXPECT_EQ(v.seam_window(), 210.0f);
  EXPECT_EQ(AxisView(a, 0, 10, 410, 0).seam_window(), std::nullopt);
  const auto [frozen, scrolled] = v.visible();
  EXPECT_EQ(frozen, (std::pair{0u, 2u}));
  EXPECT_EQ(scrolled, (std::pair{3u, 6u}));
}

TEST(AxisView, LongIndexShowsItsStart) {
  Axis a(4, 100);
  a.set(2, 1000);
  AxisView v(a, 0, 0, 300, 0);
  EXPECT_EQ(v.scroll_to_show(2), 200);
  AxisView later(a, 1300, 0, 300, 0);
  EXPECT_EQ(later.scroll_to_show(1), 100);
}

TEST(AxisView, RoundsOutward) {
  Axis a(3, 33.3f);
  AxisView v(a, 0, 0.1, 1000, 0);
  const auto s = v.span(1);
  ASSERT_TRUE(s);
  EXPECT_LE(s->a, 0.1 + a.offset(1));
  EXPECT_GE(s->b, 0.1 + a.offset(2));
}

}  // namespace
}  // namespace kivo_ui::grid
