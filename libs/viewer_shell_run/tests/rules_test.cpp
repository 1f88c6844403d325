/*
 * Table tests for the shell's pure decision rules: window size from monitor size, presenter
 * choice, open kind from a path's ending, fit zoom and median, resize settle timing, and the text
 * of resize and event log lines. Each expectation is an exact value, so any change to a constant
 * or rounding rule shows up here.
 */
#include "viewer_shell_run/shell.h"

#include <gtest/gtest.h>

#include "viewer_shell_run/event_log.h"

using namespace viewer::shell;

TEST(ShellRules, InitialWindowSize) {
  struct Case {
    std::optional<LogicalSize> monitor;
    double w, h;
  };
  // From the table: height is the monitor height less 120, clamped to 360..1000 (1080 → 960, 300 →
  // 360, 3000 → 1000). Width is 880, except that the 400-wide monitor gets 480. A NaN width gives
  // the same 880 by 1000 as having no monitor.
  const Case cases[] = {
      {LogicalSize{1920, 1080}, 880, 960},
      {LogicalSize{1280, 1024}, 880, 904},
      {LogicalSize{400, 300}, 480, 360},
      {LogicalSize{4000, 3000}, 880, 1000},
      {LogicalSize{1920 / 1.5, 1080 / 1.5}, 880, 600},
      {LogicalSize{std::nan(""), 900}, 880, 1000},
      {std::nullopt, 880, 1000},
  };
  for (const Case& c : cases) {
    // The trace shows the monitor width, or -1 when there is none.
    SCOPED_TRACE(c.monitor ? c.monitor->width : -1);
    const LogicalSize s = initial_window_size(c.monitor);
    EXPECT_DOUBLE_EQ(s.width, c.w);
    EXPECT_DOUBLE_EQ(s.height, c.h);
  }
}

TEST(ShellRules, PresenterChoice) {
  // The flag forces CPU whatever the preference. A "cpu" preference gives CpuByPref only when the
  // third argument is false; with it true the result is TryGpu.
  EXPECT_EQ(choose_presenter(true, "gpu", true), PresenterChoice::CpuByFlag);
  EXPECT_EQ(choose_presenter(false, "cpu", false), PresenterChoice::CpuByPref);
  EXPECT_EQ(choose_presenter(false, "gpu", false), PresenterChoice::TryGpu);
  EXPECT_EQ(choose_presenter(false, "cpu", true), PresenterChoice::TryGpu);
}

TEST(ShellRules, OpenKindByEnding) {
  struct Case {
    const char* path;
    AppKind app;
    OpenKind kind;
  };
  // Endings match case-insensitively. .docx opens as Document and .xlsx, .xlsm and .csv as
  // Workbook in either app. Paths with no recognised ending follow the app: "noext" in Spreadsheet
  // becomes Workbook, "x.txt" in Document stays Document. A bare ".docx" is treated the same way.
  const Case cases[] = {
      {"Report.XLSX", AppKind::Document, OpenKind::Workbook}, {"a/Report.xlsm", AppKind::Document, OpenKind::Workbook},
      {"notes.docx", AppKind::Spreadsheet, OpenKind::Document}, {"data.csv", AppKind::Spreadsheet, OpenKind::Workbook},
      {"noext", AppKind::Spreadsheet, OpenKind::Workbook},      {".docx", AppKind::Document, OpenKind::Document},
      {".docx", AppKind::Spreadsheet, OpenKind::Workbook},      {"x.txt", AppKind::Document, OpenKind::Document},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(open_kind(c.path, c.app), c.kind);
  }
}

TEST(ShellRules, FitZoomAndMedian) {
  // The expected values show 32 pixels taken off the width (600 → 568), at least 64 usable pixels
  // (10 → 64), a ceiling of 1.0 (5000 → 1.0), and a zero page width read as 1.
  EXPECT_NEAR(fit_zoom(600, 11906, 1.0), 568.0 / 11906.0 * 15.0, 1e-9);
  EXPECT_DOUBLE_EQ(fit_zoom(5000, 11906, 1.0), 1.0);
  EXPECT_NEAR(fit_zoom(10, 11906, 1.0), 64.0 / 11906.0 * 15.0, 1e-9);
  EXPECT_NEAR(fit_zoom(600, 0, 0.2), std::min(1.0, 568.0 / 1.0 / (0.5 / 15.0)), 1e-9);
  // An even count averages the middle two; unsorted input is ordered first; an empty list gives 0.
  EXPECT_DOUBLE_EQ(median_ms({10, 20, 30, 40}), 25.0);
  EXPECT_DOUBLE_EQ(median_ms({30, 10, 20}), 20.0);
  EXPECT_DOUBLE_EQ(median_ms({}), 0.0);
}

TEST(ShellRules, ResizeSettlesAfter80MsOrAt250Ms) {
  using std::chrono::milliseconds;
  const Clock::time_point t0{};
  // Due is the earlier of the last event plus 80 ms and the start plus 250 ms: 10 + 80 = 90, but
  // 200 + 80 = 280 is capped at 250.
  EXPECT_EQ(resize_settle_due(t0, t0 + milliseconds(10)), t0 + milliseconds(90));
  EXPECT_EQ(resize_settle_due(t0, t0 + milliseconds(200)), t0 + milliseconds(250));
}

TEST(ShellRules, ResizeFrameLine) {
  // upload_mb reports 2^21 bytes as 2.00 only when both flags are true; otherwise 0.00. raster_ms
  // is shown with two decimals.
  EXPECT_EQ(resize_frame_line("scaled", 1.234f, 1 << 21, true, true), "resize_frame kind=scaled raster_ms=1.23 upload_mb=2.00");
  EXPECT_EQ(resize_frame_line("settled", 3.0f, 1 << 21, true, false), "resize_frame kind=settled raster_ms=3.00 upload_mb=0.00");
  EXPECT_EQ(resize_frame_line("scaled", 0.0f, 1 << 21, false, true), "resize_frame kind=scaled raster_ms=0.00 upload_mb=0.00");
}

TEST(ShellRules, EventLineKeysSortedEvAndTsWin) {
  // Keys come out sorted. The "ev" and "ts" arguments replace same-named fields ("x" becomes
  // "open"), and the quote in the file name is escaped.
  const std::string line =
      event_line("open", {{"ok", false}, {"file", std::string("a\"b.docx")}, {"bytes", std::uint64_t{0}}, {"ev", std::string("x")}}, 7);
  EXPECT_EQ(line, R"({"bytes":0,"ev":"open","file":"a\"b.docx","ok":false,"ts":7})");
}
