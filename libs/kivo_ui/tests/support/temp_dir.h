// A fresh folder per test, removed afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace kivo_ui_test {

// Each instance owns one directory under the system temp folder, named by process id and a
// process-wide atomic counter. This keeps concurrent test processes, and several TempDirs in one
// process, from sharing a folder. Copying is deleted, so only one object removes the directory.
class TempDir {
public:
  TempDir() {
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("kivo_ui_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A leftover directory with the same name, as a reused process id could leave, is cleared
    // first so each test starts empty.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }

  // Writes bytes exactly as given, in binary mode, and returns the full path for the test to use.
  std::filesystem::path write(std::string_view name, std::string_view bytes) const {
    const auto p = m_path / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }

private:
  std::filesystem::path m_path;
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kivo_ui_test
