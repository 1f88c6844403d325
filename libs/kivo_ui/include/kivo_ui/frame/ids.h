// Identifiers of every interactive element, toolbar tool and scrollable area.
//
// A WidgetId is a closed sum of 56 variants, each a small record with its payload
// (indexes and small enumerations saying which item of a repeated element is
// meant). Ids are plain values: copied freely and compared by variant and
// payload. The variant order is significant: kind() gives the variant's position,
// and focus roles and layer classes switch on it.
//
// The payload enumerations that carry a value on some variants only (PrefId,
// Handle, GridHit, ...) are a Tagged pair of kind and value; the value of a kind
// without payload is ignored by equality and by the debug text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

namespace kivo_ui::frame::ids {

/// A kind together with its payload. `has_payload(Kind)` and `name(Kind)` are
/// found next to the kind.
template <class Kind, class Value>
struct Tagged {
  Kind kind{};
  Value value{};  // the payload; ignored for kinds without one

  friend constexpr bool operator==(const Tagged& a, const Tagged& b) {
    return a.kind == b.kind && (!has_payload(a.kind) || a.value == b.value);
  }
};

/// "Name" or "Name(value)".
template <class Kind, class Value>
std::string debug_text(const Tagged<Kind, Value>& t) {
  if (!has_payload(t.kind)) return std::string(name(t.kind));
  return fmt::format("{}({})", name(t.kind), t.value);
}

/// The position of an item in the menu tree: `depth` levels used (1 to 4) and the
/// item index at each level, top level first; levels beyond `depth` hold 0.
struct MenuPath {
  std::uint8_t depth = 0;
  std::array<std::uint8_t, 4> idx{};

  /// The top-level menu i.
  static constexpr MenuPath root(std::uint8_t i) { return {1, {i, 0, 0, 0}}; }
  /// Whether the first prefix.depth indexes equal the prefix's; a prefix of
  /// depth 0 is a prefix of every path.
  constexpr bool starts_with(const MenuPath& prefix) const {
    if (depth < prefix.depth) return false;
    for (std::size_t k = 0; k < prefix.depth && k < idx.size(); ++k)
      if (idx[k] != prefix.idx[k]) return false;
    return true;
  }
  friend constexpr bool operator==(const MenuPath&, const MenuPath&) = default;
};
/// "MenuPath { depth: 1, idx: [3, 0, 0, 0] }".
std::string debug_text(const MenuPath& p);

/// The toolbar tools: 0 to 29 the document toolbar, 30 to 59 the spreadsheet's.
enum class ToolId : std::uint8_t {
  Undo, Redo, ParaStyleCombo, FontCombo, SizeDown, SizeCombo, SizeUp, Bold, Italic, Underline,
  Strike, Superscript, Subscript, TextColor, Highlight, AlignLeft, AlignCenter, AlignRight,
  AlignJustify, LineSpacingCombo, IndentDec, IndentInc, Numbering, NumberingArrow, Bullets,
  BulletsArrow, Checkbox, Table, Multilevel, Overflow,
  SheetUndo, SheetRedo, SheetPrint, SheetZoomCombo, SheetCurrency, SheetPercent, SheetDecimalDec,
  SheetDecimalInc, SheetNumberFormat, SheetFontCombo, SheetSizeDown, SheetSizeField, SheetSizeUp,
  SheetBold, SheetItalic, SheetStrike, SheetTextColor, SheetFillColor, SheetBorders, SheetMerge,
  SheetHAlign, SheetVAlign, SheetWrap, SheetRotate, SheetLink, SheetComment, SheetChart,
  SheetFilter, SheetFunctions, SheetHideToolbar,
};
inline constexpr std::size_t kToolCount = 60;
std::string_view name(ToolId t);

enum class Side : std::uint8_t { Left, Right };
std::string_view name(Side s);

/// Cells of the status bar.
enum class StatusPart : std::uint8_t {
  PageNumber, FileName, ReadOnly, WordCount, Language, Zoom, ZoomOut, ZoomIn, ZoomSlider, TablePos, StatsPick,
};
std::string_view name(StatusPart s);

/// The home screen's navigation rail.
enum class NavItem : std::uint8_t { Home, New, Open, Prefs, Account, Feedback };
std::string_view name(NavItem n);

/// The sidebar tabs.
enum class SidebarPane : std::uint8_t { Outline, Pages, Find };
std::string_view name(SidebarPane p);

/// The parts of the formula bar.
enum class FormulaPart : std::uint8_t { NameBox, Field, Expand };
std::string_view name(FormulaPart p);

/// A combo box of the preferences screen; HeadingSize, HeadingFontLevel and
/// HeadingColorLevel carry a level.
enum class PrefComboKind : std::uint8_t {
  Paper, Orientation, Margins, Font, Size, LineSpacing, FirstLine, HeadingFont, HeadingSize,
  HeadingColor, HeadingFontLevel, HeadingColorLevel,
};
constexpr bool has_payload(PrefComboKind k) {
  return k == PrefComboKind::HeadingSize || k == PrefComboKind::HeadingFontLevel || k == PrefComboKind::HeadingColorLevel;
}
std::string_view name(PrefComboKind k);
using PrefCombo = Tagged<PrefComboKind, std::uint8_t>;

/// A control of the preferences screen; Pick carries a PrefCombo, DeriveSwatch an
/// index.
enum class PrefIdKind : std::uint8_t {
  LangVi, LangEn, ThemeLight, ThemeDark, ThemeSystem, Pick, ColorTheme, ThemeInstall, ThemeDelete,
  DeriveSwatch, CanvasTexture, RendererCpu, RendererGpu,
};
std::string_view name(PrefIdKind k);
struct PrefId {
  PrefIdKind kind{};
  PrefCombo pick{};            // for Pick
  std::uint8_t swatch = 0;     // for DeriveSwatch

  static constexpr PrefId of(PrefIdKind k) { return {k, {}, 0}; }
  static constexpr PrefId of_pick(PrefCombo c) { return {PrefIdKind::Pick, c, 0}; }
  static constexpr PrefId of_swatch(std::uint8_t i) { return {PrefIdKind::DeriveSwatch, {}, i}; }
  friend constexpr bool operator==(const PrefId& a, const PrefId& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == PrefIdKind::Pick) return a.pick == b.pick;
    if (a.kind == PrefIdKind::DeriveSwatch) return a.swatch == b.swatch;
    return true;
  }
};
std::string debug_text(const PrefId& p);

/// A draggable ruler or table handle; MarginT, MarginB, Tab, Col and Row carry
/// the index of the handle among its like.
enum class HandleKind : std::uint8_t {
  MarginL, MarginR, MarginT, MarginB, FirstLine, Hanging, LeftIndent, RightIndent, Tab, Col, Row,
};
constexpr bool has_payload(HandleKind k) {
  return k == HandleKind::MarginT || k == HandleKind::MarginB || k == HandleKind::Tab || k == HandleKind::Col || k == HandleKind::Row;
}
std::string_view name(HandleKind k);
using Handle = Tagged<HandleKind, std::size_t>;

/// A part of the sheet tab strip; Tab, Menu and ListItem carry the sheet's position.
enum class SheetTabHitKind : std::uint8_t { Tab, Menu, Add, List, Prev, Next, ListItem };
constexpr bool has_payload(SheetTabHitKind k) {
  return k == SheetTabHitKind::Tab || k == SheetTabHitKind::Menu || k == SheetTabHitKind::ListItem;
}
std::string_view name(SheetTabHitKind k);
using SheetTabHit = Tagged<SheetTabHitKind, std::uint16_t>;

/// A control of the find panel; Group, Hit, ReplaceHit and ExcludeHit carry the
/// index of the result group or hit.
enum class FindPartKind : std::uint8_t {
  Expand, ToggleCase, ToggleWord, ToggleMarks, ToggleKeepCase, ReplaceAll, More, Group, Hit,
  ReplaceHit, ExcludeHit, ScopeAll, ScopeSelection, ScopeNoHf, FindField, ReplaceField,
};
constexpr bool has_payload(FindPartKind k) {
  return k == FindPartKind::Group || k == FindPartKind::Hit || k == FindPartKind::ReplaceHit || k == FindPartKind::ExcludeHit;
}
std::string_view name(FindPartKind k);
using FindPart = Tagged<FindPartKind, std::uint32_t>;

/// A part of the spreadsheet grid; the header and edge parts carry the column or
/// row index.
enum class GridHitKind : std::uint8_t { Cell, ColHeader, RowHeader, Corner, ColEdge, RowEdge, FillHandle };
constexpr bool has_payload(GridHitKind k) {
  return k == GridHitKind::ColHeader || k == GridHitKind::RowHeader || k == GridHitKind::ColEdge || k == GridHitKind::RowEdge;
}
std::string_view name(GridHitKind k);
using GridHit = Tagged<GridHitKind, std::uint32_t>;

/// A control of the chart inspector; Tab, Field, Check and Swatch carry an index.
enum class InspectorPartKind : std::uint8_t { Close, Tab, TypeCombo, Field, Check, AddSeries, Swatch };
constexpr bool has_payload(InspectorPartKind k) {
  return k == InspectorPartKind::Tab || k == InspectorPartKind::Field || k == InspectorPartKind::Check || k == InspectorPartKind::Swatch;
}
std::string_view name(InspectorPartKind k);
using InspectorPart = Tagged<InspectorPartKind, std::uint8_t>;

/// The variants of WidgetId, one record each. Indexes count items of the
/// element's own list.
namespace wid {
struct MenuTop { std::uint8_t index; friend constexpr bool operator==(MenuTop, MenuTop) = default; };
struct MenuItem { MenuPath path; friend constexpr bool operator==(const MenuItem&, const MenuItem&) = default; };
struct Tool { ToolId tool; friend constexpr bool operator==(Tool, Tool) = default; };
struct Splitter { Side side; friend constexpr bool operator==(Splitter, Splitter) = default; };
struct SidebarToggle { Side side; friend constexpr bool operator==(SidebarToggle, SidebarToggle) = default; };
struct Status { StatusPart part; friend constexpr bool operator==(Status, Status) = default; };
struct Nav { NavItem item; friend constexpr bool operator==(Nav, Nav) = default; };
struct Search { friend constexpr bool operator==(Search, Search) = default; };
struct Template { std::uint8_t index; friend constexpr bool operator==(Template, Template) = default; };
struct Recent { std::uint16_t index; friend constexpr bool operator==(Recent, Recent) = default; };
struct RecentMenuIcon { std::uint16_t index; friend constexpr bool operator==(RecentMenuIcon, RecentMenuIcon) = default; };
struct RecentMenuItem { std::uint8_t index; friend constexpr bool operator==(RecentMenuItem, RecentMenuItem) = default; };
struct RecoveredDelete { std::uint16_t index; friend constexpr bool operator==(RecoveredDelete, RecoveredDelete) = default; };
struct ConfirmOk { friend constexpr bool operator==(ConfirmOk, ConfirmOk) = default; };
struct ConfirmCancel { friend constexpr bool operator==(ConfirmCancel, ConfirmCancel) = default; };
struct Recovered { std::uint16_t index; friend constexpr bool operator==(Recovered, Recovered) = default; };
struct Pref { PrefId id; friend constexpr bool operator==(const Pref&, const Pref&) = default; };
struct ComboItem { std::uint16_t index; friend constexpr bool operator==(ComboItem, ComboItem) = default; };
struct ComboSearch { friend constexpr bool operator==(ComboSearch, ComboSearch) = default; };
struct ComboNumberField { friend constexpr bool operator==(ComboNumberField, ComboNumberField) = default; };
struct ComboNumberDec { friend constexpr bool operator==(ComboNumberDec, ComboNumberDec) = default; };
struct ComboNumberInc { friend constexpr bool operator==(ComboNumberInc, ComboNumberInc) = default; };
struct ComboMoreColors { friend constexpr bool operator==(ComboMoreColors, ComboMoreColors) = default; };
struct PickerStandard { std::uint8_t index; friend constexpr bool operator==(PickerStandard, PickerStandard) = default; };
struct PickerRecent { std::uint8_t index; friend constexpr bool operator==(PickerRecent, PickerRecent) = default; };
struct PickerSv { friend constexpr bool operator==(PickerSv, PickerSv) = default; };
struct PickerHue { friend constexpr bool operator==(PickerHue, PickerHue) = default; };
struct PickerHex { friend constexpr bool operator==(PickerHex, PickerHex) = default; };
struct PickerApply { friend constexpr bool operator==(PickerApply, PickerApply) = default; };
struct ContextMenuItem { std::uint8_t index; friend constexpr bool operator==(ContextMenuItem, ContextMenuItem) = default; };
struct ParaDialogField { std::uint8_t index; friend constexpr bool operator==(ParaDialogField, ParaDialogField) = default; };
struct ParaDialogOk { friend constexpr bool operator==(ParaDialogOk, ParaDialogOk) = default; };
struct ParaDialogCancel { friend constexpr bool operator==(ParaDialogCancel, ParaDialogCancel) = default; };
struct PageCustomField { std::uint8_t index; friend constexpr bool operator==(PageCustomField, PageCustomField) = default; };
struct PageCustomOk { friend constexpr bool operator==(PageCustomOk, PageCustomOk) = default; };
struct PageCustomCancel { friend constexpr bool operator==(PageCustomCancel, PageCustomCancel) = default; };
struct TabsDialogRow { std::uint16_t index; friend constexpr bool operator==(TabsDialogRow, TabsDialogRow) = default; };
struct TabsDialogKind { friend constexpr bool operator==(TabsDialogKind, TabsDialogKind) = default; };
struct TabsDialogLeader { friend constexpr bool operator==(TabsDialogLeader, TabsDialogLeader) = default; };
struct TabsDialogRemove { friend constexpr bool operator==(TabsDialogRemove, TabsDialogRemove) = default; };
struct TabsDialogOk { friend constexpr bool operator==(TabsDialogOk, TabsDialogOk) = default; };
struct UpdatePrimary { friend constexpr bool operator==(UpdatePrimary, UpdatePrimary) = default; };
struct UpdateSecondary { friend constexpr bool operator==(UpdateSecondary, UpdateSecondary) = default; };
struct RulerH { friend constexpr bool operator==(RulerH, RulerH) = default; };
struct RulerV { friend constexpr bool operator==(RulerV, RulerV) = default; };
struct RulerTabBox { friend constexpr bool operator==(RulerTabBox, RulerTabBox) = default; };
struct RulerHandle { Handle handle; friend constexpr bool operator==(RulerHandle, RulerHandle) = default; };
struct Toast { std::uint8_t index; friend constexpr bool operator==(Toast, Toast) = default; };
struct ToastClose { std::uint8_t index; friend constexpr bool operator==(ToastClose, ToastClose) = default; };
struct SidebarTab { SidebarPane pane; friend constexpr bool operator==(SidebarTab, SidebarTab) = default; };
struct Find { FindPart part; friend constexpr bool operator==(Find, Find) = default; };
struct SheetTab { SheetTabHit hit; friend constexpr bool operator==(SheetTab, SheetTab) = default; };
struct Grid { GridHit hit; friend constexpr bool operator==(Grid, Grid) = default; };
struct Formula { FormulaPart part; friend constexpr bool operator==(Formula, Formula) = default; };
struct Inspector { InspectorPart part; friend constexpr bool operator==(Inspector, Inspector) = default; };
struct Floating { std::uint32_t number; friend constexpr bool operator==(Floating, Floating) = default; };
}  // namespace wid

/// Every interactive element of the application. Equality: same variant, equal
/// payload.
using WidgetId = std::variant<
    wid::MenuTop, wid::MenuItem, wid::Tool, wid::Splitter, wid::SidebarToggle, wid::Status, wid::Nav,
    wid::Search, wid::Template, wid::Recent, wid::RecentMenuIcon, wid::RecentMenuItem, wid::RecoveredDelete,
    wid::ConfirmOk, wid::ConfirmCancel, wid::Recovered, wid::Pref, wid::ComboItem, wid::ComboSearch,
    wid::ComboNumberField, wid::ComboNumberDec, wid::ComboNumberInc, wid::ComboMoreColors,
    wid::PickerStandard, wid::PickerRecent, wid::PickerSv, wid::PickerHue, wid::PickerHex, wid::PickerApply,
    wid::ContextMenuItem, wid::ParaDialogField, wid::ParaDialogOk, wid::ParaDialogCancel,
    wid::PageCustomField, wid::PageCustomOk, wid::PageCustomCancel, wid::TabsDialogRow, wid::TabsDialogKind,
    wid::TabsDialogLeader, wid::TabsDialogRemove, wid::TabsDialogOk, wid::UpdatePrimary,
    wid::UpdateSecondary, wid::RulerH, wid::RulerV, wid::RulerTabBox, wid::RulerHandle, wid::Toast,
    wid::ToastClose, wid::SidebarTab, wid::Find, wid::SheetTab, wid::Grid, wid::Formula, wid::Inspector,
    wid::Floating>;

/// The variant of a WidgetId by its position, for switches that must name
/// every variant.
enum class WidgetKind : std::uint8_t {
  MenuTop, MenuItem, Tool, Splitter, SidebarToggle, Status, Nav, Search, Template, Recent,
  RecentMenuIcon, RecentMenuItem, RecoveredDelete, ConfirmOk, ConfirmCancel, Recovered, Pref,
  ComboItem, ComboSearch, ComboNumberField, ComboNumberDec, ComboNumberInc, ComboMoreColors,
  PickerStandard, PickerRecent, PickerSv, PickerHue, PickerHex, PickerApply, ContextMenuItem,
  ParaDialogField, ParaDialogOk, ParaDialogCancel, PageCustomField, PageCustomOk, PageCustomCancel,
  TabsDialogRow, TabsDialogKind, TabsDialogLeader, TabsDialogRemove, TabsDialogOk, UpdatePrimary,
  UpdateSecondary, RulerH, RulerV, RulerTabBox, RulerHandle, Toast, ToastClose, SidebarTab, Find,
  SheetTab, Grid, Formula, Inspector, Floating,
};
inline constexpr std::size_t kWidgetKindCount = 56;
static_assert(std::variant_size_v<WidgetId> == kWidgetKindCount);

constexpr WidgetKind kind(const WidgetId& id) { return static_cast<WidgetKind>(id.index()); }
std::string_view name(WidgetKind k);

/// "MenuTop(2)", "Grid(ColHeader(3))", "Search".
std::string debug_text(const WidgetId& id);

}  // namespace kivo_ui::frame::ids

namespace kivo_ui::frame::scroll {

/// The two lists of the home screen.
enum class HomeList : std::uint8_t { Recovered, Recent };

/// A scrollable area; Home carries which list.
enum class ScrollKind : std::uint8_t { Home, FindResults, Document, Grid };
struct ScrollId {
  ScrollKind kind{};
  HomeList list{};  // for Home

  static constexpr ScrollId home(HomeList l) { return {ScrollKind::Home, l}; }
  static constexpr ScrollId of(ScrollKind k) { return {k, HomeList::Recovered}; }
  friend constexpr bool operator==(const ScrollId& a, const ScrollId& b) {
    return a.kind == b.kind && (a.kind != ScrollKind::Home || a.list == b.list);
  }
};
/// "Document", "Home(Recent)".
std::string debug_text(const ScrollId& id);

}  // namespace kivo_ui::frame::scroll
