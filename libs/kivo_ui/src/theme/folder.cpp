#include "kivo_ui/theme/folder.h"

#include "kivo_shell/state_dir.h"

namespace kivo_ui::theme::folder {

// The state folder has one home, the local-state library; these forward to it.

std::optional<std::filesystem::path> state_dir_path() { return kivo_shell::state_dir::ensure(); }

bool create_private_dirs(const std::filesystem::path& path, std::error_code& ec) {
  ec = kivo_shell::state_dir::create_private_folders(path);
  return !ec;
}

std::optional<std::filesystem::path> ensure_themes_dir() { return kivo_shell::state_dir::sub("themes"); }

}  // namespace kivo_ui::theme::folder
