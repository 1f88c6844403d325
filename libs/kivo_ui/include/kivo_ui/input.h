// Pointer bookkeeping the shell keeps between events: click counting and the
// drag threshold. Both are plain values updated by returning a new value.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "kivo_ui/frame/geom.h"

namespace kivo_ui::input::click_count {

inline constexpr float kSlopPx = 6.0f;            // per axis, between repeated presses
inline constexpr std::uint32_t kCeiling = 3;       // clicks beyond the third stay 3
inline constexpr std::uint64_t kIntervalMs = 300;  // the shell's double-click interval

struct Press {
  std::uint64_t at_ms = 0;
  frame::space::WindowPx pos;
};

/// Turns successive presses into single, double and triple clicks.
struct ClickCount {
  std::optional<Press> last;
  std::uint32_t count = 0;  // the click number of the last press, 1 to 3

  /// The state after a press at (x, y): a repeat when it comes within
  /// `interval_ms` of the last press (a clock that went backwards counts as no
  /// time) and within the slop on each axis. The count is also returned.
  std::pair<ClickCount, std::uint32_t> register_press(std::uint64_t now_ms, float x, float y,
                                                      std::uint64_t interval_ms) const;
};

}  // namespace kivo_ui::input::click_count

namespace kivo_ui::input::drag {

inline constexpr float kThresholdPx = 4.0f;  // Euclidean, from the press position

/// A press that has not moved far enough yet, with its position.
struct Pending {
  frame::space::WindowPx origin;
};
/// The press has become a drag.
struct Dragging {};

struct DragThreshold {
  std::variant<Pending, Dragging> state;

  bool is_dragging() const { return std::holds_alternative<Dragging>(state); }
  /// The state after a pointer move, and whether this move started the drag
  /// (true exactly once per press, when the distance exceeds the threshold).
  std::pair<DragThreshold, bool> moved(float x, float y) const;
};

}  // namespace kivo_ui::input::drag
