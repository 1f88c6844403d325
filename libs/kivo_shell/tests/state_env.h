// Every test of this binary runs with KIVO_STATE_DIR set to a fresh temporary
// folder (set before main, since the override is read once per process).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kivo_shell::testing {

/// The temporary state folder of this test run.
const std::filesystem::path& state_root();

/// Removes everything inside the state folder (and the folder itself).
void clear_state();

/// The whole contents of a file, or "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);

/// The lines of a file, without their "\n".
std::vector<std::string> read_lines(const std::filesystem::path& path);

/// The permission bits of `path` (lstat), or -1.
int mode_of(const std::filesystem::path& path);

/// Starts each test with an empty state folder.
class StateTest : public ::testing::Test {
protected:
  void SetUp() override { clear_state(); }
  void TearDown() override { clear_state(); }
};

}  // namespace kivo_shell::testing
