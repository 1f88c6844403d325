/*
 * Builds one frame of the spreadsheet window's chrome from a SheetView and a UiState snapshot. It
 * paints the window background, then cuts bands off a working rectangle r: the menu bar, toolbar
 * and formula bar from the top, and the status bar from the bottom. What is left goes to the chart
 * panel and the cell grid, and the chart object is laid over the visible grid cells. Each cut
 * takes space from r, so every later part gets only what the earlier ones left. Overlays are
 * placed last so they stack above everything else.
 */
#include "viewer_sheet_chrome/chrome.h"

#include "kivo_ui_grid/formula_field.h"
#include "kivo_ui_grid/sheet_tabs.h"
#include "kivo_ui_grid/view.h"
#include "viewer_i18n/sheet.h"
#include "viewer_i18n/strings.h"
#include "viewer_sheet_chrome/bars.h"
#include "viewer_sheet_chrome/chart_panel.h"
#include "viewer_sheet_chrome/floating.h"
#include "viewer_sheet_chrome/number_menu.h"
#include "viewer_sheet_chrome/toolbar.h"

namespace viewer::ui::sheet::chrome {

namespace {

using kivo_ui::frame::ColorTok;
using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::measure::TextMeasure;
using kivo_ui::measure::TextSize;
namespace ff = kivo_ui::formula_field;

// One text line's height: 280/15 (about 18.67) units, scaled by m.px. It is shared by the formula
// bar and the status bar.
float line2(const TextMeasure& m) { return m.px(280.0f / 15.0f); }

// The gate used before drawing into a rectangle or cutting from it. A rectangle that is infinite,
// NaN or empty fails.
bool valid(const RectPx& r) { return r.is_finite() && !r.is_empty(); }

/// Cuts a band of height h off the top (or the bottom) when R is valid and taller.
std::optional<RectPx> cut_band(RectPx& r, float h, bool bottom) {
  // The band must be strictly shorter than r, so a cut never uses up all of r. A NaN h also fails
  // here because the comparison is negated. Example: with r 30 tall and h 30, the result is
  // nullopt and r is left unchanged.
  if (!valid(r) || !(h < r.height())) return std::nullopt;
  if (bottom) {
    // The bottom band covers the last h pixels, and r's bottom edge moves up to the band's top.
    const RectPx band{r.x0, r.y1 - h, r.x1, r.y1};
    r.y1 = band.y0;
    return band;
  }
  // The top case is left to RectPx::cut_top.
  return r.cut_top(h);
}

}  // namespace

// The toolbar is 5 units of padding on each side, plus one line, plus 8 units of inset on each
// side. That is 10 + 18.67 + 16 = 44.67 units before scaling.
float toolbar_height(const TextMeasure& m) { return m.px(2 * 5 + 280.0f / 15.0f + 2 * 8); }
float formula_bar_height(bool expanded, const TextMeasure& m) {
  // An expanded bar is three lines tall. With a scale where px is the identity, that is 3 × 18.67
  // + 16 = 72, against 34.67 when collapsed.
  return static_cast<float>(expanded ? 3 : 1) * line2(m) + 2 * m.px(8);
}
// The status bar is one line plus 8 units above and below.
float status_bar_height(const TextMeasure& m) { return line2(m) + 2 * m.px(8); }

Frame build(const viewer::shell::sheet_host::SheetView& view, const ui::state::UiState& snapshot, RectPx window,
            const TextMeasure& m) {
  Frame frame(window, snapshot.focus);
  // Every language other than En falls back to the Vi strings.
  const auto& texts = viewer::i18n::strings::get(snapshot.lang == kivo_ui::lang::Lang::En ? kivo_ui::lang::Lang::En
                                                                                            : kivo_ui::lang::Lang::Vi);
  const auto& hovered = snapshot.hover;
  // One scaled pixel, used for the hairline borders between bands.
  const float s = m.px(1);
  RectPx r = window;

  // 1. Window.
  if (valid(r)) frame.rect(r, ColorTok::WindowBackground, 0);
  // 2. Menu bar.
  const auto tree = ui::sheet::menu::SHEET_MENU_TREE;
  // The menu bar cuts its own band off the top of r and returns its titles. The test shows r.y0
  // ending at the menu bar height. An empty result later skips the menu panels.
  const auto titles = bars::menu_bar(frame, r, tree, hovered, texts, m);
  // 3. Toolbar.
  if (!view.toolbar_hidden) {
    // The toolbar is left out when the view hides it, or when r is not taller than the toolbar.
    if (const auto band = cut_band(r, toolbar_height(m), false)) {
      frame.rect(*band, ColorTok::ToolbarBackground, 0);
      frame.rect(RectPx{band->x0, band->y1 - s, band->x1, band->y1}, ColorTok::BorderSubtle, 0);
      // The toolbar content is inset 12 units on the sides and 8 units vertically, and stays above
      // the bottom hairline.
      const RectPx inner{band->x0 + m.px(12), band->y0 + m.px(8), band->x1 - m.px(12), band->y1 - s - m.px(8)};
      if (valid(inner)) {
        const toolbar::ToolbarFacts facts{view.zoom_percent, view.font_name,  view.font_size, view.text_color,
                                          view.fill_color,   view.can_undo,   view.can_redo,  view.tool_states};
        toolbar::place(frame, inner, facts, hovered, texts, m);
      }
    }
  }
  // 4. Formula bar.
  ff::FormulaState formula = view.formula;
  // The formula state is copied, so the view's expanded flag can be applied without changing the
  // view itself.
  formula.expanded = view.formula_expanded;
  const auto name_line = ff::FormulaState::name_line(view.name_box);
  if (const auto band = cut_band(r, formula_bar_height(view.formula_expanded, m), false)) {
    frame.rect(*band, ColorTok::ToolbarBackground, 0);
    frame.rect(RectPx{band->x0, band->y1 - s, band->x1, band->y1}, ColorTok::BorderSubtle, 0);
    // The formula field gets focus whenever a cell editor line is active. The bar is placed above
    // the band's bottom hairline.
    const ff::FormulaBar bar{hovered,
                             name_line,
                             formula,
                             &viewer::i18n::sheet::tt_formula_expand,
                             &viewer::i18n::sheet::tt_formula_collapse,
                             snapshot.caret_visible,
                             view.editor_line ? ff::BarFocus::Formula : ff::BarFocus::None};
    (void)bar.place(frame, RectPx{band->x0, band->y0, band->x1, band->y1 - s}, m);
  }
  // 5. Status bar: tabs, then zoom and statistics on the right.
  if (const auto band = cut_band(r, status_bar_height(m), true)) {
    // The status bar is cut from the bottom, so it stays at the window's lower edge whatever the
    // top bands took.
    frame.rect(*band, ColorTok::StatusBarBackground, 0);
    frame.rect(RectPx{band->x0, band->y0, band->x1, band->y0 + s}, ColorTok::BorderSubtle, 0);
    const RectPx inner{band->x0 + m.px(12), band->y0 + s, band->x1 - m.px(12), band->y1};
    const kivo_ui::sheet_tabs::SheetTabs strip{
        hovered, view.tabs,
        kivo_ui::sheet_tabs::TabsTooltips{&viewer::i18n::sheet::tt_add_sheet, &viewer::i18n::sheet::tt_all_sheets,
                                          &viewer::i18n::sheet::tt_scroll_prev, &viewer::i18n::sheet::tt_scroll_next,
                                          &viewer::i18n::sheet::tt_tab_menu},
        snapshot.caret_visible};
    // The tabs are placed first. The rectangle they leave is trimmed by 4 units top and bottom
    // before the zoom group and the statistics use it.
    RectPx rest = strip.place(frame, inner, m);
    rest.y0 += m.px(4);
    rest.y1 -= m.px(4);
    if (valid(rest)) {
      // The zoom group's result is passed on to statistics, which shares the same rest rectangle.
      const bool placed = bars::zoom_group(frame, rest, m.px(12), view.zoom_percent, texts, m);
      bars::statistics(frame, rest, placed, view.stats, hovered, texts, m);
    }
  }
  // 6. Right pane: the chart panel, while the inspector is open.
  chart_panel::place(frame, r, view.chart, view.inspector_width, view.inspector_open, view.inspector_tab,
                     chart_panel::Context{texts, hovered, m});
  // 7. Grid.
  static const kivo_ui::grid::CellTable empty_model;
  // A missing model is replaced by a static empty CellTable, so the grid always has a model to
  // read. The static table lives across frames.
  const kivo_ui::grid::GridModel& model = view.model ? *view.model : empty_model;
  std::optional<kivo_ui::grid::CellEditor> editor;
  // A cell editor exists only while the view has an editor line.
  if (view.editor_line)
    editor.emplace(kivo_ui::grid::CellEditor{*view.editor_line, view.editor_font, view.editor_col, view.editor_row,
                                             snapshot.caret_visible});
  kivo_ui::grid::GridView grid{editor, model, {}, view.geom};
  grid.selection.active = kivo_ui::grid::CellAddr{view.active_col, view.active_row};
  // The row header is wide enough for "99999" plus 8 units. The column header is 8 + 252/15 (16.8)
  // units tall.
  grid.headers = {m.px(8) + m.measure_px("99999", TextSize::LabelSmall), m.px(8) + m.px(252.0f / 15.0f)};
  grid.used_px = view.used_extent;
  grid.scroller = snapshot.scroller;
  grid.bars_visible = snapshot.overlay_bars_shown;
  grid.show_gridlines = view.show_gridlines;
  RectPx cells{};
  // A rectangle no larger than the headers has no cells to show.
  if (valid(r) && r.width() > grid.headers.first && r.height() > grid.headers.second) cells = grid.place(frame, r, m);
  // 8. Chart object, when its anchor cell shows.
  if (view.chart && valid(cells)) {
    // The chart object is drawn only when the grid geometry finds a rectangle for its anchor cell
    // inside the visible cells.
    if (const auto anchor = view.geom.full_rect_of(cells, view.chart->anchor_col, view.chart->anchor_row)) {
      const auto lay = floating::layout(*view.chart, anchor->x0, anchor->y0, cells, m);
      floating::draw(frame, *view.chart, lay, view.chart_selected, m);
    }
  }
  // 9. Nothing of a document draws in this window.
  frame.content = RectPx{r.x0, r.y0, r.x0, r.y0};
  // 10.-13. Overlays.
  if (!titles.empty()) bars::menu_panels(frame, tree, titles, snapshot.menu.open, hovered, texts, m);
  // The stored format is clamped to 9 before the cast. For example, a value of 200 is shown as
  // kind 9.
  if (view.number_menu_open)
    number_menu::place(frame, static_cast<menu::NumberFormatKind>(std::min<std::uint8_t>(view.number_format, 9)),
                       hovered, texts, m);
  // The sheet list is given the names and the active tab index, so it can mark the current sheet.
  if (view.list_open) bars::sheet_list(frame, view.tab_names, view.tabs.active, hovered, m);
  return frame;
}

}  // namespace viewer::ui::sheet::chrome
