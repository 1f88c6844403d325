// The spreadsheet window's commands, as its menus and tools name them. The
// document chrome carries them inside its own command type; the spreadsheet
// window runs them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kivo_ui/frame/ids.h"

namespace viewer::ui::sheet::menu {

/// The number formats of the Format menu, in kind order.
enum class NumberFormatKind : std::uint8_t {
  Auto, Plain, Number, Percent, Scientific, Currency, CurrencyRounded, Date, Time, DateTime,
};
inline constexpr std::size_t kNumberFormatCount = 10;

enum class SheetAlign : std::uint8_t { Left, Center, Right };

enum class SheetCmdKind : std::uint8_t {
  New, Open, Save, SaveAs, Print, Close, Undo, Redo, Cut, Copy, Paste, FindReplace, ToggleFreeze,
  ToggleToolbar, ZoomIn, ZoomOut, Zoom100, InsertRowAbove, InsertRowBelow, InsertColLeft, InsertColRight,
  InsertSheet, InsertChart, InsertLink, InsertComment, NumberFormat, MoreCurrencies, CustomFormat, Bold,
  Italic, Strike, Align, Wrap, Merge, ClearFormat, SortAsc, SortDesc, CreateFilter, Options, About,
  Tool,
};

/// A spreadsheet command; NumberFormat carries a format kind, Align a side, Tool
/// the toolbar tool that has no command of its own.
struct SheetCmd {
  SheetCmdKind kind = SheetCmdKind::New;
  NumberFormatKind format = NumberFormatKind::Auto;    // NumberFormat
  SheetAlign align = SheetAlign::Left;                 // Align
  kivo_ui::frame::ids::ToolId tool{};                  // Tool

  static constexpr SheetCmd of(SheetCmdKind k) { return SheetCmd{k}; }
  static constexpr SheetCmd number_format(NumberFormatKind f) {
    SheetCmd c{SheetCmdKind::NumberFormat};
    c.format = f;
    return c;
  }
  static constexpr SheetCmd aligned(SheetAlign a) {
    SheetCmd c{SheetCmdKind::Align};
    c.align = a;
    return c;
  }
  static constexpr SheetCmd of_tool(kivo_ui::frame::ids::ToolId t) {
    SheetCmd c{SheetCmdKind::Tool};
    c.tool = t;
    return c;
  }

  /// Same kind and, for the kinds that carry one, the same payload.
  friend constexpr bool operator==(const SheetCmd& a, const SheetCmd& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == SheetCmdKind::NumberFormat) return a.format == b.format;
    if (a.kind == SheetCmdKind::Align) return a.align == b.align;
    if (a.kind == SheetCmdKind::Tool) return a.tool == b.tool;
    return true;
  }
};

/// "InsertSheet", "NumberFormat(Percent)", "Align(Center)", "Tool(SheetPrint)".
std::string debug_text(const SheetCmd& c);

}  // namespace viewer::ui::sheet::menu
