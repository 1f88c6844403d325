// The window program: start-up, the event loop's callbacks, opening files,
// window events, the idle turn with its timers, and frame drawing.
//
//   viewer::shell::run({.file = "report.docx"}, {})
//
// runs until the window is closed. Pieces that other libraries provide (the
// window chrome, the UI text painter, recovery copies, recent files) come in
// through ShellHooks; without them the window shows the document pages alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_ui/scrollbar.h"
#include "kivo_ui/theme/pair.h"
#include "viewer_shell_run/document.h"
#include "viewer_shell_run/event_loop.h"

namespace viewer::shell {

inline constexpr const char* kAppVersion = "0.1.7";

enum class AppKind : std::uint8_t { Document, Spreadsheet };

struct RunArgs {
  AppKind kind = AppKind::Document;
  std::optional<std::string> file;
  std::optional<kivo_ui::theme::pair::ThemePair> theme;
  bool cpu_present = false;
  std::vector<std::string> warnings;  // shown among the notice lines of the first frame
  std::optional<kivo_ui::scrollbar::ScrollerStyle> scroller;
};

/// Where the shell reaches pieces built elsewhere. Every member may be left empty.
struct ShellHooks {
  /// Opens documents; the .docx opener when empty.
  std::unique_ptr<DocumentOpener> opener;
  /// Draws the notice lines over a composed frame (centred UI text); `doc_open`
  /// moves them up. Without it the painter's UI text draws them.
  std::function<void(RgbaImage& frame, const std::vector<std::string>& lines, float scale, bool doc_open)> draw_notices;
  /// Writes a recovery copy of a document with unsaved edits; called before
  /// the document is replaced and when the loop ends.
  std::function<void(const OpenedDocument& doc)> write_recovery;
  /// Remembers an opened path in the recent files.
  std::function<void(const std::string& path)> remember_recent;
  /// The "renderer" setting ("gpu" or "cpu"); ui.json in the state folder when empty.
  std::function<std::string()> renderer_setting;
};

/// Runs the window program and returns the exit code: 0 after a normal end, 1
/// when there is no display, the window or every presenter failed, or the loop
/// ended with an error.
int run(RunArgs args, ShellHooks hooks = {});

// The rules below are pure so they can be tested without a window.

/// The first inner size in logical pixels from the primary monitor's full size.
LogicalSize initial_window_size(std::optional<LogicalSize> monitor);

enum class PresenterChoice : std::uint8_t {
  CpuByFlag,  // --cpu-present: note "cpu_present_flag"
  CpuByPref,  // renderer "cpu" and no force: note "renderer_pref_cpu"
  TryGpu,
};
PresenterChoice choose_presenter(bool cpu_present_flag, std::string_view renderer, bool force);

/// How a path opens, by its ending.
enum class OpenKind : std::uint8_t { Document, Workbook };
OpenKind open_kind(const std::string& path, AppKind app);

/// The fit-to-width zoom for a content area `content_w` pixels wide.
double fit_zoom(double content_w, double page_w_twips, double scale);

/// When a resize burst settles: 80 ms after the last resize, at the latest 250 ms
/// after the burst began.
Clock::time_point resize_settle_due(Clock::time_point burst_start, Clock::time_point last_resize);

/// The median of the frame times (mean of the middle two for an even count, 0
/// for none).
double median_ms(std::vector<double> times);

/// The diag.log line of a frame drawn while resizing.
std::string resize_frame_line(std::string_view kind, float raster_ms, std::uint64_t uploaded_bytes, bool gpu_frame,
                              bool presented);

}  // namespace viewer::shell
