// Where user themes live: the folder "themes" in the local state folder.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace kivo_ui::theme::folder {

/// The state folder (kivo_shell::state_dir::ensure, created when missing);
/// none without one.
std::optional<std::filesystem::path> state_dir_path();

/// Creates `path` and its missing parents with owner-only rights (0700); an
/// existing folder, or anything else at the path, is accepted as it is. Folders
/// that already exist keep their rights. On failure `ec` holds the reason.
[[nodiscard]] bool create_private_dirs(const std::filesystem::path& path, std::error_code& ec);

/// The user themes folder inside the state folder, both created when missing;
/// none when there is no state folder or it cannot be created.
std::optional<std::filesystem::path> ensure_themes_dir();

}  // namespace kivo_ui::theme::folder
