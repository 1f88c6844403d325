// Hover timing for tooltips, and the toolkit's millisecond clock.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo_ui/frame/ids.h"

namespace kivo_ui::tooltip {

/// How long the pointer has rested on one widget.
struct HoverClock {
  std::optional<frame::ids::WidgetId> id;  // the widget under the pointer
  std::uint64_t since_ms = 0;              // arrival on it, now_ms clock
  bool shown = false;                      // the caller's flag, kept while the hover lasts

  /// Unchanged while the hovered id stays the same (both absent counts as the
  /// same); otherwise the clock restarts at now_ms with `shown` false.
  HoverClock moved(const std::optional<frame::ids::WidgetId>& hovered, std::uint64_t now_ms) const;
};

/// Whole milliseconds since the first call in this process (thread-safe).
std::uint64_t now_ms();

}  // namespace kivo_ui::tooltip
