// The spreadsheet window's texts that code picks by position or kind: toolbar
// tooltips, the tooltip functions of the tab strip, formula bar, statistics picker
// and chart inspector, number-format names and examples, and statistic labels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_ui/frame/ids.h"
#include "kivo_ui/lang.h"
#include "viewer_i18n/records.h"

namespace viewer::i18n::sheet {

/// The tool's tooltip text among the 30 `tool_` texts (position = tool id − 30);
/// none for a document tool.
std::optional<std::string_view> tool_text(const Sheet& texts, kivo_ui::frame::ids::ToolId tool);

/// The document actions whose shortcuts the toolbar shows.
enum class ShortcutAction : std::uint8_t { Undo, Redo, Bold, Italic, Strike };

/// The action whose shortcut the tool's tooltip shows: for the undo, redo, bold,
/// italic and strike-through tools only.
std::optional<ShortcutAction> tool_shortcut_action(kivo_ui::frame::ids::ToolId tool);

/// The tooltip of a spreadsheet tool: its text, joined by ui.tooltip_with_shortcut
/// with `shortcut` (the key combination of tool_shortcut_action, when one is bound)
/// for the five tools that show one. None for a document tool.
std::optional<std::string> tool_tooltip(const Strings& s, kivo_ui::frame::ids::ToolId tool,
                                        std::optional<std::string_view> shortcut);

/// Tooltip functions handed to the widgets: the language value 0 reads the
/// Vietnamese set, every other value the English one.
std::string_view tt_add_sheet(kivo_ui::lang::Lang lang);
std::string_view tt_all_sheets(kivo_ui::lang::Lang lang);
std::string_view tt_tab_menu(kivo_ui::lang::Lang lang);
std::string_view tt_scroll_prev(kivo_ui::lang::Lang lang);
std::string_view tt_scroll_next(kivo_ui::lang::Lang lang);
std::string_view tt_formula_expand(kivo_ui::lang::Lang lang);
std::string_view tt_formula_collapse(kivo_ui::lang::Lang lang);
std::string_view tt_stats_pick(kivo_ui::lang::Lang lang);
std::string_view tt_inspector_close(kivo_ui::lang::Lang lang);

/// A swatch of the chart inspector: its colour and its tooltip function.
struct Swatch {
  std::string_view hex;  // RRGGBB
  std::string_view (*tooltip)(kivo_ui::lang::Lang);
};

/// The five series colours, in swatch order: teal, blue, orange, green, purple.
const std::array<Swatch, 5>& chart_swatches();

/// The number formats, in menu order.
enum class FormatKind : std::uint8_t {
  Auto,
  Plain,
  Number,
  Percent,
  Scientific,
  Currency,
  CurrencyRounded,
  Date,
  Time,
  DateTime
};

/// A format's name in the menu and the panel.
const std::string& format_name(const Sheet& texts, FormatKind kind);

/// A format's example in the panel; none for Auto and Plain.
const std::string* format_example(const Sheet& texts, FormatKind kind);

/// The statistics of the status bar.
enum class StatKind : std::uint8_t { Sum, Count, Average };

/// A statistic's label.
const std::string& stat_label(const Sheet& texts, StatKind kind);

/// The zoom box: ui.status_zoom with the zoom factor in whole percent.
std::string zoom_text(const Strings& s, double zoom);

}  // namespace viewer::i18n::sheet
