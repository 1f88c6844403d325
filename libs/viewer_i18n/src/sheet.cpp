/*
 * Maps spreadsheet interface items to localized text: toolbar tools, tab and panel tooltips, chart
 * colour swatches, number-format names and examples, statistic labels and the zoom status. Toolbar
 * tools use a contiguous range of ToolId values starting at SheetUndo. tool_tooltip joins a tool's
 * text with a shortcut through the tooltip_with_shortcut template, but only for the tools that
 * tool_shortcut_action maps. The tt_ functions reach the per-language tables through strings::get,
 * which panics if that language's table failed to load. The switch-based lookups panic on an
 * enumerator value they do not list.
 */
#include "viewer_i18n/sheet.h"

#include <fmt/format.h>

#include "kivo_base/panic.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/strings.h"
#include "viewer_i18n/title.h"

namespace viewer::i18n::sheet {

using kivo_ui::frame::ids::ToolId;
using kivo_ui::lang::Lang;

namespace {

// Base of the spreadsheet tool range; tool_text subtracts it to index its table.
constexpr unsigned kFirstSheetTool = static_cast<unsigned>(ToolId::SheetUndo);

// The tooltip functions take 0 as Vietnamese and any other value as English.
const Sheet& sheet_of(Lang lang) { return strings::get(lang == Lang::Vi ? Lang::Vi : Lang::En).sheet; }

}  // namespace

std::optional<std::string_view> tool_text(const Sheet& t, ToolId tool) {
  const unsigned at = static_cast<unsigned>(tool);
  // Only 30 ToolId values, starting at SheetUndo, have a text; any other tool gives nullopt.
  if (at < kFirstSheetTool || at >= kFirstSheetTool + 30) return std::nullopt;
  // The 30 `tool_` texts, in the order of the spreadsheet tools.
  const std::string* const kTools[30] = {
      &t.tool_undo,      &t.tool_redo,        &t.tool_print,       &t.tool_zoom,          &t.tool_currency,
      &t.tool_percent,   &t.tool_decimal_dec, &t.tool_decimal_inc, &t.tool_number_format, &t.tool_font,
      &t.tool_size_down, &t.tool_size,        &t.tool_size_up,     &t.tool_bold,          &t.tool_italic,
      &t.tool_strike,    &t.tool_text_color,  &t.tool_fill_color,  &t.tool_borders,       &t.tool_merge,
      &t.tool_halign,    &t.tool_valign,      &t.tool_wrap,        &t.tool_rotate,        &t.tool_link,
      &t.tool_comment,   &t.tool_chart,       &t.tool_filter,      &t.tool_functions,     &t.tool_hide_toolbar};
  // The index relies on the ToolId values following the table's order: SheetUndo + 13 selects
  // tool_bold.
  return *kTools[at - kFirstSheetTool];
}

std::optional<ShortcutAction> tool_shortcut_action(ToolId tool) {
  // Only these five tools have a shortcut action; every other tool gives nullopt.
  switch (tool) {
    case ToolId::SheetUndo: return ShortcutAction::Undo;
    case ToolId::SheetRedo: return ShortcutAction::Redo;
    case ToolId::SheetBold: return ShortcutAction::Bold;
    case ToolId::SheetItalic: return ShortcutAction::Italic;
    case ToolId::SheetStrike: return ShortcutAction::Strike;
    default: return std::nullopt;
  }
}

std::optional<std::string> tool_tooltip(const Strings& s, ToolId tool, std::optional<std::string_view> shortcut) {
  const std::optional<std::string_view> text = tool_text(s.sheet, tool);
  if (!text) return std::nullopt;
  // A shortcut passed for a tool without an action is ignored and the plain text is returned.
  // Otherwise {name} and {keys} in the template are filled from the text and the shortcut.
  if (shortcut && tool_shortcut_action(tool))
    return format::fill(s.ui.tooltip_with_shortcut, {{"name", *text}, {"keys", *shortcut}});
  return std::string(*text);
}

// The views point into the language's cached Strings, which are function-local statics in
// strings.cpp and so live until the program ends.
std::string_view tt_add_sheet(Lang lang) { return sheet_of(lang).add_sheet; }
std::string_view tt_all_sheets(Lang lang) { return sheet_of(lang).all_sheets; }
std::string_view tt_tab_menu(Lang lang) { return sheet_of(lang).tab_menu; }
std::string_view tt_scroll_prev(Lang lang) { return sheet_of(lang).tabs_scroll_prev; }
std::string_view tt_scroll_next(Lang lang) { return sheet_of(lang).tabs_scroll_next; }
std::string_view tt_formula_expand(Lang lang) { return sheet_of(lang).formula_expand; }
std::string_view tt_formula_collapse(Lang lang) { return sheet_of(lang).formula_collapse; }
std::string_view tt_stats_pick(Lang lang) { return sheet_of(lang).stats_pick; }
std::string_view tt_inspector_close(Lang lang) { return sheet_of(lang).inspector_close; }

namespace {
// These colour tooltips are reachable only through the swatches returned by chart_swatches.
std::string_view tt_teal(Lang lang) { return sheet_of(lang).chart_color_teal; }
std::string_view tt_blue(Lang lang) { return sheet_of(lang).chart_color_blue; }
std::string_view tt_orange(Lang lang) { return sheet_of(lang).chart_color_orange; }
std::string_view tt_green(Lang lang) { return sheet_of(lang).chart_color_green; }
std::string_view tt_purple(Lang lang) { return sheet_of(lang).chart_color_purple; }
}  // namespace

const std::array<Swatch, 5>& chart_swatches() {
  // A single constant table: each Swatch pairs a six-character hex string with the function that
  // gives its tooltip, so the tooltip is looked up in the language passed at call time.
  static constexpr std::array<Swatch, 5> kSwatches{
      {{"006A63", tt_teal}, {"1A56C4", tt_blue}, {"E8590C", tt_orange}, {"2F9E44", tt_green}, {"9C36B5", tt_purple}}};
  return kSwatches;
}

const std::string& format_name(const Sheet& t, FormatKind kind) {
  switch (kind) {
    case FormatKind::Auto: return t.num_auto;
    case FormatKind::Plain: return t.num_plain;
    case FormatKind::Number: return t.num_number;
    case FormatKind::Percent: return t.num_percent;
    case FormatKind::Scientific: return t.num_scientific;
    case FormatKind::Currency: return t.num_currency;
    case FormatKind::CurrencyRounded: return t.num_currency_rounded;
    case FormatKind::Date: return t.num_date;
    case FormatKind::Time: return t.num_time;
    case FormatKind::DateTime: return t.num_datetime;
  }
  // Reached only for a value outside the listed kinds; it panics with the kind's integer value.
  kivo::panicf("sheet::format_name: kiểu định dạng {} không có", static_cast<int>(kind));
}

const std::string* format_example(const Sheet& t, FormatKind kind) {
  switch (kind) {
    case FormatKind::Auto:
    // Auto and Plain have no example text, so callers must check for nullptr.
    case FormatKind::Plain: return nullptr;
    case FormatKind::Number: return &t.num_number_example;
    case FormatKind::Percent: return &t.num_percent_example;
    case FormatKind::Scientific: return &t.num_scientific_example;
    case FormatKind::Currency: return &t.num_currency_example;
    case FormatKind::CurrencyRounded: return &t.num_currency_rounded_example;
    case FormatKind::Date: return &t.num_date_example;
    case FormatKind::Time: return &t.num_time_example;
    case FormatKind::DateTime: return &t.num_datetime_example;
  }
  kivo::panicf("sheet::format_example: kiểu định dạng {} không có", static_cast<int>(kind));
}

const std::string& stat_label(const Sheet& t, StatKind kind) {
  switch (kind) {
    case StatKind::Sum: return t.stats_sum;
    case StatKind::Count: return t.stats_count;
    case StatKind::Average: return t.stats_avg;
  }
  kivo::panicf("sheet::stat_label: phép thống kê {} không có", static_cast<int>(kind));
}

std::string zoom_text(const Strings& s, double zoom) {
  // zoom_percent rounds the factor to a whole percentage: a zoom of 1.5 fills {zoom} with 150.
  return format::fill(s.ui.status_zoom, {{"zoom", fmt::format("{}", title::zoom_percent(zoom))}});
}

}  // namespace viewer::i18n::sheet
