/*
 * Builds window titles and user messages from the Strings templates, filling named placeholders
 * through format::fill. It covers document and workbook titles, the wordmark split of the app
 * name, empty-window titles, failure lines when opening or creating a file, save-as file names and
 * save notices. zoom_percent and page_under_middle turn view geometry into the numbers these texts
 * show.
 */
#include "viewer_i18n/title.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "kivo_base/ascii.h"
#include "kivo_base/panic.h"
#include "viewer_i18n/format.h"

namespace viewer::i18n::title {

std::int64_t zoom_percent(double zoom) {
  // Example: a zoom of 1.5 gives 150 and 0.333 gives 33. The result is clamped before the cast
  // because converting an out-of-range double to int64 is undefined, and 9.2e18 lies just below
  // 2^63.
  const double percent = std::round(zoom * 100.0);
  if (!std::isfinite(percent)) return 0;
  if (percent >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (percent <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(percent);
}

std::string document(const Strings& s, const DocTitle& doc) {
  // The unsaved mark appears only for an editable document that has a package and has changed, and
  // it carries a trailing space. The workbook title's mark below has no such space.
  const bool marked = !doc.read_only && doc.has_package && doc.changed;
  const std::string mark = marked ? s.app.unsaved_mark + " " : std::string();
  const std::string page = fmt::format("{}", doc.page);
  const std::string pages = fmt::format("{}", doc.pages);
  const std::string zoom = fmt::format("{}", zoom_percent(doc.zoom));
  std::string out = format::fill(
      s.app.doc_title,
      {{"mark", mark}, {"name", doc.name}, {"page_label", s.app.page}, {"n", page}, {"total", pages}, {"zoom", zoom}});
  // A read-only document gets the read-only label after the filled template, separated by " · ".
  if (doc.read_only) {
    out += " · ";
    out += s.file.read_only;
  }
  return out;
}

std::string workbook(const Strings& s, bool changed, std::string_view name, std::string_view sheet) {
  const std::string_view mark = changed ? std::string_view(s.app.unsaved_mark) : std::string_view();
  return format::fill(s.app.sheet_title, {{"mark", mark}, {"name", name}, {"sheet", sheet}});
}

Wordmark wordmark(std::string_view app_name) {
  // Splits at the first white space and skips the run that follows: "Ab  Cd" gives {"Ab", "Cd"}.
  // Leading white space gives an empty first part: " Ab" gives {"", "Ab"}.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t end = 0;
  while (end < app_name.size() && !space(app_name[end])) ++end;
  std::size_t rest = end;
  while (rest < app_name.size() && space(app_name[rest])) ++rest;
  return {app_name.substr(0, end), app_name.substr(rest)};
}

const std::string& empty(const Strings& s, AppKind app) {
  return app == AppKind::Workbook ? s.app.empty_title_sheet : s.app.empty_title;
}

std::uint64_t page_under_middle(const ViewProbe& view) {
  // A page count of 0 is treated as 1, and the scale is raised to at least 0.5.
  const std::uint64_t pages = view.pages == 0 ? 1 : view.pages;
  const double scale = std::max(view.scale, 0.5);
  const double pitch = view.page_height_twips / 15.0 * view.zoom * scale + 16.0;
  if (!(pitch > 0) || !std::isfinite(pitch)) return 1;
  // Finds the page that holds the middle of the viewport, each page taking pitch pixels including
  // a 16-pixel gap. Example: page_height_twips 15000, zoom 1 and scale 1 give a pitch of 1016;
  // view_height 800 and scroll_y 1500 give floor(1884 / 1016) + 1 = 2.
  const double at = std::floor((view.view_height * 0.5 + view.scroll_y - 16.0) / pitch) + 1.0;
  if (!(at >= 1.0)) return 1;  // also not a number
  // The result is clamped to the last page.
  if (at >= static_cast<double>(pages)) return pages;
  return static_cast<std::uint64_t>(at);
}

std::vector<std::string> open_failed(const Strings& s, std::optional<std::string_view> reason) {
  // Gives two lines, or three when a reason is present, which sits between the heading and the
  // hint.
  std::vector<std::string> lines{s.file.open_failed};
  if (reason) lines.emplace_back(*reason);
  lines.push_back(s.file.open_failed_hint);
  return lines;
}

std::vector<std::string> new_failed(const Strings& s, std::string_view failure) {
  // Reuses the open-failure heading, followed by the failure text and no hint.
  return {s.file.open_failed, std::string(failure)};
}

std::string save_as_name(std::string_view name, errors::FileKind file) {
  const auto ends_with = [&](std::string_view ext) {
    // The extension match ignores ASCII case, so "Book.XLSM" is kept as it is, while "report"
    // becomes "report.docx".
    return name.size() >= ext.size() && kivo::ascii_iequals(name.substr(name.size() - ext.size()), ext);
  };
  if (file == errors::FileKind::Workbook) {
    if (ends_with(".xlsx") || ends_with(".xlsm")) return std::string(name);
    return std::string(name) + ".xlsx";
  }
  if (ends_with(".docx")) return std::string(name);
  return std::string(name) + ".docx";
}

Notice save_notice(const Strings& s, SaveOutcome outcome) {
  switch (outcome) {
    case SaveOutcome::Saved: return {Surface::SuccessToast, s.save.saved};
    case SaveOutcome::NoChange: return {Surface::SuccessToast, s.save.no_change};
    case SaveOutcome::NotEditable: return {Surface::WindowMessage, s.save.read_only_not_saved};
  }
  // Reached only for an outcome value outside the listed ones; it panics with its integer value.
  kivo::panicf("save_notice: kết quả lưu {} không có", static_cast<int>(outcome));
}

Notice save_failed_notice(const Strings& s, const errors::SaveFailure& failure, errors::FileKind file) {
  // A failed save always goes to the window message surface, never to a toast.
  return {Surface::WindowMessage, errors::save(s, failure, file)};
}

}  // namespace viewer::i18n::title
