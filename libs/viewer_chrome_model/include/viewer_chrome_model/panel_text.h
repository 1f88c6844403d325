// Text wrapping of the update panel's notes and about texts, and the value
// controls of the tab-stops dialog.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/measure.h"

namespace viewer::ui::update_panel {

using kivo_ui::measure::TextMeasure;
using kivo_ui::measure::TextSize;

/// Each text broken at its spaces into lines no wider than `width` where the
/// words allow: an empty text gives one empty line, a text that fits or has no
/// space stays whole, a word wider than the width keeps a line of its own, and
/// the continuation lines of a bulleted note ("• " first) start with two spaces.
std::vector<std::string> wrap_lines(std::span<const std::string> texts, float width, TextSize size,
                                    const TextMeasure& measure);

}  // namespace viewer::ui::update_panel

namespace viewer::ui::tabs_dialog {

/// One value control: its hit area, "label: value" at the left edge in
/// BodyMedium, and an underline of one design pixel along the bottom.
void draw_control(kivo_ui::frame::Frame& frame, kivo_ui::frame::RectPx rect, std::string_view label,
                  std::string_view value, const kivo_ui::frame::WidgetId& id, const kivo_ui::measure::TextMeasure& measure);

}  // namespace viewer::ui::tabs_dialog
