/*
 * Converts draw commands into the geometry a painter needs: stroke paths and widths for borders
 * and focus rings, dot rectangles for dotted rules, the square an icon occupies, and the rectangle
 * and token of a swatch's mark. It also scales state-layer alpha and derives underline thickness.
 * Borders and focus rings first round their rectangle to whole pixels.
 */
#include "kivo_ui/frame/paint.h"

#include <algorithm>
#include <cmath>

namespace kivo_ui::frame::paint {
namespace {

RectPx rounded(const RectPx& r) {
  return {std::round(r.x0), std::round(r.y0), std::round(r.x1), std::round(r.y1)};
}

}  // namespace

// The path is inset by half the stroke width so the stroke's outer edge lies on the rounded
// rectangle, and the radius shrinks by the same half, capped at half the shorter side. A 20 × 10
// rectangle with width 2 and radius 4 gives a path from 1 to 19 by 1 to 9 with radius 3.
Stroke border_stroke(const draw::Border& b) {
  const RectPx r = rounded(b.rect);
  const float h = b.width / 2;
  const RectPx path{r.x0 + h, r.y0 + h, r.x1 - h, r.y1 - h};
  const float half_side = std::max(0.0f, std::min(path.width(), path.height()) / 2);
  const float radius = std::clamp(b.radius - h, 0.0f, half_side);
  // std::clamp passes NaN through unchanged, so a NaN radius is replaced by 0 here.
  return {path, std::isnan(radius) ? 0.0f : radius, b.width};
}

// The ring is 2 × scale wide and its path is pushed out by half that width, so the stroke lies
// wholly outside the rectangle; at scale 1.5 the width is 3 and the path grows by 1.5 on each
// side.
Stroke focus_ring_stroke(const draw::FocusRing& f, float scale) {
  const RectPx r = rounded(f.rect);
  const float s = 2 * scale;
  return {{r.x0 - s / 2, r.y0 - s / 2, r.x1 + s / 2, r.y1 + s / 2}, 0, s};
}

std::vector<RectPx> dotted_rule_dots(const draw::DottedRule& d) {
  const RectPx& r = d.rect;
  std::vector<RectPx> dots;
  if (r.is_empty() || !r.is_finite()) return dots;
  const bool horizontal = r.width() >= r.height();
  // Dots are t × t squares at a pitch of 3t along the longer side, t being the thinner side. A 20
  // × 2 rule gives floor((20 − 2) / 6) + 1 = 4 dots at x 0, 6, 12 and 18.
  const float t = std::min(r.width(), r.height());
  const float length = horizontal ? r.width() : r.height();
  // Counting dots first keeps the loop bounded whatever the sizes.
  const double count = std::floor((static_cast<double>(length) - t) / (3.0 * t)) + 1;
  // length is never below t, so the count is at least 1, and the clamp only caps huge rules at a
  // million dots.
  const auto n = static_cast<std::size_t>(std::clamp(count, 0.0, 1e6));
  dots.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const float at = static_cast<float>(3.0 * t * static_cast<double>(k));
    if (horizontal) dots.push_back({r.x0 + at, r.y0, r.x0 + at + t, r.y0 + t});
    else dots.push_back({r.x0, r.y0 + at, r.x0 + t, r.y0 + at + t});
  }
  return dots;
}

// The largest square centred in the rectangle: for 30 × 20 at the origin, it spans x 5 to 25 and y
// 0 to 20.
std::optional<RectPx> icon_square(const draw::Icon& i) {
  const RectPx& r = i.rect;
  if (r.is_empty() || !r.is_finite()) return std::nullopt;
  const float side = std::min(r.width(), r.height());
  const float x = r.x0 + (r.width() - side) / 2, y = r.y0 + (r.height() - side) / 2;
  return RectPx{x, y, x + side, y + side};
}

std::optional<SwatchMark> swatch_mark(const draw::Swatch& s, float scale) {
  if (!s.marked) return std::nullopt;
  const RectPx& r = s.rect;
  // The inset is 22 % of the width, and at least 2, on all four sides. A width of 20 insets 4.4,
  // leaving an 11.2-wide mark.
  const float d = std::max(0.22f * r.width(), 2.0f);
  RectPx m{r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d};
  // At least 1 × 1, kept centred.
  if (!(m.width() >= 1)) {
    const float cx = (r.x0 + r.x1) / 2;
    m.x0 = cx - 0.5f, m.x1 = cx + 0.5f;
  }
  if (!(m.height() >= 1)) {
    const float cy = (r.y0 + r.y1) / 2;
    m.y0 = cy - 0.5f, m.y1 = cy + 0.5f;
  }
  return SwatchMark{m, 2 * scale, swatch_mark_token(s.color)};
}

std::uint8_t state_layer_alpha(std::uint8_t alpha, State state) {
  // The state's opacity percentage is clamped to 0–100 % before scaling. An alpha of 200 at 12 %
  // becomes 24.
  const float f = std::clamp(theme::scale::opacity_percent(state) / 100.0f, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(static_cast<float>(alpha) * f));
}

float doc_underline_thickness(float size_pt, float scale) {
  // The clamp happens in floating point before the conversion, so any size,
  // however large, converts without overflow.
  const long k = std::isfinite(size_pt) ? std::lround(2.0 * std::clamp(static_cast<double>(size_pt), 1.0, 409.0)) : 22;
  return std::max(scale * static_cast<float>(k) / 21.0f, 1.0f);
}

}  // namespace kivo_ui::frame::paint
