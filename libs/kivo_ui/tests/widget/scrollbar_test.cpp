/*
 * Tests scrollbar geometry from a fixed measure: where tracks go for overlay and legacy scrollers,
 * thumb size and position, and the mapping from a dragged thumb back to a scroll offset. It also
 * tests waking by pointer proximity and timed visibility, then the VList row windowing that the
 * scroll offset drives. Content height, viewport height and scroll top are all in pixels. The
 * cases fix how NaN, zero and out-of-range values are clamped.
 */
#include "kivo_ui/scrollbar.h"

#include <gtest/gtest.h>

#include "kivo_ui/vlist.h"

namespace kivo_ui::scrollbar {
namespace {

const ScrollMetrics kMetrics = ScrollMetrics::from_measure(measure::FixedMeasure(8, 1));

TEST(Scrollbar, Tracks) {
  EXPECT_FLOAT_EQ(kMetrics.thickness, 10);
  EXPECT_FLOAT_EQ(kMetrics.min_thumb, 18);
  // An overlay view 30 pixels wide gets no vertical track, while one of 31 does.
  EXPECT_FALSE(tracks(RectPx{0, 0, 30, 200}, ScrollerStyle::Overlay, kMetrics).vertical);
  const Tracks t = tracks(RectPx{0, 0, 31, 200}, ScrollerStyle::Overlay, kMetrics);
  ASSERT_TRUE(t.vertical);
  // The vertical track ends at 190 and the horizontal one at 21, so neither covers the 10 × 10
  // bottom-right corner. track_rect alone runs the full height.
  EXPECT_EQ(*t.vertical, (RectPx{21, 0, 31, 190}));  // stops short of the corner
  ASSERT_TRUE(t.horizontal);
  EXPECT_EQ(*t.horizontal, (RectPx{0, 190, 21, 200}));
  EXPECT_EQ(track_rect(RectPx{0, 0, 31, 200}, kMetrics), (RectPx{21, 0, 31, 200}));

  RectPx v{0, 0, 200, 100};
  reserve(v, ScrollerStyle::Overlay, kMetrics);
  EXPECT_EQ(v, (RectPx{0, 0, 200, 100}));
  // A legacy scroller takes its thickness off the right and bottom of the view, while an overlay
  // scroller takes nothing.
  reserve(v, ScrollerStyle::Legacy, kMetrics);
  EXPECT_EQ(v, (RectPx{0, 0, 190, 90}));
  // Legacy tracks sit in the strips just reserved, outside the reduced view passed in.
  const Tracks legacy = tracks(v, ScrollerStyle::Legacy, kMetrics);
  EXPECT_EQ(legacy.vertical, (RectPx{190, 0, 200, 90}));
  EXPECT_EQ(legacy.horizontal, (RectPx{0, 90, 190, 100}));
}

TEST(Scrollbar, ThumbSizeAndPosition) {
  const RectPx track{0, 0, 10, 100};
  // The viewport shows 100 of 1000, so the thumb would be 10 long and is raised to the 18 minimum.
  // The maximum top is 1000 − 100 = 900, so a top of 450 is half of the 82 pixels of travel: 41.
  const auto thumb = thumb_rect(track, 1000, 100, 450, kMetrics);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(*thumb, (RectPx{0, 41, 10, 59}));  // 18 long, 82 of travel, halfway
  EXPECT_FALSE(thumb_rect(track, 100, 100, 0, kMetrics));   // everything fits
  // NaN content gives no thumb. A NaN top counts as 0, and an oversized top pins the thumb to the
  // track's end.
  EXPECT_FALSE(thumb_rect(track, NAN, 100, 0, kMetrics));
  EXPECT_EQ(thumb_rect(track, 1000, 100, NAN, kMetrics)->y0, 0);
  EXPECT_EQ(thumb_rect(track, 1000, 100, 1e9, kMetrics)->y1, 100);
  // Horizontally, 100 of 200 gives a 50-pixel thumb, and a top of 100 is the maximum, so the thumb
  // spans 50 to 100.
  const auto wide = thumb_rect_for(RectPx{0, 0, 100, 10}, frame::Orient::Horizontal, 200, 100, 100, kMetrics);
  EXPECT_EQ(wide, (RectPx{50, 0, 100, 10}));

  // This is the inverse mapping: start / 82 × 900, clamped to between 0 and 900. So 41 gives 450
  // and 82 gives 900.
  struct Case {
    float start, want;
  } drags[] = {{-20, 0}, {0, 0}, {41, 450}, {82, 900}, {500, 900}};
  for (const auto& c : drags) {
    SCOPED_TRACE(c.start);
    EXPECT_FLOAT_EQ(scroll_top_for_thumb_top(track, 18, c.start, 1000, 100), c.want);
  }
  // When the content is no taller than the viewport, any thumb position maps to 0.
  EXPECT_EQ(scroll_top_for_thumb_top(track, 18, 50, 100, 100), 0);  // nothing to scroll
}

TEST(Scrollbar, WakingAndVisibility) {
  const RectPx v{0, 0, 400, 300};
  // A pointer within one thickness (10) of the right or bottom edge wakes the scrollbars: 395 is
  // inside 390 to 400, but 389 is not. No pointer, or a view too small for tracks, wakes nothing.
  EXPECT_TRUE(wakes_scrollbars(v, std::pair{395.0f, 50.0f}, kMetrics));
  EXPECT_FALSE(wakes_scrollbars(v, std::pair{389.0f, 50.0f}, kMetrics));
  EXPECT_TRUE(wakes_scrollbars(v, std::pair{50.0f, 295.0f}, kMetrics));
  EXPECT_FALSE(wakes_scrollbars(v, std::nullopt, kMetrics));
  EXPECT_FALSE(wakes_scrollbars(RectPx{0, 0, 30, 30}, std::pair{25.0f, 5.0f}, kMetrics));

  const Visibility never;
  EXPECT_FALSE(never.visible(5));
  EXPECT_FALSE(never.deadline());
  // Woken at 1000, the bars stay visible up to but not including 2000, which is also the deadline.
  // A default value is never visible and has no deadline.
  const Visibility woken{1000};
  EXPECT_TRUE(woken.visible(1999));
  EXPECT_FALSE(woken.visible(2000));
  EXPECT_TRUE(woken.visible(500));  // a clock reading before the wake
  EXPECT_EQ(woken.deadline(), 2000u);
}

}  // namespace
}  // namespace kivo_ui::scrollbar

namespace kivo_ui::vlist {
namespace {

TEST(VList, Ranges) {
  // visible_range returns rows from first up to last, not including last. An offset of 45 with
  // 20-pixel rows is treated as row 2 with offset 5. An empty list, a zero viewport or a NaN
  // viewport gives an empty range. A first row past the end is pulled back to the last row.
  struct Case {
    VList list;
    std::size_t rows;
    float viewport;
    std::pair<std::size_t, std::size_t> want;
  } cases[] = {
      {{0, 0, 20}, 3, 100, {0, 3}},
      {{2, 5, 20}, 100, 100, {2, 9}},
      {{0, 45, 20}, 100, 100, {2, 9}},   // an offset of more than a row is normalised
      {{0, 0, 20}, 0, 100, {0, 0}},
      {{0, 0, 20}, 10, 0, {0, 0}},
      {{0, 0, 20}, 10, NAN, {0, 0}},
      {{50, NAN, 20}, 10, 100, {9, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.list.first << "+" << c.list.offset);
    EXPECT_EQ(c.list.visible_range(c.rows, c.viewport), c.want);
  }
}

// With 20-pixel rows and a 100-pixel viewport, the maximum top for 100 rows is 2000 − 100 = 1900,
// which is row 95 with offset 0. Three rows (60 pixels) fit, so they never scroll. A NaN top
// resets to 0.
TEST(VList, Scrolling) {
  struct Case {
    const char* name;
    VList start;
    bool ensure;  // ensure_visible_whole_rows(arg) instead of set_scroll_top_px(arg)
    float arg;
    std::size_t rows;
    std::size_t first;
    float offset;
  } cases[] = {
      {"nothing to scroll", {0, 0, 20}, false, 50, 3, 0, 0},
      {"top 45", {0, 0, 20}, false, 45, 100, 2, 5},
      {"past the end", {0, 0, 20}, false, 1e9f, 100, 95, 0},
      {"NaN top", {7, 3, 20}, false, NAN, 100, 0, 0},
      {"row below the view", {0, 7, 20}, true, 10, 100, 6, 0},
      {"row in view", {0, 7, 20}, true, 3, 100, 0, 0},
      {"row above the view", {20, 0, 20}, true, 5, 100, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VList list = c.start;
    // ensure_visible_whole_rows aligns the list to whole rows. A row below the view becomes the
    // last of five full rows (10 − 4 = 6), a row above the view becomes the first, and a row
    // already in view only drops the offset.
    if (c.ensure)
      list.ensure_visible_whole_rows(static_cast<std::size_t>(c.arg), c.rows, 100);
    else
      list.set_scroll_top_px(c.arg, c.rows, 100);
    EXPECT_EQ(list.first, c.first);
    EXPECT_FLOAT_EQ(list.offset, c.offset);
  }
}

}  // namespace
}  // namespace kivo_ui::vlist
