// The number-format menu: a drop-down under the toolbar's number-format button
// listing the ten formats with examples, then two further actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "viewer_chrome_model/sheet_cmd.h"
#include "viewer_i18n/records.h"

namespace viewer::ui::sheet::number_menu {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::WidgetId;
using kivo_ui::measure::TextMeasure;
using menu::NumberFormatKind;

using LabelFn = const std::string& (*)(const i18n::Strings&);

struct Separator {};
/// A row: a format, an action with its label, or a separator.
using Row = std::variant<NumberFormatKind, LabelFn, Separator>;

/// The ten formats in kind order, a separator, "more currencies" and "custom format".
std::vector<Row> rows();

/// The command a row runs; none for the separator.
std::optional<menu::SheetCmd> row_command(std::size_t index);

/// The panel rectangle under `anchor`, kept inside `window` (moved up above the
/// anchor, then clamped, when it does not fit below); empty when it cannot fit.
RectPx drop_down_rect(RectPx anchor, RectPx window, float width, float height);

/// Draws the menu under the frame's number-format button; nothing when the
/// button was not placed (hidden toolbar or overflow).
void place(Frame& frame, NumberFormatKind current, const std::optional<WidgetId>& hovered,
           const i18n::Strings& texts, const TextMeasure& measure);

}  // namespace viewer::ui::sheet::number_menu
