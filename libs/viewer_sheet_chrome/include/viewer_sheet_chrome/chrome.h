// The whole spreadsheet window for one frame: menu bar, toolbar, formula bar,
// grid with its chart object, status bar with the sheet tabs, statistics and
// zoom, then the open menus, the number-format menu and the list of all sheets.
// Keeps no state: every frame is built from the view and the UI snapshot.
#pragma once

#include "kivo_ui/frame/frame.h"
#include "viewer_chrome_model/state.h"
#include "viewer_sheet_host/session.h"

namespace viewer::ui::sheet::chrome {

/// Band heights at the measure's scale.
float toolbar_height(const kivo_ui::measure::TextMeasure& measure);
float formula_bar_height(bool expanded, const kivo_ui::measure::TextMeasure& measure);
float status_bar_height(const kivo_ui::measure::TextMeasure& measure);

kivo_ui::frame::Frame build(const viewer::shell::sheet_host::SheetView& view, const ui::state::UiState& snapshot,
                            kivo_ui::frame::RectPx window, const kivo_ui::measure::TextMeasure& measure);

}  // namespace viewer::ui::sheet::chrome
