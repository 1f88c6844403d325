// The geometry of a modal dialog: its box, title, body and right-aligned
// button row, and which button Enter and Escape choose. The caller draws the
// box as a floating panel, the title as a Label and a Button per rectangle.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kivo_ui/frame/frame.h"

namespace kivo_ui::dialog {

using frame::RectPx;
using frame::WidgetId;
using measure::TextMeasure;

struct DialogButton {
  WidgetId id;
  std::string_view label;
  bool cancel = false;  // the button dismisses the dialog
};

struct DialogLayout {
  std::vector<RectPx> buttons;  // in the dialog's button order
  RectPx panel;
  RectPx title;
  RectPx body;
};

/// The keys a dialog answers; every other key (characters included) is Other.
enum class DialogKey : std::uint8_t { Enter, Escape, Other };

struct Dialog {
  std::vector<DialogButton> buttons;  // left to right
  std::string_view title;
  float body_w = 0;  // natural body width, device px
  float body_h = 0;  // body height, device px

  /// The panel at its wanted size (at least px(280) wide), clamped to the area
  /// and centred in it; inside a px(20) inset the title, a gap, the body and
  /// the button row. Buttons shrink from the left when the row lacks room.
  DialogLayout layout(RectPx area, const TextMeasure& measure) const;
  /// Enter: the first button that does not cancel; Escape: the first that
  /// does. None for other keys or when there is no such button.
  std::optional<WidgetId> key(DialogKey k) const;
  Dialog with_buttons(std::vector<DialogButton> list) const {
    Dialog d = *this;
    d.buttons = std::move(list);
    return d;
  }
};

/// The height a dialog needs besides its body.
float chrome_reserved_h(const TextMeasure& measure, bool has_buttons);

}  // namespace kivo_ui::dialog
