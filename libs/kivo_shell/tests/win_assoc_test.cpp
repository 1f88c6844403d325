/*
 * Tests the repair of file associations and the install of a desktop entry. The cases cover
 * matching a stale Windows choice, dropping a stale default from mimeapps.list text, and healing
 * the user's list file in place. They also cover writing a desktop entry for the running program.
 * The Desktop fixture points XDG_CONFIG_HOME and XDG_DATA_HOME into the state folder, so these
 * tests work on files inside it.
 */
#include "kivo_shell/win_assoc.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "state_env.h"

namespace kivo_shell::win_assoc {
namespace {

using testing::mode_of;
using testing::read_file;
using testing::state_root;

constexpr std::string_view kStale = "Applications\\kivo-rozovo.exe";
constexpr std::string_view kDocx = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

TEST(StaleChoice, TrimmedAndAsciiCaseOnly) {
  // Matching trims surrounding blanks and ignores ASCII case, but the rest must match exactly: an
  // added "1" or a missing ".exe" is not stale.
  const std::pair<std::string_view, bool> cases[] = {
      {"Applications\\kivo-rozovo.exe", true},
      {"  applications\\KIVO-ROZOVO.EXE \t", true},
      {"Applications\\kivo-rozovo.exe1", false},
      {"Applications\\kivo-rozovo", false},
      {"Word.Document.12", false},
      {"", false},
  };
  for (const auto& [value, stale] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(is_stale_choice(value, kStale), stale);
  }
}

TEST(StaleDefault, RemovedFromTheDefaultOfItsTypeOnly) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
    std::optional<std::string> removed;
  };
  const std::string d = std::string(kDocx);
  // Only the docx line under [Default Applications] changes. The stale entry leaves its semicolon
  // list, and the line goes when nothing is left; the same line under [Added Associations] stays.
  // removed reports the entry as spelled in the file. A rewritten line ends with "\n" even where
  // the input used "\r\n".
  const Case cases[] = {
      {"only entry: line goes",
       "[Default Applications]\n" + d + "=kivo-old.desktop\ntext/plain=gedit.desktop\n",
       "[Default Applications]\ntext/plain=gedit.desktop\n", "kivo-old.desktop"},
      {"one of several, case and blanks",
       "[Default Applications]\r\n" + d + "= KIVO-OLD.desktop ;writer.desktop;\r\n",
       "[Default Applications]\r\n" + d + "=writer.desktop;\n", "KIVO-OLD.desktop"},
      {"another program stays", "[Default Applications]\n" + d + "=writer.desktop\n",
       "[Default Applications]\n" + d + "=writer.desktop\n", std::nullopt},
      {"other sections stay",
       "[Added Associations]\n" + d + "=kivo-old.desktop;\n[Default Applications]\n# note\n",
       "[Added Associations]\n" + d + "=kivo-old.desktop;\n[Default Applications]\n# note\n", std::nullopt},
      {"no final line break", "[Default Applications]\nx=y\n" + d + "=kivo-old.desktop",
       "[Default Applications]\nx=y\n", "kivo-old.desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> removed;
    // removed stays empty when nothing matched.
    EXPECT_EQ(without_stale_default(c.in, kDocx, "kivo-old.desktop", removed), c.out);
    EXPECT_EQ(removed, c.removed);
  }
}

// XDG folders pointed into the test's state folder.
class Desktop : public testing::StateTest {
protected:
  // Only the config folder is made; the data folder is left for install_desktop_entry to create.
  void SetUp() override {
    StateTest::SetUp();
    std::filesystem::create_directories(config());
    ::setenv("XDG_CONFIG_HOME", config().c_str(), 1);
    ::setenv("XDG_DATA_HOME", data().c_str(), 1);
  }
  // The variables are unset before the folder they point into is cleared.
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    StateTest::TearDown();
  }
  std::filesystem::path config() const { return state_root() / "config"; }
  std::filesystem::path data() const { return state_root() / "data"; }
  std::vector<std::string> heal(std::string_view stale) {
    std::vector<std::string> lines;
    // heal_stale_user_choice reports through the callback, one line per repair, so an empty result
    // means nothing was changed.
    heal_stale_user_choice(stale, "docx", [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
  }
};

TEST_F(Desktop, HealsAStaleDefaultAndKeepsTheRest) {
  const auto list = config() / "mimeapps.list";
  EXPECT_TRUE(heal("kivo-old.desktop").empty());  // no file: silent

  const std::string text = "[Default Applications]\ntext/plain=gedit.desktop\n" + std::string(kDocx) +
                           "=writer.desktop\n";
  std::ofstream(list) << text;
  // heal must keep this mode when it rewrites the file.
  std::filesystem::permissions(list, std::filesystem::perms(0644));
  EXPECT_TRUE(heal("kivo-old.desktop").empty());  // another program's default
  EXPECT_EQ(read_file(list), text);

  // ofstream truncates the existing file, which keeps its 0644 mode.
  std::ofstream(list) << "[Default Applications]\n" << kDocx << "=kivo-old.desktop;\n";
  EXPECT_EQ(heal("kivo-old.desktop"), std::vector<std::string>{"healed stale .docx UserChoice (kivo-old.desktop)"});
  EXPECT_EQ(read_file(list), "[Default Applications]\n");
  EXPECT_EQ(mode_of(list), 0644);
}

TEST_F(Desktop, LinkedListIsRewrittenWhereItLies) {
  const auto real = state_root() / "dotfiles" / "mimeapps.list";
  std::filesystem::create_directories(real.parent_path());
  std::ofstream(real) << "[Default Applications]\n" << kDocx << "=kivo-old.desktop;a.desktop;\n";
  // mimeapps.list becomes a symlink to a file in another folder.
  std::filesystem::create_symlink(real, config() / "mimeapps.list");
  // The stale name matches regardless of ASCII case.
  EXPECT_EQ(heal("KIVO-old.desktop").size(), 1u);
  EXPECT_TRUE(std::filesystem::is_symlink(config() / "mimeapps.list"));
  // The link stays a link, and the target file is rewritten with the other entry kept.
  EXPECT_EQ(read_file(real), "[Default Applications]\n" + std::string(kDocx) + "=a.desktop;\n");
}

TEST_F(Desktop, DesktopEntryQuotesTheProgramPath) {
  const auto text = desktop_entry_text("/opt/Kivo $\"x\"/100%/a\\b`c", "text/x;");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\nExec=\"/opt/Kivo \\\\$\\\\\"x\\\\\"/100%%/a\\\\\\\\b\\\\`c\" %f\n"), std::string::npos)
      << *text;
  EXPECT_NE(text->find("\nMimeType=text/x;\n"), std::string::npos);
  // A line break in the path and ill-formed UTF-8 are both refused and give no text.
  EXPECT_FALSE(desktop_entry_text("/opt/a\nExec=evil", "text/x;"));
  EXPECT_FALSE(desktop_entry_text("/opt/\xFF", "text/x;"));

  const auto exe = own_executable();
  ASSERT_TRUE(exe);
  EXPECT_TRUE(std::filesystem::exists(*exe));
  // The entry goes to the applications folder under XDG_DATA_HOME, named after the given id.
  const auto file = install_desktop_entry(*exe, "kivo-vededo");
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(*file, data() / "applications" / "kivo-vededo.desktop");
  EXPECT_TRUE(read_file(*file).starts_with("[Desktop Entry]\nType=Application\n"));
  EXPECT_NE(read_file(*file).find(std::string("MimeType=") + std::string(kDocx) + ";\n"), std::string::npos);
  EXPECT_EQ(mode_of(data() / "applications"), 0700);
  // A name that would lead out of the applications folder is refused.
  EXPECT_FALSE(install_desktop_entry(*exe, "../escape"));
}

}  // namespace
}  // namespace kivo_shell::win_assoc
