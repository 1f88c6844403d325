/*
 * Turns widget, menu, preference and scroll identifiers into readable names for debug output. Each
 * enum is named through a table indexed by its numeric value, so a table's order must match the
 * enum's order, and values past the table's end print "?". debug_text for a WidgetId visits the
 * variant, renders its payload through payload_text, and wraps that payload in the name of the
 * id's kind.
 */
#include "kivo_ui/frame/ids.h"

#include <type_traits>

namespace kivo_ui::frame::ids {
namespace {

// The value is cast to an index, and anything at or past N prints "?" instead of reading past the
// table.
template <std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& names, auto value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : std::string_view("?");
}

// The array is sized by kToolCount, so if the list ends early, the remaining slots hold empty
// names rather than "?".
constexpr std::array<std::string_view, kToolCount> kToolNames = {
    "Undo", "Redo", "ParaStyleCombo", "FontCombo", "SizeDown", "SizeCombo", "SizeUp", "Bold", "Italic",
    "Underline", "Strike", "Superscript", "Subscript", "TextColor", "Highlight", "AlignLeft", "AlignCenter",
    "AlignRight", "AlignJustify", "LineSpacingCombo", "IndentDec", "IndentInc", "Numbering", "NumberingArrow",
    "Bullets", "BulletsArrow", "Checkbox", "Table", "Multilevel", "Overflow", "SheetUndo", "SheetRedo",
    "SheetPrint", "SheetZoomCombo", "SheetCurrency", "SheetPercent", "SheetDecimalDec", "SheetDecimalInc",
    "SheetNumberFormat", "SheetFontCombo", "SheetSizeDown", "SheetSizeField", "SheetSizeUp", "SheetBold",
    "SheetItalic", "SheetStrike", "SheetTextColor", "SheetFillColor", "SheetBorders", "SheetMerge",
    "SheetHAlign", "SheetVAlign", "SheetWrap", "SheetRotate", "SheetLink", "SheetComment", "SheetChart",
    "SheetFilter", "SheetFunctions", "SheetHideToolbar",
};

// Indexed by WidgetKind through name(WidgetKind); the same order rule and empty-tail behaviour
// apply as for the tool names.
constexpr std::array<std::string_view, kWidgetKindCount> kWidgetNames = {
    "MenuTop", "MenuItem", "Tool", "Splitter", "SidebarToggle", "Status", "Nav", "Search", "Template",
    "Recent", "RecentMenuIcon", "RecentMenuItem", "RecoveredDelete", "ConfirmOk", "ConfirmCancel",
    "Recovered", "Pref", "ComboItem", "ComboSearch", "ComboNumberField", "ComboNumberDec", "ComboNumberInc",
    "ComboMoreColors", "PickerStandard", "PickerRecent", "PickerSv", "PickerHue", "PickerHex", "PickerApply",
    "ContextMenuItem", "ParaDialogField", "ParaDialogOk", "ParaDialogCancel", "PageCustomField",
    "PageCustomOk", "PageCustomCancel", "TabsDialogRow", "TabsDialogKind", "TabsDialogLeader",
    "TabsDialogRemove", "TabsDialogOk", "UpdatePrimary", "UpdateSecondary", "RulerH", "RulerV",
    "RulerTabBox", "RulerHandle", "Toast", "ToastClose", "SidebarTab", "Find", "SheetTab", "Grid", "Formula",
    "Inspector", "Floating",
};

// The payload of one WidgetId variant as text; empty for variants without one.
template <class T>
std::string payload_text(const T& v) {
  // The checks are tried top to bottom, so a variant that has several of these members is printed
  // by the first one listed. Enum members go through name, and structured ones go through
  // debug_text.
  if constexpr (requires { v.index; }) return fmt::format("{}", v.index);
  else if constexpr (requires { v.number; }) return fmt::format("{}", v.number);
  else if constexpr (requires { v.path; }) return debug_text(v.path);
  else if constexpr (requires { v.tool; }) return std::string(name(v.tool));
  else if constexpr (requires { v.side; }) return std::string(name(v.side));
  else if constexpr (requires { v.item; }) return std::string(name(v.item));
  else if constexpr (requires { v.pane; }) return std::string(name(v.pane));
  else if constexpr (requires { v.id; }) return debug_text(v.id);
  else if constexpr (requires { v.handle; }) return debug_text(v.handle);
  else if constexpr (requires { v.hit; }) return debug_text(v.hit);
  else if constexpr (requires { v.part; }) {
    // A part member may be an enum, printed by name, or a structure, printed by its debug_text.
    if constexpr (std::is_enum_v<decltype(v.part)>) return std::string(name(v.part));
    else return debug_text(v.part);
  } else {
    // A variant matching none of the members must be an empty type, so one that adds an unlisted
    // payload fails to compile instead of printing nothing.
    static_assert(std::is_empty_v<T>, "a WidgetId variant with an unknown payload");
    return {};
  }
}

}  // namespace

std::string debug_text(const MenuPath& p) {
  // All four idx slots are printed whatever depth says, so unused slots show their stored values.
  return fmt::format("MenuPath {{ depth: {}, idx: [{}, {}, {}, {}] }}", p.depth, p.idx[0], p.idx[1], p.idx[2],
                     p.idx[3]);
}

std::string_view name(ToolId t) { return pick(kToolNames, t); }
// Any value other than Left prints as Right.
std::string_view name(Side s) { return s == Side::Left ? "Left" : "Right"; }
std::string_view name(StatusPart s) {
  static constexpr std::array<std::string_view, 11> n = {"PageNumber", "FileName", "ReadOnly", "WordCount",
                                                         "Language",   "Zoom",     "ZoomOut",  "ZoomIn",
                                                         "ZoomSlider", "TablePos", "StatsPick"};
  return pick(n, s);
}
std::string_view name(NavItem i) {
  static constexpr std::array<std::string_view, 6> n = {"Home", "New", "Open", "Prefs", "Account", "Feedback"};
  return pick(n, i);
}
std::string_view name(SidebarPane p) {
  static constexpr std::array<std::string_view, 3> n = {"Outline", "Pages", "Find"};
  return pick(n, p);
}
std::string_view name(FormulaPart p) {
  static constexpr std::array<std::string_view, 3> n = {"NameBox", "Field", "Expand"};
  return pick(n, p);
}
std::string_view name(PrefComboKind k) {
  static constexpr std::array<std::string_view, 12> n = {
      "Paper",       "Orientation", "Margins",      "Font",          "Size",             "LineSpacing",
      "FirstLine",   "HeadingFont", "HeadingSize", "HeadingColor", "HeadingFontLevel", "HeadingColorLevel"};
  return pick(n, k);
}
std::string_view name(PrefIdKind k) {
  static constexpr std::array<std::string_view, 13> n = {
      "LangVi",       "LangEn",      "ThemeLight",   "ThemeDark",     "ThemeSystem", "Pick",       "ColorTheme",
      "ThemeInstall", "ThemeDelete", "DeriveSwatch", "CanvasTexture", "RendererCpu", "RendererGpu"};
  return pick(n, k);
}
// Only Pick and DeriveSwatch carry a payload; a DeriveSwatch with swatch 3 prints
// "DeriveSwatch(3)", and every other kind prints its bare name.
std::string debug_text(const PrefId& p) {
  if (p.kind == PrefIdKind::Pick) return fmt::format("Pick({})", debug_text(p.pick));
  if (p.kind == PrefIdKind::DeriveSwatch) return fmt::format("DeriveSwatch({})", p.swatch);
  return std::string(name(p.kind));
}
std::string_view name(HandleKind k) {
  static constexpr std::array<std::string_view, 11> n = {"MarginL",    "MarginR",     "MarginT", "MarginB",
                                                         "FirstLine",  "Hanging",     "LeftIndent",
                                                         "RightIndent", "Tab",        "Col",     "Row"};
  return pick(n, k);
}
std::string_view name(SheetTabHitKind k) {
  static constexpr std::array<std::string_view, 7> n = {"Tab", "Menu", "Add", "List", "Prev", "Next", "ListItem"};
  return pick(n, k);
}
std::string_view name(FindPartKind k) {
  static constexpr std::array<std::string_view, 16> n = {
      "Expand",     "ToggleCase", "ToggleWord", "ToggleMarks",    "ToggleKeepCase", "ReplaceAll",
      "More",       "Group",      "Hit",        "ReplaceHit",     "ExcludeHit",     "ScopeAll",
      "ScopeSelection", "ScopeNoHf", "FindField", "ReplaceField"};
  return pick(n, k);
}
std::string_view name(GridHitKind k) {
  static constexpr std::array<std::string_view, 7> n = {"Cell",   "ColHeader", "RowHeader", "Corner",
                                                        "ColEdge", "RowEdge",  "FillHandle"};
  return pick(n, k);
}
std::string_view name(InspectorPartKind k) {
  static constexpr std::array<std::string_view, 7> n = {"Close", "Tab",       "TypeCombo", "Field",
                                                        "Check", "AddSeries", "Swatch"};
  return pick(n, k);
}

std::string_view name(WidgetKind k) { return pick(kWidgetNames, k); }

// An empty payload prints the bare kind name. Otherwise the payload goes in parentheses, so an
// index payload of 2 prints as Name(2).
std::string debug_text(const WidgetId& id) {
  const std::string payload = std::visit([](const auto& v) { return payload_text(v); }, id);
  const std::string_view n = name(kind(id));
  return payload.empty() ? std::string(n) : fmt::format("{}({})", n, payload);
}

}  // namespace kivo_ui::frame::ids

namespace kivo_ui::frame::scroll {

// A Home scroll also names its list, and any list other than Recent prints as Recovered.
std::string debug_text(const ScrollId& id) {
  switch (id.kind) {
    case ScrollKind::Home: return id.list == HomeList::Recent ? "Home(Recent)" : "Home(Recovered)";
    case ScrollKind::FindResults: return "FindResults";
    case ScrollKind::Document: return "Document";
    case ScrollKind::Grid: return "Grid";
  }
  // Reached only for a kind value outside the listed cases.
  return "?";
}

}  // namespace kivo_ui::frame::scroll
