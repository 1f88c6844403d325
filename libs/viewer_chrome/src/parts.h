// The placement functions the frame builder calls in order. Each draws into
// the frame and draws nothing (rather than fail) for an invalid rectangle.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/measure.h"
#include "viewer_chrome/chrome.h"
#include "viewer_chrome_model/menu.h"
#include "viewer_chrome_model/state.h"
#include "viewer_i18n/records.h"

namespace viewer::ui::chrome::detail {

using kivo_ui::frame::ColorTok;
using kivo_ui::frame::WidgetId;
using kivo_ui::measure::TextSize;
namespace wid = kivo_ui::frame::ids::wid;

/// L(k): the UI line height of a text size at the measure's scale.
float line_h(TextSize size, const TextMeasure& m);
const i18n::Strings& texts(const UiState& ui);
bool hovered(const UiState& ui, const WidgetId& id);

// Bars.
void place_toolbar(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m);
void place_status_bar(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m);
void draw_pane(Frame& f, RectPx pane, kivo_ui::frame::ids::Side side, const UiState& ui, const TextMeasure& m);
/// The find panel in the Find tab's content area.
void draw_find_panel(Frame& f, RectPx area, const UiState& ui, const TextMeasure& m);
void place_rulers(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m);
void place_scrollbars(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m);
void place_home(Frame& f, RectPx area, const UiState& ui, const TextMeasure& m);

/// The toolbar's slot list and the fitting of the row, exposed for tests.
struct ToolbarFit {
  std::size_t visible = 0;                      // slots shown from the start
  bool overflow_button = false;
  std::vector<kivo_ui::frame::ToolId> overflow;  // tools of hidden non-separator slots
};
ToolbarFit fit_toolbar(float inner_w, float bw, const TextMeasure& m);

// Menus.
struct TitleSpot {
  std::uint8_t index = 0;
  RectPx rect;
};
std::optional<std::vector<TitleSpot>> place_menu_bar(Frame& f, RectPx& area, const UiState& ui, const TextMeasure& m,
                                                     std::span<const menu::MenuNode> tops);
void place_menu_panels(Frame& f, RectPx window, std::span<const TitleSpot> spots, const UiState& ui,
                       const TextMeasure& m, std::span<const menu::MenuNode> tree);

// Overlays.
/// One row of a combo list.
struct ComboRow {
  std::string label;
  bool selected = false;  // shows the current value
};
std::vector<ComboRow> combo_items(const UiState& ui, const kivo_ui::combo::ComboKind& kind,
                                  std::span<const kivo_ui::frame::ToolId> overflow);
void place_combo_panel(Frame& f, const UiState& ui, const TextMeasure& m);
void place_color_picker(Frame& f, RectPx window, RectPx area, const UiState& ui, const TextMeasure& m);
void place_recent_menu(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m);
void place_confirm(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m);
void place_update_panel(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m);
void place_para_dialog(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m);
void place_page_custom(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m);
void place_tabs_dialog(Frame& f, RectPx window, const UiState& ui, const TextMeasure& m);
void place_context_menu(Frame& f, RectPx window, RectPx doc_area, const UiState& ui, const TextMeasure& m);
/// How many tab-stop rows the dialog lists for a window this high (3 to 20).
std::size_t tabs_rows_fit(float window_h, const TextMeasure& m);
/// The tooltip text of a widget that registered none itself.
std::optional<std::string> tooltip_text(const WidgetId& id, const UiState& ui);
void place_tooltip(Frame& f, const UiState& ui, const TextMeasure& m);
void place_toasts(Frame& f, const UiState& ui, const TextMeasure& m);

/// A panel of `size` next to `anchor` inside `bounds`: below it when there is
/// room, else above, else clamped; left-aligned with it, moved left to stay inside.
RectPx panel_rect(RectPx bounds, RectPx anchor, float w, float h);

}  // namespace viewer::ui::chrome::detail
