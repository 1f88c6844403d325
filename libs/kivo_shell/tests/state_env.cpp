/*
 * Gives each run of the test binary its own state folder. During static initialisation, a unique
 * temporary folder is made and KIVO_STATE_DIR is pointed below it. At static destruction that
 * folder is removed.
 */
#include "state_env.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace kivo_shell::testing {

namespace {

std::filesystem::path make_root() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kivo-shell-test-XXXXXX").string();
  const char* made = ::mkdtemp(tmpl.data());
  // No test can run without the folder, so the binary stops at once.
  if (made == nullptr) std::abort();
  // A level below the temporary folder, so the tests see it created.
  auto root = std::filesystem::path(made) / "state";
  ::setenv("KIVO_STATE_DIR", root.c_str(), 1);
  return root;
}

// Runs before main, ahead of any use of the state folder.
const std::filesystem::path g_root = make_root();

struct RemoveAtExit {
  ~RemoveAtExit() {
    std::error_code ec;
    // Removes the whole mkdtemp folder, not only the state folder below it, ignoring errors.
    std::filesystem::remove_all(g_root.parent_path(), ec);
  }
} g_remove_at_exit;

}  // namespace

const std::filesystem::path& state_root() { return g_root; }

void clear_state() {
  std::error_code ec;
  // The error-code form makes clearing an already missing folder a no-op instead of a throw.
  std::filesystem::remove_all(g_root, ec);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int mode_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file type.
  return static_cast<int>(st.st_mode & 07777);
}

}  // namespace kivo_shell::testing
