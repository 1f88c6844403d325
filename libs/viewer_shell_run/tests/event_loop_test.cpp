// The event loop on SDL's off-screen video driver: no display needed.
#include "viewer_shell_run/event_loop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace viewer::shell;
using namespace std::chrono_literals;

namespace {

// Collects what the loop delivers: proxied inputs in order, the redraw count, idle turns, and the
// time the deadline woke the loop.
struct Recorder final : AppHandler {
  std::unique_ptr<Window> window;
  std::vector<std::string> got;
  int idle_turns = 0;
  int redraws = 0;
  // A jthread joins on destruction, so the sender thread ends before the Recorder it was started
  // from is gone.
  std::jthread sender;
  Clock::time_point woke_at{};
  Clock::time_point deadline{};

  void resumed(EventLoop& loop) override {
    auto w = loop.create_window({"test", {200, 100}});
    ASSERT_TRUE(w) << w.error();
    window = std::move(*w);
    window->request_redraw();
    window->request_redraw();  // coalesced with the first
    EventLoopProxy proxy = loop.create_proxy();
    // The proxy is captured by value and used from another thread; the 20 ms sleep makes the
    // inputs arrive after the loop has started waiting.
    sender = std::jthread([proxy] {
      std::this_thread::sleep_for(20ms);
      proxy.send({1, "one"});
      proxy.send({2, "two"});
    });
  }
  void window_event(EventLoop&, const WindowEvent& e) override {
    if (e.kind == WindowEventKind::RedrawRequested) ++redraws;
  }
  void user_event(EventLoop& loop, SyntheticInput input) override {
    got.push_back(input.text);
    if (got.size() == 2) {
      deadline = Clock::now() + 50ms;  // then the idle turn asks to be woken
    }
  }
  void about_to_wait(EventLoop& loop) override {
    ++idle_turns;
    // A zero time_point means no deadline yet. Once the deadline set after the second input has
    // passed, the wake time is recorded and the loop exits.
    if (deadline != Clock::time_point{} && Clock::now() >= deadline) {
      woke_at = Clock::now();
      loop.exit();
      return;
    }
    // Sleeping until the deadline, or until the next event, keeps idle_turns low; the last
    // assertion checks this.
    if (deadline != Clock::time_point{})
      loop.set_wait_until(deadline);
    else
      loop.set_wait();
  }
  void exiting(EventLoop&) override {}
};

}  // namespace

TEST(EventLoop, ProxyInputArrivesInOrderAndDeadlinesWakeTheLoop) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // SDL reads SDL_VIDEODRIVER when it initialises, so the variable is set only around creation and
  // removed before other code runs.
  auto loop = EventLoop::create();
  ::unsetenv("SDL_VIDEODRIVER");
  // Skips rather than fails on systems without the off-screen driver.
  if (!loop) GTEST_SKIP() << "SDL off-screen driver unavailable: " << loop.error();
  Recorder r;
  ASSERT_TRUE((*loop)->run(r));
  EXPECT_EQ(r.got, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(r.redraws, 1) << "two requests before the loop turned give one redraw";
  // The loop must not wake before the deadline it was given.
  EXPECT_GE(r.woke_at, r.deadline);
  EXPECT_LT(r.idle_turns, 20) << "the loop sleeps between events instead of spinning";
}
