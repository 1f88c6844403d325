// The chart panel: a pane on the right of the spreadsheet window with the
// chart's setup rows ("Setup") and a placeholder for "Customize". Display only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kivo_ui/frame/frame.h"
#include "viewer_i18n/records.h"
#include "viewer_sheet_host/chart_frame.h"

namespace viewer::ui::sheet::chart_panel {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::WidgetId;
using kivo_ui::measure::TextMeasure;

/// What the row functions share.
struct Context {
  const i18n::Strings& texts;
  const std::optional<WidgetId>& hovered;
  const TextMeasure& measure;
};

// Each row function cuts its row off the top of `body` and answers whether it
// placed it; a row that does not fit draws nothing and leaves `body` alone.
bool group_title(Frame& frame, RectPx& body, std::string_view title, const TextMeasure& measure);
bool field(Frame& frame, RectPx& body, const Context& ctx, std::uint8_t index, std::string_view text);
bool checkbox(Frame& frame, RectPx& body, const Context& ctx, std::uint8_t index, std::string_view label, bool state);
bool add_series(Frame& frame, RectPx& body, const Context& ctx);
bool swatches(Frame& frame, RectPx& body, const Context& ctx, std::uint8_t selected);

/// Cuts the pane (the inspector width × s, at most the width of `r`) off the
/// right of `r` and draws the panel in it; nothing when the inspector is closed.
void place(Frame& frame, RectPx& r, const std::optional<ChartFrame>& chart, std::uint32_t inspector_width,
           bool open, std::uint8_t tab, const Context& ctx);

}  // namespace viewer::ui::sheet::chart_panel
