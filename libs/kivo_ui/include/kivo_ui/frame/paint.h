// The geometry of painting each draw command, as pure functions, so every
// painter (CPU and GPU) places strokes, dots and marks alike and tests can
// check them without a canvas. `scale` is the UI scale (device pixels per
// design pixel).
#pragma once

#include <optional>
#include <vector>

#include "kivo_ui/frame/frame.h"

namespace kivo_ui::frame::paint {

/// A stroked outline: the path rectangle, its corner radius and stroke width.
struct Stroke {
  RectPx path;
  float radius = 0;
  float width = 0;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

/// A Border: the rectangle rounded to whole pixels and inset by width/2, so the
/// stroke lies inside it; radius − width/2 limited to [0, half the path's
/// smaller side].
Stroke border_stroke(const draw::Border& b);

/// A FocusRing: the rectangle rounded to whole pixels and grown by s/2 with
/// s = 2 × scale, so the ring is the band of width s just outside it.
Stroke focus_ring_stroke(const draw::FocusRing& f, float scale);

/// The dots of a DottedRule: squares of side t = the smaller of width and height,
/// one every 3t along the longer side from its start, while a whole dot fits.
/// None for an empty or non-finite rectangle.
std::vector<RectPx> dotted_rule_dots(const draw::DottedRule& d);

/// The square an Icon is drawn in: side min(width, height), centred; none for
/// an empty or non-finite rectangle.
std::optional<RectPx> icon_square(const draw::Icon& i);

/// The selection mark of a marked Swatch: the rectangle inset by
/// max(0.22 × width, 2), at least 1 × 1, corner radius 2 × scale, coloured by
/// swatch_mark_token. None when not marked.
struct SwatchMark {
  RectPx rect;
  float radius = 0;
  ColorTok tok{};
  friend bool operator==(const SwatchMark&, const SwatchMark&) = default;
};
std::optional<SwatchMark> swatch_mark(const draw::Swatch& s, float scale);

/// The alpha (0 to 255) of a StateLayer tint over a token colour of alpha `alpha`.
std::uint8_t state_layer_alpha(std::uint8_t alpha, State state);

/// The thickness of a DocText underline: max(scale × k / 21, 1) with
/// k = round(2 × clamp(size_pt, 1, 409)), and k = 22 for a non-finite size.
float doc_underline_thickness(float size_pt, float scale);

}  // namespace kivo_ui::frame::paint
