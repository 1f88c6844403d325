/*
 * Lays out and draws a floating bar chart anchored at a grid cell. layout is pure geometry: it
 * clips the chart frame to the grid body, then splits it into a title strip, a plot area, a label
 * band, and one bar and one label rectangle per data point. draw paints that layout into a Frame,
 * adds a hit area over the whole chart and, when the chart is selected, an accent border and
 * corner handles. draw indexes chart.points by the positions of the layout's bars, so both must
 * come from the same chart. The file also holds a fixed five-colour series palette.
 */
#include "viewer_sheet_chrome/floating.h"

#include <algorithm>
#include <cmath>

#include "kivo_ui/widget.h"

namespace viewer::ui::sheet {

const std::array<std::string_view, 5>& series_palette() {
  // The palette is static constexpr, so the returned reference stays valid for the whole program.
  static constexpr std::array<std::string_view, 5> palette{"006A63", "1A56C4", "E8590C", "2F9E44", "9C36B5"};
  return palette;
}

}  // namespace viewer::ui::sheet

namespace viewer::ui::sheet::floating {

namespace {

using kivo_ui::frame::ColorTok;
using kivo_ui::measure::TextSize;
namespace wid = kivo_ui::frame::ids::wid;

}  // namespace

FloatLayout layout(const ChartFrame& chart, float anchor_x, float anchor_y, RectPx body, const TextMeasure& measure) {
  FloatLayout out;
  // The width is cut off at the body's right edge. A negative result, from an anchor past the
  // edge, becomes zero below.
  const float w = std::min(measure.px(chart.width), body.x1 - anchor_x);
  const float h = std::min(measure.px(chart.height), body.y1 - anchor_y);
  out.frame = RectPx{anchor_x, anchor_y, anchor_x + std::max(w, 0.0f), anchor_y + std::max(h, 0.0f)};
  // An empty or non-finite frame yields a default layout, and draw then returns at once.
  if (out.frame.is_empty() || !out.frame.is_finite()) {
    out.frame = RectPx{};
    return out;
  }
  const RectPx content{out.frame.x0 + measure.px(12), out.frame.y0 + measure.px(10), out.frame.x1 - measure.px(12),
                       out.frame.y1 - measure.px(10)};
  // The title height is clamped to the content height, so a short chart's title never overruns the
  // content area.
  const float title_h = std::clamp(measure.px(280.0f / 15.0f), 0.0f, std::max(content.height(), 0.0f));
  out.title = RectPx{content.x0, content.y0, content.x1, content.y0 + title_h};
  const float label_h = measure.px(252.0f / 15.0f) + measure.px(4);
  const RectPx label_band{content.x0, content.y1 - label_h, content.x1, content.y1};
  // The plot runs from 6 units under the title down to the top of the label band.
  out.plot = RectPx{content.x0, out.title.y1 + measure.px(6), content.x1, label_band.y0};
  const std::size_t n = chart.points.size();
  if (n == 0) return out;
  const float gap = measure.px(14), pad = measure.px(6);
  // The bars share the plot width after padding and gaps. Example: plot 200, pad 6, gap 14, n = 3
  // gives (200 − 12 − 28) / 3 = 53.33.
  const float bar_w = (out.plot.width() - 2 * pad - static_cast<float>(n - 1) * gap) / static_cast<float>(n);
  // The negated tests also reject NaN. A plot too narrow or too short gets no bars or labels.
  if (!(bar_w > 0) || !(out.plot.height() > 0)) return out;
  for (std::size_t i = 0; i < n; ++i) {
    const float x = out.plot.x0 + pad + static_cast<float>(i) * (bar_w + gap);
    // Values are taken as fractions of the plot height, clamped to 0..1. Non-finite values give a
    // zero-height bar. Example: 0.5 on a 100-tall plot starts the bar 50 above the baseline.
    const float v = std::isfinite(chart.points[i].second) ? std::clamp(chart.points[i].second, 0.0f, 1.0f) : 0.0f;
    out.bars.push_back(RectPx{x, out.plot.y1 - v * out.plot.height(), x + bar_w, out.plot.y1});
    // Each label reaches half a gap past both sides of its bar, so neighbouring labels meet
    // without overlapping.
    out.labels.push_back(RectPx{x - gap / 2, label_band.y0, x + bar_w + gap / 2, label_band.y1});
  }
  return out;
}

void draw(Frame& frame, const ChartFrame& chart, const FloatLayout& lay, bool selected, const TextMeasure& measure) {
  if (lay.frame.is_empty()) return;
  const float r8 = measure.px(8), s = measure.px(1);
  frame.rect(lay.frame, ColorTok::DocumentPage, r8);
  // A selected chart gets a border twice as thick, in the accent colour.
  if (selected) frame.border(lay.frame, ColorTok::Accent, 2 * s, r8);
  else frame.border(lay.frame, ColorTok::BorderSubtle, s, r8);
  // An invisible button over the whole frame, with an empty label, registers the chart under the
  // Floating{0} id for hit testing.
  kivo_ui::widget::Button hit;
  hit.id = wid::Floating{0};
  hit.content = std::string_view();
  hit.radius = r8;
  hit.draw(frame, lay.frame, measure);
  if (!lay.title.is_empty())
    kivo_ui::widget::Label{chart.title, ColorTok::DocumentText, TextSize::LabelLarge}.draw_elided(frame, lay.title, "…",
                                                                                                   measure);
  frame.rect(RectPx{lay.plot.x0, lay.plot.y1 - s, lay.plot.x1, lay.plot.y1}, ColorTok::BorderSubtle, 0);
  for (std::size_t i = 0; i < lay.bars.size(); ++i) {
    if (!lay.bars[i].is_empty()) frame.rect(lay.bars[i], ColorTok::Accent, measure.px(4));
    const RectPx lr = lay.labels[i];
    if (lr.is_empty()) continue;
    const kivo_ui::widget::Label label{chart.points[i].first, ColorTok::DocumentText, TextSize::LabelSmall};
    // A label that fits its slot is centred. A longer one is cut with an ellipsis.
    if (label.width(measure) <= lr.width()) label.draw_centered(frame, lr, measure);
    else label.draw_elided(frame, lr, "…", measure);
  }
  if (!selected) return;
  const float hs = measure.px(8);
  for (const auto [cx, cy] : {std::pair{lay.frame.x0, lay.frame.y0}, std::pair{lay.frame.x1, lay.frame.y0},
                              std::pair{lay.frame.x0, lay.frame.y1}, std::pair{lay.frame.x1, lay.frame.y1}}) {
    const RectPx h{cx - hs / 2, cy - hs / 2, cx + hs / 2, cy + hs / 2};
    // A handle that would stick out of the window is skipped, not clipped.
    if (h.x0 < frame.window.x0 || h.y0 < frame.window.y0 || h.x1 > frame.window.x1 || h.y1 > frame.window.y1) continue;
    frame.rect(h, ColorTok::DocumentPage, measure.px(2));
    frame.border(h, ColorTok::Accent, 1.5f * s, measure.px(2));
  }
}

}  // namespace viewer::ui::sheet::floating
