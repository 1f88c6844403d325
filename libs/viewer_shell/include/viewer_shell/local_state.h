// The shell's ports over the user's local state: the state folder and ui.json
// for with_app, recovery copies, the event log and update.log.
#pragma once

#include <memory>
#include <optional>

#include "viewer_settings/settings.h"
#include "viewer_shell/shell.h"

namespace viewer::shell::state {

/// The state folder and the settings of ui.json.
AppEnv local_state_env();

/// The preferences the shell keeps, from a settings record.
StartPrefs start_prefs_of(const settings::Settings& s);

/// The snooze of a settings record; none when absent or its version does not read
/// as major.minor.patch.
std::optional<update::Snooze> snooze_of(const settings::Settings& s);

/// Recovery copies in the folder "recovery" of the state folder.
std::unique_ptr<RecoveryStore> local_recovery_store();

/// The event log events.jsonl and update.log of the state folder.
std::unique_ptr<Logs> local_logs();

/// Plugs the recovery store, the logs and the snooze reading into a shell that
/// has a state folder; a shell without one (a check without KIVO_STATE_DIR)
/// keeps its silent defaults, so it never writes into the user's own folder.
void attach_local_state(Shell& shell);

}  // namespace viewer::shell::state
