/*
 * Decides whether a command is currently enabled from a UiState snapshot, and hands out one shared
 * default DocDefaultsPrefs object. enabled() splits a Cmd into its UiCmd or Action alternative and
 * routes each to its own rule set. Both rule sets read the same capability fields: doc_caps for
 * the open document, field_caps for a focused text field, sheet for a spreadsheet's undo stack,
 * table_caps for the caret's table, and update_panel for an update in progress. A focused field
 * takes precedence over the document for history and clipboard actions. The functions only read
 * state and keep none of their own.
 */
#include "viewer_chrome_model/enabled.h"

namespace viewer::ui::state {

std::shared_ptr<const doc_defaults::DocDefaultsPrefs> shared_default_prefs() {
  // The function-local static is built on the first call, and that initialisation is thread-safe
  // in C++11 and later. Every later call returns a copy of the same pointer, so all callers share
  // one default-constructed object that none can modify.
  static const std::shared_ptr<const doc_defaults::DocDefaultsPrefs> prefs =
      std::make_shared<const doc_defaults::DocDefaultsPrefs>();
  return prefs;
}

}  // namespace viewer::ui::state

namespace viewer::ui::cmd {

namespace {

using binding::action::ActionKind;
using state::UiState;

// Aggregate that inherits from each lambda and re-exports their call operators, giving std::visit
// one overload set; C++20 aggregate deduction infers F from the braced lambdas.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// True only when document capabilities are present and report editable; later rules rely on this
// to dereference doc_caps without another check.
bool editable(const UiState& ui) { return ui.doc_caps && ui.doc_caps->editable; }

// A focused text field answers from its own undo stack. Otherwise an editable document reports
// true without consulting any stack, and only after that does a spreadsheet's can_undo or can_redo
// decide. With none of the three, history is unavailable.
bool history(const UiState& ui, bool redo) {
  if (ui.field_caps) return redo ? ui.field_caps->can_redo : ui.field_caps->can_undo;
  if (editable(ui)) return true;
  if (ui.sheet) return redo ? ui.sheet->can_redo : ui.sheet->can_undo;
  return false;
}

bool action_enabled(const Action& a, const UiState& ui) {
  switch (a.kind) {
    case ActionKind::Quit:
    case ActionKind::OpenFile:
    case ActionKind::InstallThemeFile:
    case ActionKind::InstallUpdate:
    case ActionKind::NewDocument:
      return true;
    case ActionKind::Save:
    case ActionKind::SaveAs:
      // Saving needs either an editable document or a spreadsheet; a read-only document alone
      // leaves both items disabled.
      return editable(ui) || ui.sheet != nullptr;
    case ActionKind::CloseDocument:
    case ActionKind::FindOpen:
    case ActionKind::ZoomBy:
    case ActionKind::ZoomTo:
    case ActionKind::ZoomAuto:
      // Viewing commands only need some document to be open, editable or not.
      return ui.doc_caps.has_value();
    case ActionKind::Undo: return history(ui, /*redo=*/false);
    case ActionKind::Redo: return history(ui, /*redo=*/true);
    case ActionKind::Copy:
      // Field focus wins: its selection decides even when the document beneath also has one.
      if (ui.field_caps) return ui.field_caps->has_selection;
      return ui.doc_caps && ui.doc_caps->has_selection;
    case ActionKind::Cut:
      if (ui.field_caps) return ui.field_caps->has_selection;
      // Cut also removes text, so on the document path it needs editable as well as a selection;
      // editable() guarantees doc_caps holds a value here.
      return editable(ui) && ui.doc_caps->has_selection;
    case ActionKind::Paste:
      // Paste needs only a place to insert: any focused field or an editable document, with or
      // without a selection.
      return ui.field_caps.has_value() || editable(ui);
    case ActionKind::SelectAll:
      // Inside a field, SelectAll needs text to select; otherwise any open document qualifies.
      if (ui.field_caps) return ui.field_caps->has_text;
      return ui.doc_caps.has_value();
    case ActionKind::SetParaStyle:
      return editable(ui) && ui.doc_caps->has_styles;
    case ActionKind::InsertHorizontalRule:
      // A horizontal rule cannot be inserted while the caret is in a table.
      return editable(ui) && !ui.table_caps.in_table;
    case ActionKind::ToggleMark:
    case ActionKind::Align:
    case ActionKind::SetLineSpacing:
    case ActionKind::IndentStep:
    case ActionKind::Outdent:
    case ActionKind::ToggleParaSpace:
    case ActionKind::SizeStep:
    case ActionKind::ApplyDocDefaults:
    case ActionKind::SetColor:
    case ActionKind::InsertPageBreak:
    case ActionKind::InsertLineBreak:
      return editable(ui);
    case ActionKind::ScrollPages:
    case ActionKind::ClearSelection:
    case ActionKind::DeleteBack:
    case ActionKind::DeleteForward:
    case ActionKind::SplitPara:
    case ActionKind::InsertFixed:
    case ActionKind::Move:
    case ActionKind::MoveParagraph:
      return false;  // keyboard-only actions
  }
  // Reached only for values outside the listed enumerators, which are reported as disabled.
  return false;
}

bool ui_enabled(const UiCmd& c, const UiState& ui) {
  // Read once per call: while an update is installing, the about, what's-new and update-check
  // commands stay disabled.
  const bool installing = std::holds_alternative<state::update::Installing>(ui.update_panel);
  return std::visit(
      Overloaded{
          [](const ui::SetAppearance&) { return true; },
          [](const ui::SetLang&) { return true; },
          [](const ui::ToggleSidebar&) { return true; },
          [](const ui::ToggleRuler&) { return true; },
          [](const ui::SetUnit&) { return true; },
          [&](const ui::OpenCombo& o) {
            // The table-size picker also needs the caret somewhere a table can be inserted; every
            // other combo needs only an editable document.
            if (o.kind.tag == kivo_ui::combo::ComboKindTag::TableSize)
              return editable(ui) && ui.table_caps.can_insert_table;
            return editable(ui);
          },
          [&](const ui::OpenParaDialog&) { return editable(ui); },
          [](const ui::InstallTheme&) { return true; },
          [](const ui::ApplyDerivePreset&) { return true; },
          [](const ui::DeleteTheme&) { return true; },
          [](const ui::ToggleCanvasTexture&) { return true; },
          [](const ui::ToggleDarkPaper&) { return true; },
          [](const ui::SetRenderer&) { return true; },
          [&](const ui::ShowAbout&) { return !installing; },
          [&](const ui::ShowWhatsNew&) { return !installing; },
          [&](const ui::CheckForUpdates&) { return !installing; },
          [&](const ui::ToggleNumbering&) { return editable(ui); },
          [&](const ui::ToggleBullets&) { return editable(ui); },
          [&](const ui::ToggleCheckbox&) { return editable(ui); },
          [&](const ui::ApplyList&) { return editable(ui); },
          [&](const ui::ChangeLevel&) { return editable(ui); },
          [](const ui::MultilevelNotYet&) { return true; },
          [&](const ui::Table& t) {
            // Table commands get their own visit. Inserting a new table, generic table edits,
            // merging and splitting each depend on a different table_caps flag, always on top of
            // an editable document.
            return std::visit(Overloaded{
                                  [&](const table::InsertNew&) { return editable(ui) && ui.table_caps.can_insert_table; },
                                  [&](const kivo_doc::table_cmd::TableCmd&) { return editable(ui) && ui.table_caps.in_table; },
                                  [&](const table::MergeCells&) { return editable(ui) && ui.table_caps.can_merge; },
                                  [&](const table::SplitCell&) { return editable(ui) && ui.table_caps.can_split; },
                              },
                              t.cmd);
          },
          [](const ui::Sheet&) { return true; },
      },
      c);
}

}  // namespace

// Chooses the rule set by which alternative the Cmd holds.
bool enabled(const Cmd& c, const UiState& ui) {
  return std::visit(Overloaded{
                        [&](const UiCmd& u) { return ui_enabled(u, ui); },
                        [&](const Action& a) { return action_enabled(a, ui); },
                    },
                    c);
}

}  // namespace viewer::ui::cmd
