/*
 * Tests parse_window_args and option_value with argument tables: which argument becomes the file,
 * first-occurrence option values, scroller parsing with its exact error line, and a theme path
 * that cannot be read. Each case writes into its own ostringstream, so error text can be compared
 * exactly.
 */
#include "viewer_shell_run/window_args.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

using viewer::cli::option_value;
using viewer::cli::parse_window_args;
using Style = kivo_ui::scrollbar::ScrollerStyle;

TEST(WindowArgs, FileIsNeverAnOptionValue) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> file;
  };
  // "--cpu-present" takes no value, so report.docx is the file. --file beats a plain argument. A
  // trailing --file falls back to the plain one. An empty --file value is kept. "--mode" is not
  // value-taking, so "dark" is the file. "-5" starts with a dash and never qualifies.
  const Case cases[] = {
      {{"report.docx"}, "report.docx"},
      {{}, std::nullopt},
      {{"--cpu-present", "report.docx"}, "report.docx"},
      {{"--file", "a.docx", "b.docx"}, "a.docx"},
      {{"b.docx", "--file"}, "b.docx"},
      {{"--file", "", "c.docx"}, ""},
      {{"--mode", "dark"}, "dark"},
      {{"--scroller", "legacy", "x.docx"}, "x.docx"},
      {{"--scroller", "legacy"}, std::nullopt},
      {{"--dpi", "-5"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Brackets make empty and missing arguments visible in the trace.
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    std::ostringstream err;
    EXPECT_EQ(parse_window_args(c.args, err).file, c.file);
  }
}

TEST(WindowArgs, OptionValueTakesTheFirstOccurrenceOnly) {
  const std::vector<std::string> a{"--ui-png", "one.png", "--ui-png", "two.png"};
  EXPECT_EQ(option_value(a, "--ui-png"), "one.png");
  const std::vector<std::string> last{"x", "--png"};
  EXPECT_EQ(option_value(last, "--png"), std::nullopt);
  const std::vector<std::string> dash{"--theme", "-x"};
  // A value starting with a dash is still taken as the option's value.
  EXPECT_EQ(option_value(dash, "--theme"), "-x");
}

TEST(WindowArgs, ScrollerStyle) {
  struct Case {
    std::vector<std::string> args;
    std::optional<Style> style;
    std::string err;
  };
  const Case cases[] = {
      {{"--scroller", "overlay"}, Style::Overlay, ""},
      {{"--scroller", "legacy"}, Style::Legacy, ""},
      {{"--scroller", "overlay", "--scroller", "legacy"}, Style::Overlay, ""},
      {{"--scroller", "Overlay"}, std::nullopt,
       "--scroller không hợp lệ: \"Overlay\" (overlay|legacy) — theo hệ điều hành\n"},
      {{}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    std::ostringstream err;
    EXPECT_EQ(parse_window_args(c.args, err).scroller, c.style);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(WindowArgs, UnreadableThemeGivesOneWarningAndNoFamily) {
  // A path that cannot be read gives an Unreadable warning. That discards the theme, yet the plain
  // argument still becomes the file, and the warning is both returned and written once to err.
  const std::vector<std::string> args{"--theme", "/nonexistent/mine.toml", "report.docx"};
  std::ostringstream err;
  const auto out = parse_window_args(args, err);
  EXPECT_EQ(out.file, "report.docx");
  EXPECT_FALSE(out.theme);
  ASSERT_EQ(out.theme_warnings.size(), 1u);
  EXPECT_TRUE(out.theme_warnings[0].starts_with("theme: không đọc được file --theme /nonexistent/mine.toml ("))
      << out.theme_warnings[0];
  EXPECT_EQ(err.str(), out.theme_warnings[0] + "\n");
}
