/*
 * Keeps the status messages: one success or error toast stamped with its time, plus a list of
 * notice lines. Reporting a success, reporting an error or posting a notice each clears the other
 * kinds, so only one message shows at a time. Callers poll expire with the current time to drop
 * toasts past their lifetime.
 */
#include "viewer_shell/messages.h"

namespace viewer::shell::report {

namespace {

// A toast whose time lies after now counts as age zero, so a clock that reads earlier never
// expires it early.
bool expired(const std::optional<Toast>& t, Clock::time_point now, std::chrono::milliseconds life) {
  if (!t) return false;
  const auto age = now > t->at ? now - t->at : Clock::duration::zero();
  return age >= life;
}

}  // namespace

void Messages::report_success(std::string_view text, Clock::time_point now) {
  notice_lines.clear();
  error_toast.reset();
  success_toast = Toast{std::string(text), now};
}

void Messages::report_error(std::string_view text, Clock::time_point now) {
  notice_lines.clear();
  success_toast.reset();
  error_toast = Toast{std::string(text), now};
}

// Replaces every earlier notice line with this single line, without touching the toasts.
void Messages::notice(std::string_view line) {
  notice_lines.clear();
  notice_lines.emplace_back(line);
}

// Each toast has its own lifetime; returns true while either toast is still showing.
bool Messages::expire(Clock::time_point now) {
  if (expired(success_toast, now, kSuccessToastLife)) success_toast.reset();
  if (expired(error_toast, now, kErrorToastLife)) error_toast.reset();
  return success_toast || error_toast;
}

// Builds the heading, then the explanation only when one is given, then the hint, so the result
// has two or three lines.
std::vector<std::string> open_failed_lines(std::string_view heading, std::optional<std::string_view> explanation,
                                           std::string_view hint) {
  std::vector<std::string> lines;
  lines.emplace_back(heading);
  if (explanation) lines.emplace_back(*explanation);
  lines.emplace_back(hint);
  return lines;
}

}  // namespace viewer::shell::report
