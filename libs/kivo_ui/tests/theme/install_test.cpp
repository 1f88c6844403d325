/*
 * Tests that install_theme_file copies a family text into a themes folder under a free name,
 * refuses bad input without writing, and creates missing folders privately. Each call takes the
 * bytes, a requested stem and a target folder. It returns the chosen stem, the display name and
 * the final path, or an error whose variant index is 0 for Unreadable and 1 for Invalid. Tests
 * count the folder's entries afterwards to show that nothing extra was left behind.
 */
#include "kivo_ui/theme/install.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kivo_ui/theme/folder.h"
#include "support/temp_dir.h"

namespace kivo_ui::theme::install {
namespace {

using kivo_ui_test::read_file;
using kivo_ui_test::TempDir;

// Counts every entry, hidden temporary files included, so a stray file left by an install shows up
// as a wrong count.
int file_count(const std::filesystem::path& dir) {
  int n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(InstallThemeFile, TwiceGivesANewNameAndKeepsTheFirst) {
  TempDir dir;
  const auto folder = dir.path() / "state" / "themes";
  const std::string bytes = "name = \"Mine\"\n";
  auto first = install_theme_file(bytes, "mine", folder);
  ASSERT_TRUE(first) << first.error().detail();
  EXPECT_EQ(first->file_stem, "mine");
  EXPECT_EQ(first->name, "Mine");
  EXPECT_EQ(first->path, folder / "mine.toml");
  // The same stem again must not overwrite mine.toml, and the first suffix tried is -2.
  auto second = install_theme_file("name = \"\"\n", "mine", folder);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->file_stem, "mine-2");
  EXPECT_EQ(second->name, "mine-2");  // an empty family name gives the stem
  EXPECT_EQ(read_file(folder / "mine.toml"), bytes);
  EXPECT_EQ(read_file(folder / "mine-2.toml"), "name = \"\"\n");
  // Exactly the two installed files remain, with no temporary file.
  EXPECT_EQ(file_count(folder), 2);
  // Folders made on the way are private.
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "state").c_str(), &st), 0);
  // Only the permission bits are compared, for both the new parent and the themes folder itself.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(InstallThemeFile, LeftoverTemporaryFilesAreStepppedOver) {
  TempDir dir;
  // Plants a file under the name this process would give its first temporary file, so the install
  // must pick another temporary name instead of failing on it.
  dir.write(".install." + std::to_string(::getpid()) + "-0.tmp", "left by a crash");
  auto r = install_theme_file("name = \"x\"\n", "mine", dir.path());
  ASSERT_TRUE(r) << r.error().detail();
  EXPECT_EQ(read_file(r->path), "name = \"x\"\n");
  // The leftover is neither removed nor overwritten: it plus the installed file make two.
  EXPECT_EQ(file_count(dir.path()), 2);
}

TEST(InstallThemeFile, RefusesWithoutWriting) {
  TempDir dir;
  std::string exact = "name = \"big\"\n#";
  // The header is 14 bytes, so padding of cap minus 15 plus the final newline makes exactly
  // kThemeFileCap bytes, which the first message below shows is 1048576.
  exact.append(pair::kThemeFileCap - exact.size() - 1, 'x');
  exact += '\n';
  ASSERT_TRUE(install_theme_file(exact, "exact", dir.path()));

  struct Case {
    std::string bytes;
    std::string stem;
    int kind;  // 0 Unreadable, 1 Invalid
    std::string message;
  } cases[] = {
      {exact + "x", "big", 0, "file too large (1048577 bytes, cap 1048576 bytes)"},
      {"", "empty", 1, "missing field `name`"},
      {"name = \"\xE0\xA0", "cut", 1, "incomplete utf-8 byte sequence from index 8"},
      {"name = \"\xFF\"", "ff", 1, "invalid utf-8 sequence of 1 bytes from index 8"},
      {"name = \"x\"\n", "a/b", 1, "the file name contains \"/\""},
      {"name = \"x\"\n", "../up", 1, "the file name contains \"/\""},
      {"name = \"x\"\n", ".hidden", 1, "the file name starts with \".\""},
      {"name = \"x\"\n", std::string("nu\0l", 4), 1, "the file name contains a NUL byte"},
      {"name = \"x\"\n", "", 1, "the file name is empty"},
      {"name = \"x\"\n", std::string(201, 's'), 1, "the file name is too long (201 bytes, cap 200 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto r = install_theme_file(c.bytes, c.stem, dir.path());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().value.index(), static_cast<std::size_t>(c.kind));
    // For these refusals the error's source is the requested stem, not a path.
    EXPECT_EQ(r.error().source(), c.stem);
    EXPECT_NE(r.error().detail().find(c.message), std::string::npos) << r.error().detail();
  }
  // Only the exact-cap file exists, so no refused case wrote anything.
  EXPECT_EQ(file_count(dir.path()), 1);
  // A 200-byte stem sits at the limit and installs, against the refused 201-byte case.
  EXPECT_TRUE(install_theme_file("name = \"x\"\n", std::string(200, 's'), dir.path()));
}

TEST(InstallThemeFile, BadValuesStillInstallAndBomIsText) {
  TempDir dir;
  auto r = install_theme_file(
      "name = \"x\"\n[[themes]]\nname = \"t\"\nappearance = \"Dark\"\n[themes.style]\n\"zzz\" = 1\n", "loose", dir.path());
  EXPECT_TRUE(r);
  // A byte-order mark is valid UTF-8; the reader then decides.
  auto bom = install_theme_file("\xEF\xBB\xBFname = \"x\"\n", "bom", dir.path());
  // Either outcome is allowed, but a refusal must be Invalid, not Unreadable.
  if (!bom) {
    EXPECT_EQ(bom.error().value.index(), 1u);
  }
}

TEST(InstallThemeFile, GivesUpAfterTenThousandNames) {
  TempDir dir;
  dir.write("mine.toml", "keep");
  // With mine.toml and mine-2 through mine-10000 all taken, every candidate name is in use.
  for (int n = 2; n <= 10000; ++n) dir.write("mine-" + std::to_string(n) + ".toml", "keep");
  auto r = install_theme_file("name = \"x\"\n", "mine", dir.path());
  ASSERT_FALSE(r);
  // This error names the folder, not the stem, as its source.
  EXPECT_EQ(r.error().detail(), "could not allocate a unique name for stem \"mine\" after 10000 tries");
  EXPECT_EQ(r.error().source(), dir.path().string());
  EXPECT_EQ(file_count(dir.path()), 10000);
  EXPECT_EQ(read_file(dir.path() / "mine-10000.toml"), "keep");
}

TEST(InstallThemeFile, FolderThatCannotBeMade) {
  TempDir dir;
  dir.write("file", "x");
  // The path runs through a regular file, so the folder cannot be made; this is reported as
  // Unreadable with the folder as source.
  auto r = install_theme_file("name = \"x\"\n", "mine", dir.path() / "file" / "themes");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().value.index(), 0u);
  EXPECT_EQ(r.error().source(), (dir.path() / "file" / "themes").string());
}

TEST(ThemesFolder, LiesInTheStateFolder) {
  // The state folder is fixed for the process on first use, so this test only
  // sets it when nothing else has.
  TempDir dir;
  const auto state = dir.path() / "state";
  ::setenv("KIVO_STATE_DIR", state.c_str(), /*overwrite=*/0);
  const auto resolved = folder::state_dir_path();
  ASSERT_TRUE(resolved);
  // If the state folder was fixed before this test ran, comparing the themes folder with this path
  // would prove nothing.
  if (*resolved != state) GTEST_SKIP() << "state folder chosen earlier: " << *resolved;
  const auto themes = folder::ensure_themes_dir();
  ASSERT_TRUE(themes);
  EXPECT_EQ(*themes, state / "themes");
  struct stat st {};
  ASSERT_EQ(::stat(state.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace kivo_ui::theme::install
