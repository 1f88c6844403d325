/*
 * Tests enabled(cmd, ui), which decides from a UiState snapshot whether a command can run. Builder
 * functions make one snapshot per situation: a start screen with no document, read-only and
 * editable documents, a caret in a table, a spreadsheet window, a focused text field and an update
 * being installed. A table pairs each snapshot with a command and the expected answer. A second
 * test pins what an empty UiState holds by default.
 */
#include "viewer_chrome_model/enabled.h"

#include <gtest/gtest.h>

namespace viewer::ui::cmd {
namespace {

using binding::action::ActionKind;
using binding::action::MarkKind;
using kivo_ui::combo::ComboKind;
using kivo_ui::combo::ComboKindTag;
using state::UiState;
namespace tc = kivo_doc::table_cmd::kinds;

// The short wrappers A, U and T turn actions, UI commands and table commands into a Cmd, so each
// case fits on one line. T goes through ui::Table, as the menu does.
Cmd A(ActionKind k) { return Cmd{Action::of(k)}; }
Cmd A(Action a) { return Cmd{a}; }
Cmd U(UiCmd u) { return Cmd{u}; }
Cmd T(TableUiCmd t) { return U(ui::Table{t}); }

// An empty snapshot has no doc_caps, which enabled treats as no document open. Only file-open,
// quit and window preferences stay enabled.
UiState start_screen() { return UiState{}; }
// DocCaps is editable, has_selection and a third flag. can_insert_table is set here so that
// creating a new table counts as allowed in an editable document.
UiState editable_doc(bool selection = true) {
  UiState s;
  s.doc_caps = state::DocCaps{true, selection, true};
  s.table_caps.can_insert_table = true;
  return s;
}
// Not editable but with a selection, so the read-only cases show copying and finding allowed while
// every change is refused.
UiState read_only_doc() {
  UiState s;
  s.doc_caps = state::DocCaps{false, true, true};
  return s;
}
// The snapshot holds the spreadsheet view through a shared_ptr. Its last two flags are the sheet's
// own undo and redo availability, which override document state for those commands.
UiState sheet_window(bool undo, bool redo) {
  UiState s;
  s.sheet = std::make_shared<sheet_view::SheetView>(sheet_view::SheetView{false, false, undo, redo});
  return s;
}
// Built on an editable document, so the field cases show the field's flags winning. Undo is
// refused when the field has no undo history, even though the document would allow it.
UiState field_focused(bool selection, bool text, bool undo, bool redo) {
  UiState s = editable_doc();
  s.field_caps = state::FieldCaps{selection, text, undo, redo};
  return s;
}
// The snapshot replaces the whole TableCaps set by editable_doc. The last two flags control merge
// and split.
UiState in_table(bool merge, bool split) {
  UiState s = editable_doc();
  s.table_caps = state::TableCaps{true, false, merge, split};
  return s;
}
// While an update installs, About and update checks are refused. The version text carried by the
// Installing state does not affect these answers.
UiState installing() {
  UiState s = editable_doc();
  s.update_panel = state::update::Installing{"1.2"};
  return s;
}

TEST(Enabled, RulesForATableOfSnapshots) {
  struct Case {
    const char* name;
    UiState ui;
    Cmd cmd;
    bool want;
  };
  // Bold and insert-row are built once because they take payloads. Cases compare them by value,
  // not by identity.
  const Cmd bold = A(Action::toggle_mark(MarkKind::Bold));
  const Cmd insert_row = T(kivo_doc::table_cmd::TableCmd{tc::cmd::InsertRow{tc::RowSide::Below}});
  // Some cases are less obvious. Movement and DeleteBack are disabled in an editable document, and
  // so is a table-size combo when the caret is already inside a table. In a sheet window, Save is
  // enabled while CloseDocument is not.
  const Case cases[] = {
      // Start screen.
      {"start: save", start_screen(), A(ActionKind::Save), false},
      {"start: close", start_screen(), A(ActionKind::CloseDocument), false},
      {"start: bold", start_screen(), bold, false},
      {"start: insert row", start_screen(), insert_row, false},
      {"start: open", start_screen(), A(ActionKind::OpenFile), true},
      {"start: quit", start_screen(), A(ActionKind::Quit), true},
      {"start: appearance", start_screen(), U(ui::SetAppearance{Appearance::Dark}), true},
      {"start: language", start_screen(), U(ui::SetLang{Lang::En}), true},
      {"start: pane", start_screen(), U(ui::ToggleSidebar{Side::Left}), true},
      {"start: ruler", start_screen(), U(ui::ToggleRuler{}), true},
      {"start: undo", start_screen(), A(ActionKind::Undo), false},
      {"start: select all", start_screen(), A(ActionKind::SelectAll), false},
      // Read-only document.
      {"read-only: copy", read_only_doc(), A(ActionKind::Copy), true},
      {"read-only: select all", read_only_doc(), A(ActionKind::SelectAll), true},
      {"read-only: find", read_only_doc(), A(ActionKind::FindOpen), true},
      {"read-only: zoom", read_only_doc(), A(Action::zoom_by(1.15f)), true},
      {"read-only: fit", read_only_doc(), A(ActionKind::ZoomAuto), true},
      {"read-only: cut", read_only_doc(), A(ActionKind::Cut), false},
      {"read-only: paste", read_only_doc(), A(ActionKind::Paste), false},
      {"read-only: save", read_only_doc(), A(ActionKind::Save), false},
      {"read-only: bold", read_only_doc(), bold, false},
      {"read-only: heading", read_only_doc(), A(Action::para_style(1)), false},
      {"read-only: numbering", read_only_doc(), U(ui::ToggleNumbering{}), false},
      // Editable document.
      {"edit: cut without selection", editable_doc(false), A(ActionKind::Cut), false},
      {"edit: copy without selection", editable_doc(false), A(ActionKind::Copy), false},
      {"edit: paste without selection", editable_doc(false), A(ActionKind::Paste), true},
      {"edit: undo", editable_doc(), A(ActionKind::Undo), true},
      {"edit: heading", editable_doc(), A(Action::para_style(1)), true},
      {"edit: horizontal rule", editable_doc(), A(ActionKind::InsertHorizontalRule), true},
      {"edit: size combo", editable_doc(), U(ui::OpenCombo{ComboKind::of(ComboKindTag::Size)}), true},
      {"edit: table size", editable_doc(), U(ui::OpenCombo{ComboKind::of(ComboKindTag::TableSize)}), true},
      {"edit: new table", editable_doc(), T(table::InsertNew{2, 3}), true},
      {"edit: insert row outside a table", editable_doc(), insert_row, false},
      {"edit: keyboard-only move", editable_doc(), A(Action::move({}, false)), false},
      {"edit: keyboard-only delete", editable_doc(), A(ActionKind::DeleteBack), false},
      {"edit: outdent", editable_doc(), A(ActionKind::Outdent), true},
      // In a table.
      {"table: insert row", in_table(false, false), insert_row, true},
      {"table: merge", in_table(false, true), T(table::MergeCells{}), false},
      {"table: merge allowed", in_table(true, false), T(table::MergeCells{}), true},
      {"table: split", in_table(true, false), T(table::SplitCell{}), false},
      {"table: split allowed", in_table(false, true), T(table::SplitCell{}), true},
      {"table: horizontal rule", in_table(false, false), A(ActionKind::InsertHorizontalRule), false},
      {"table: table size", in_table(false, false), U(ui::OpenCombo{ComboKind::of(ComboKindTag::TableSize)}), false},
      // Spreadsheet window.
      {"sheet: undo", sheet_window(true, false), A(ActionKind::Undo), true},
      {"sheet: redo", sheet_window(true, false), A(ActionKind::Redo), false},
      {"sheet: save", sheet_window(false, false), A(ActionKind::Save), true},
      {"sheet: close", sheet_window(false, false), A(ActionKind::CloseDocument), false},
      {"sheet: command", sheet_window(false, false), U(ui::Sheet{}), true},
      // A focused text field.
      {"field: undo", field_focused(false, true, false, true), A(ActionKind::Undo), false},
      {"field: redo", field_focused(false, true, false, true), A(ActionKind::Redo), true},
      {"field: copy", field_focused(false, true, false, false), A(ActionKind::Copy), false},
      {"field: cut", field_focused(true, true, false, false), A(ActionKind::Cut), true},
      {"field: select all", field_focused(false, false, false, false), A(ActionKind::SelectAll), false},
      {"field: paste", field_focused(false, false, false, false), A(ActionKind::Paste), true},
      // Update panel.
      {"installing: about", installing(), U(ui::ShowAbout{}), false},
      {"installing: check", installing(), U(ui::CheckForUpdates{}), false},
      {"idle: whats new", editable_doc(), U(ui::ShowWhatsNew{}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(enabled(c.cmd, c.ui), c.want);
  }
}

// The expected defaults are Vietnamese, no document capabilities, a visible ruler, a 280 px left
// sidebar, a hidden update panel, and document defaults present with a 26 half-point size, which
// is 13 pt.
TEST(Enabled, EmptySnapshotDefaults) {
  const UiState s;
  EXPECT_EQ(s.lang, Lang::Vi);
  EXPECT_FALSE(s.doc_caps);
  EXPECT_TRUE(s.ruler_visible);
  EXPECT_EQ(s.sidebars.left.width, 280);
  EXPECT_TRUE(std::holds_alternative<state::update::Hidden>(s.update_panel));
  ASSERT_TRUE(s.doc_defaults);
  EXPECT_EQ(s.doc_defaults->size_half_pt, 26u);
  const UiState copy = s;
  // doc_defaults is a shared pointer, so copying a UiState copies the handle and both snapshots
  // point at one defaults object.
  EXPECT_EQ(copy.doc_defaults.get(), s.doc_defaults.get());  // shared, not copied
}

}  // namespace
}  // namespace viewer::ui::cmd
