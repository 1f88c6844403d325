// Scrollbar geometry, as pure functions: where the tracks and thumbs go for a
// viewport, content length and scroll offset, and the offset a dragged thumb
// stands for. Legacy bars take a strip of the viewport; overlay bars lie over
// the content and show for a second after they were woken. The chrome draws
// with these and the shell hit-tests and drags with the same functions.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "kivo_ui/frame/frame.h"

namespace kivo_ui::scrollbar {

using frame::Orient;
using frame::RectPx;

enum class ScrollerStyle : std::uint8_t { Overlay = 0, Legacy = 1 };

struct ScrollMetrics {
  float thickness = 10;   // px(10)
  float hover_band = 10;  // max(px(10), thickness): how near the edge the pointer wakes overlay bars
  float min_thumb = 18;   // px(18)

  static ScrollMetrics from_measure(const measure::TextMeasure& measure);
};

struct Tracks {
  std::optional<RectPx> vertical;
  std::optional<RectPx> horizontal;
};

/// Overlay: strips at the right and bottom edge of the viewport, each present
/// when the viewport is more than three thicknesses across it, stopping short
/// of the corner when both are present. Legacy: strips just outside the
/// (already reserved) viewport.
Tracks tracks(RectPx viewport, ScrollerStyle style, const ScrollMetrics& metrics);
/// The vertical overlay track alone, full height.
std::optional<RectPx> track_rect(RectPx viewport, const ScrollMetrics& metrics);
/// Legacy: shrinks the viewport by the track strips; Overlay: leaves it alone.
void reserve(RectPx& viewport, ScrollerStyle style, const ScrollMetrics& metrics);

/// The thumb in the track; none when the content fits or a length is not finite.
std::optional<RectPx> thumb_rect_for(RectPx track, Orient orient, float content, float viewport, float offset,
                                     const ScrollMetrics& metrics);
inline std::optional<RectPx> thumb_rect(RectPx track, float content, float viewport, float offset,
                                        const ScrollMetrics& metrics) {
  return thumb_rect_for(track, Orient::Vertical, content, viewport, offset, metrics);
}
/// The scroll offset of a thumb starting at `thumb_start`, 0 to content − viewport.
float scroll_for_thumb_start(RectPx track, Orient orient, float thumb_len, float thumb_start, float content,
                             float viewport);
inline float scroll_top_for_thumb_top(RectPx track, float thumb_len, float thumb_top, float content, float viewport) {
  return scroll_for_thumb_start(track, Orient::Vertical, thumb_len, thumb_top, content, viewport);
}

/// Whether the pointer lies in the right or bottom hover band of a viewport
/// that has that track.
bool wakes_scrollbars(RectPx viewport, std::optional<std::pair<float, float>> pointer, const ScrollMetrics& metrics);

/// When overlay bars were last woken, on the toolkit's millisecond clock.
struct Visibility {
  std::optional<std::uint64_t> woken_at_ms;  // absent: never woken, hidden

  static constexpr std::uint64_t kShowMs = 1000;
  /// True for less than a second after waking (and when the clock reads earlier).
  bool visible(std::uint64_t now_ms) const;
  /// When the bars hide: a second after waking.
  std::optional<std::uint64_t> deadline() const;
};

}  // namespace kivo_ui::scrollbar
