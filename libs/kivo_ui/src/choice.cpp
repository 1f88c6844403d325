/*
 * Draws radio groups, switches and checkboxes into a Frame, each as a mark at the left of the
 * rectangle with a label after it, and reports their natural sizes for layout. Each draw first
 * registers a hit area for its id: the whole rectangle, or for a radio group each row. The mark is
 * sized from measure.px and shrinks to the rectangle's height. label_after puts every label a
 * px(8) gap right of the mark, both clamped so the label never starts past the right edge.
 */
#include "kivo_ui/choice.h"

#include <algorithm>
#include <cmath>

#include "kivo_ui/widget.h"

namespace kivo_ui::choice {
namespace {

using frame::ColorTok;
using measure::TextSize;

// A square of side s at the left edge of r, vertically centred.
RectPx left_square(RectPx r, float s) {
  // Callers pass s no larger than the height, so the square stays inside r vertically.
  const float t = r.y0 + (r.height() - s) * 0.5f;
  return {r.x0, t, r.x0 + s, t + s};
}

// The label right of a mark of width `mark_w`, a px(8) gap between.
void label_after(Frame& frame, RectPx r, float mark_w, std::string_view label, ColorTok tok,
                 const TextMeasure& measure) {
  const float width = r.width();
  // Mark and gap are each clamped to what is left, so lx never passes r.x1: a 10 px wide r with an
  // 18 px mark gives x = r.x0 + 10 and a zero gap.
  const float x = r.x0 + std::min(width, mark_w);
  const float gap = std::min(measure.px(8), r.x1 - x);
  const float lx = x + gap;
  widget::Label{label, tok, TextSize::BodyMedium}.draw_at_x(frame, RectPx{lx, r.y0, r.x1, r.y1}, lx, measure);
}

}  // namespace

void RadioGroup::draw(Frame& frame, RectPx rect, const TextMeasure& measure) const {
  // Each row is px(24) tall, or less when the rectangle is shorter; a negative height counts as
  // zero.
  const float h = std::min(measure.px(24), std::max(rect.height(), 0.0f));
  if (options.empty()) return;
  // With no height left, each option still gets a zero-height row at the top, so every id keeps
  // its hit area.
  if (!(h > 0)) {
    for (std::size_t i = 0; i < options.size(); ++i)
      radio_row(frame, RectPx{rect.x0, rect.y0, rect.x1, rect.y0}, options[i].id, options[i].label, i == selected,
                measure);
    return;
  }
  float y = rect.y0;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Only whole rows are drawn. With a 60 px rectangle and px(24) = 24, rows 0–24 and 24–48 fit;
    // the third needs 24 of the 12 left and stops the loop, so min(h, left) is always h here.
    const float left = rect.y1 - y;
    if (h > left) break;
    const RectPx row{rect.x0, y, rect.x1, y + std::min(h, left)};
    radio_row(frame, row, options[i].id, options[i].label, i == selected, measure);
    y = row.y1;
  }
}

float RadioGroup::natural_h(const TextMeasure& measure) const {
  return static_cast<float>(options.size()) * measure.px(24);
}

float RadioGroup::natural_w(const TextMeasure& measure) const {
  float best = 0;
  for (const RadioOption& o : options) {
    // Label width plus the px(18) mark and px(8) gap that radio_row uses; a NaN measure is skipped
    // rather than taken into the maximum.
    const float w = measure.measure_px(o.label, TextSize::BodyMedium) + measure.px(18) + measure.px(8);
    if (!std::isnan(w)) best = std::max(best, w);
  }
  return best;
}

void radio_row(Frame& frame, RectPx row, const WidgetId& id, std::string_view label, bool selected,
               const TextMeasure& measure) {
  // The whole row is clickable, not just the mark; the mark is a circle because its radius is half
  // its side.
  frame.hit_area(row, id);
  const float s = std::min(measure.px(18), row.height());
  const RectPx square = left_square(row, s);
  if (selected) {
    frame.rect(square, ColorTok::Accent, s * 0.5f);
    // The inner dot is inset 28% of the side: with s = 18 that leaves a 7.92 px square with a 3.96
    // px radius, itself a circle.
    const float inset = std::min(0.28f * s, s * 0.5f);
    frame.rect(RectPx{square.x0 + inset, square.y0 + inset, square.x1 - inset, square.y1 - inset},
               ColorTok::AccentForeground, 0.22f * s);
  } else {
    frame.border(square, ColorTok::Border, measure.px(1), s * 0.5f);
  }
  label_after(frame, row, s, label, ColorTok::Text, measure);
}

// The track is up to px(36) × px(18) at the left, vertically centred; its colour gives disabled
// precedence over on.
void Switch::draw(Frame& frame, RectPx rect, const TextMeasure& measure) const {
  frame.hit_area(rect, id);
  if (hovered) frame.rect(rect, ColorTok::ElementHover, 0);
  const float tw = std::min(measure.px(36), rect.width());
  const float th = std::min(measure.px(18), rect.height());
  const float top = rect.y0 + (rect.height() - th) * 0.5f;
  const RectPx track{rect.x0, top, rect.x0 + tw, top + th};
  frame.rect(track, !enabled ? ColorTok::TextDisabled : on ? ColorTok::Accent : ColorTok::Border, th * 0.5f);
  // The knob is a circle inset i inside the track, at the right end when on: with th = 18, i = 2
  // and k = 14, so an on knob starts 16 px before the track's right edge.
  const float i = std::min(measure.px(2), th * 0.5f);
  const float k = std::max(th - 2 * i, 0.0f);
  const float kx = on ? track.x1 - i - k : track.x0 + i;
  frame.rect(RectPx{kx, top + i, kx + k, top + i + k}, ColorTok::AccentForeground, k * 0.5f);
  label_after(frame, rect, tw, label, enabled ? ColorTok::Text : ColorTok::TextDisabled, measure);
}

// Width only: track, gap and label, without the clamping that draw applies.
float Switch::natural_w(const TextMeasure& measure) const {
  return measure.px(36) + measure.px(8) + measure.measure_px(label, TextSize::BodyMedium);
}

void Checkbox::draw(Frame& frame, RectPx rect, const TextMeasure& measure) const {
  frame.hit_area(rect, id);
  if (hovered) frame.rect(rect, ColorTok::ElementHover, 0);
  const float s = std::min(measure.px(18), rect.height());
  const RectPx box = left_square(rect, s);
  const float rb = std::min(measure.px(4), s * 0.5f);
  // Off is an outline; On and Indeterminate share the accent fill and differ only in the mark
  // drawn on it.
  switch (state) {
    case CheckState::Off:
      frame.border(box, ColorTok::Border, measure.px(1), rb);
      break;
    case CheckState::On: {
      frame.rect(box, ColorTok::Accent, rb);
      // The check icon takes 65% of the box's shorter side, centred in it.
      const float side = 0.65f * std::min(box.width(), box.height());
      const float l = box.x0 + (box.width() - side) * 0.5f, t = box.y0 + (box.height() - side) * 0.5f;
      frame.icon(RectPx{l, t, l + side, t + side}, frame::IconId::Check, ColorTok::AccentForeground);
      break;
    }
    case CheckState::Indeterminate: {
      frame.rect(box, ColorTok::Accent, rb);
      // The bar is 16% of the side thick but never thinner than 1 px. It is inset 22% from each
      // end, capped at half the box width so it cannot invert.
      const float t = std::max(0.16f * s, 1.0f);
      const float inset = std::min(0.22f * s, box.width() * 0.5f);
      const float top = box.y0 + (box.height() - t) * 0.5f;
      frame.rect(RectPx{box.x0 + inset, top, box.x1 - inset, top + t},
                 ColorTok::AccentForeground, 0);
      break;
    }
  }
  label_after(frame, rect, s, label, enabled ? ColorTok::Text : ColorTok::TextDisabled, measure);
}

float Checkbox::natural_w(const TextMeasure& measure) const {
  return measure.px(18) + measure.px(8) + measure.measure_px(label, TextSize::BodyMedium);
}

}  // namespace kivo_ui::choice
