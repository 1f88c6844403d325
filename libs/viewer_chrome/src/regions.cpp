/*
 * Computes the fixed band thicknesses of the chrome and carves a window rectangle into bars, side
 * panes, rulers and scrollbars, leaving the document content rectangle. The cut_* helpers shrink
 * an area in place and hand back the strip they took. content_for chains them in the order the
 * frame builder uses, so both arrive at the same content rectangle. Pane widths come from
 * resolve_panes, which gives up pane width before document width.
 */
#include "viewer_chrome/chrome.h"

#include <algorithm>
#include <cmath>

namespace viewer::ui::chrome {

using kivo_ui::measure::TextSize;
using kivo_ui::measure::ui_line_height_design;

namespace {
// Line heights follow the scale, not the font: the bands must not move when a
// font with other metrics is installed.
float line(TextSize size, const TextMeasure& m) { return m.px(ui_line_height_design(size)); }
}  // namespace

namespace band {
float menu_bar(const TextMeasure& m) { return line(TextSize::LabelLarge, m) + m.px(8); }
float toolbar(const TextMeasure& m) { return line(TextSize::LabelLarge, m) + m.px(10) + m.px(16); }
float status_bar(const TextMeasure& m) { return line(TextSize::LabelSmall, m) + m.px(8); }
float ruler(const TextMeasure& m) { return m.px(22); }
float scrollbar(const TextMeasure& m) { return m.px(10); }
}  // namespace band

// Valid means finite coordinates and a positive width and height. Every cut refuses an invalid
// area.
bool valid(const RectPx& r) { return r.is_finite() && r.x0 < r.x1 && r.y0 < r.y1; }

std::optional<RectPx> cut_top(RectPx& area, float h) {
  // The negated test also rejects a NaN height. A strip as tall as the area is refused rather than
  // leaving it empty: for area y 0..100, h 30 gives strip 0..30 and area 30..100, while h 100
  // gives nothing and leaves the area as it was. A negative h takes an empty strip.
  if (!valid(area) || !(h < area.height())) return std::nullopt;
  float c = std::max(h, 0.0f);
  RectPx strip{area.x0, area.y0, area.x1, area.y0 + c};
  area.y0 += c;
  return strip;
}
std::optional<RectPx> cut_bottom(RectPx& area, float h) {
  if (!valid(area) || !(h < area.height())) return std::nullopt;
  float c = std::max(h, 0.0f);
  RectPx strip{area.x0, area.y1 - c, area.x1, area.y1};
  area.y1 -= c;
  return strip;
}
std::optional<RectPx> cut_left(RectPx& area, float w) {
  if (!valid(area) || !(w < area.width())) return std::nullopt;
  float c = std::max(w, 0.0f);
  RectPx strip{area.x0, area.y0, area.x0 + c, area.y1};
  area.x0 += c;
  return strip;
}
std::optional<RectPx> cut_right(RectPx& area, float w) {
  if (!valid(area) || !(w < area.width())) return std::nullopt;
  float c = std::max(w, 0.0f);
  RectPx strip{area.x1 - c, area.y0, area.x1, area.y1};
  area.x1 -= c;
  return strip;
}

// At scale 1, width 700, both panes shown at 300: hi is 280 and both clamp to 280, leaving 140 <
// 320. Both drop to 200, leaving 300, so the right pane goes and the left keeps 200.
std::pair<float, float> resolve_panes(const state::Sidebars& panes, float width, const TextMeasure& m) {
  float lo = m.px(200);
  float hi = 0.4f * width;
  // At scale 1 any width under 500 puts the 40 % cap below the 200 minimum, so the minimum wins.
  if (!(hi >= lo)) hi = lo;
  auto one = [&](const state::SidePane& p) { return p.shown ? std::clamp(m.px(p.width), lo, hi) : 0.0f; };
  float left = one(panes.left);
  float right = one(panes.right);
  float need = m.px(320);
  if (!(width - left - right >= need)) {
    if (left > 0) left = lo;
    if (right > 0) right = lo;
  }
  if (!(width - left - right >= need)) right = 0;
  if (!(width - left - right >= need)) left = 0;
  return {left, right};
}

namespace {
// Cuts the panes as build() does: the right one first, each at most the width left.
void cut_panes(RectPx& area, std::pair<float, float> widths) {
  if (widths.second > 0 && valid(area)) area.x1 -= std::min(widths.second, area.width());
  if (widths.first > 0 && valid(area)) area.x0 += std::min(widths.first, area.width());
}
}  // namespace

RectPx content_for(const UiState& ui, RectPx window, const TextMeasure& m) {
  RectPx area = window;
  // The lambda reads area by reference, so it gives an empty rectangle at the top-left of whatever
  // the cuts left.
  auto corner = [&] { return RectPx{area.x0, area.y0, area.x0, area.y0}; };
  // A sheet gets no document content: after its bars and a formula bar of one or three lines, an
  // empty rectangle is returned.
  if (ui.sheet) {
    if (!ui.hide_menu_bar) cut_top(area, band::menu_bar(m));
    float l = line(TextSize::LabelLarge, m);
    if (!ui.sheet->toolbar_hidden) cut_top(area, band::toolbar(m));
    cut_top(area, (ui.sheet->formula_bar_expanded ? 3 : 1) * l + m.px(16));
    cut_bottom(area, l + m.px(16));
    return corner();
  }
  if (!ui.hide_menu_bar) cut_top(area, band::menu_bar(m));
  if (!ui.doc_caps) {
    cut_bottom(area, band::status_bar(m));
    state::Sidebars closed;
    cut_panes(area, resolve_panes(closed, area.width(), m));
    return corner();
  }
  cut_top(area, band::toolbar(m));
  cut_bottom(area, band::status_bar(m));
  cut_panes(area, resolve_panes(ui.sidebars, area.width(), m));
  float t = band::ruler(m);
  // The ruler takes one thickness from both the left and the top, and only while it is thinner
  // than the area both ways.
  if (ui.ruler_visible && valid(area) && t < area.width() && t < area.height()) {
    area.x0 += t;
    area.y0 += t;
  }
  if (ui.scroller == kivo_ui::scrollbar::ScrollerStyle::Legacy) {
    float b = band::scrollbar(m);
    if (3 * b < area.width()) area.x1 -= b;
    if (3 * b < area.height()) area.y1 -= b;
  }
  return area;
}

}  // namespace viewer::ui::chrome
