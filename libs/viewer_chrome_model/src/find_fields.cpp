/*
 * Lays out the find panel's input fields and shortens result text to fit. field_frame draws a
 * field's rounded background, border and focus ring, then splits its interior into a text
 * rectangle and a right-hand reserved strip. field_row_h sizes a row to the wrapped query text,
 * and elide_within shortens a result line to a width. All sizes scale with measure.px(1).
 */
#include "viewer_chrome_model/find_fields.h"

#include <algorithm>
#include <cmath>

#include "kivo_ui/text_field.h"
#include "kivo_ui/widget.h"

namespace viewer::ui::find_panel::fields {

using kivo_ui::frame::ColorTok;
using kivo_ui::measure::TextSize;

FieldRects field_frame(Frame& frame, RectPx field, const WidgetId& id, float reserved_w, const TextMeasure& measure) {
  // s is one device-scaled pixel, so 8 * s gives an 8-pixel corner radius and padding at any
  // scale.
  const float s = measure.px(1);
  frame.rect(field, ColorTok::ElevatedSurfaceBackground, 8 * s);
  frame.border(field, ColorTok::Border, s, 8 * s);
  // The ring surrounds the whole field with its strip, not only the text.
  frame.focus_ring_for(id, field);

  RectPx inner = field;
  // The inset never exceeds half the width, so a narrow field collapses to zero width rather than
  // inverting. Example with s = 1, field x 0..200 and reserved_w 40: inner is 8..192, reserved is
  // 152..192, the gap is 6 and text is 8..146.
  const float inset = std::min(8 * s, std::max(inner.width(), 0.0f) / 2);
  inner.x0 += inset;
  inner.x1 -= inset;

  FieldRects out;
  if (reserved_w > 0) {
    const float strip = std::max(std::min(reserved_w, inner.width()), 0.0f);
    out.reserved = {inner.x1 - strip, inner.y0, inner.x1, inner.y1};
    const float room = out.reserved.x0 - inner.x0;
    const float gap = std::max(std::min(6 * s, room), 0.0f);
    out.text = {inner.x0, inner.y0, out.reserved.x0 - gap, inner.y1};
  } else {
    out.text = inner;
    // With no strip, reserved is a zero-width rectangle at the right edge, so callers can still
    // read its position.
    out.reserved = {inner.x1, inner.y0, inner.x1, inner.y1};
  }
  // Only the text rectangle receives clicks for this id.
  frame.hit_area(out.text, id);
  return out;
}

float field_row_h(const kivo_textline::TextLine& line, float row_w, float reserved_w, const TextMeasure& measure) {
  const float s = measure.px(1);
  // 22 * s matches the two 8 * s insets plus the 6 * s gap used by field_frame. The !(a > 1) test
  // also clamps a NaN width to 1.
  float a = row_w - reserved_w - 22 * s;
  if (!(a > 1)) a = 1;
  const auto layout = kivo_ui::text_field::FieldLayout::build(line.text, a, TextSize::BodyMedium, measure);
  const std::size_t n = layout.rows.size();
  // At most five wrapped rows count toward the height, and an empty layout counts as one. For
  // example, three rows of 18 px with s = 1 give max(28, 8 + 54) = 62.
  const float k = n == 0 ? 1.0f : static_cast<float>(std::min<std::size_t>(n, 5));
  return std::max(28 * s, 8 * s + layout.row_height * k);
}

}  // namespace viewer::ui::find_panel::fields

namespace viewer::ui::find_panel::results {

std::string elide_within(std::string_view text, float width, const kivo_ui::measure::TextMeasure& measure) {
  using kivo_ui::measure::TextSize;
  constexpr std::string_view kEllipsis = "\u2026";
  // Empty text, or a width that is not positive or is NaN, yields an empty string. Text that
  // already fits comes back whole, and when even kEllipsis does not fit nothing is shown.
  if (text.empty() || !(width > 0)) return {};
  if (measure.measure_px(text, TextSize::BodyMedium) <= width) return std::string(text);
  if (width < measure.measure_px(kEllipsis, TextSize::BodyMedium)) return {};
  return kivo_ui::widget::elide(text, width, TextSize::BodyMedium, kEllipsis, measure);
}

}  // namespace viewer::ui::find_panel::results
