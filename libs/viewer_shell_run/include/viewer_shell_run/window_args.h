// The window program's command line: the file to open, the theme family given
// with --theme and the scroll-bar style.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_ui/scrollbar.h"
#include "kivo_ui/theme/pair.h"

namespace viewer::cli {

/// The argument right after the first argument equal to `name`, unchanged (it
/// may begin with a hyphen or be empty); none when `name` is absent or last.
std::optional<std::string> option_value(std::span<const std::string> args, std::string_view name);

struct WindowArgs {
  std::vector<std::string> theme_warnings;  // one text per problem of the --theme file, in order
  std::optional<std::string> file;          // the document or workbook to open
  std::optional<kivo_ui::theme::pair::ThemePair> theme;
  std::optional<kivo_ui::scrollbar::ScrollerStyle> scroller;  // none: follow the system
};

/// Reads the window arguments; theme warnings and a bad --scroller value are
/// written to `err`, one line each. An option's value is never taken as the file.
WindowArgs parse_window_args(std::span<const std::string> args, std::ostream& err);

/// The one-line text of a theme-loading problem.
std::string format_theme_warning(const kivo_ui::theme::pair::ThemeLoadWarning& warning);

}  // namespace viewer::cli
