// The window, its event loop and the callbacks through which the loop drives
// the application. Backed by SDL2; no SDL type appears here.
//
// One turn of the loop: wait for an event (until the deadline the last idle
// turn asked for, or without one), hand over that event and every queued one,
// deliver one coalesced redraw when one was requested, then run the idle turn,
// which sets the next wait. Other threads reach the loop only through an
// EventLoopProxy, whose send() queues a SyntheticInput and wakes the loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "viewer_present/frame.h"

namespace viewer::shell {

using Clock = std::chrono::steady_clock;

/// A value another thread hands to the event-loop thread.
struct SyntheticInput {
  std::uint32_t kind = 0;  // meaning fixed by the sender and the receiver
  std::string text;
};

enum class WindowEventKind : std::uint8_t {
  Resized,          // width, height: the new inner size in physical pixels
  CloseRequested,
  DroppedFile,      // text: the path
  FocusGained,
  FocusLost,
  KeyPressed,       // key: the key code, text: what the key types (may be empty)
  KeyReleased,
  TextInput,        // text: committed input-method text
  Wheel,            // dx, dy: lines
  PointerMoved,     // x, y
  PointerButton,    // x, y, button, pressed
  RedrawRequested,
  Other,
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Other;
  std::uint32_t width = 0, height = 0;
  float x = 0, y = 0, dx = 0, dy = 0;
  std::int32_t key = 0;
  std::uint8_t button = 0;
  bool pressed = false;
  std::string text;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
};

/// The one window of the program.
class Window : public present::NativeWindow {
public:
  virtual ~Window() = default;
  /// Inner size in physical pixels.
  virtual std::pair<std::uint32_t, std::uint32_t> inner_size() const = 0;
  /// Physical pixels per logical pixel (1.0 when the system tells nothing).
  virtual double scale_factor() const = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual std::string title() const = 0;
  virtual void set_ime_allowed(bool allowed) = 0;
  virtual void set_ime_cursor_area(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) = 0;
  /// Asks for one redraw event; repeated requests before it arrives give one.
  virtual void request_redraw() = 0;
};

class EventLoop;

/// The callbacks of the application, all on the event-loop thread.
class AppHandler {
public:
  virtual ~AppHandler() = default;
  virtual void resumed(EventLoop& loop) = 0;
  virtual void window_event(EventLoop& loop, const WindowEvent& event) = 0;
  virtual void user_event(EventLoop& loop, SyntheticInput input) = 0;
  virtual void about_to_wait(EventLoop& loop) = 0;
  virtual void exiting(EventLoop& loop) = 0;
};

/// Sends SyntheticInput values to the loop from any thread.
class EventLoopProxy {
public:
  /// False once the loop is gone.
  bool send(SyntheticInput input) const;

private:
  friend class EventLoop;
  struct Channel;
  explicit EventLoopProxy(std::shared_ptr<Channel> channel) : m_channel(std::move(channel)) {}
  std::shared_ptr<Channel> m_channel;
};

struct WindowAttributes {
  std::string title;
  LogicalSize inner_size;
};

class EventLoop {
public:
  /// Opens the display; the error is the windowing library's text.
  static std::expected<std::unique_ptr<EventLoop>, std::string> create();
  ~EventLoop();

  EventLoopProxy create_proxy();
  /// The primary monitor's full size in logical pixels (none when unknown; a
  /// side that is not finite is passed on as it is).
  std::optional<LogicalSize> primary_monitor_logical_size() const;
  std::expected<std::unique_ptr<Window>, std::string> create_window(const WindowAttributes& attrs);

  /// Runs until exit() is asked; the error is the windowing library's text.
  std::expected<void, std::string> run(AppHandler& app);

  /// Wait for the next event without a deadline.
  void set_wait() { m_deadline.reset(); }
  /// Wait for the next event, at the latest until `deadline`.
  void set_wait_until(Clock::time_point deadline) { m_deadline = deadline; }
  std::optional<Clock::time_point> deadline() const { return m_deadline; }
  /// Ends the loop after the current callback.
  void exit() { m_exit = true; }
  bool exiting() const { return m_exit; }

private:
  EventLoop() = default;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::optional<Clock::time_point> m_deadline;
  bool m_exit = false;
};

}  // namespace viewer::shell
