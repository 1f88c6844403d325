/*
 * Tests how the state folder is located and created. detail::state_base picks the base from an
 * override, a home path or a profile path passed in. state_dir::ensure and sub create folders
 * owner-only, and create_private builds missing parents. The fixture tests rely on state_env
 * having set KIVO_STATE_DIR before main.
 */
#include "kivo_shell/state_dir.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "state_base.h"
#include "state_env.h"

namespace kivo_shell {
namespace {

using testing::mode_of;
using testing::state_root;

class StateDir : public testing::StateTest {};

TEST(StateBase, OverrideThenHomeThenUserProfile) {
  using P = std::optional<std::filesystem::path>;
  const std::optional<std::string> none;
  // The override wins over both other paths. Without it, the home path is preferred to the profile
  // path, each gaining a ".kivo-trial" level, and with neither there is no base.
  EXPECT_EQ(detail::state_base(std::string("/s/x"), "/home/u", "/p"), P("/s/x"));  // verbatim, no ".kivo-trial"
  EXPECT_EQ(detail::state_base(std::string(""), "/home/u", nullptr), P(""));         // empty counts as set
  EXPECT_EQ(detail::state_base(none, "/home/u", "/p"), P("/home/u/.kivo-trial"));
  EXPECT_EQ(detail::state_base(none, nullptr, "/p"), P("/p/.kivo-trial"));
  EXPECT_EQ(detail::state_base(none, nullptr, nullptr), std::nullopt);
  // An empty override names no folder and cannot be created.
  EXPECT_EQ(state_dir::create_private(""), std::nullopt);
}

TEST_F(StateDir, OverrideIsTakenVerbatimAndCreatedOwnerOnly) {
  // Each test starts with the folder removed, so ensure must create it.
  ASSERT_FALSE(std::filesystem::exists(state_root()));
  const auto dir = state_dir::ensure();
  ASSERT_TRUE(dir);
  EXPECT_EQ(*dir, state_root());  // no ".kivo-trial" level under the override
  EXPECT_EQ(mode_of(*dir), 0700);

  const auto recovery = state_dir::sub("recovery");
  ASSERT_TRUE(recovery);
  EXPECT_EQ(*recovery, state_root() / "recovery");
  EXPECT_EQ(mode_of(*recovery), 0700);

  // path only names the file; nothing is created.
  EXPECT_EQ(settings_file::path("ui.json"), state_root() / "ui.json");
  EXPECT_FALSE(std::filesystem::exists(state_root() / "ui.json"));
}

TEST_F(StateDir, OverrideIsReadOncePerProcess) {
  const auto before = state_dir::ensure();
  ::setenv("KIVO_STATE_DIR", "/nonexistent/elsewhere", 1);
  const auto after = state_dir::ensure();
  ::setenv("KIVO_STATE_DIR", state_root().c_str(), 1);
  EXPECT_EQ(before, after);
}

TEST_F(StateDir, DeletedFolderComesBackOnNextUse) {
  ASSERT_TRUE(state_dir::ensure());
  // After the whole tree is removed, sub must recreate the state folder along with its child.
  std::filesystem::remove_all(state_root());
  ASSERT_TRUE(state_dir::sub("updates"));
  EXPECT_TRUE(std::filesystem::is_directory(state_root() / "updates"));
}

TEST_F(StateDir, CreatePrivateMakesMissingParentsAndKeepsWhatExists) {
  const auto deep = state_root() / "a" / "b" / "c";
  ASSERT_EQ(state_dir::create_private(deep), deep);
  // Each created level gets mode 0700, the state folder included.
  for (const auto& p : {state_root(), state_root() / "a", state_root() / "a" / "b", deep}) {
    SCOPED_TRACE(p.string());
    EXPECT_EQ(mode_of(p), 0700);
  }

  // A folder that exists keeps its rights; a plain file is accepted as it is.
  std::filesystem::permissions(deep, std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
  // An existing folder is returned without its mode being set back to 0700.
  EXPECT_EQ(state_dir::create_private(deep), deep);
  EXPECT_EQ(mode_of(deep), 0740);
  const auto file = state_root() / "plain";
  std::ofstream(file) << "x";
  EXPECT_EQ(state_dir::create_private(file), file);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));

  // Below a plain file nothing can be created.
  EXPECT_FALSE(state_dir::create_private(file / "sub"));
}

}  // namespace
}  // namespace kivo_shell
