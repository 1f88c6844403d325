// The spreadsheet window's menu bar with its drop-down panels, the right-hand
// group of the status bar (zoom, statistic picker, statistics) and the list of
// all sheets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "viewer_chrome_model/menu.h"
#include "viewer_i18n/records.h"

namespace viewer::ui::sheet::bars {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::WidgetId;
using kivo_ui::frame::ids::MenuPath;
using kivo_ui::measure::TextMeasure;

/// Height of the menu bar: 2 × 6s + the line height of size class 2.
float menu_bar_height(const TextMeasure& measure);

/// Cuts the menu bar off the top of `r` and places the titles of `tree`; the
/// titles' rectangles, empty when the bar did not fit.
std::vector<RectPx> menu_bar(Frame& frame, RectPx& r, std::span<const ui::menu::MenuNode> tree,
                             const std::optional<WidgetId>& hovered, const i18n::Strings& texts,
                             const TextMeasure& measure);

/// Draws the open menus along `open` (a top menu under its title, each submenu
/// to the right of its row), kept inside the window.
void menu_panels(Frame& frame, std::span<const ui::menu::MenuNode> tree, std::span<const RectPx> titles,
                 const std::optional<MenuPath>& open, const std::optional<WidgetId>& hovered,
                 const i18n::Strings& texts, const TextMeasure& measure);

/// The zoom text at the right end of `r` ("{zoom}%"); shrinks `r` from the right.
/// Whether anything was placed.
bool zoom_group(Frame& frame, RectPx& r, float gap, std::uint32_t zoom_percent, const i18n::Strings& texts,
                const TextMeasure& measure);

/// The statistic picker and the statistics, right to left in `r` (left of what
/// is placed already when `placed`); earlier statistics drop out first.
void statistics(Frame& frame, RectPx r, bool placed, std::span<const std::pair<std::uint8_t, std::string>> stats,
                const std::optional<WidgetId>& hovered, const i18n::Strings& texts, const TextMeasure& measure);

/// The list of all sheets under the strip's list button, the active one checked.
void sheet_list(Frame& frame, std::span<const std::string> names, std::uint16_t active,
                const std::optional<WidgetId>& hovered, const TextMeasure& measure);

}  // namespace viewer::ui::sheet::bars
