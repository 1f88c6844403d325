// The window chrome of one redraw, built from the UI snapshot alone.
//
// build() is immediate mode: every call starts from an empty frame, reads only
// its arguments and keeps nothing. Bands (menu bar, toolbar, status bar, side
// panes, rulers, legacy scrollbars) are cut one after another from a shrinking
// rectangle; a band that does not fit is skipped and leaves the rectangle whole.
// content_for() makes exactly the same cuts without drawing and returns the
// rectangle left for the document pages. The first overlay element (a menu
// panel, a dialog's scrim, a tooltip ...) splits the frame into base and overlay.
#pragma once

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/measure.h"
#include "viewer_chrome_model/state.h"

namespace viewer::ui::chrome {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::measure::TextMeasure;
using state::UiState;

/// The whole chrome of the window: base and overlay commands, hit areas, the
/// document viewport (Frame::content), scroll records and the toolbar overflow
/// list. `measure` is the painter: it measures texts and gives the UI scale
/// through px(). Invalid geometry makes bands and panels disappear, never fail.
Frame build(const UiState& ui, RectPx window, const TextMeasure& measure);

/// The rectangle left for the document pages after the same cuts build() makes;
/// without a document (and in the spreadsheet window) an empty rectangle at the
/// top-left corner of what is left.
RectPx content_for(const UiState& ui, RectPx window, const TextMeasure& measure);

/// Band sizes in window pixels, shared by build() and content_for().
namespace band {
float menu_bar(const TextMeasure& m);    // L(2) + 8 s
float toolbar(const TextMeasure& m);     // L(2) + 10 s + 16 s
float status_bar(const TextMeasure& m);  // L(4) + 8 s
float ruler(const TextMeasure& m);       // 22 s
float scrollbar(const TextMeasure& m);   // 10 s
}  // namespace band

/// Cuts a strip of `h` from a side of `area` when the area is valid and h is
/// smaller than its extent on that axis; returns the strip, or none (area kept).
std::optional<RectPx> cut_top(RectPx& area, float h);
std::optional<RectPx> cut_bottom(RectPx& area, float h);
std::optional<RectPx> cut_left(RectPx& area, float h);
std::optional<RectPx> cut_right(RectPx& area, float h);

/// Whether the rectangle has finite coordinates and positive extents.
bool valid(const RectPx& r);

/// The widths of the left and right side panes for an area `width` wide: a
/// closed pane is 0; an open one its stored width times the scale, clamped to
/// [180 s, 40 % of the width] and never leaving the document less than 200 s.
std::pair<float, float> resolve_panes(const state::Sidebars& panes, float width, const TextMeasure& m);

}  // namespace viewer::ui::chrome
