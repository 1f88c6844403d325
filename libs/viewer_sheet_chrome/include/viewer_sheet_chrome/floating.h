// A chart shown over the grid: a framed column chart anchored at a cell. Drawn
// afresh every frame from the view; nothing here edits the chart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "viewer_sheet_host/chart_frame.h"

namespace viewer::ui::sheet {

/// The series colours, hexadecimal RGB: teal, blue, orange, green, purple.
const std::array<std::string_view, 5>& series_palette();

}  // namespace viewer::ui::sheet

namespace viewer::ui::sheet::floating {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::measure::TextMeasure;

/// The chart object's rectangles for one frame.
struct FloatLayout {
  RectPx frame, title, plot;
  std::vector<RectPx> bars, labels;  // one each per point
};

/// The layout of a chart whose anchor cell's top-left corner is `anchor` within
/// the grid body `body`; an empty frame when nothing can be drawn.
FloatLayout layout(const ChartFrame& chart, float anchor_x, float anchor_y, RectPx body, const TextMeasure& measure);

/// Draws the chart object; `selected` adds the outline in the accent colour and
/// the corner handles.
void draw(Frame& frame, const ChartFrame& chart, const FloatLayout& lay, bool selected, const TextMeasure& measure);

}  // namespace viewer::ui::sheet::floating
