// The window program under a virtual X server: start-up, title, pixels on
// screen, the event log, resize diagnostics, idle sleep and the missing-display
// exit. Each suite starts its own Xvfb on a free display.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <map>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs `cmd` through the shell and collects all of its standard output until end of file. It
// answers an empty string when popen fails, and it drops the exit status.
std::string run_capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// A file that does not exist yet gives an empty string. The polling loops below treat that as "not
// ready".
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Removes only trailing newlines and spaces, so that shell output such as "12345\n" can go to stoi
// or be tested for emptiness.
std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Owns one Xvfb process for as long as the object lives. Only start() can create one, and it
// answers nullopt when there is no server.
class XServer {
public:
  // Starts Xvfb on a display it picks itself; none when it cannot start.
  static std::optional<XServer> start() {
    // Without an Xvfb binary on PATH, `command -v` prints nothing and no server is tried.
    if (run_capture("command -v Xvfb").empty()) return std::nullopt;
    // The file name carries the test process id, so that test binaries running side by side do not
    // read each other's display number.
    const fs::path fd_file = fs::temp_directory_path() / ("xvfb-display-" + std::to_string(::getpid()));
    // Xvfb writes the display number it chose to fd 3, which is sent to fd_file. The trailing `&
    // echo $!` prints the pid of the background job.
    const std::string pid = trim(run_capture("Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>" +
                                             fd_file.string() + " >/dev/null 2>&1 & echo $!"));
    // Polls fd_file up to 100 times at 50 ms, about 5 s in all. A non-empty number means the
    // server is accepting clients. When the wait runs out, the process is sent SIGTERM.
    for (int i = 0; i < 100; ++i) {
      const std::string n = trim(read_file(fd_file));
      if (!n.empty()) {
        fs::remove(fd_file);
        return XServer(std::stoi(pid), ":" + n);
      }
      std::this_thread::sleep_for(50ms);
    }
    ::kill(std::stoi(pid), SIGTERM);
    return std::nullopt;
  }
  // The moved-from object's pid becomes 0, so its destructor does not stop the server the new
  // object now owns.
  XServer(XServer&& o) noexcept : m_pid(std::exchange(o.m_pid, 0)), m_display(o.m_display) {}
  ~XServer() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  const std::string& display() const { return m_display; }

private:
  XServer(int pid, std::string display) : m_pid(pid), m_display(std::move(display)) {}
  int m_pid = 0;
  std::string m_display;
};

// One run of the viewer in the background with its own state folder.
class Viewer {
public:
  Viewer(const std::string& display, const std::vector<std::string>& args, const std::string& extra_env = "") {
    // The counter s_n makes each Viewer in this process get its own folder. Removing the folder
    // first clears anything a crashed earlier run left behind.
    m_state = fs::temp_directory_path() / ("viewer-window-" + std::to_string(::getpid()) + "-" + std::to_string(++s_n));
    fs::remove_all(m_state);
    fs::create_directories(m_state);
    // extra_env comes after KIVO_LANG=vi, so a KIVO_LANG in extra_env wins: with shell assignments
    // the later value for the same name is used. `exec` makes the background job become the viewer
    // itself.
    std::string cmd = "DISPLAY=" + display + " KIVO_STATE_DIR=" + m_state.string() + " KIVO_LANG=vi " +
                      "ASAN_OPTIONS=detect_leaks=0 " + extra_env + " exec " + VIEWER_EXE;
    // Each argument is wrapped in single quotes so that paths pass through the shell as one word.
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " 2>" + (m_state / "stderr.txt").string();
    // `$!` is the pid of the background job started by the inner sh, which the exec above turns
    // into the viewer. kill and /proc reads use this pid.
    m_pid = std::stoi(trim(run_capture("sh -c \"" + cmd + "\" >/dev/null 2>&1 & echo $!")));
    m_display = display;
  }
  ~Viewer() {
    stop();
    fs::remove_all(m_state);
  }
  // Ends the viewer as a user closing it would (SIGTERM becomes a quit event)
  // and answers its exit status.
  int stop() {
    // A second stop(), or the destructor after an explicit stop(), only repeats the status it
    // already stored.
    if (m_pid <= 0) return m_status;
    ::kill(m_pid, SIGTERM);
    int st = 0;
    ::waitpid(m_pid, &st, 0);
    m_pid = 0;
    // A viewer ended by a signal is reported as 128 plus the signal number, the same rule shells
    // use for `$?`.
    m_status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return m_status;
  }
  std::string window_id() const {
    // Waits up to 300 × 100 ms, about 30 s, for a visible window of this pid whose class is
    // exactly "viewer". It answers the first match, or an empty string.
    for (int i = 0; i < 300; ++i) {
      const std::string id = trim(run_capture("DISPLAY=" + m_display + " xdotool search --onlyvisible --pid " + std::to_string(m_pid) + " --class '^viewer$' 2>/dev/null | head -1"));
      if (!id.empty()) return id;
      std::this_thread::sleep_for(100ms);
    }
    return {};
  }
  std::string title(const std::string& wid) const {
    const std::string line = run_capture("DISPLAY=" + m_display + " xprop -id " + wid + " _NET_WM_NAME 2>/dev/null");
    // xprop prints the value in double quotes. The text between the first and last quote is the
    // title, and fewer than two quotes gives an empty string.
    const auto a = line.find('"'), b = line.rfind('"');
    return a == std::string::npos || b <= a ? std::string() : line.substr(a + 1, b - a - 1);
  }
  // Waits until the title starts with `prefix` and answers it. A window that is
  // gone (the program may replace its first window while it starts) is looked up
  // again, and `wid` follows it.
  std::string title_when(std::string& wid, const std::string& prefix) const {
    std::string t;
    // Tries up to 200 × 100 ms, about 20 s. When no title matches, the last title read is
    // answered, so the callers' assertions can print what was actually shown.
    for (int i = 0; i < 200; ++i) {
      t = title(wid);
      if (t.starts_with(prefix)) break;
      if (t.empty()) {
        // Here `tail -1` takes the last window xdotool lists, while window_id takes the first one.
        const std::string again = trim(run_capture("DISPLAY=" + m_display + " xdotool search --onlyvisible --pid " +
                                                   std::to_string(m_pid) + " --class '^viewer$' 2>/dev/null | tail -1"));
        if (!again.empty()) wid = again;
      }
      std::this_thread::sleep_for(100ms);
    }
    return t;
  }
  // These read the files the viewer writes into its state folder. Each is read fresh on every
  // call.
  std::string events() const { return read_file(m_state / "events.jsonl"); }
  std::string diag() const { return read_file(m_state / "diag.log"); }
  std::string err() const { return read_file(m_state / "stderr.txt"); }
  const fs::path& state() const { return m_state; }
  int pid() const { return m_pid; }
  // The window's place on the screen: X, Y, WIDTH and HEIGHT as xdotool gives them.
  std::map<std::string, int> geometry(const std::string& wid) const {
    // Any key missing from xdotool's KEY=value output stays 0.
    std::map<std::string, int> g{{"X", 0}, {"Y", 0}, {"WIDTH", 0}, {"HEIGHT", 0}};
    const std::string text = run_capture("DISPLAY=" + m_display + " xdotool getwindowgeometry --shell " + wid);
    for (auto& [key, value] : g) {
      const auto at = text.find(key + "=");
      if (at != std::string::npos) value = std::stoi(text.substr(at + key.size() + 1));
    }
    return g;
  }
  // Screenshots into `shot` until the ImageMagick reading `fx` of the w×h box in
  // the middle of the window is above `above` (a frame may still be on its way),
  // at most 20 times; answers the last reading (empty without ImageMagick).
  std::string middle_reading(const std::string& wid, const fs::path& shot, int w, int h, const std::string& fx,
                             double above) const {
    const auto g = geometry(wid);
    // Centre of the window on the root screen. For example, X=100 and WIDTH=800 give cx=500, and a
    // 200-wide box is then cropped from x=400.
    const int cx = g.at("X") + g.at("WIDTH") / 2, cy = g.at("Y") + g.at("HEIGHT") / 2;
    std::string reading;
    for (int i = 0; i < 20; ++i) {
      // The whole root window is captured, so the crop offsets use the window's screen position
      // and not window-local coordinates.
      run_capture("DISPLAY=" + m_display + " timeout 20 import -window root " + shot.string());
      reading = run_capture("convert " + shot.string() + " -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                            std::to_string(cx - w / 2) + "+" + std::to_string(cy - h / 2) + " -format '%[fx:" + fx +
                            "]' info:");
      // ImageMagick fx values are normalised to 0..1. A mean above 0.6 therefore means a mostly
      // light box.
      if (!reading.empty() && std::stod(reading) > above) break;
      std::this_thread::sleep_for(250ms);
    }
    return reading;
  }
  // Answers -1 once the process is gone, because the stat file then reads empty.
  double cpu_seconds() const {
    std::istringstream in(read_file("/proc/" + std::to_string(m_pid) + "/stat"));
    std::string f;
    std::vector<std::string> fields;
    while (in >> f) fields.push_back(f);
    if (fields.size() < 15) return -1;
    // The 14th and 15th fields of /proc/<pid>/stat are user and system time in clock ticks.
    // Dividing by _SC_CLK_TCK converts ticks to seconds.
    return double(std::stoll(fields[13]) + std::stoll(fields[14])) / double(::sysconf(_SC_CLK_TCK));
  }

private:
  // Shared by every Viewer in the process. It only increases, which keeps the state folder names
  // unique.
  static inline int s_n = 0;
  fs::path m_state;
  std::string m_display;
  int m_pid = 0;
  int m_status = -1;
};

// VIEWER_FIXTURES comes from the build as a macro.
const std::string kFixture = std::string(VIEWER_FIXTURES) + "/window.docx";

class WindowTest : public testing::Test {
protected:
  // One X server serves all the tests in the suite. Deleting the optional in TearDownTestSuite
  // runs ~XServer, which stops Xvfb.
  static void SetUpTestSuite() { s_x = new std::optional<XServer>(XServer::start()); }
  static void TearDownTestSuite() {
    delete s_x;
    s_x = nullptr;
  }
  void SetUp() override {
    // Every test in the suite is skipped, rather than failed, when start() gave nullopt.
    if (!*s_x) GTEST_SKIP() << "no virtual X server could be started (is xvfb installed?)";
  }
  const std::string& display() const { return (*s_x)->display(); }
  static inline std::optional<XServer>* s_x = nullptr;
};

}  // namespace

TEST_F(WindowTest, DocumentOpensInTheWindowWithTitleEventsAndPixels) {
  // KIVO_DIAG=1 makes the viewer write diag.log, which the resize check below reads.
  Viewer v(display(), {"--cpu-present", kFixture}, "KIVO_DIAG=1");
  std::string wid = v.window_id();
  ASSERT_FALSE(wid.empty()) << v.err();
  // title_when may update `wid` when the window is replaced, so every later call uses the current
  // window.
  const std::string title = v.title_when(wid, "Kivo Vededo — window.docx");
  EXPECT_TRUE(title.starts_with("Kivo Vededo — window.docx · trang 1/")) << title;
  EXPECT_TRUE(title.ends_with(" · 100%")) << title;

  const std::string events = v.events();
  EXPECT_NE(events.find(R"("ev":"app_start")"), std::string::npos) << events;
  EXPECT_NE(events.find(R"("adapter":"cpu-present","ev":"presenter_init","kind":"cpu-present","note":"cpu_present_flag")"),
            std::string::npos) << events;
  EXPECT_NE(events.find(R"("ev":"open")"), std::string::npos);
  EXPECT_NE(events.find(R"("ok":true,"pages":)"), std::string::npos) << events;

  // The page sits in the middle of the window on the canvas.
  const fs::path shot = v.state() / "shot.png";
  // The retry threshold is the same 0.6 as the expectation below, so a frame still on its way gets
  // more screenshots before the test judges it.
  const std::string page_mean = v.middle_reading(wid, shot, 200, 200, "mean", 0.6);
  const auto g = v.geometry(wid);
  // This reuses the last screenshot middle_reading left in `shot`. The crop is the whole window,
  // which must show the page against the canvas and not one flat colour.
  const std::string whole_dev = run_capture("convert " + shot.string() + " -crop " + std::to_string(g.at("WIDTH")) +
                                            "x" + std::to_string(g.at("HEIGHT")) + "+" + std::to_string(g.at("X")) +
                                            "+" + std::to_string(g.at("Y")) +
                                            " -format '%[fx:standard_deviation]' info:");
  ASSERT_FALSE(page_mean.empty()) << "imagemagick missing";
  EXPECT_GT(std::stod(page_mean), 0.6) << "page region";
  EXPECT_GT(std::stod(whole_dev), 0.01) << "the window is not one flat colour";

  // Idle: the loop sleeps in its event wait.
  const double cpu0 = v.cpu_seconds();
  // If the loop spins instead of sleeping, 5 s of wall time costs about 5 CPU seconds. The 0.5 s
  // limit leaves room for normal work.
  std::this_thread::sleep_for(5s);
  const double used = v.cpu_seconds() - cpu0;
  EXPECT_LT(used, 0.5) << "CPU seconds used in 5 s of idling (a spinning loop uses about 5)";

  // Resizing writes the scaled and settled frame lines.
  run_capture("DISPLAY=" + display() + " xdotool windowsize " + wid + " 640 700");
  std::string diag;
  // Polls diag.log up to 40 × 250 ms, about 10 s, until the settled frame line appears after the
  // resize to 640×700.
  for (int i = 0; i < 40 && diag.find("kind=settled") == std::string::npos; ++i) {
    std::this_thread::sleep_for(250ms);
    diag = v.diag();
  }
  EXPECT_NE(diag.find("startup kind=\"cpu-present\" version=0.1.7 first_frame_ms="), std::string::npos) << diag;
  EXPECT_NE(diag.find("resize_frame kind="), std::string::npos) << diag;
  EXPECT_NE(diag.find("resize_frame kind=settled raster_ms="), std::string::npos) << diag;
  // Waiting for the title again gives the new zoom time to reach the title.
  EXPECT_TRUE(v.title_when(wid, "Kivo Vededo — window.docx").find(" · 100%") == std::string::npos)
      << "a narrower window fits the page at a smaller zoom";

  EXPECT_EQ(v.stop(), 0) << v.err();
}

TEST_F(WindowTest, MissingFileShowsTheFailureAndStillRuns) {
  Viewer v(display(), {"--cpu-present", "/nonexistent/missing.docx"});
  std::string wid = v.window_id();
  ASSERT_FALSE(wid.empty()) << v.err();
  // Only the shorter prefix is waited for, so that EXPECT_EQ can then show the whole title.
  EXPECT_EQ(v.title_when(wid, "Kivo Vededo — kéo"), "Kivo Vededo — kéo-thả file .docx vào cửa sổ");
  const std::string events = v.events();
  EXPECT_NE(events.find(R"("bytes":0,"err":"cannot read the file: )"), std::string::npos) << events;
  EXPECT_NE(events.find(R"("file":"/nonexistent/missing.docx","ok":false)"), std::string::npos) << events;
  EXPECT_NE(v.err().find("open failed: cannot read the file: "), std::string::npos) << v.err();

  // The three failure lines are drawn across the middle of the start screen.
  const std::string dev = v.middle_reading(wid, v.state() / "shot.png", 600, 120, "standard_deviation", 0.01);
  // An empty reading means ImageMagick is missing, and stod would fail on it.
  ASSERT_FALSE(dev.empty());
  EXPECT_GT(std::stod(dev), 0.01) << "text in the middle of the window";
  EXPECT_EQ(v.stop(), 0);
}

TEST_F(WindowTest, StartScreenWithoutAFileInEnglishFallsBackFromTheGpu) {
  // No file argument, so the viewer shows its start screen. KIVO_FORCE_GPU=1 asks for the GPU
  // presenter, which under Xvfb is expected to fail and fall back.
  Viewer v(display(), {}, "KIVO_LANG=en KIVO_FORCE_GPU=1");
  std::string wid = v.window_id();
  ASSERT_FALSE(wid.empty()) << v.err();
  EXPECT_EQ(v.title_when(wid, "Kivo Vededo — drop"), "Kivo Vededo — drop a .docx file onto this window");
  // The fallback is checked in both places it is reported: the event log and stderr.
  EXPECT_NE(v.events().find(R"("kind":"cpu-present","note":"gpu_init_failed: )"), std::string::npos) << v.events();
  EXPECT_NE(v.err().find("present: GPU init thất bại ("), std::string::npos) << v.err();
  EXPECT_NE(v.err().find(") — rơi về --cpu-present\n"), std::string::npos) << v.err();
  EXPECT_EQ(v.stop(), 0);
}

TEST(WindowNoDisplay, ExitsWithOneLineAndCodeOne) {
  // Unsetting WAYLAND_DISPLAY and naming a display no server answers leaves the viewer without a
  // display. `2>&1` merges its stderr into the captured output, and `echo` appends the exit code
  // as its own line.
  const std::string cmd = std::string("env -u WAYLAND_DISPLAY DISPLAY=:none-here KIVO_STATE_DIR=") +
                          (fs::temp_directory_path() / "viewer-nodisplay").string() +
                          " ASAN_OPTIONS=detect_leaks=0 " + VIEWER_EXE + " 2>&1; echo \"exit=$?\"";
  const std::string out = run_capture(cmd);
  EXPECT_TRUE(out.starts_with("event loop: ")) << out;
  // Exactly two newlines: the single error line, and the "exit=" line.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << "one line, then the exit code: " << out;
  EXPECT_TRUE(out.ends_with("exit=1\n")) << out;
  fs::remove_all(fs::temp_directory_path() / "viewer-nodisplay");
}
