#include "kivo_shell/state_dir.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include <sys/stat.h>

#include "state_base.h"

namespace kivo_shell::state_dir {

namespace {

// KIVO_STATE_DIR, read once: a change of the environment later in the run must
// not move the state folder under the program's feet.
const std::optional<std::string>& env_override() {
  static std::once_flag once;
  static std::optional<std::string> value;
  std::call_once(once, [] {
    if (const char* v = std::getenv("KIVO_STATE_DIR")) value = std::string(v);
  });
  return value;
}

std::error_code make_dirs(const std::filesystem::path& path) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return {};
  const auto parent = path.parent_path();
  if (!parent.empty() && parent != path) {
    if (auto ec = make_dirs(parent)) return ec;
  }
  // Another thread may have made it in between; an existing folder is success.
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return {};
  return std::error_code(errno, std::system_category());
}

}  // namespace

std::error_code create_private_folders(const std::filesystem::path& path) {
  struct stat st {};
  if (!path.empty() && ::lstat(path.c_str(), &st) == 0) return {};
  // "a/b/" has an empty last element; drop it so the parent walk ends.
  return make_dirs(path.has_filename() ? path : path.parent_path());
}

std::optional<std::filesystem::path> create_private(const std::filesystem::path& path) {
  if (create_private_folders(path)) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> ensure() {
  const auto candidate = detail::state_base(env_override(), std::getenv("HOME"), std::getenv("USERPROFILE"));
  if (!candidate) return std::nullopt;
  return create_private(*candidate);
}

std::optional<std::filesystem::path> sub(std::string_view name) {
  auto root = ensure();
  if (!root) return std::nullopt;
  return create_private(*root / name);
}

}  // namespace kivo_shell::state_dir

namespace kivo_shell::detail {

std::optional<std::filesystem::path> state_base(const std::optional<std::string>& override_value, const char* home,
                                                const char* profile) {
  if (override_value) return std::filesystem::path(*override_value);
  if (home) return std::filesystem::path(home) / ".kivo-trial";
  if (profile) return std::filesystem::path(profile) / ".kivo-trial";
  return std::nullopt;
}

}  // namespace kivo_shell::detail

namespace kivo_shell::settings_file {

std::optional<std::filesystem::path> path(std::string_view file_name) {
  auto root = state_dir::ensure();
  if (!root) return std::nullopt;
  return *root / file_name;
}

}  // namespace kivo_shell::settings_file
