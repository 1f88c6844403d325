/*
 * Lays out a modal dialog: a panel centred in the given area, holding a title line, the body and a
 * right-aligned row of buttons. chrome_reserved_h is the height everything but the body takes, and
 * layout adds body_h to it. When the area is smaller, the panel shrinks and each inset is clamped
 * so no rectangle turns inside out. key picks the button a key press activates.
 */
#include "kivo_ui/dialog.h"

#include <algorithm>

namespace kivo_ui::dialog {
namespace {

using measure::TextSize;

}  // namespace

float chrome_reserved_h(const TextMeasure& measure, bool has_buttons) {
  // Title line, px(20) padding above and below, and a px(16) gap under the title; buttons add a
  // px(16) gap and a px(36) row.
  float h = measure.line_height_px(TextSize::TitleSmall) + 2 * measure.px(20) + measure.px(16);
  if (has_buttons) h += measure.px(16) + measure.px(36);
  return h;
}

DialogLayout Dialog::layout(RectPx area, const TextMeasure& measure) const {
  const float pad = measure.px(20), gap = measure.px(8), btn_pad = measure.px(16);
  std::vector<float> widths;
  float row_w = 0;
  for (const DialogButton& b : buttons) {
    widths.push_back(measure.measure_px(b.label, TextSize::LabelLarge) + 2 * btn_pad);
    row_w += widths.back();
  }
  if (!buttons.empty()) row_w += static_cast<float>(buttons.size() - 1) * gap;
  const float title_w = measure.measure_px(title, TextSize::TitleSmall);
  const float line = measure.line_height_px(TextSize::TitleSmall);
  // At least px(280), otherwise the widest of title, body and button row plus padding: a 400 px
  // button row with pad 20 gives 440.
  const float want_w = std::max(measure.px(280), std::max({title_w, body_w, row_w}) + 2 * pad);
  const float want_h = chrome_reserved_h(measure, !buttons.empty()) + body_h;

  DialogLayout out;
  const float pw = std::min(want_w, area.width()), ph = std::min(want_h, area.height());
  const float left = area.x0 + (area.width() - pw) * 0.5f, top = area.y0 + (area.height() - ph) * 0.5f;
  out.panel = {left, top, left + pw, top + ph};

  // The inner area, each inset clamped to what is left.
  RectPx inner = out.panel;
  const float ix = std::min(pad, std::max(inner.width(), 0.0f));
  inner.x0 += ix;
  inner.x1 -= std::min(pad, std::max(inner.x1 - inner.x0, 0.0f));
  const float iy = std::min(pad, std::max(inner.height(), 0.0f));
  inner.y0 += iy;
  inner.y1 -= std::min(pad, std::max(inner.y1 - inner.y0, 0.0f));

  RectPx rest = inner;
  out.title = rest.cut_top(line);
  rest.cut_top(measure.px(16));
  const bool has_buttons = !buttons.empty();
  const float bottom_gap = has_buttons ? std::min(btn_pad, std::max(rest.height(), 0.0f)) : 0.0f;
  rest.y1 -= bottom_gap;
  const float row_h = has_buttons ? std::min(measure.px(36), std::max(rest.height(), 0.0f)) : 0.0f;
  const RectPx row{rest.x0, rest.y1 - row_h, rest.x1, rest.y1};
  out.body = {rest.x0, rest.y0, rest.x1, row.y0};

  out.buttons.resize(buttons.size());
  float right = inner.x1;
  // Buttons are placed right to left from the inner edge, each cut to the room left, so the first
  // buttons are squeezed first when space runs out.
  for (std::size_t k = buttons.size(); k-- > 0;) {
    const float room = std::max(right - inner.x0, 0.0f);
    const float w = std::max(std::min(widths[k], room), 0.0f);
    out.buttons[k] = {right - w, row.y0, right, row.y1};
    right = right - w - std::min(gap, std::max(right - w - inner.x0, 0.0f));
  }
  return out;
}

std::optional<WidgetId> Dialog::key(DialogKey k) const {
  if (k == DialogKey::Other) return std::nullopt;
  // Escape picks the first cancel button, and any other key except Other picks the first
  // non-cancel one.
  const bool want_cancel = k == DialogKey::Escape;
  for (const DialogButton& b : buttons)
    if (b.cancel == want_cancel) return b.id;
  return std::nullopt;
}

}  // namespace kivo_ui::dialog
