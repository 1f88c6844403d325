/*
 * Tests input-state helpers that are value types: ClickCount, DragThreshold and the tooltip
 * HoverClock each return a new state for an event rather than changing themselves, so callers
 * reassign the result. Repeat clicks depend on elapsed time and distance, drags start past a
 * distance, and hover time restarts when the widget changes.
 */
#include "kivo_ui/input.h"

#include <gtest/gtest.h>

#include "kivo_ui/tooltip.h"

namespace kivo_ui::input {
namespace {

using click_count::ClickCount;
using frame::ids::WidgetId;
namespace wid = frame::ids::wid;

// A second press repeats when it comes within the interval, with 300 ms counting and 301 not. It
// must also be within 6 px on each axis separately, so 6 on both axes still repeats. A timestamp
// earlier than the previous press also counts as a repeat.
TEST(ClickCount, RepeatsWithinIntervalAndSlop) {
  struct Case {
    const char* name;
    std::uint64_t t2;
    float x2, y2;
    std::uint32_t want;
  } cases[] = {
      {"300 ms", 1300, 10, 10, 2},      {"301 ms", 1301, 10, 10, 1},
      {"6.0 px right", 1100, 16, 10, 2}, {"6.5 px right", 1100, 16.5f, 10, 1},
      {"6 px on each axis", 1100, 16, 16, 2}, {"6.5 px up", 1100, 10, 3.5f, 1},
      {"clock went back", 900, 10, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh ClickCount with a first press at t 1000, (10,10).
    const auto [first, n1] = ClickCount{}.register_press(1000, 10, 10, click_count::kIntervalMs);
    EXPECT_EQ(n1, 1u);
    const auto [second, n2] = first.register_press(c.t2, c.x2, c.y2, click_count::kIntervalMs);
    EXPECT_EQ(n2, c.want);
    EXPECT_EQ(second.count, c.want);
  }
}

// The count stops at 3 on rapid presses, and the 600 ms gap before t 1000 starts over at 1.
TEST(ClickCount, StaysAtThreeAndRestartsAfterAPause) {
  ClickCount cc;
  std::vector<std::uint32_t> counts;
  for (std::uint64_t t : {0, 100, 200, 300, 400, 1000}) {
    auto [next, n] = cc.register_press(t, 5, 5, 300);
    cc = next;
    counts.push_back(n);
  }
  EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 2, 3, 3, 3, 1}));
}

TEST(DragThreshold, StartsBeyondFourPixelsOnce) {
  const drag::DragThreshold pending{drag::Pending{{10, 10}}};
  struct Case {
    float x, y;
    bool started;
  } cases[] = {{14, 10, false}, {10, 6, false}, {13, 13, true}, {6, 10, false}, {5.9f, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const auto [next, started] = pending.moved(c.x, c.y);
    EXPECT_EQ(started, c.started);
    EXPECT_EQ(next.is_dragging(), c.started);
  }
  const auto [dragging, started] = pending.moved(100, 100);
  ASSERT_TRUE(started);
  // Once dragging, further moves report no new start, even back at the origin.
  const auto [still, again] = dragging.moved(10, 10);
  EXPECT_FALSE(again);
  EXPECT_TRUE(still.is_dragging());
}

// since_ms keeps the first time while the hovered id stays the same, and shown survives. Any
// change of id, including to none, resets the time and clears shown; staying on none keeps the old
// time.
TEST(HoverClock, KeepsTheTimeWhileOnTheSameWidget) {
  tooltip::HoverClock clock;
  const WidgetId a = wid::ConfirmOk{};
  clock = clock.moved(a, 100);
  EXPECT_EQ(clock.since_ms, 100u);
  clock.shown = true;
  clock = clock.moved(a, 900);
  EXPECT_EQ(clock.since_ms, 100u);
  EXPECT_TRUE(clock.shown);
  clock = clock.moved(std::nullopt, 1000);
  EXPECT_EQ(clock.since_ms, 1000u);
  EXPECT_FALSE(clock.shown);
  clock = clock.moved(std::nullopt, 1500);
  EXPECT_EQ(clock.since_ms, 1000u);
  clock = clock.moved(a, 2000);
  EXPECT_EQ(clock.since_ms, 2000u);
  EXPECT_EQ(clock.id, a);

  // now_ms must never go backwards between two reads.
  const std::uint64_t t0 = tooltip::now_ms();
  EXPECT_GE(tooltip::now_ms(), t0);
}

}  // namespace
}  // namespace kivo_ui::input
