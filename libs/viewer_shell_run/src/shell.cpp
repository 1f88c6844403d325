/*
 * Runs the document window: run() installs event logging, builds the Shell, opens a file named on
 * the command line and drives the Shell through the event loop. When the loop resumes, the Shell
 * creates the window and picks a GPU or CPU presenter; afterwards it turns window events into
 * opens, scrolling and redraw requests. Each frame combines the cached document layer, the title
 * and any notices before presenting it. Resize bursts are timed between events, so frames during a
 * drag are marked scaled and one settled frame follows the drag.
 */
#include "viewer_shell_run/shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include <fmt/format.h>

#include "doc_layer.h"
#include "kivo_base/ascii.h"
#include "notices.h"
#include "viewer_i18n/strings.h"
#include "viewer_i18n/title.h"
#include "viewer_present/diag.h"
#include "viewer_present/presenter.h"
#include "viewer_settings/settings.h"
#include "viewer_shell_run/event_log.h"

namespace viewer::shell {

namespace diag = present::diag;
using present::EventFields;

// ---------------------------------------------------------------------------
// Pure rules

LogicalSize initial_window_size(std::optional<LogicalSize> monitor) {
  // Without a usable monitor size the window is 880×1000 logical units; otherwise it leaves
  // margins of 80 across and 120 down, clamped, so a 1366×768 monitor gives 880×648.
  if (!monitor || !std::isfinite(monitor->width) || !std::isfinite(monitor->height)) return {880, 1000};
  return {std::clamp(monitor->width - 80, 480.0, 880.0), std::clamp(monitor->height - 120, 360.0, 1000.0)};
}

// The command-line flag wins even over the forcing switch; the switch or a "gpu" setting tries the
// GPU, and anything else is CPU by preference.
PresenterChoice choose_presenter(bool cpu_present_flag, std::string_view renderer, bool force) {
  if (cpu_present_flag) return PresenterChoice::CpuByFlag;
  if (renderer == "gpu" || force) return PresenterChoice::TryGpu;
  return PresenterChoice::CpuByPref;
}

// Decides by the extension of the last path component, compared ASCII case-insensitively; a name
// with no dot, with only a leading dot, or equal to ".." has no extension and takes the app's own
// kind. "a/Report.DOCX" is a document in either app, and "book.xlsm" is a workbook in either app.
OpenKind open_kind(const std::string& path, AppKind app) {
  const std::string last = std::filesystem::path(path).filename().string();
  std::optional<std::string> ending;
  if (last != "..") {
    const auto dot = last.rfind('.');
    if (dot != std::string::npos && dot > 0) ending = last.substr(dot + 1);
  }
  auto is = [&](std::string_view e) {
    return ending && ending->size() == e.size() &&
           std::equal(e.begin(), e.end(), ending->begin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
  };
  if (is("xlsx") || is("xlsm")) return OpenKind::Workbook;
  if (is("docx")) return OpenKind::Document;
  return app == AppKind::Spreadsheet ? OpenKind::Workbook : OpenKind::Document;
}

// The zoom that fits a page into the content width minus a 32 px margin (never below 64 px),
// capped at 1, with ppt at zoom 1 equal to scale/15. At 800 px, scale 1, an 11906-twip page gives
// 768 / 11906 × 15 ≈ 0.97. Page widths under 2 twips count as 1.
double fit_zoom(double content_w, double page_w_twips, double scale) {
  const double w = std::max(std::floor(std::max(content_w, 0.0)) - 32.0, 64.0);
  const double page_w = page_w_twips < 2 ? 1.0 : page_w_twips;
  return std::min(1.0, w / page_w / (std::max(scale, 0.5) / 15.0));
}

// Settles 80 ms after the last resize but never later than 250 ms after the burst began, so a drag
// that never pauses still settles 250 ms in.
Clock::time_point resize_settle_due(Clock::time_point burst_start, Clock::time_point last_resize) {
  using std::chrono::milliseconds;
  return std::min(burst_start + milliseconds(250), last_resize + milliseconds(80));
}

// Takes the vector by value so sorting leaves the caller's data alone; empty gives 0, and an even
// count averages the two middle values.
double median_ms(std::vector<double> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Upload size counts only for a GPU frame that was presented, in MiB.
std::string resize_frame_line(std::string_view kind, float raster_ms, std::uint64_t uploaded_bytes, bool gpu_frame,
                              bool presented) {
  const float upload_mb = gpu_frame && presented ? float(double(uploaded_bytes) / 1048576.0) : 0.0f;
  return fmt::format("resize_frame kind={} raster_ms={:.2f} upload_mb={:.2f}", kind, raster_ms, upload_mb);
}

// ---------------------------------------------------------------------------
// The shell

namespace {

bool env_is_one(const char* name) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, "1") == 0;
}

// Loads the settings each time it is called.
std::string renderer_from_settings() {
  return settings::load().renderer == settings::Renderer::Gpu ? "gpu" : "cpu";
}

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The frame-time record behind the diagnostics lines.
struct DiagFrames {
  present::diag::DiagLog log;
  std::vector<double> times;
  bool startup_logged = false;
  Clock::time_point started;
  Clock::time_point last_window_line;
};

class Shell final : public AppHandler {
public:
  // Without an opener hook the .docx opener is used, and a supplied theme replaces the default
  // with its light half.
  Shell(const RunArgs& args, ShellHooks hooks)
      : m_kind(args.kind), m_cpu_present(args.cpu_present), m_hooks(std::move(hooks)) {
    if (!m_hooks.opener) m_hooks.opener = make_docx_opener();
    if (args.theme) m_theme = args.theme->light;
  }

  void open_file(const std::string& path);
  void add_notices(const std::vector<std::string>& lines) {
    m_notices.insert(m_notices.end(), lines.begin(), lines.end());
  }
  int exit_code() const { return m_exit_code; }

  void resumed(EventLoop& loop) override;
  void window_event(EventLoop& loop, const WindowEvent& event) override;
  void user_event(EventLoop&, SyntheticInput) override {}
  void about_to_wait(EventLoop& loop) override;
  // When the loop ends, a document with unsaved edits is handed to the recovery hook.
  void exiting(EventLoop&) override { write_recovery(); }

private:
  void request_redraw() {
    if (m_window) m_window->request_redraw();
  }
  // Does something only when there is a document with unsaved edits and a recovery hook.
  void write_recovery() {
    if (m_doc && m_doc->has_unsaved_edits() && m_hooks.write_recovery) m_hooks.write_recovery(*m_doc);
  }
  void open_failed(const std::string& path_text, const OpenFailure& failure);
  void draw();
  void redraw_with_diagnostics();
  void log_resize_diag(std::optional<std::string_view> kind, float raster_ms);

  AppKind m_kind;
  bool m_cpu_present;
  ShellHooks m_hooks;
  kivo_ui::theme::Theme m_theme = kivo_ui::theme::pair::defaults().light;

  std::unique_ptr<Window> m_window;
  std::optional<present::Presenter> m_presenter;
  std::string m_presenter_label;
  std::optional<DiagFrames> m_diag;

  std::unique_ptr<OpenedDocument> m_doc;
  // m_doc_counter counts successful opens; m_doc_serial is the number given to the current
  // document, which the layer cache key uses to tell documents apart.
  std::uint64_t m_doc_counter = 0;
  std::uint64_t m_doc_serial = 0;
  std::vector<std::string> m_notices;

  // While m_zoom_fit is set, each draw recomputes m_zoom to fit the page width.
  bool m_zoom_fit = true;
  double m_zoom = 1.0;
  double m_scroll_x = 0, m_scroll_y = 0;

  // A resize burst lasts from the first resize until about_to_wait sees it settle;
  // m_settle_request then marks the next frame as the settled one.
  std::optional<Clock::time_point> m_burst_start, m_last_resize;
  bool m_settle_request = false;
  DocRasterCache m_raster_cache;
  int m_exit_code = 0;
};

// Logs the failure, writes the detail to stderr, and replaces any notices with three lines:
// heading, user text, hint. The open document, if any, stays.
void Shell::open_failed(const std::string& path_text, const OpenFailure& failure) {
  log_event("open", {{"file", path_text}, {"bytes", failure.bytes}, {"ok", false}, {"err", failure.detail}});
  std::fputs(fmt::format("open failed: {}\n", failure.detail).c_str(), stderr);
  const i18n::Strings& s = i18n::strings::current();
  m_notices = {s.file.open_failed, failure.user_text, s.file.open_failed_hint};
  request_redraw();
}

void Shell::open_file(const std::string& path) {
  const std::string path_text = path;
  // Decided by the extension alone, before anything is read.
  if (open_kind(path, m_kind) == OpenKind::Workbook) {
    // The spreadsheet window is not part of this program yet: the open document stays.
    open_failed(path_text, OpenFailure{i18n::strings::current().err.not_a_workbook,
                                       "sml: workbooks cannot be opened in this window", 0});
    return;
  }
  // Recovery is written before the open is attempted, so the old document's edits are kept
  // whatever the outcome; on failure the old document stays open.
  write_recovery();
  auto opened = m_hooks.opener->open(path);
  if (!opened) {
    open_failed(path_text, opened.error());
    return;
  }
  const OpenStats& st = opened->stats;
  log_event("open", {{"file", path_text},
                     {"bytes", st.bytes},
                     {"ok", true},
                     {"pages", std::uint64_t(opened->doc->page_count())},
                     {"load_ms", st.load_ms},
                     {"engine_ms", st.engine_ms},
                     {"layout_ms", st.layout_ms},
                     {"editable", opened->doc->editable()}});
  m_doc = std::move(opened->doc);
  // A new serial, cleared notices, fit zoom, zero scroll and an emptied cache make the next frame
  // draw the new document from scratch.
  m_doc_serial = ++m_doc_counter;
  m_notices.clear();
  m_zoom_fit = true;
  m_scroll_x = m_scroll_y = 0;
  m_raster_cache = {};
  if (m_hooks.remember_recent) m_hooks.remember_recent(path);
  request_redraw();
}

// Only the first resume does anything; a failure to create the window or any presenter sets exit
// code 1 and asks the loop to exit.
void Shell::resumed(EventLoop& loop) {
  if (m_window) return;
  const i18n::Strings& s = i18n::strings::current();
  auto window = loop.create_window({s.app.app_name, initial_window_size(loop.primary_monitor_logical_size())});
  if (!window) {
    std::fputs(fmt::format("window: {}\n", window.error()).c_str(), stderr);
    m_exit_code = 1;
    loop.exit();
    return;
  }
  m_window = std::move(*window);
  m_window->set_ime_allowed(true);

  const bool force = present::force_gpu_from_env();
  const std::string renderer = m_hooks.renderer_setting ? m_hooks.renderer_setting() : renderer_from_settings();
  std::optional<present::Presenter> presenter;
  // Only the TryGpu branch can build a presenter; every other choice, and a GPU failure, falls
  // through to the CPU presenter below.
  switch (choose_presenter(m_cpu_present, renderer, force)) {
    case PresenterChoice::CpuByFlag:
      diag::report_presenter_init(diag::PresenterKind::Cpu, std::nullopt, "cpu_present_flag");
      break;
    case PresenterChoice::CpuByPref:
      diag::report_presenter_init(diag::PresenterKind::Cpu, std::nullopt, "renderer_pref_cpu");
      break;
    case PresenterChoice::TryGpu: {
      auto gpu = present::try_new_gpu(*m_window, /*no_vsync=*/false, force);
      if (gpu) {
        presenter = present::Presenter::gpu(std::move(*gpu));
      } else if (gpu.error()) {
        std::fputs(fmt::format("present: GPU init thất bại ({}) — rơi về --cpu-present\n", *gpu.error()).c_str(),
                   stderr);
        diag::report_presenter_init(diag::PresenterKind::Cpu, std::nullopt,
                                    "gpu_init_failed: " + diag::truncate_reason(*gpu.error(), 200));
      } else {
        diag::report_presenter_init(diag::PresenterKind::Cpu, std::nullopt, "renderer_pref_cpu");
      }
      break;
    }
  }
  // If even the CPU surface fails nothing can be shown, so the shell exits with code 1.
  if (!presenter) {
    auto cpu = present::CpuPresenter::try_new(*m_window);
    if (!cpu) {
      std::fputs(
          fmt::format("present: không dựng được surface nào (GPU lẫn --cpu-present: {}) — thoát\n", cpu.error()).c_str(),
          stderr);
      m_exit_code = 1;
      loop.exit();
      return;
    }
    presenter = present::Presenter::cpu(std::move(*cpu));
  }
  m_presenter = std::move(presenter);
  m_presenter->attach_window(m_window.get());
  m_presenter_label = m_presenter->describe();

  // With KIVO_DIAG=1 and a state directory, frame diagnostics are written to diag.log there;
  // without either they stay off.
  if (env_is_one("KIVO_DIAG"))
    if (const auto dir = state_dir())
      if (auto log = diag::DiagLog::open(*dir / "diag.log")) {
        const auto now = Clock::now();
        m_diag = DiagFrames{std::move(*log), {}, false, now, now};
      }
  request_redraw();
}

// Resizes only record their timing and ask for a frame. The wheel scrolls 48 px per step and is
// ignored with no document. Notices are cleared by a key press or a button press, never by a
// release.
void Shell::window_event(EventLoop& loop, const WindowEvent& event) {
  switch (event.kind) {
    case WindowEventKind::Resized: {
      const auto now = Clock::now();
      // The first resize after a settle starts a new burst.
      if (!m_last_resize) m_burst_start = now;
      m_last_resize = now;
      request_redraw();
      break;
    }
    case WindowEventKind::CloseRequested: loop.exit(); break;
    case WindowEventKind::DroppedFile: open_file(event.text); break;
    case WindowEventKind::FocusGained: request_redraw(); break;
    case WindowEventKind::Wheel:
      if (m_doc) {
        m_scroll_y -= double(event.dy) * 48.0;
        m_scroll_x -= double(event.dx) * 48.0;
        request_redraw();
      }
      break;
    case WindowEventKind::RedrawRequested: redraw_with_diagnostics(); break;
    case WindowEventKind::KeyPressed:
    case WindowEventKind::PointerButton:
      if (!m_notices.empty() && (event.kind == WindowEventKind::KeyPressed || event.pressed)) {
        m_notices.clear();
        request_redraw();
      }
      break;
    case WindowEventKind::FocusLost:
    case WindowEventKind::KeyReleased:
    case WindowEventKind::TextInput:
    case WindowEventKind::PointerMoved:
    case WindowEventKind::Other: break;
  }
}

// Turns the resize burst into a wake time: before the settle point the loop sleeps until then;
// once it is passed the burst ends and a settled frame is requested, which the loop draws before
// sleeping.
void Shell::about_to_wait(EventLoop& loop) {
  const auto now = Clock::now();
  std::optional<Clock::time_point> wake;
  if (m_last_resize && m_burst_start) {
    const auto due = resize_settle_due(*m_burst_start, *m_last_resize);
    if (now >= due) {
      m_last_resize.reset();
      m_burst_start.reset();
      m_settle_request = true;
      request_redraw();
    } else {
      wake = due;
    }
  }
  if (wake)
    loop.set_wait_until(*wake);
  else
    loop.set_wait();
}

// The first frame logs the time since diagnostics began; later frame times are gathered and
// written as a median once 5 seconds or more have passed, after which the record starts over.
void Shell::redraw_with_diagnostics() {
  const auto t0 = Clock::now();
  draw();
  const auto t1 = Clock::now();
  if (!m_diag) return;
  DiagFrames& d = *m_diag;
  if (!d.startup_logged) {
    d.startup_logged = true;
    d.log.write_line(fmt::format("startup kind=\"{}\" version={} first_frame_ms={}", m_presenter_label, kAppVersion,
                                 std::uint64_t(ms_between(d.started, t1))));
  }
  d.times.push_back(ms_between(t0, t1));
  if (t1 - d.last_window_line >= std::chrono::seconds(5)) {
    d.log.write_line(fmt::format("window frames={} p50_ms={:.2f} elapsed_ms={}", d.times.size(), median_ms(d.times),
                                 std::uint64_t(ms_between(d.last_window_line, t1))));
    d.times.clear();
    d.last_window_line = t1;
  }
}

// Appends a resize_frame line only for scaled and settled frames, opening diag.log again on each
// call.
void Shell::log_resize_diag(std::optional<std::string_view> kind, float raster_ms) {
  if (!kind || !env_is_one("KIVO_DIAG")) return;
  const auto dir = state_dir();
  if (!dir) return;
  if (std::FILE* f = std::fopen((*dir / "diag.log").c_str(), "ab")) {
    const std::string line = resize_frame_line(*kind, raster_ms, 0, false, false) + "\n";
    (void)std::fwrite(line.data(), 1, line.size(), f);
    (void)std::fclose(f);
  }
}

// Builds one whole frame: zoom and scroll are worked out from the current window and page size,
// the document layer comes through the cache, the title is refreshed, and the frame is the canvas
// colour with the layer and notices on top.
void Shell::draw() {
  if (!m_window) return;
  if (m_presenter) {
    std::string label = m_presenter->describe();
    if (label != m_presenter_label) m_presenter_label = std::move(label);
  }
  auto [win_w, win_h] = m_window->inner_size();
  const std::uint32_t W = std::max<std::uint32_t>(win_w, 1);
  const std::uint32_t H = std::max<std::uint32_t>(win_h, 1);
  const double s = m_window->scale_factor();

  // FIXME: the window chrome takes its bands from the window once it is wired
  // in; until then the document area is the whole window.
  const DocRect R{0, 0, double(W), double(H)};

  // With no document, a page of 11906×16838 twips sets the zoom and scroll bounds.
  std::pair<double, double> page = m_doc ? m_doc->page_size_twips() : std::pair<double, double>{11906, 16838};
  if (m_zoom_fit) m_zoom = m_doc ? fit_zoom(R.w, page.first, s) : 1.0;
  // At zoom 1 and scale 1 this is 1/15 pixel per twip, which is 96 pixels per inch.
  const double ppt = m_zoom * std::max(s, 0.5) / 15.0;
  const std::uint64_t pages = m_doc ? m_doc->page_count() : 0;

  const std::uint32_t w = std::max<std::uint32_t>(std::uint32_t(std::lround(R.w)), 1);
  const std::uint32_t h = std::max<std::uint32_t>(std::uint32_t(std::lround(R.h)), 1);
  // Scroll stays within the document: 16 px above each page and below the last.
  const double doc_h = 16.0 * double(pages + 1) + page.second * ppt * double(pages);
  const double doc_w = page.first * ppt;
  m_scroll_y = std::clamp(m_scroll_y, 0.0, std::max(0.0, doc_h - h));
  // Horizontal scroll allows a 32 px margin past the page width; when the content fits, both
  // clamps pin the scroll to 0.
  m_scroll_x = std::clamp(m_scroll_x, 0.0, std::max(0.0, doc_w + 32.0 - w));

  // "scaled" while a burst runs, "settled" for the one frame after it ends, and no resize line
  // otherwise.
  std::optional<std::string_view> stat;
  if (m_last_resize)
    stat = "scaled";
  else if (m_settle_request) {
    m_settle_request = false;
    stat = "settled";
  }

  const auto raster_t0 = Clock::now();
  DocLayerInput in;
  in.doc = m_doc.get();
  in.serial = m_doc_serial;
  in.ppt = ppt;
  in.scroll_x = m_scroll_x;
  in.scroll_y = m_scroll_y;
  in.width = w;
  in.height = h;
  in.resizing = m_last_resize.has_value();
  in.canvas = m_theme.color(kivo_ui::theme::ColorTok::DocumentCanvas);
  in.page_border = m_theme.color(kivo_ui::theme::ColorTok::DocumentPageBorder);
  std::shared_ptr<const RgbaImage> raster = document_layer(m_raster_cache, in);
  const float raster_ms = float(ms_between(raster_t0, Clock::now()));

  const i18n::Strings& strings = i18n::strings::current();
  // The title shows the page under the middle of the view, the page count, the zoom and the
  // read-only and changed marks; with no document it names the app kind.
  if (m_doc) {
    i18n::title::ViewProbe probe;
    probe.page_height_twips = page.second;
    probe.zoom = m_zoom;
    probe.scale = s;
    probe.view_height = h;
    probe.scroll_y = m_scroll_y;
    probe.pages = pages;
    i18n::title::DocTitle t;
    t.name = m_doc->display_name();
    t.read_only = !m_doc->editable();
    t.changed = m_doc->has_unsaved_edits();
    t.page = i18n::title::page_under_middle(probe);
    t.pages = pages;
    t.zoom = m_zoom;
    m_window->set_title(i18n::title::document(strings, t));
  } else {
    m_window->set_title(i18n::title::empty(
        strings, m_kind == AppKind::Document ? i18n::title::AppKind::Document : i18n::title::AppKind::Workbook));
  }

  // The whole frame starts as canvas colour, so any area the layer does not cover shows canvas.
  RgbaImage frame = RgbaImage::filled(W, H, in.canvas);
  blit(frame, *raster, std::int64_t(std::lround(R.x)), std::int64_t(std::lround(R.y)));
  // The lines stay until the user acts: the exposure redraws that follow a
  // window's first frame would otherwise wipe them before they were seen.
  if (!m_notices.empty()) {
    // A draw_notices hook takes the place of the built-in notice drawing.
    if (m_hooks.draw_notices)
      m_hooks.draw_notices(frame, m_notices, float(s), m_doc != nullptr);
    else
      draw_notice_lines(frame, m_notices, m_theme, float(s), m_doc != nullptr);
  }
  log_resize_diag(stat, raster_ms);
  // The presenter is resized to the frame size before every present.
  if (m_presenter) {
    m_presenter->resize(W, H);
    m_presenter->present({frame.width, frame.height, frame.rgba});
  }
}

}  // namespace

// Command-line warnings are added after the file is opened, since a failed open replaces the
// notices and would otherwise drop them. A failed event loop returns 1 before any window exists; a
// run error also gives 1, otherwise the shell's own exit code is returned.
int run(RunArgs args, ShellHooks hooks) {
  present::set_event_sink([](std::string_view name, const EventFields& f) { log_event(name, f); });
  log_event("app_start",
            {{"version", std::string(kAppVersion)},
             {"app", std::string(args.kind == AppKind::Document ? "kivo-document" : "kivo-sheet")}});
  auto shell = std::make_unique<Shell>(args, std::move(hooks));
  if (args.file) shell->open_file(*args.file);
  shell->add_notices(args.warnings);

  auto loop = EventLoop::create();
  if (!loop) {
    std::fputs(fmt::format("event loop: {}\n", loop.error()).c_str(), stderr);
    return 1;
  }
  auto ran = (*loop)->run(*shell);
  int code = shell->exit_code();
  if (!ran) {
    std::fputs(fmt::format("run: {}\n", ran.error()).c_str(), stderr);
    code = 1;
  }
  // The shell and its window are destroyed before the loop, whose Impl shuts SDL down.
  shell.reset();
  return code;
}

}  // namespace viewer::shell
