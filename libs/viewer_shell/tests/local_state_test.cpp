// The shell's ports over the local state, in a state folder of the test's own.
#include "viewer_shell/local_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace viewer::shell::state {
namespace {

TEST(LocalState, SettingsBecomeStartPreferences) {
  settings::Settings s;
  s.theme = "dark";
  s.ruler_unit = "pt";
  s.renderer = settings::Renderer::Gpu;
  s.update_snooze = settings::Snooze{"0.2.10", 99};
  const StartPrefs p = start_prefs_of(s);
  EXPECT_EQ(p.theme, "dark");
  EXPECT_EQ(p.ruler_unit, 2);
  EXPECT_EQ(p.renderer, "gpu");
  const auto snooze = snooze_of(s);
  ASSERT_TRUE(snooze);
  EXPECT_EQ(snooze->version, (update::Version{0, 2, 10}));
  EXPECT_EQ(snooze->until, 99u);
  for (const char* bad : {"0.2", "0.2.x", "1.2.3.4", "", "a.b.c"}) {
    s.update_snooze->version = bad;
    EXPECT_FALSE(snooze_of(s)) << bad;
  }
}

TEST(LocalState, AShellWithoutStateFolderKeepsItsSilentPorts) {
  Shell shell = Shell::with_app(0, false, StateScope::Check);  // no folder from the default env
  attach_local_state(shell);
  EXPECT_FALSE(shell.recovery);
  EXPECT_FALSE(shell.read_snooze);
}

TEST(LocalState, RecoveryCopiesAndLogsLandInTheStateFolder) {
  // The override is read once per process, on first use, which is here: point
  // it at a folder of the test's own unless the run names one.
  const char* given = std::getenv("KIVO_STATE_DIR");
  const bool own_folder = given == nullptr || *given == 0;
  if (own_folder) {
    const auto own = std::filesystem::path(::testing::TempDir()) / ("kivo-shell-state-" + std::to_string(::getpid()));
    setenv("KIVO_STATE_DIR", own.c_str(), 1);
  }
  const std::string dir = std::getenv("KIVO_STATE_DIR");
  auto store = local_recovery_store();
  auto first = store->write("Báo cáo", kivo_shell::recovery::CopyKind::Document, "bytes-1", std::nullopt);
  ASSERT_TRUE(first) << first.error();
  auto again = store->write("Báo cáo", kivo_shell::recovery::CopyKind::Document, "bytes-2", *first);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
  std::ifstream in(*first, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "bytes-2");
  store->discard(*first);
  EXPECT_FALSE(std::filesystem::exists(*first));

  // A copy is named by the kind of file it holds; a document's name is as it
  // always was.
  using kivo_shell::recovery::CopyKind;
  struct Case {
    std::string_view display_name;
    CopyKind kind;
    std::string_view file_name;
  };
  const Case cases[] = {
      {"Báo cáo", CopyKind::Document, "Báo cáo.docx"},
      {"Report.docx", CopyKind::Document, "Report.docx"},
      {"Budget.xlsx", CopyKind::Workbook, "Budget.xlsx"},
      {"Budget", CopyKind::Workbook, "Budget.xlsx"},
      {"Sổ chi: 2024/Q1.XLSX", CopyKind::Workbook, "Sổ chi_ 2024_Q1.XLSX.xlsx"},
      {"Report.docx", CopyKind::Workbook, "Report.docx.xlsx"},
      {"data.csv", CopyKind::Workbook, "data.csv.xlsx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display_name);
    const auto copy = store->write(c.display_name, c.kind, "PK", std::nullopt);
    ASSERT_TRUE(copy) << copy.error();
    EXPECT_EQ(copy->filename().string(), c.file_name);
    store->discard(*copy);
  }
  // A second copy of the same workbook takes the next number before the extension.
  const auto one = store->write("Budget", CopyKind::Workbook, "PK", std::nullopt);
  const auto two = store->write("Budget", CopyKind::Workbook, "PK", std::nullopt);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(two->filename().string(), "Budget-1.xlsx");
  store->discard(*one);
  store->discard(*two);
  local_logs()->update_line("stale message cycle=3 dropped");
  std::ifstream log(std::filesystem::path(dir) / "update.log");
  std::string line;
  std::getline(log, line);
  EXPECT_NE(line.find("stale message cycle=3 dropped"), std::string::npos);
  if (own_folder) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

}  // namespace
}  // namespace viewer::shell::state
