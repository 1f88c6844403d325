// Drawing helpers of the find panel: the frame of its text fields, the height
// of a field row that grows with its text, and result texts cut to a width.
// Lengths are device pixels; text is measured in the BodyMedium size.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/measure.h"
#include "kivo_ui/textline/text_line.h"

namespace viewer::ui::find_panel::fields {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::WidgetId;
using kivo_ui::measure::TextMeasure;

/// The field's text rectangle and the strip reserved at its right.
struct FieldRects {
  RectPx text;
  RectPx reserved;
};

/// Draws the field's background and border (and its focus ring when it holds
/// the focus), registers the text rectangle as the field's hit area and gives
/// the text rectangle and a strip of `reserved_w` at the right.
FieldRects field_frame(Frame& frame, RectPx field, const WidgetId& id, float reserved_w, const TextMeasure& measure);

/// The height of a field row: the text wrapped to the room left, at least one
/// and at most five rows, never lower than 28 design pixels.
float field_row_h(const kivo_textline::TextLine& line, float row_w, float reserved_w, const TextMeasure& measure);

}  // namespace viewer::ui::find_panel::fields

namespace viewer::ui::find_panel::results {

/// The text when it fits `width`, else its longest prefix that fits with "…";
/// empty for an empty text, a width of 0 or less, or a width narrower than "…".
std::string elide_within(std::string_view text, float width, const kivo_ui::measure::TextMeasure& measure);

}  // namespace viewer::ui::find_panel::results
