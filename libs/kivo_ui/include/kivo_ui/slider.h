// Numeric input widgets: a horizontal slider on a linear or logarithmic scale,
// and a stepper (a one-line numeric text field with decrement and increment
// buttons). Both are values built per redraw; the stepper borrows its line and
// policy, and its text stays the source of truth.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "kivo_ui/text_field.h"

namespace kivo_ui::slider {

using frame::Frame;
using frame::IconId;
using frame::RectPx;
using frame::WidgetId;
using measure::TextMeasure;
using text_field::FieldGeom;
using text_field::FieldLook;

/// A value between two bounds (used in order; a NaN bound takes the other's
/// value). `step` is used by its absolute value.
struct Slider {
  double min = 0;
  double max = 1;
  double value = 0;
  double step = 1;
  bool log = false;

  /// Where the value sits on the track, 0 to 1 (the value clamped to the bounds).
  double fraction() const;
  /// Track, filled part and knob; a FocusRing round the knob when `id` is the
  /// focused id and no ring was drawn yet. Registers no hit area. Returns the
  /// knob rectangle.
  RectPx draw(Frame& frame, RectPx rect, const std::optional<WidgetId>& id, const TextMeasure& measure) const;
  /// The value at x on the track; `value` when the rectangle has no width.
  double x_to_value(RectPx rect, float x) const;
  /// value + direction × |step| (× 10 when coarse), clamped to the bounds;
  /// linear on a logarithmic slider too.
  double stepped(std::int32_t direction, bool coarse) const;
};

struct StepperLayout {
  RectPx field;
  RectPx dec;
  RectPx inc;
};

struct Stepper {
  const kivo_textline::TextLine& line;
  const kivo_textline::NumberPolicy& policy;

  /// The increment button at the right end (px(20) wide), the decrement left of
  /// it, the field the rest; each clamped to the rectangle.
  static StepperLayout layout(RectPx rect, const TextMeasure& measure);
  /// The field (one row, BodyMedium) and both step buttons; no hit areas.
  std::pair<FieldGeom, StepperLayout> draw(Frame& frame, RectPx rect, const FieldLook& look, bool dec_enabled,
                                           bool inc_enabled, const TextMeasure& measure) const;
  /// The number in the text (trimmed, ',' read as '.'), clamped to the
  /// policy's bounds; the policy's min when the text holds no finite number.
  double value() const;
  /// The text after `direction` steps.
  std::string stepped(std::int32_t direction) const { return policy.step_from(line.text, direction); }
};

/// A step button: an outline and the icon (TextDisabled when not enabled).
void draw_step_button(Frame& frame, RectPx rect, IconId icon, bool enabled, const TextMeasure& measure);

}  // namespace kivo_ui::slider
