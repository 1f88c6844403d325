// Toasts, notices, open failures and the user events of other threads.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kivo_base/utf8.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/strings.h"
#include "viewer_shell/shell.h"

namespace viewer::shell::state {

namespace pump = perf_probe::pump;

void Shell::request_redraw() { platform->request_redraw(); }
Clock::time_point Shell::now() const { return clock(); }

// Each report stamps the toast with the shell clock and asks the platform for a redraw.
void Shell::report_success(std::string_view text) {
  messages.report_success(text, now());
  request_redraw();
}

void Shell::report_error(std::string_view text) {
  messages.report_error(text, now());
  request_redraw();
}

void Shell::expire_toasts() { messages.expire(now()); }

// Logs the failed open with file, size and error, writes the error to stderr, and then replaces
// the notice lines with the localized heading, the optional explanation and the hint.
void Shell::open_failed(const std::filesystem::path& path, std::uint64_t bytes, std::optional<std::string_view> explanation,
                        std::string_view error) {
  logs->event("open", {{"file", path.string()}, {"bytes", std::to_string(bytes)}, {"ok", "false"}, {"err", std::string(error)}});
  std::fputs(fmt::format("open failed: {}\n", error).c_str(), stderr);
  const auto& t = i18n::strings::current();
  messages.notice_lines = report::open_failed_lines(t.file.open_failed, explanation, t.file.open_failed_hint);
  request_redraw();
}

namespace {

std::string utf8_of(char32_t c) {
  // A value that is no Unicode scalar value becomes the replacement character.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string out;
  kivo::utf8::append(out, c);
  return out;
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

// Turns one synthetic input into the handler a real event would reach: wheel lines, a typed
// character, zoom steps by 1.25 and 0.8, a press in the middle of the first menu, a cursor move to
// a home target, a window resize, or an update message.
void Shell::apply_synthetic_input(pump::SyntheticInput input) {
  std::visit(Overloaded{
                 [&](pump::Wheel w) { on_wheel({/*pixels=*/false, 0.0, static_cast<double>(w.lines)}); },
                 [&](pump::Char c) {
                   const std::string text = utf8_of(c.ch);
                   on_key(binding::Key::character(text), text);
                 },
                 [&](pump::ZoomIn) { set_zoom(current_zoom() * 1.25f); },
                 [&](pump::ZoomOut) { set_zoom(current_zoom() * 0.8f); },
                 [&](pump::MenuPress) {
                   // Without a drawn frame there is no menu rect, and the press does nothing.
                   const auto rect = last_frame ? hosts->first_menu_rect() : std::nullopt;
                   if (rect && hosts->menu_press((rect->x0 + rect->x1) / 2, (rect->y0 + rect->y1) / 2))
                     request_redraw();
                 },
                 [&](pump::HomeHover h) {
                   const auto [x, y] = home_hover_point(h.last);
                   hosts->move_cursor_to(x, y);
                 },
                 [&](pump::ResizeTo r) {
                   if (!platform->inner_size()) return;
                   const char* move = std::getenv("KIVO_PERF_MOVE_TO_LARGEST_MONITOR");
                   // Only when the variable equals 1 does the window move to the monitor with the
                   // largest area; with >= a later monitor of equal area wins.
                   if (move != nullptr && std::string_view(move) == "1") {
                     const auto screens = platform->monitors();
                     const viewport::RectPx* best = nullptr;
                     for (const auto& m : screens)
                       if (best == nullptr || m.width() * m.height() >= best->width() * best->height()) best = &m;
                     if (best != nullptr) platform->set_outer_position(best->x0, best->y0);
                   }
                   platform->request_inner_size(r.width, r.height);
                 },
                 [&](pump::Update& u) { on_update(std::move(u.msg), u.cycle); },
             },
             input);
}

// With at least two home targets they are sorted top to bottom, then left to right, and the first
// or last centre is used. Otherwise it points into the document area, or the window, at 30% down
// and 30% or 60% across: for an area starting at 0 that is 1000 wide and last set, x is 600.
std::pair<float, float> Shell::home_hover_point(bool last) const {
  auto targets = last_frame ? hosts->home_targets() : std::vector<viewport::RectPx>{};
  if (targets.size() >= 2) {
    std::stable_sort(targets.begin(), targets.end(),
                     [](const viewport::RectPx& a, const viewport::RectPx& b) {
                       return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
                     });
    const auto& t = last ? targets.back() : targets.front();
    return {(t.x0 + t.x1) / 2, (t.y0 + t.y1) / 2};
  }
  viewport::RectPx area{0, 0, 1, 1};
  if (last_frame) {
    area = last_frame->doc_area;
  } else if (const auto size = platform->inner_size()) {
    // The window size is raised to at least 1 so the fallback area never has zero width or height.
    area = {0, 0, std::max(size->first, 1.0f), std::max(size->second, 1.0f)};
  }
  return {area.x0 + (last ? 0.6f : 0.3f) * area.width(), area.y0 + 0.3f * area.height()};
}

// Messages from another update cycle are logged and dropped. A finished download moves Downloading
// to Ready and opens the ready panel once per cycle. A check result is logged, and the state
// changes only while Checking; a manual check also raises a toast for failure or being up to date.
void Shell::on_update(update::UpdateMsg msg, std::uint32_t cycle) {
  namespace st = update::state;
  if (cycle != update_cycle.number) {
    logs->update_line(fmt::format("stale message cycle={} dropped", cycle));
    return;
  }
  const auto& t = i18n::strings::current();
  const std::string running = update::to_text(update::kRunningVersion);
  if (auto* done = std::get_if<update::Downloaded>(&msg)) {
    if (auto* dl = std::get_if<st::Downloading>(&update)) {
      update = st::Ready{dl->manifest, done->installer};
      if (!update_cycle.ready_announced) {
        update_cycle.ready_announced = true;
        logs->event("update_ready", {});
        hosts->open_update_ready_panel();
      }
    }
  } else if (auto* bad = std::get_if<update::DownloadRejected>(&msg)) {
    logs->event("update_download_failed", {{"reason", bad->why.debug}});
    if (std::holds_alternative<st::Downloading>(update)) update = st::Failed{bad->why};
  } else {
    std::optional<update::Manifest> offered;
    if (auto* r = std::get_if<update::CheckRejected>(&msg)) {
      logs->event("update_check_failed", {{"reason", r->why.debug}});
      logs->event("update_checked", {{"result", "error"}});
    } else if (auto* o = std::get_if<update::CheckOffered>(&msg); o && o->manifest.version > update::kRunningVersion) {
      offered = o->manifest;
      logs->event("update_checked", {{"result", "available"}, {"version", update::to_text(o->manifest.version)}});
    } else {
      logs->event("update_checked", {{"result", "up_to_date"}});
    }
    if (std::holds_alternative<st::Checking>(update)) {
      if (auto* r = std::get_if<update::CheckRejected>(&msg)) {
        update = st::Failed{r->why};
        if (update_cycle.manual) report_error(t.update.check_failed);
      } else if (!offered) {
        update = st::Idle{};
        if (update_cycle.manual) report_success(i18n::format::fill(t.update.up_to_date, {{"version", running}}));
      } else {
        const std::uint64_t now_s = platform->unix_now();
        const auto snooze = read_snooze ? read_snooze() : update_snooze;
        // Only automatic checks honour a snooze, and only when it ends in the future but no more
        // than 86400 seconds away and covers at least the offered version.
        const bool snoozed = !update_cycle.manual && snooze && snooze->until > now_s && snooze->until - now_s <= 86400 &&
                             snooze->version >= offered->version;
        if (snoozed) {
          update = st::Snoozed{offered->version};
        } else {
          update = st::Downloading{*offered};
          logs->event("update_available", {{"version", update::to_text(offered->version)}});
          // Without an event proxy the state moves to Downloading but no download thread is
          // spawned.
          if (platform->has_event_proxy()) {
            // A download thread that cannot start is reported, and the state
            // does not stay in downloading without a thread behind it.
            if (auto started = platform->spawn_download(*offered, cycle); !started) {
              const update::Rejection why{fmt::format("download thread not started: {}", started.error())};
              logs->event("update_download_failed", {{"reason", why.debug}});
              logs->update_line(why.debug);
              update = st::Failed{why};
              if (update_cycle.manual) report_error(t.update.check_failed);
            }
          }
        }
      }
    }
  }
  request_redraw();
}

}  // namespace viewer::shell::state

namespace viewer::shell::update {
std::string to_text(Version v) { return fmt::format("{}.{}.{}", v.major, v.minor, v.patch); }
}  // namespace viewer::shell::update
