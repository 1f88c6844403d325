// The per-user state folder and the paths inside it.
//
// Everything the program keeps between runs lives in one folder: the settings
// file ui.json, the folders recovery, themes and updates, the event log
// events.jsonl, crash-<secs>.log files, update.log and diag.log. Where it is:
//
//   1. KIVO_STATE_DIR when set (an empty value included), taken verbatim; read
//      once per process, on first use, so later changes are not seen;
//   2. else $HOME/.kivo-trial;
//   3. else $USERPROFILE/.kivo-trial;
//   4. else there is no state folder and every function here answers none.
//
// Nothing but the override is cached: each call looks the folder up again and
// creates it when missing, so a folder deleted while the program runs comes
// back on the next use. Folders created here get owner-only rights (0700);
// folders that exist already keep theirs. Safe to call from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace kivo_shell::state_dir {

/// The state folder, created with its missing parents when absent; none without
/// a base (see above) or when it cannot be created.
std::optional<std::filesystem::path> ensure();

/// The sub-folder `name` of the state folder ("recovery", "updates", "themes"),
/// created like the state folder; none when either cannot be had.
std::optional<std::filesystem::path> sub(std::string_view name);

/// `path` unchanged when anything exists there (a folder or a file; a link is
/// not followed), else `path` after creating it and its missing parents with
/// rights 0700; none when creation fails.
std::optional<std::filesystem::path> create_private(const std::filesystem::path& path);

/// create_private() that tells why it failed: an empty error code when `path`
/// exists or was created.
[[nodiscard]] std::error_code create_private_folders(const std::filesystem::path& path);

}  // namespace kivo_shell::state_dir

namespace kivo_shell::settings_file {

/// The state folder joined with `file_name`, without touching the file; none
/// without a state folder (the folder is created like state_dir::ensure does).
std::optional<std::filesystem::path> path(std::string_view file_name);

}  // namespace kivo_shell::settings_file
