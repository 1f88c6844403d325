// The crash hook: a crash log and a "crash" event written on the failing
// thread, then the handler that was installed before takes over.
//
// Three ways in: kivo::panic (a broken contract; the hook runs before the
// exception is thrown, whether or not someone catches it), std::terminate (an
// exception nobody caught, or a terminate call), and the fatal signals. The
// signal path runs inside a signal handler and so uses only calls that are safe
// there: fixed buffers, open/write/close, time and backtrace_symbols_fd
// (backtrace itself is loaded once at install, so it need not allocate later).
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "kivo_base/panic.h"
#include "kivo_shell/state_dir.h"
#include "kivo_shell/telemetry.h"
#include "private_file.h"

namespace kivo_shell::telemetry {

namespace {

constexpr int kMaxFrames = 64;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

kivo::PanicHook g_previous_panic = nullptr;
std::terminate_handler g_previous_terminate = nullptr;
struct sigaction g_previous_actions[std::size(kFatalSignals)];

// Set once a crash has been reported, so that terminate's abort() does not
// write a second log for the same crash through the SIGABRT handler.
std::atomic<bool> g_reported{false};

// The state folder as a C string for the signal path, resolved at install.
char g_signal_dir[4096];

std::string stack_text() {
  void* frames[kMaxFrames];
  const int n = ::backtrace(frames, kMaxFrames);
  std::string text;
  if (char** names = ::backtrace_symbols(frames, n)) {
    for (int i = 0; i < n; ++i) {
      text.append(names[i]);
      text.push_back('\n');
    }
    std::free(names);
  }
  return text;
}

void report(std::string_view message, std::string_view at) {
  if (message.empty()) message = kNoMessage;
  const std::string stack = stack_text();
  const auto dir = state_dir::ensure();
  if (!dir) return;
  const std::string name = fmt::format("crash-{}.log", now_unix_secs());
  const int fd = detail::open_private(*dir / name, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd >= 0) {
    (void)detail::write_all(fd, fmt::format("panic: {}\nat: {}\n\n{}\n", message, at, stack));
    detail::close_quietly(fd);
  }
  event("crash", {{"msg", message}, {"at", at}, {"log", name}});
}

void on_panic(std::string_view message, const std::source_location& where) {
  report(message, fmt::format("{}:{}:{}", where.file_name(), where.line(), where.column()));
  if (g_previous_panic) g_previous_panic(message, where);
}

void on_terminate() {
  if (!g_reported.exchange(true)) {
    std::string message;
    std::string at = "?:0:0";
    bool already = false;
    if (std::exception_ptr current = std::current_exception()) {
      try {
        std::rethrow_exception(current);
      } catch (const kivo::ContractViolation&) {
        already = true;  // the panic hook wrote it when the contract broke
      } catch (const std::exception& e) {
        message = e.what();
      } catch (...) {
      }
    }
    if (!already) report(message, at);
  }
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

// ---- The signal path -------------------------------------------------------

struct Buffer {
  char bytes[1024];
  std::size_t size = 0;
  void add(const char* text) {
    for (; *text && size < sizeof bytes; ++text) bytes[size++] = *text;
  }
  void add_number(unsigned long long n) {
    char digits[24];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n);
    while (k && size < sizeof bytes) bytes[size++] = digits[--k];
  }
};

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "?";
  }
}

void write_fd(int fd, const Buffer& b) { (void)detail::write_all(fd, std::string_view(b.bytes, b.size)); }

void report_signal(int sig) {
  if (g_signal_dir[0] == '\0') return;
  ::mkdir(g_signal_dir, 0700);
  const std::time_t now = ::time(nullptr);
  const unsigned long long secs = now > 0 ? static_cast<unsigned long long>(now) : 0;

  Buffer log_name;
  log_name.add("crash-");
  log_name.add_number(secs);
  log_name.add(".log");
  log_name.bytes[std::min(log_name.size, sizeof log_name.bytes - 1)] = '\0';

  Buffer path;
  path.add(g_signal_dir);
  path.add("/");
  path.add(log_name.bytes);
  path.bytes[std::min(path.size, sizeof path.bytes - 1)] = '\0';

  Buffer message;
  message.add("nhận tín hiệu ");
  message.add(signal_name(sig));
  message.bytes[std::min(message.size, sizeof message.bytes - 1)] = '\0';

  int fd = ::open(path.bytes, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    Buffer head;
    head.add("panic: ");
    head.add(message.bytes);
    head.add("\nat: ?:0:0\n\n");
    write_fd(fd, head);
    void* frames[kMaxFrames];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, kMaxFrames), fd);
    (void)detail::write_all(fd, "\n");
    ::close(fd);
  }

  Buffer events;
  events.add(g_signal_dir);
  events.add("/events.jsonl");
  events.bytes[std::min(events.size, sizeof events.bytes - 1)] = '\0';
  fd = ::open(events.bytes, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // Keys in byte order; the texts are ASCII or fixed, so need no escapes.
    Buffer line;
    line.add("{\"at\":\"?:0:0\",\"ev\":\"crash\",\"log\":\"");
    line.add(log_name.bytes);
    line.add("\",\"msg\":\"");
    line.add(message.bytes);
    line.add("\",\"ts\":");
    line.add_number(secs);
    line.add("}\n");
    write_fd(fd, line);
    ::close(fd);
  }
}

void on_signal(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  if (!g_reported.exchange(true)) report_signal(sig);
  // Hand over: put the earlier action back. A fault raised by an instruction
  // happens again on return and reaches it; a sent signal is sent again.
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == sig) ::sigaction(sig, &g_previous_actions[i], nullptr);
  }
  errno = saved;
  if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

}  // namespace

void install_panic_hook() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;

  if (const auto dir = state_dir::ensure()) {
    const std::string text = dir->string();
    if (text.size() < sizeof g_signal_dir) std::memcpy(g_signal_dir, text.c_str(), text.size() + 1);
  }
  // The first backtrace() loads the unwinder; do it now, not inside a handler.
  void* frames[1];
  (void)::backtrace(frames, 1);

  g_previous_panic = kivo::set_panic_hook(&on_panic);
  g_previous_terminate = std::set_terminate(&on_terminate);

  // A stack of its own for the handler, so a stack overflow can be reported.
  static char alt_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  ::sigaltstack(&ss, nullptr);

  struct sigaction action {};
  action.sa_sigaction = &on_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    ::sigaction(kFatalSignals[i], &action, &g_previous_actions[i]);
  }
}

}  // namespace kivo_shell::telemetry
