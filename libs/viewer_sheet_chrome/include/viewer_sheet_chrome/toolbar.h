// The spreadsheet toolbar: one row of 38 slots, fitted to the band the chrome
// cut for it; slots that do not fit go behind an overflow button and their tools
// into the frame's overflow list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "viewer_i18n/records.h"

namespace viewer::ui::sheet::toolbar {

using kivo_ui::frame::Frame;
using kivo_ui::frame::IconId;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::ToolId;
using kivo_ui::frame::WidgetId;
using kivo_ui::measure::TextMeasure;

/// What a button shows.
struct IconFace {
  IconId icon;
};
struct TextFace {
  std::string_view text;
};
struct ChevronFace {
  std::string_view text;
};
using Face = std::variant<IconFace, TextFace, ChevronFace>;

struct Slot {
  enum class Kind : std::uint8_t { Button = 0, Combo = 1, Field = 2, Separator = 3 };
  Kind kind = Kind::Separator;
  ToolId tool{};
  Face face = IconFace{};
  float width = 0;   // Combo and Field, logical px
  std::string text;  // Combo and Field
};

/// What the toolbar shows of the spreadsheet view.
struct ToolbarFacts {
  std::uint32_t zoom_percent = 100;
  std::string font_name;
  std::string font_size;
  std::optional<std::string> text_color, fill_color;  // hexadecimal
  bool can_undo = false, can_redo = false;
  std::vector<std::pair<ToolId, std::uint8_t>> tool_states;  // toggled tools
};

/// The 38 slots, in order.
std::vector<Slot> slots(const ToolbarFacts& facts, const i18n::Strings& texts);

/// Width of a slot and the gap after it, in device px, for an inner row of height h.
std::pair<float, float> slot_extent(const Slot& slot, float h, const TextMeasure& measure);

/// How many slots are shown (all of them, or the run before the overflow button,
/// never ending in a separator) and whether the overflow button is needed.
std::pair<std::size_t, bool> fit(const std::vector<Slot>& slots, float avail, float h, const TextMeasure& measure);

/// Places the toolbar in its inner row and records the hidden tools in the frame.
void place(Frame& frame, RectPx inner, const ToolbarFacts& facts, const std::optional<WidgetId>& hovered,
           const i18n::Strings& texts, const TextMeasure& measure);

/// A toolbar combo box: an outlined box with its text elided and, with `arrow`, a
/// drop-down chevron; registers its hit area.
void combo_box(Frame& frame, RectPx r, const WidgetId& id, std::string_view text, bool hovered, bool arrow,
               std::string_view ellipsis, const TextMeasure& measure);

}  // namespace viewer::ui::sheet::toolbar
