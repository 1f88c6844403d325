#include "kivo_ui/theme/folder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace kivo_ui::theme::folder {

std::optional<std::filesystem::path> state_dir_path() {
  // The override is read once, so a change of the environment later in the run
  // cannot move the state folder under the program's feet.
  static const std::optional<std::string> kOverride = []() -> std::optional<std::string> {
    if (const char* v = std::getenv("KIVO_STATE_DIR")) return std::string(v);
    return std::nullopt;
  }();
  if (kOverride) return std::filesystem::path(*kOverride);
  if (const char* home = std::getenv("HOME")) return std::filesystem::path(home) / ".kivo-trial";
  return std::nullopt;
}

bool create_private_dirs(const std::filesystem::path& path, std::error_code& ec) {
  ec.clear();
  if (path.empty()) return true;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (path.has_parent_path() && path.parent_path() != path) {
    if (!create_private_dirs(path.parent_path(), ec)) return false;
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    ec = std::error_code(errno, std::system_category());
    return false;
  }
  return true;
}

std::optional<std::filesystem::path> ensure_themes_dir() {
  auto state = state_dir_path();
  if (!state) return std::nullopt;
  auto themes = *state / "themes";
  std::error_code ec;
  if (!create_private_dirs(themes, ec)) return std::nullopt;
  return themes;
}

}  // namespace kivo_ui::theme::folder
