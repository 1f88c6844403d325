/*
 * Builds a readable text for a SheetCmd. It looks up the kind's name in a fixed table and, for the
 * NumberFormat, Align and Tool kinds, adds the payload's name in parentheses, as in
 * "NumberFormat(CurrencyRounded)". Each table is indexed by the enum's numeric value, so each list
 * must keep that enum's declaration order.
 */
#include "viewer_chrome_model/sheet_cmd.h"

#include <array>

#include <fmt/format.h>

namespace viewer::ui::sheet::menu {

namespace {

// Indexed by SheetCmdKind's value. A kind whose value is 41 or more makes the at() lookup below
// throw std::out_of_range instead of reading past the end.
constexpr std::array<std::string_view, 41> kKindNames = {
    "New", "Open", "Save", "SaveAs", "Print", "Close", "Undo", "Redo", "Cut", "Copy", "Paste", "FindReplace",
    "ToggleFreeze", "ToggleToolbar", "ZoomIn", "ZoomOut", "Zoom100", "InsertRowAbove", "InsertRowBelow",
    "InsertColLeft", "InsertColRight", "InsertSheet", "InsertChart", "InsertLink", "InsertComment", "NumberFormat",
    "MoreCurrencies", "CustomFormat", "Bold", "Italic", "Strike", "Align", "Wrap", "Merge", "ClearFormat",
    "SortAsc", "SortDesc", "CreateFilter", "Options", "About", "Tool",
};
// Sized by kNumberFormatCount, so a list longer than the enum fails to compile, while a shorter
// one leaves empty names at the end.
constexpr std::array<std::string_view, kNumberFormatCount> kFormatNames = {
    "Auto", "Plain", "Number", "Percent", "Scientific", "Currency", "CurrencyRounded", "Date", "Time", "DateTime",
};
constexpr std::array<std::string_view, 3> kAlignNames = {"Left", "Center", "Right"};

}  // namespace

std::string debug_text(const SheetCmd& c) {
  const std::string_view name = kKindNames.at(static_cast<std::size_t>(c.kind));
  switch (c.kind) {
    case SheetCmdKind::NumberFormat:
      return fmt::format("{}({})", name, kFormatNames.at(static_cast<std::size_t>(c.format)));
    case SheetCmdKind::Align:
      return fmt::format("{}({})", name, kAlignNames.at(static_cast<std::size_t>(c.align)));
    // Tool names come from the frame ids' name function rather than from a table in this file.
    case SheetCmdKind::Tool:
      return fmt::format("{}({})", name, kivo_ui::frame::ids::name(c.tool));
    // All other kinds carry no payload worth showing, so the bare name is the whole text.
    default:
      return std::string(name);
  }
}

}  // namespace viewer::ui::sheet::menu
