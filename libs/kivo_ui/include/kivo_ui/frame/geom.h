// Window-space geometry: rectangles and points in device pixels, x to the right,
// y downwards.
#pragma once

#include <cmath>
#include <optional>
#include <string>

namespace kivo_ui::frame::geom {

/// A half-open rectangle: x0 <= x < x1 and y0 <= y < y1. Empty when x0 >= x1 or
/// y0 >= y1 (NaN coordinates count as empty too).
struct RectPx {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  constexpr float width() const { return x1 - x0; }
  constexpr float height() const { return y1 - y0; }
  /// True unless x0 < x1 and y0 < y1.
  constexpr bool is_empty() const { return !(x0 < x1) || !(y0 < y1); }
  bool is_finite() const {
    return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
  }
  /// Whether the point lies inside; never for an empty rectangle.
  constexpr bool contains(float x, float y) const {
    return !is_empty() && x0 <= x && x < x1 && y0 <= y && y < y1;
  }

  /// Cuts a strip of height max(h, 0) (NaN counts as 0) off the top, at most the
  /// whole rectangle, and moves y0 down to the strip's bottom.
  RectPx cut_top(float h);

  /// Applies `cut` (such as cut_top) only when all four coordinates are finite,
  /// the rectangle is not empty and h < its height; otherwise none, and the
  /// rectangle is left alone.
  template <class Cut>
  std::optional<RectPx> cut_bar(float h, Cut cut) {
    if (!is_finite() || is_empty() || !(h < height())) return std::nullopt;
    return cut(*this, h);
  }

  friend constexpr bool operator==(const RectPx&, const RectPx&) = default;
};

/// "Rect(x0, y0, w×h)".
std::string debug_text(const RectPx& r);

}  // namespace kivo_ui::frame::geom

namespace kivo_ui::frame::space {

/// A point in window pixels.
struct WindowPx {
  float x = 0, y = 0;
  friend constexpr bool operator==(const WindowPx&, const WindowPx&) = default;
};

/// "WindowPx { x: 1.0, y: 2.5 }".
std::string debug_text(const WindowPx& p);

}  // namespace kivo_ui::frame::space
