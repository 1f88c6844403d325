// The colour picker panel: the standard row, a saturation/value square with a
// hue strip, the hex field and the recent colours, top to bottom; and the pure
// helpers the shell drives it with. The caller owns the picker state, builds a
// ColorPicker view over it per redraw and registers the hit areas from the
// returned geometry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_ui/text_field.h"

namespace kivo_ui::color_picker {

using frame::Frame;
using frame::RectPx;
using frame::Rgb;
using measure::TextMeasure;

/// A colour being edited: hue in degrees (any value), saturation and value
/// meant in [0, 1] and clamped where used.
struct Hsv {
  float h = 0;
  float s = 0;
  float v = 0;
};

struct PickerGeom {
  std::vector<RectPx> standard;  // one per standard swatch drawn
  std::vector<RectPx> recent;    // one per recent swatch drawn
  RectPx sv;
  RectPx hue;
  RectPx hex;
};

struct ColorPicker {
  const kivo_textline::TextLine& hex;      // the hex field, with the Hex policy
  std::span<const std::string> recent;     // newest first, as kept by push_recent
  Hsv hsv;

  /// Fills a panel of 254 × 210 design pixels exactly; a smaller panel draws
  /// fewer swatches and shorter parts. Registers no hit areas.
  PickerGeom draw(Frame& frame, RectPx panel, const text_field::FieldLook& look, const TextMeasure& measure) const;
};

Rgb hsv_to_rgb(Hsv hsv);
/// "#RRGGBB" in upper case.
std::string format_hex(Rgb c);
/// "RRGGBB" in upper case, without "#".
std::string hex_digits(Rgb c);
std::optional<Rgb> parse_hex(std::string_view text);
/// Saturation grows to the right, value falls downwards; (0, 1) for a square
/// without width or height.
std::pair<float, float> point_to_sv(RectPx square, float x, float y);
/// 0 at the strip's left edge to 360 at its right; 0 for a strip without width.
float x_to_hue(RectPx strip, float x);

/// Puts a colour first in the recent list, as six upper-case hex digits
/// without "#"; the list keeps other colours (normalised alike, unreadable ones
/// dropped), each once, at most eight. A text that names no colour leaves the
/// list as it was (normalised).
std::vector<std::string> push_recent(std::span<const std::string> list, std::string_view text);

}  // namespace kivo_ui::color_picker
