// The frame builder: the bands and overlays in their fixed order.
#include "viewer_chrome/chrome.h"

#include "parts.h"

namespace viewer::ui::chrome {

using kivo_ui::frame::ids::Side;

namespace {

// The spreadsheet window's bands as the document chrome knows them: menu bar,
// its toolbar and formula bar strips and the sheet-tab strip, each drawn as a
// plain band. The grid itself belongs to the spreadsheet window.
Frame build_sheet(const UiState& ui, RectPx window, const TextMeasure& m) {
  // The background rect is drawn only for a valid window; the frame is still built and returned
  // for an invalid one.
  Frame f(window, ui.focus);
  if (valid(window)) f.rect(window, detail::ColorTok::WindowBackground, 0);
  // Bands are cut from this rect one after another, so each band takes space from what the earlier
  // cuts left.
  RectPx area = window;
  auto spots = detail::place_menu_bar(f, area, ui, m, sheet::menu::SHEET_MENU_TREE);
  float l = detail::line_h(detail::TextSize::LabelLarge, m);
  // The toolbar band is drawn only when it is not hidden and cut_top yields a band for it.
  if (!ui.sheet->toolbar_hidden)
    if (auto b = cut_top(area, band::toolbar(m))) f.rect(*b, detail::ColorTok::ToolbarBackground, 0);
  // The formula bar is one text line tall, or three when expanded, plus 16 px of padding; with l =
  // 20 and px(16) = 16 that is 36 px, or 76 px expanded.
  if (auto b = cut_top(area, (ui.sheet->formula_bar_expanded ? 3 : 1) * l + m.px(16)))
    f.rect(*b, detail::ColorTok::SurfaceBackground, 0);
  if (auto b = cut_bottom(area, l + m.px(16))) f.rect(*b, detail::ColorTok::StatusBarBackground, 0);
  // The rest of the area is owned by the grid, so the content rect is empty: zero size at the
  // area's top-left corner.
  f.content = RectPx{area.x0, area.y0, area.x0, area.y0};
  // Menu panels are placed after all bands and use the whole window rather than the shrunken area.
  if (spots) detail::place_menu_panels(f, window, *spots, ui, m, sheet::menu::SHEET_MENU_TREE);
  detail::place_tooltip(f, ui, m);
  detail::place_toasts(f, ui, m);
  return f;
}

}  // namespace

Frame build(const UiState& ui, RectPx window, const TextMeasure& m) {
  if (ui.sheet) return build_sheet(ui, window, m);
  Frame f(window, ui.focus);
  if (valid(window)) f.rect(window, detail::ColorTok::WindowBackground, 0);

  RectPx area = window;
  auto spots = detail::place_menu_bar(f, area, ui, m, menu::MENU_TREE);
  const bool doc = ui.doc_caps.has_value();
  if (doc) detail::place_toolbar(f, area, ui, m);
  detail::place_status_bar(f, area, ui, m);

  // Without a document both panes are forced hidden, so resolve_panes returns no width for them.
  state::Sidebars panes = doc ? ui.sidebars : state::Sidebars{};
  if (!doc) panes.left.shown = panes.right.shown = false;
  // resolve_panes is given 0 as the area width when the area is invalid.
  auto [left_w, right_w] = resolve_panes(panes, valid(area) ? area.width() : 0, m);
  std::optional<RectPx> left_pane, right_pane;
  // The right pane is cut first, so it gets its width before the left one; each is clamped to what
  // remains. With an area 300 wide and both panes asking for 200, right gets 200 and left gets
  // 100.
  if (right_w > 0 && valid(area)) {
    float w = std::min(right_w, area.width());
    right_pane = RectPx{area.x1 - w, area.y0, area.x1, area.y1};
    area.x1 -= w;
  }
  if (left_w > 0 && valid(area)) {
    float w = std::min(left_w, area.width());
    left_pane = RectPx{area.x0, area.y0, area.x0 + w, area.y1};
    area.x0 += w;
  }
  if (left_pane) detail::draw_pane(f, *left_pane, Side::Left, ui, m);
  if (right_pane) detail::draw_pane(f, *right_pane, Side::Right, ui, m);

  if (!doc) {
    detail::place_home(f, area, ui, m);
    // The home view owns no document, so the content rect is empty, sitting at the area's corner.
    f.content = RectPx{area.x0, area.y0, area.x0, area.y0};
  } else {
    if (ui.ruler_visible) detail::place_rulers(f, area, ui, m);
    detail::place_scrollbars(f, area, ui, m);
    f.content = area;
  }
  // The area left after the bars bounds the document's context menu.
  const RectPx doc_area = area;

  if (spots) detail::place_menu_panels(f, window, *spots, ui, m, menu::MENU_TREE);
  detail::place_combo_panel(f, ui, m);
  detail::place_color_picker(f, window, doc_area, ui, m);
  if (!doc) {
    detail::place_recent_menu(f, window, ui, m);
    detail::place_confirm(f, window, ui, m);
  }
  detail::place_update_panel(f, window, ui, m);
  detail::place_para_dialog(f, window, ui, m);
  detail::place_page_custom(f, window, ui, m);
  detail::place_tabs_dialog(f, window, ui, m);
  detail::place_context_menu(f, window, doc_area, ui, m);
  // Tooltips are suppressed while any modal dialog or the update panel is shown.
  bool modal = ui.para_dialog || ui.page_custom || ui.tabs_dialog ||
               !std::holds_alternative<state::update::Hidden>(ui.update_panel);
  if (!modal) detail::place_tooltip(f, ui, m);
  detail::place_toasts(f, ui, m);
  return f;
}

}  // namespace viewer::ui::chrome
