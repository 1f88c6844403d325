// The preference rows of the start screen: the choice list each row's combo
// offers with the current choice marked, the row's name and value texts, the
// row widget, and the two-segment renderer picker. Texts come from the text set
// of the snapshot's language, values from its new-document defaults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kivo_ui/combo.h"
#include "kivo_ui/frame/frame.h"
#include "kivo_ui/frame/ids.h"
#include "kivo_ui/measure.h"
#include "viewer_chrome_model/state.h"
#include "viewer_i18n/records.h"

namespace viewer::ui::pref_choices {

using kivo_ui::frame::ids::PrefCombo;
using kivo_ui::frame::ids::PrefComboKind;

struct Choice {
  std::string label;
  bool selected = false;
  friend bool operator==(const Choice&, const Choice&) = default;
};

/// The choices of a preference row; the level of the heading rows is the
/// combo's payload (1 to 6; another level counts as "no override").
std::vector<Choice> items(const state::UiState& ui, PrefCombo combo);

/// The colour's name when `hex` is exactly one of the ten palette colours (six
/// upper-case digits), else "#" followed by the text.
std::string color_label_for_hex(const i18n::Strings& texts, std::string_view hex);

/// The name and value a preference row shows.
struct RowText {
  std::string name;
  std::string value;
  friend bool operator==(const RowText&, const RowText&) = default;
};
RowText row_text(const state::UiState& ui, PrefCombo combo);

}  // namespace viewer::ui::pref_choices

namespace viewer::ui::prefs {

using kivo_ui::combo::ComboKind;
using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::measure::TextMeasure;

/// One preference row: its name and value from row_text.
void draw_pick_row(Frame& frame, RectPx row, pref_choices::PrefCombo combo, const state::UiState& ui,
                   const TextMeasure& measure);

/// The row widget: at most 420 design pixels wide, filled while its combo is
/// open or it is hovered, hit area, "name: value" elided before a drop-down arrow.
void draw_name_value_row(Frame& frame, RectPx row, ComboKind kind, std::string_view name, std::string_view value,
                         const state::UiState& ui, const TextMeasure& measure);

namespace renderer_picker {

using kivo_ui::frame::ids::PrefId;

/// At most the first 12 characters of the text.
std::string truncate_chars(std::string_view text);

/// The segment's text: on the chosen segment with a running description,
/// "{label} ({info})" with the description shortened; else the label.
std::string segment_label(PrefId segment, std::string_view label, std::string_view info, bool setting_is_gpu,
                          std::string_view tmpl);

/// One segment (RendererCpu or RendererGpu): fill while chosen or hovered, hit
/// area, a check mark in a square at the left when chosen, and the label.
void draw_segment(Frame& frame, RectPx rect, PrefId segment, std::string_view label, std::string_view ellipsis,
                  const state::UiState& ui, const TextMeasure& measure);

}  // namespace renderer_picker

}  // namespace viewer::ui::prefs
