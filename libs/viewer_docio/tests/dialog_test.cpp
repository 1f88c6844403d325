/*
 * Checks choosing a save path two ways: a scripted dialog that hands out queued answers and
 * records each request, and the native dialog that runs zenity or kdialog found on PATH. The
 * native cases put a small shell script under that program name in a scratch folder, point PATH at
 * that folder, and compare the arguments the script recorded.
 */
#include "viewer_docio/save_dialog.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "docx_fixture.h"

namespace {

using namespace docio_test;
using viewer::overlay::SaveFilter;
namespace fs = std::filesystem;

const SaveFilter kWord{"Word (*.docx)", {"docx"}};

/// PATH set to one folder for the life of the object.
class PathOverride {
public:
  // Saves the old PATH, or an empty string when it is unset, and the destructor writes it back, so
  // an unset PATH comes back as an empty one.
  explicit PathOverride(const fs::path& dir) {
    if (const char* old = std::getenv("PATH")) m_old = old;
    ::setenv("PATH", dir.c_str(), 1);
  }
  ~PathOverride() { ::setenv("PATH", m_old.c_str(), 1); }

private:
  std::string m_old;
};

/// An executable script `name` in `dir` that records its arguments, one a line, and
/// answers with `answer` and exit status `status`.
void fake_chooser(const fs::path& dir, std::string_view name, std::string_view answer, int status) {
  // The script writes each argument on its own line to args.txt in dir, replacing that file on
  // every run, then prints the answer and exits with status; owner_all makes it executable.
  const fs::path script = dir / name;
  write_file(script, fmt::format("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '{}'\n"
                                 "printf '%s\\n' '{}'\nexit {}\n",
                                 (dir / "args.txt").string(), answer, status));
  fs::permissions(script, fs::perms::owner_all);
}

// Answers are used in order and every further request returns nullopt; all three requests are
// recorded, the cancelled one and the one after the answers ran out included.
TEST(SaveDialog, Scripted) {
  viewer::overlay::ScriptedSaveDialog dialog({fs::path("/home/u/a.docx"), std::nullopt});
  EXPECT_EQ(viewer::overlay::choose_save_path(dialog, "Lưu thành", "a.docx", kWord), fs::path("/home/u/a.docx"));
  EXPECT_EQ(viewer::overlay::choose_save_path(dialog, "Lưu thành", "b.docx", kWord), std::nullopt);  // cancelled
  EXPECT_EQ(viewer::overlay::choose_save_path(dialog, "Lưu thành", "c.docx", kWord), std::nullopt);  // used up
  ASSERT_EQ(dialog.requests().size(), 3u);
  EXPECT_EQ(dialog.requests()[1].default_name, "b.docx");
  EXPECT_EQ(dialog.requests()[0].title, "Lưu thành");
  EXPECT_EQ(dialog.requests()[0].filter.extensions, (std::vector<std::string>{"docx"}));
}

// Title and name hold shell syntax and a leading dash: each must arrive as one unchanged argument,
// the name prefixed with ./ so it can't read as an option, and the absent x file shows $(touch x)
// was not evaluated. A non-zero exit means cancelled even though the script still printed a path.
TEST(SaveDialog, NativeChoosers) {
  struct Case {
    const char* program;
    int status;
    std::optional<fs::path> answer;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"zenity", 0, "/home/u/out.docx",
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Save as $(touch x)",
        "--filename=./-a; rm.docx", "--file-filter=Word (*.docx) | *.docx"}},
      {"zenity", 1, std::nullopt, {}},
      {"kdialog", 0, "/home/u/out.docx",
       {"--title", "Save as $(touch x)", "--getsavefilename", "./-a; rm.docx", "*.docx|Word (*.docx)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.program, c.status));
    ScratchDir dir;
    fake_chooser(dir.path(), c.program, "/home/u/out.docx", c.status);
    PathOverride path(dir.path());
    auto dialog = viewer::overlay::native_save_dialog();
    EXPECT_EQ(dialog->ask("Save as $(touch x)", "-a; rm.docx", kWord), c.answer);
    if (!c.args.empty()) {
      std::string expected;
      for (const auto& a : c.args) expected += a + "\n";
      EXPECT_EQ(read_file(dir / "args.txt"), expected);
    }
    EXPECT_FALSE(fs::exists(dir / "x"));
  }
  // Neither program installed: every request is cancelled.
  ScratchDir empty;
  PathOverride path(empty.path());
  EXPECT_EQ(viewer::overlay::native_save_dialog()->ask("t", "a.docx", kWord), std::nullopt);
}

}  // namespace
