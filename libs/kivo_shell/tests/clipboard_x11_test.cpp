// The windowing library's clipboard on a virtual X server of our own, checked
// from outside with xclip. Skipped where Xvfb or xclip is missing.
#include "kivo_shell/clipboard_sdl.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// The system's D-Bus library, which the windowing library starts, keeps an
// allocation for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace kivo_shell::clipboard {
namespace {

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    auto end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (::access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A child process with its standard input and output on pipes.
struct Child {
  pid_t pid = -1;
  int in = -1;   // write end of the child's stdin
  int out = -1;  // read end of the child's stdout
};

Child spawn(const std::vector<std::string>& argv) {
  int to_child[2], from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_child[0], 0);
    ::dup2(from_child[1], 1);
    ::close(to_child[1]);
    ::close(from_child[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  return {pid, to_child[1], from_child[0]};
}

// Reads the child's output to its end while the windowing library answers
// the X server's selection requests; gives up after five seconds.
std::string drain(const Child& c) {
  std::string text;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    SDL_PumpEvents();
    pollfd p{c.out, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(c.out, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(c.out);
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  return text;
}

// Waits for the child to end while answering selection requests; five seconds
// at most.
void wait_for(const Child& c) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    SDL_PumpEvents();
    if (::waitpid(c.pid, nullptr, WNOHANG) == c.pid) return;
    ::usleep(10'000);
  }
}

class X11Clipboard : public ::testing::Test {
protected:
  void SetUp() override {
    if (!on_path("Xvfb") || !on_path("xclip")) GTEST_SKIP() << "Xvfb or xclip missing";
    // Xvfb writes the display number it chose to the descriptor given.
    m_server = spawn({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    ASSERT_GT(m_server.pid, 0);
    std::string number;
    pollfd p{m_server.out, POLLIN, 0};
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10'000) > 0) {
      char buf[32];
      const ssize_t n = ::read(m_server.out, buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    set_backend(&sdl_backend());
  }

  void TearDown() override {
    set_backend(nullptr);
    SDL_Quit();
    if (m_server.pid > 0) {
      ::kill(m_server.pid, SIGTERM);
      ::waitpid(m_server.pid, nullptr, 0);
    }
  }

  Child m_server;
};

TEST_F(X11Clipboard, RoundTripWithXclip) {
  const std::string ours = "Xin chào — bảng tạm ✓";
  ASSERT_TRUE(write(ours));
  EXPECT_EQ(read(), (ReadText{ours, false}));

  Child reader = spawn({"xclip", "-selection", "clipboard", "-o"});
  ::close(reader.in);
  EXPECT_EQ(drain(reader), ours);

  const std::string theirs = "từ xclip\nhai dòng";
  Child writer = spawn({"xclip", "-selection", "clipboard", "-i"});
  ASSERT_EQ(::write(writer.in, theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
  ::close(writer.in);
  ::close(writer.out);
  wait_for(writer);
  // xclip takes the selection from a background process of its own, a moment
  // after its foreground process ends.
  std::expected<ReadText, std::string> got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    SDL_PumpEvents();
    got = read();
    if (got && got->text == theirs) break;
    ::usleep(20'000);
  } while (std::chrono::steady_clock::now() < until);
  EXPECT_EQ(got, (ReadText{theirs, false}));
}

}  // namespace
}  // namespace kivo_shell::clipboard
