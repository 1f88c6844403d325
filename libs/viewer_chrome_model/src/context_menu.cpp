/*
 * Builds the right-click menu's items from the snapshot. Each command item records whether
 * cmd::enabled allows it for the current UiState, and a default-built item is a separator. A menu
 * opened in a text field gets the editing list. Otherwise it gets the document list, which has the
 * table editing commands when the caret is in a table and a single entry that opens the table-size
 * combo when it is not.
 */
#include "viewer_chrome_model/context_menu.h"

#include "viewer_chrome_model/enabled.h"

namespace viewer::ui::context_menu {

namespace {

using binding::action::ActionKind;
using cmd::Cmd;
namespace tc = kivo_doc::table_cmd::kinds;

Item separator() { return {}; }

Item command(Cmd c, const state::UiState& ui) {
  const bool on = cmd::enabled(c, ui);
  return {Item::Kind::Command, on, std::move(c)};
}

Item action(ActionKind k, const state::UiState& ui) { return command(Cmd{cmd::Action::of(k)}, ui); }

Item table(cmd::TableUiCmd t, const state::UiState& ui) {
  return command(Cmd{cmd::UiCmd{cmd::ui::Table{std::move(t)}}}, ui);
}

// Places the document table command in alternative index 1 of TableUiCmd, chosen explicitly by
// index.
Item table_doc(tc::TableCmd t, const state::UiState& ui) { return table(cmd::TableUiCmd{std::in_place_index<1>, t}, ui); }

}  // namespace

std::vector<Item> items_for(const state::UiState& ui) {
  // Only an open context menu marked Editing gets the text-field list; with no context menu state,
  // the document list is returned.
  if (ui.context_menu && ui.context_menu->list == state::ContextList::Editing)
    return {action(ActionKind::Undo, ui), action(ActionKind::Redo, ui), separator(), action(ActionKind::Cut, ui),
            action(ActionKind::Copy, ui), action(ActionKind::Paste, ui), separator(), action(ActionKind::SelectAll, ui)};
  return document_items(ui);
}

std::vector<Item> document_items(const state::UiState& ui) {
  std::vector<Item> out = {action(ActionKind::Cut, ui), action(ActionKind::Copy, ui), action(ActionKind::Paste, ui),
                           separator()};
  // The table commands come in groups, separated by separators: insert rows and columns, then
  // delete row, column or table, then merge and split.
  if (ui.table_caps.in_table) {
    out.push_back(table_doc(tc::cmd::InsertRow{tc::RowSide::Above}, ui));
    out.push_back(table_doc(tc::cmd::InsertRow{tc::RowSide::Below}, ui));
    out.push_back(table_doc(tc::cmd::InsertCol{tc::ColSide::Left}, ui));
    out.push_back(table_doc(tc::cmd::InsertCol{tc::ColSide::Right}, ui));
    out.push_back(separator());
    out.push_back(table_doc(tc::cmd::DeleteRow{}, ui));
    out.push_back(table_doc(tc::cmd::DeleteCol{}, ui));
    out.push_back(table_doc(tc::cmd::DeleteTable{}, ui));
    out.push_back(separator());
    out.push_back(table(cmd::table::MergeCells{}, ui));
    out.push_back(table(cmd::table::SplitCell{}, ui));
  } else {
    using kivo_ui::combo::ComboKind;
    using kivo_ui::combo::ComboKindTag;
    // Outside a table, the only table entry opens the table-size combo to pick the size of a new
    // table.
    out.push_back(command(Cmd{cmd::UiCmd{cmd::ui::OpenCombo{ComboKind::of(ComboKindTag::TableSize)}}}, ui));
  }
  return out;
}

}  // namespace viewer::ui::context_menu
