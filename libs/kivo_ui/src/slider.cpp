/*
 * Provides a slider and a numeric stepper. A slider maps its value to a 0..1 fraction, linearly or
 * on a log scale, draws track, fill, knob and focus ring at that fraction, maps a pointer x back
 * to a value, and steps the value by keyboard. Bounds given in either order, or with one NaN, are
 * normalised before use. A stepper lays out a one-row text field with decrease and increase
 * buttons, and reads its text as a finite number clamped to its policy.
 */
#include "kivo_ui/slider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "kivo_base/utf8.h"

namespace kivo_ui::slider {
namespace {

using frame::ColorTok;

// Floor for log-scale values, so log never sees zero or a negative number.
constexpr double kTinyPositive = std::numeric_limits<double>::min();  // the smallest positive normal

struct Bounds {
  double lo, hi;
};

// A NaN bound takes the other bound's value and reversed bounds are swapped. Example: (5, NaN)
// gives {5, 5}; (9, 2) gives {2, 9}.
Bounds bounds_of(double a, double b) {
  if (std::isnan(a)) a = b;
  if (std::isnan(b)) b = a;
  return {std::min(a, b), std::max(a, b)};
}

struct LogRange {
  double lo, hi;
};

LogRange log_range(Bounds b) {
  const double lo = std::max(b.lo, kTinyPositive);
  // A log scale needs a positive lo and hi strictly above it; multiplying by one ulp over 1 keeps
  // log(hi / lo) from being 0. Example: bounds {0, 0} become {tiny, tiny·(1 + 2^-52)}.
  return {lo, std::max(b.hi, lo * 1.0000000000000002)};
}

}  // namespace

double Slider::fraction() const {
  const Bounds b = bounds_of(min, max);
  const double v = std::clamp(value, b.lo, b.hi);
  double f;
  if (log) {
    const LogRange r = log_range(b);
    // Example: lo 1, hi 100, value 10 give log 10 / log 100 = 0.5.
    f = std::log(std::max(v, kTinyPositive) / r.lo) / std::log(r.hi / r.lo);
  } else {
    // A range no wider than epsilon counts as empty, giving fraction 0 rather than a division by
    // almost zero.
    f = b.hi - b.lo <= std::numeric_limits<double>::epsilon() ? 0.0 : (v - b.lo) / (b.hi - b.lo);
  }
  return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

RectPx Slider::draw(Frame& frame, RectPx rect, const std::optional<WidgetId>& id, const TextMeasure& measure) const {
  const float k = measure.px(12), t = measure.px(4);
  const float w = rect.x1 - rect.x0;
  const float cy = rect.y0 + (rect.y1 - rect.y0) * 0.5f;
  const float track_w = std::max(w, 0.0f);
  // The whole track is drawn first in the subtle colour, then the filled part over it.
  frame.rect(RectPx{rect.x0, cy - t / 2, rect.x0 + track_w, cy + t / 2}, ColorTok::BorderSubtle, t / 2);
  const float fx = rect.x0 + w * static_cast<float>(fraction());
  const float filled = std::clamp(fx - rect.x0, 0.0f, track_w);
  if (filled > 0) frame.rect(RectPx{rect.x0, cy - t / 2, rect.x0 + filled, cy + t / 2}, ColorTok::Accent, t / 2);
  // The knob is centred on the fraction point and may overhang the track ends by half its size.
  const RectPx knob{fx - k / 2, cy - k / 2, fx + k / 2, cy + k / 2};
  frame.rect(knob, ColorTok::Accent, k / 2);
  frame.border(knob, ColorTok::AccentForeground, measure.px(1), k / 2);
  // The focus ring is drawn only by the first focused widget in a frame, guarded by the frame's
  // flag.
  if (id && frame.focused == *id && !frame.focus_ring_drawn) {
    frame.focus_ring_drawn = true;
    frame.push(frame::draw::FocusRing{knob});
  }
  return knob;
}

double Slider::x_to_value(RectPx rect, float x) const {
  const float w = rect.x1 - rect.x0;
  // A zero, negative or NaN width leaves the value unchanged.
  if (!(w > 0)) return value;
  double t = (static_cast<double>(x) - rect.x0) / w;
  t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
  const Bounds b = bounds_of(min, max);
  if (log) {
    const LogRange r = log_range(b);
    // Inverse of fraction's log mapping. Example: lo 1, hi 100, t 0.5 give 1·100^0.5 = 10.
    return std::clamp(r.lo * std::pow(r.hi / r.lo, t), b.lo, std::max(b.hi, r.lo));
  }
  return b.lo + t * (b.hi - b.lo);
}

double Slider::stepped(std::int32_t direction, bool coarse) const {
  const Bounds b = bounds_of(min, max);
  // The sign of step is ignored and direction alone picks the way; coarse moves ten steps.
  // Example: step 0.5, direction −1, coarse give value − 5, clamped to the bounds.
  const double next = value + direction * std::fabs(step) * (coarse ? 10.0 : 1.0);
  return std::clamp(next, b.lo, b.hi);
}

StepperLayout Stepper::layout(RectPx rect, const TextMeasure& measure) {
  const float b = std::max(measure.px(20), 0.0f);
  StepperLayout out;
  // Buttons are placed from the right edge: inc first, then dec to its left, and the field takes
  // what remains. Each button is capped at the width still free, so a narrow rect yields
  // zero-width pieces rather than negative ones.
  out.inc = {rect.x1 - std::min(rect.x1 - rect.x0, b), rect.y0, rect.x1, rect.y1};
  out.dec = {out.inc.x0 - std::min(out.inc.x0 - rect.x0, b), rect.y0, out.inc.x0, rect.y1};
  out.field = {rect.x0, rect.y0, out.dec.x0, rect.y1};
  return out;
}

std::pair<FieldGeom, StepperLayout> Stepper::draw(Frame& frame, RectPx rect, const FieldLook& look, bool dec_enabled,
                                                  bool inc_enabled, const TextMeasure& measure) const {
  const StepperLayout lay = layout(rect, measure);
  // The stepper's text is shown in a field limited to one row.
  const text_field::TextField field(line, 1, measure::TextSize::BodyMedium);
  FieldGeom geom = field.draw(frame, lay.field, look, measure);
  draw_step_button(frame, lay.dec, IconId::ChevronDown, dec_enabled, measure);
  draw_step_button(frame, lay.inc, IconId::ChevronUp, inc_enabled, measure);
  return {std::move(geom), lay};
}

double Stepper::value() const {
  std::string text(kivo::utf8::trim_white_space(line.text));
  // A comma is accepted as the decimal point.
  std::replace(text.begin(), text.end(), ',', '.');
  double v = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;  // strtod would take it; from_chars does not
  const auto [ptr, ec] = std::from_chars(first, last, v);
  // The whole trimmed text must parse; empty text or "12abc" is rejected.
  const bool parsed = ec == std::errc() && ptr == last && first != last;
  // A stepper's value always lies within its policy and is a finite number,
  // whatever its text holds.
  const double lo = std::min(policy.min, policy.max), hi = std::max(policy.min, policy.max);
  // Unparsable or infinite input falls back to policy.min when it is finite, otherwise to 0
  // clamped into the range.
  if (!parsed || !std::isfinite(v)) return std::isfinite(policy.min) ? policy.min : std::clamp(0.0, lo, hi);
  return std::clamp(v, lo, hi);
}

void draw_step_button(Frame& frame, RectPx rect, IconId icon, bool enabled, const TextMeasure& measure) {
  frame.border(rect, ColorTok::Border, measure.px(1), measure.px(4));
  // The icon takes 65 % of the button's shorter side and is centred in it.
  const float s = 0.65f * std::min(rect.width(), rect.height());
  const float l = rect.x0 + (rect.width() - s) * 0.5f, t = rect.y0 + (rect.height() - s) * 0.5f;
  frame.icon(RectPx{l, t, l + s, t + s}, icon, enabled ? ColorTok::Text : ColorTok::TextDisabled);
}

}  // namespace kivo_ui::slider
