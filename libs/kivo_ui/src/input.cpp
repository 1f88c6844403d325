/*
 * Handles click counting, the drag threshold and hover timing as immutable values: each method
 * returns a new state, or a copy of the old one, and never changes the object it is called on. A
 * press adds to the click count only when it comes soon enough after the last press and close
 * enough to it. A pending drag turns into dragging once the pointer moves far enough from where
 * the drag began. A hover clock restarts when the hovered widget changes, and now_ms gives the
 * times these methods compare.
 */
#include "kivo_ui/input.h"

#include <cmath>

#include "kivo_ui/tooltip.h"

#include <chrono>

namespace kivo_ui::input::click_count {

std::pair<ClickCount, std::uint32_t> ClickCount::register_press(std::uint64_t now_ms, float x, float y,
                                                                std::uint64_t interval_ms) const {
  // A press that does not continue a series starts a new count of 1. Example: count 2, then a
  // press within the interval and slop gives 3; once count reaches kCeiling - 1 the count stays at
  // kCeiling.
  std::uint32_t n = 1;
  if (last) {
    // If the clock reads earlier than the last press, elapsed is 0 rather than an unsigned wrap to
    // a huge value, so the press still counts as quick.
    const std::uint64_t elapsed = now_ms >= last->at_ms ? now_ms - last->at_ms : 0;
    if (elapsed <= interval_ms && std::fabs(last->pos.x - x) <= kSlopPx && std::fabs(last->pos.y - y) <= kSlopPx)
      n = count >= kCeiling - 1 ? kCeiling : count + 1;
  }
  // The returned state records this press, so the next press is measured against it.
  return {ClickCount{Press{now_ms, {x, y}}, n}, n};
}

}  // namespace kivo_ui::input::click_count

namespace kivo_ui::input::drag {

std::pair<DragThreshold, bool> DragThreshold::moved(float x, float y) const {
  // Only a Pending state can start a drag; any other state is returned unchanged with false.
  const auto* pending = std::get_if<Pending>(&state);
  if (!pending) return {*this, false};
  const double dx = static_cast<double>(x) - pending->origin.x;
  const double dy = static_cast<double>(y) - pending->origin.y;
  // The test uses straight-line distance and is strictly greater, so a move of exactly
  // kThresholdPx does not start a drag; true is returned only on this transition.
  if (std::hypot(dx, dy) > kThresholdPx) return {DragThreshold{Dragging{}}, true};
  return {*this, false};
}

}  // namespace kivo_ui::input::drag

namespace kivo_ui::tooltip {

HoverClock HoverClock::moved(const std::optional<frame::ids::WidgetId>& hovered, std::uint64_t now) const {
  // The same target, including no widget both times, keeps the original start time so the hover
  // delay keeps running.
  if (hovered == id) return *this;
  return HoverClock{hovered, now, false};
}

std::uint64_t now_ms() {
  using Clock = std::chrono::steady_clock;
  // The first call fixes the epoch, so that call returns 0 and later values count from it.
  static const Clock::time_point start = Clock::now();  // initialised once, thread-safe
  const auto elapsed = Clock::now() - start;
  if (elapsed.count() < 0) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace kivo_ui::tooltip
