// The per-frame snapshot of everything the window chrome shows.
//
// The shell builds a fresh UiState before every redraw from its own state and
// the open document; the chrome reads it and nothing else of the application,
// and never writes into it: every change goes back through the shell. The
// snapshot owns copies of what it shows, except a few large read-only lists that
// are shared by reference count so that building one every frame stays cheap.
// UiState{} is the empty snapshot: no document open (the start screen shows),
// everything closed, the default preferences.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_inline/tab.h"
#include "kivo_ui/combo.h"
#include "kivo_ui/frame/ids.h"
#include "kivo_ui/lang.h"
#include "kivo_ui/scrollbar.h"
#include "kivo_ui/textline/text_line.h"
#include "viewer_binding/action.h"
#include "viewer_chrome_model/find_model.h"
#include "viewer_chrome_model/ruler.h"
#include "viewer_docio/doc_defaults.h"

namespace viewer::ui::sheet_view {

/// What the document chrome reads of the spreadsheet window's view.
struct SheetView {
  bool toolbar_hidden = false;
  bool formula_bar_expanded = false;  // three lines instead of one
  bool can_undo = false;
  bool can_redo = false;
};

}  // namespace viewer::ui::sheet_view

namespace viewer::ui::state {

using kivo_textline::TextLine;
using kivo_ui::frame::ids::Handle;
using kivo_ui::frame::ids::MenuPath;
using kivo_ui::frame::ids::WidgetId;
using kivo_ui::lang::Lang;

/// Flags of the open word document that enable or disable commands.
struct DocCaps {
  bool editable = false;
  bool has_selection = false;  // a non-empty text selection
  bool has_styles = false;     // the document has a styles part
};

/// The focused text field's flags.
struct FieldCaps {
  bool has_selection = false;
  bool has_text = false;
  bool can_undo = false;
  bool can_redo = false;
};

/// The caret's table.
struct TableCaps {
  bool in_table = false;  // also offers the table commands in the context menu
  bool can_insert_table = false;
  bool can_merge = false;
  bool can_split = false;
};

/// Format facts at the caret for the toolbar.
struct FormatInfo {
  std::optional<std::string> font;
  std::optional<std::string> para_style;    // style name
  bool heading = false;
  std::uint8_t heading_level = 0;
  bool mixed_styles = false;                // the selection spans several styles
  std::optional<std::string> line_spacing;  // label
  std::optional<std::uint32_t> size_half_pt;
  std::array<bool, 6> marks{};              // bold, italic, underline, strike, superscript, subscript
  std::optional<std::string> color;         // six hex digits
  std::optional<std::string> highlight;
  std::optional<binding::action::Jc> align;
};

struct WordStats {
  std::uint64_t words = 0;
  std::optional<std::uint64_t> paragraphs;
  std::optional<std::uint64_t> selected;  // words in the selection
};

struct TablePos {
  std::optional<std::uint32_t> rows, cols;
  std::uint32_t row = 1, col = 1;  // counted from 1
};

struct StatusInfo {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> page;  // (n, total)
  std::optional<WordStats> words;
  std::optional<std::string> doc_name;
  bool dirty = false;
  bool read_only = false;
  std::uint32_t zoom_pct = 0;
  std::optional<TablePos> table_pos;
};

/// A ruler handle being dragged.
struct RulerDrag {
  Handle handle;
  float pointer_x = 0, pointer_y = 0;
  float value = 0;  // twips
};

struct SidePane {
  bool shown = false;
  float width = 280;  // logical pixels
};
struct Sidebars {
  SidePane left, right;
  std::size_t tab = 0;  // the current tab of the left pane
};

/// The menu part of the snapshot.
struct MenuState {
  std::optional<MenuPath> open;   // innermost open submenu; depth 1: a top-level menu
  std::optional<MenuPath> focus;  // the keyboard-focused node
};

/// Which list the right-click menu shows.
enum class ContextList : std::uint8_t {
  Editing,   // opened in a text field
  Document,  // opened on the document
};

struct ContextMenuState {
  float x = 0, y = 0;  // anchor point
  std::size_t focused = 0;
  bool highlighted = false;
  ContextList list = ContextList::Document;
};

struct ColorPickerView {
  TextLine hex;
  std::vector<std::string> recent;
  std::optional<std::string> current;
  WidgetId anchor;  // the control that opened it
};

namespace update {
struct Hidden {};
struct Ready {
  std::string version;
  std::vector<std::string> notes;
};
struct Installing {
  std::string version;
};
struct WhatsNew {
  std::string version;
  std::vector<std::string> notes;
  std::size_t scroll = 0;  // in lines
};
struct About {};
}  // namespace update
using UpdatePanel = std::variant<update::Hidden, update::Ready, update::Installing, update::WhatsNew, update::About>;

struct ParaDialogDraw {
  std::array<TextLine, 4> lines;
  std::size_t focused = 0;
};
struct PageCustomDraw {
  std::array<TextLine, 6> lines;
  std::size_t focused = 0;
};

struct TabRow {
  float pos = 0;  // twips
  kivo_inline::TabKind kind = kivo_inline::TabKind::Left;
  std::uint8_t leader = 0;  // 0 none, 1 dot, 2 hyphen, 3 underscore
};
struct TabsDialogState {
  std::vector<TabRow> rows;
  std::optional<std::size_t> selected;
};

/// The start screen's confirmation dialog.
enum class ConfirmKind : std::uint8_t { DeleteRecent, DeleteRecovered, DeleteTheme };
struct Confirm {
  ConfirmKind kind = ConfirmKind::DeleteRecent;
  std::size_t index = 0;
};

struct ToastView {
  std::string text;
  bool error = false;  // a failure, drawn in the error colours and kept until dismissed
};

/// One row of the start screen's recent or recovered list.
struct HomeRow {
  std::string name;      // the file name shown
  std::string modified;  // relative time of the last change or of the draft; empty when unknown
  std::string size;      // with its unit; empty when unknown
  bool missing = false;  // the file cannot be read any more: drawn muted
  bool pinned = false;
};

/// The open combo with its list state and typed search text.
struct ComboView {
  kivo_ui::combo::ComboState state;
  TextLine search;
};

/// One shared record of the default new-document preferences.
std::shared_ptr<const doc_defaults::DocDefaultsPrefs> shared_default_prefs();

struct UiState {
  // Language and look.
  Lang lang = Lang::Vi;
  bool caret_visible = true;
  kivo_ui::scrollbar::ScrollerStyle scroller = kivo_ui::scrollbar::ScrollerStyle::Overlay;
  bool overlay_bars_shown = false;
  bool hide_menu_bar = false;

  // Pointer and focus.
  std::optional<WidgetId> hover;
  std::optional<WidgetId> focus;
  std::optional<WidgetId> tooltip_target;

  // Document presence and capabilities.
  std::optional<DocCaps> doc_caps;  // absent: no word document open
  std::optional<FieldCaps> field_caps;  // absent: no text field has the focus
  TableCaps table_caps;
  std::shared_ptr<const sheet_view::SheetView> sheet;  // the spreadsheet window when present
  std::optional<FormatInfo> format;

  StatusInfo status;

  // Rulers.
  bool ruler_visible = true;
  std::optional<ruler::RulerGeom> ruler;
  std::optional<RulerDrag> ruler_drag;
  kivo_inline::TabKind tab_kind = kivo_inline::TabKind::Left;

  // Side panes and scrolling.
  Sidebars sidebars;
  std::optional<std::array<float, 4>> doc_scroll;  // content height, content width, scroll x, scroll y

  // Menus and combos.
  MenuState menu;
  std::optional<ComboView> combo;
  std::optional<ContextMenuState> context_menu;

  // Panels and dialogs.
  std::optional<ColorPickerView> color_picker;
  UpdatePanel update_panel = update::Hidden{};
  std::optional<ParaDialogDraw> para_dialog;
  std::optional<PageCustomDraw> page_custom;
  std::optional<TabsDialogState> tabs_dialog;
  std::optional<find_panel::FindView> find;
  std::optional<Confirm> confirm;
  std::vector<ToastView> toasts;

  // Start screen and preferences.
  std::optional<std::size_t> recent_menu_open;  // the recent row whose menu is open
  std::shared_ptr<const std::vector<HomeRow>> home_recent;     // shared, newest first
  std::shared_ptr<const std::vector<HomeRow>> home_recovered;  // shared, newest first
  std::size_t home_recent_top = 0;     // first recent row shown (the list's scroll offset)
  std::size_t home_recovered_top = 0;  // first recovered row shown
  std::shared_ptr<const doc_defaults::DocDefaultsPrefs> doc_defaults = shared_default_prefs();
  std::shared_ptr<const std::vector<std::string>> fonts;  // installed font names, shared
  bool renderer_gpu = false;                              // the renderer setting chooses the GPU
  std::string renderer_info;                              // the running presenter's one-line description
};

}  // namespace viewer::ui::state
