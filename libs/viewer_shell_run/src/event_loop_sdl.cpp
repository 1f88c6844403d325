// The event loop and the window over SDL2.
#include "viewer_shell_run/event_loop.h"

#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace viewer::shell {

// Shared by the loop and every proxy: senders append to the queue under the mutex and then push
// one event of the registered type, and the loop takes one queued input for each such event. open
// turns false when the loop's Impl is destroyed, after which every send fails.
struct EventLoopProxy::Channel {
  std::mutex mutex;
  std::deque<SyntheticInput> queue;
  std::uint32_t event_type = 0;
  std::atomic<bool> open{true};
};

// Returns false when there is no channel, the loop has gone, or SDL refuses the wake-up event; in
// the last case the input is already queued and stays there.
bool EventLoopProxy::send(SyntheticInput input) const {
  if (!m_channel || !m_channel->open.load()) return false;
  {
    std::lock_guard lock(m_channel->mutex);
    m_channel->queue.push_back(std::move(input));
  }
  SDL_Event ev{};
  ev.type = m_channel->event_type;
  return SDL_PushEvent(&ev) == 1;
}

namespace {

// The window's pixel buffer, copied to the SDL window surface on show().
class SdlPixelSurface final : public present::PixelSurface {
public:
  explicit SdlPixelSurface(SDL_Window* window) : m_window(window) {}
  // Resizes the buffer to w*h words and zeroes it, so the previous picture is gone after any
  // reallocation.
  void reallocate(std::uint32_t w, std::uint32_t h) override {
    m_pixels.assign(std::size_t(w) * h, 0);
    m_width = w;
    m_height = h;
  }
  std::span<std::uint32_t> pixels() override { return m_pixels; }
  // Copies only the overlap of the buffer and the window surface, so a surface that has just
  // changed size is never read or written past its end. The buffer's words are read as XRGB8888
  // and converted to the surface's format. Nothing is shown when the surface is missing, empty or
  // cannot be locked.
  void show() override {
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target) return;
    const int rows = std::min<int>(target->h, int(m_height));
    const int cols = std::min<int>(target->w, int(m_width));
    if (rows <= 0 || cols <= 0) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    SDL_ConvertPixels(cols, rows, SDL_PIXELFORMAT_XRGB8888, m_pixels.data(), int(m_width) * 4,
                      target->format->format, target->pixels, target->pitch);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    SDL_UpdateWindowSurface(m_window);
  }

private:
  SDL_Window* m_window;
  std::vector<std::uint32_t> m_pixels;
  std::uint32_t m_width = 0, m_height = 0;
};

class SdlWindow final : public Window {
public:
  // redraw_flag points into the loop's Impl, so the window must not be used after the loop is
  // destroyed; request_redraw only sets that flag and the loop draws on its next turn.
  SdlWindow(SDL_Window* window, bool* redraw_flag) : m_window(window), m_redraw(redraw_flag) {}
  ~SdlWindow() override { SDL_DestroyWindow(m_window); }

  std::expected<std::unique_ptr<present::PixelSurface>, std::string> attach_pixel_surface() override {
    if (!SDL_GetWindowSurface(m_window)) return std::unexpected(std::string(SDL_GetError()));
    return std::make_unique<SdlPixelSurface>(m_window);
  }
  // Size in device pixels, with negative values clamped to 0.
  std::pair<std::uint32_t, std::uint32_t> inner_size() const override {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(m_window, &w, &h);
    return {std::uint32_t(std::max(w, 0)), std::uint32_t(std::max(h, 0))};
  }
  // Device pixels per logical unit: a window 1000 units wide backed by 2000 pixels gives 2.0; 1.0
  // when either width is unknown.
  double scale_factor() const override {
    int lw = 0, lh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(m_window, &lw, &lh);
    SDL_GetWindowSizeInPixels(m_window, &pw, &ph);
    return lw > 0 && pw > 0 ? double(pw) / lw : 1.0;
  }
  // An unchanged title skips the SDL call, so setting the same title on every frame is cheap.
  void set_title(const std::string& title) override {
    if (title == m_title) return;
    m_title = title;
    SDL_SetWindowTitle(m_window, title.c_str());
  }
  std::string title() const override { return m_title; }
  void set_ime_allowed(bool allowed) override {
    if (allowed)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  void set_ime_cursor_area(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) override {
    // Width and height are capped at 2^30 so the cast to int cannot turn negative.
    SDL_Rect r{x, y, int(std::min<std::uint32_t>(w, 1u << 30)), int(std::min<std::uint32_t>(h, 1u << 30))};
    SDL_SetTextInputRect(&r);
  }
  void request_redraw() override { *m_redraw = true; }
  std::uint32_t id() const { return SDL_GetWindowID(m_window); }

private:
  SDL_Window* m_window;
  bool* m_redraw;
  std::string m_title;
};

// Maps the SDL events the shell handles onto WindowEvent; any other event, including unlisted
// window sub-events, keeps the default-constructed kind.
WindowEvent translate(const SDL_Event& ev) {
  WindowEvent out;
  switch (ev.type) {
    case SDL_QUIT: out.kind = WindowEventKind::CloseRequested; break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.kind = WindowEventKind::Resized;
          out.width = std::uint32_t(std::max(ev.window.data1, 0));
          out.height = std::uint32_t(std::max(ev.window.data2, 0));
          break;
        case SDL_WINDOWEVENT_CLOSE: out.kind = WindowEventKind::CloseRequested; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = WindowEventKind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = WindowEventKind::FocusLost; break;
        case SDL_WINDOWEVENT_EXPOSED: out.kind = WindowEventKind::RedrawRequested; break;
        default: break;
      }
      break;
    // The file name is copied into out.text; the dispatcher frees SDL's string after translation.
    case SDL_DROPFILE:
      out.kind = WindowEventKind::DroppedFile;
      if (ev.drop.file) out.text = ev.drop.file;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = ev.type == SDL_KEYDOWN ? WindowEventKind::KeyPressed : WindowEventKind::KeyReleased;
      out.key = ev.key.keysym.sym;
      break;
    case SDL_TEXTINPUT:
      out.kind = WindowEventKind::TextInput;
      out.text = ev.text.text;
      break;
    case SDL_MOUSEWHEEL:
      out.kind = WindowEventKind::Wheel;
      // The precise fields keep fractional wheel steps, as touchpads produce.
      out.dx = ev.wheel.preciseX;
      out.dy = ev.wheel.preciseY;
      break;
    case SDL_MOUSEMOTION:
      out.kind = WindowEventKind::PointerMoved;
      out.x = float(ev.motion.x);
      out.y = float(ev.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = WindowEventKind::PointerButton;
      out.x = float(ev.button.x);
      out.y = float(ev.button.y);
      out.button = ev.button.button;
      out.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
      break;
    default: break;
  }
  return out;
}

}  // namespace

// Destruction closes the channel first so proxies stop pushing events, then shuts SDL down.
struct EventLoop::Impl {
  std::shared_ptr<EventLoopProxy::Channel> channel = std::make_shared<EventLoopProxy::Channel>();
  bool redraw_requested = false;
  ~Impl() {
    channel->open.store(false);
    SDL_Quit();
  }
};

// Hints and the character-type locale are set before SDL_Init, which reads them when it
// initializes. A failed init or event registration comes back as an error text.
std::expected<std::unique_ptr<EventLoop>, std::string> EventLoop::create() {
  // The loop sleeps in the event wait; SDL must not keep the screen saver off.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Window titles go to the window system as UTF-8 only under a UTF-8 character
  // type; the C locale would leave the old title in place.
  std::setlocale(LC_CTYPE, "");
  // nl_langinfo reports the codeset of the locale just taken from the environment; a non-UTF-8 one
  // is replaced by C.UTF-8 for the character type only.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Only a real window system will do: SDL's off-screen fallback would run a
  // loop that nobody can see.
  if (!std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::string err = SDL_GetError();
    SDL_Quit();
    // An empty SDL error message is replaced with a fixed text.
    return std::unexpected(err.empty() ? std::string("không mở được màn hình") : err);
  }
  std::unique_ptr<EventLoop> loop(new EventLoop());
  loop->m_impl = std::make_unique<Impl>();
  // A single user event type carries every proxy wake-up; Uint32(-1) means SDL has no event
  // numbers left.
  const Uint32 type = SDL_RegisterEvents(1);
  if (type == Uint32(-1)) return std::unexpected(std::string("không đăng ký được sự kiện người dùng"));
  loop->m_impl->channel->event_type = type;
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  return loop;
}

EventLoop::~EventLoop() = default;

EventLoopProxy EventLoop::create_proxy() { return EventLoopProxy(m_impl->channel); }

// Converts the desktop mode of display 0 to logical units using horizontal DPI over 96: 3840 px at
// 192 DPI gives 1920. Both axes use the horizontal factor, and a missing or non-positive DPI keeps
// the factor at 1.
std::optional<LogicalSize> EventLoop::primary_monitor_logical_size() const {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return std::nullopt;
  float ddpi = 0, hdpi = 0, vdpi = 0;
  double scale = 1.0;
  if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && std::isfinite(hdpi) && hdpi > 0) scale = hdpi / 96.0;
  return LogicalSize{mode.w / scale, mode.h / scale};
}

std::expected<std::unique_ptr<Window>, std::string> EventLoop::create_window(const WindowAttributes& attrs) {
  // Each requested side is clamped to 1..16384 before the cast to int.
  const int w = int(std::clamp(attrs.inner_size.width, 1.0, 16384.0));
  const int h = int(std::clamp(attrs.inner_size.height, 1.0, 16384.0));
  SDL_Window* win = SDL_CreateWindow(attrs.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) return std::unexpected(std::string(SDL_GetError()));
  auto out = std::make_unique<SdlWindow>(win, &m_impl->redraw_requested);
  // Setting the title through SdlWindow keeps its cached title equal to what SDL shows.
  out->set_title(attrs.title);
  return out;
}

// Each turn draws first if a redraw is pending, then gives the app its idle turn, then sleeps
// until an event or the deadline and dispatches that event and everything already queued. Events
// that ask for a redraw only set the flag, so a batch of exposures yields a single frame.
std::expected<void, std::string> EventLoop::run(AppHandler& app) {
  app.resumed(*this);
  bool& redraw = m_impl->redraw_requested;
  auto dispatch = [&](const SDL_Event& ev) {
    // Wake-up events carry no payload: the input comes from the front of the channel queue, and an
    // empty queue means there is nothing to deliver.
    if (ev.type == m_impl->channel->event_type) {
      std::optional<SyntheticInput> input;
      {
        std::lock_guard lock(m_impl->channel->mutex);
        if (!m_impl->channel->queue.empty()) {
          input = std::move(m_impl->channel->queue.front());
          m_impl->channel->queue.pop_front();
        }
      }
      if (input) app.user_event(*this, std::move(*input));
      return;
    }
    WindowEvent we = translate(ev);
    // The dropped path belongs to the application to free; translate has already copied it.
    if (ev.type == SDL_DROPFILE && ev.drop.file) SDL_free(ev.drop.file);
    if (we.kind == WindowEventKind::RedrawRequested) {
      redraw = true;  // drawn once after the batch
      return;
    }
    if (we.kind != WindowEventKind::Other) app.window_event(*this, we);
  };

  while (!m_exit) {
    if (redraw) {
      redraw = false;
      WindowEvent we;
      we.kind = WindowEventKind::RedrawRequested;
      app.window_event(*this, we);
      if (m_exit) break;
    }
    app.about_to_wait(*this);
    if (m_exit) break;
    if (redraw) continue;  // the idle turn asked for a frame: draw before sleeping

    SDL_Event ev;
    int got = 0;
    if (m_deadline) {
      // Rounded up so the wait does not end just short of the deadline; a deadline already past
      // gives 0, which only polls.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_deadline - Clock::now()).count();
      got = SDL_WaitEventTimeout(&ev, int(std::clamp<long long>(left, 0, 1 << 30)));
    } else {
      got = SDL_WaitEvent(&ev);
    }
    if (!got) continue;  // deadline reached (or a spurious wake-up)
    dispatch(ev);
    while (!m_exit && SDL_PollEvent(&ev)) dispatch(ev);
  }
  app.exiting(*this);
  return {};
}

}  // namespace viewer::shell
