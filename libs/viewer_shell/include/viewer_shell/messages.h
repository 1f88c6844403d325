// Toasts and notice lines: how the shell tells the user about results.
//
// At most one toast shows: setting one drops the other, and setting either
// empties the notice lines. A success toast lasts 2000 ms, an error toast
// 4000 ms; both are dropped by expire() at the start of the first redraw after
// their lifetime. Notice lines stay until replaced or cleared.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace viewer::shell::report {

using Clock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kSuccessToastLife{2000};
inline constexpr std::chrono::milliseconds kErrorToastLife{4000};

struct Toast {
  std::string text;
  Clock::time_point at;
};

struct Messages {
  std::optional<Toast> success_toast;
  std::optional<Toast> error_toast;
  std::vector<std::string> notice_lines;

  void report_success(std::string_view text, Clock::time_point now);
  void report_error(std::string_view text, Clock::time_point now);
  /// Replaces the notice lines by one line.
  void notice(std::string_view line);
  /// Drops the toasts whose lifetime is over at `now`; an instant in the
  /// future counts as 0 ms. Returns whether a toast is still showing.
  bool expire(Clock::time_point now);
};

/// The notice lines of a file that did not open: the heading, the friendly
/// explanation when there is one, and the hint.
std::vector<std::string> open_failed_lines(std::string_view heading, std::optional<std::string_view> explanation,
                                           std::string_view hint);

}  // namespace viewer::shell::report
