// Whether a command can run in the current snapshot. Menus, toolbar, context
// menu and shortcuts ask before they offer or run a command.
#pragma once

#include "viewer_chrome_model/cmd.h"
#include "viewer_chrome_model/state.h"

namespace viewer::ui::cmd {

/// The enabling rule of the command for the snapshot: document commands need an
/// open document (editing ones an editable one), clipboard and history commands
/// follow a focused text field first, table commands the caret's table.
bool enabled(const Cmd& cmd, const state::UiState& ui);

}  // namespace viewer::ui::cmd
