/*
 * Rectangle and point helpers: cut_top slices a strip off the top of a rectangle, and the
 * debug_text overloads print rectangles as origin and size, and window points with their floats.
 */
#include "kivo_ui/frame/geom.h"

#include <algorithm>

#include <fmt/format.h>

namespace kivo_ui::frame::geom {

RectPx RectPx::cut_top(float h) {
  // NaN or negative heights cut nothing, and the strip never exceeds what is left. For a rectangle
  // from y 0 to 10, cut_top(15) returns all of it and leaves an empty rectangle at y 10.
  const float want = std::isnan(h) ? 0.0f : std::max(h, 0.0f);
  const float strip = std::min(y1 - y0, want);
  const RectPx top{x0, y0, x1, y0 + strip};
  y0 = top.y1;
  return top;
}

std::string debug_text(const RectPx& r) {
  return fmt::format("Rect({}, {}, {}\u00D7{})", r.x0, r.y0, r.width(), r.height());
}

}  // namespace kivo_ui::frame::geom

namespace kivo_ui::frame::space {

std::string debug_text(const WindowPx& p) {
  // Whole values keep a ".0", as record dumps show floats.
  auto num = [](float v) {
    std::string s = fmt::format("{}", v);
    if (std::isfinite(v) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
  };
  return fmt::format("WindowPx {{ x: {}, y: {} }}", num(p.x), num(p.y));
}

}  // namespace kivo_ui::frame::space
