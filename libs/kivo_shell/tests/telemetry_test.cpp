#include "kivo_shell/telemetry.h"

#include <csignal>
#include <thread>
#include <stdexcept>

#include <gtest/gtest.h>

#include "kivo_base/panic.h"
#include "kivo_shell/state_dir.h"
#include "state_env.h"

namespace kivo_shell {
namespace {

using testing::mode_of;
using testing::read_file;
using testing::read_lines;
using testing::state_root;

// The text with each run of decimal digits replaced by "N", so that lines with
// times and line numbers compare exactly.
std::string masked(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      if (out.empty() || out.back() != 'N') out.push_back('N');
      while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Crashes on a thread of its own, as the program's worker threads would, so the
// test framework cannot catch the exception.
void on_thread(void (*crash)()) { std::thread(crash).join(); }

TEST(EventLine, KeysSortedWithEvAndTsAmongThem) {
  struct Case {
    const char* name;
    JsonValue fields;
    const char* line;
  };
  const Case cases[] = {
      {"update_ready", JsonValue::object({}), R"({"ev":"update_ready","ts":42})"},
      {"app_start", JsonValue::object({{"version", "0.1.7"}, {"app", "kivo-document"}}),
       R"({"app":"kivo-document","ev":"app_start","ts":42,"version":"0.1.7"})"},
      {"x", "plain", R"({"data":"plain","ev":"x","ts":42})"},
      {"x", JsonValue(), R"({"data":null,"ev":"x","ts":42})"},
      {"x", JsonValue::Array{1, 2}, R"({"data":[1,2],"ev":"x","ts":42})"},
      // The logger's own values replace caller fields of the same name.
      {"real", JsonValue::object({{"ev", "fake"}, {"ts", -1}}), R"({"ev":"real","ts":42})"},
      // Non-ASCII text stays UTF-8; quotes, backslashes and controls are escaped.
      {"open", JsonValue::object({{"file", "Báo cáo \"Q1\"\\\n\x01.docx"}}),
       R"({"ev":"open","file":"Báo cáo \"Q1\"\\\n\u0001.docx","ts":42})"},
      // Nested objects are sorted too; numbers of every kind.
      {"n", JsonValue::object({{"o", JsonValue::object({{"b", true}, {"a", false}})},
                               {"i", -3}, {"u", std::uint64_t{18446744073709551615u}},
                               {"d", 1.0}, {"h", 0.25}}),
       R"({"d":1.0,"ev":"n","h":0.25,"i":-3,"o":{"a":false,"b":true},"ts":42,"u":18446744073709551615})"},
      // Ill-formed UTF-8 cannot break the line.
      {"bad", JsonValue::object({{"t", "a\xff" "b"}}), "{\"ev\":\"bad\",\"t\":\"a\xEF\xBF\xBD" "b\",\"ts\":42}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(telemetry::event_line(c.name, c.fields, 42), c.line);
  }
}

class EventLog : public testing::StateTest {};

TEST_F(EventLog, AppendsOneLinePerEventInAnOwnerOnlyFile) {
  telemetry::event("save_staging", {{"bytes", 10}, {"path", "/tmp/a.docx"}});
  telemetry::event("update_ready");
  const auto path = state_root() / "events.jsonl";
  const auto lines = read_lines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(masked(lines[0]), R"({"bytes":N,"ev":"save_staging","path":"/tmp/a.docx","ts":N})");
  EXPECT_EQ(masked(lines[1]), R"({"ev":"update_ready","ts":N})");
  EXPECT_EQ(read_file(path).back(), '\n');
  EXPECT_EQ(mode_of(path), 0600);
  EXPECT_EQ(mode_of(state_root()), 0700);
}

TEST_F(EventLog, MovesAFullLogAsideToOneOlderFile) {
  const auto path = state_root() / "events.jsonl";
  telemetry::event("first");
  std::filesystem::resize_file(path, telemetry::kEventLogLimit);
  telemetry::event("second");
  EXPECT_EQ(std::filesystem::file_size(state_root() / "events.jsonl.1"), telemetry::kEventLogLimit);
  auto lines = read_lines(path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"second\""), std::string::npos);

  // A second rotation replaces the older file: at most two files exist.
  std::filesystem::resize_file(path, telemetry::kEventLogLimit + 5);
  telemetry::event("third");
  EXPECT_EQ(std::filesystem::file_size(state_root() / "events.jsonl.1"), telemetry::kEventLogLimit + 5);
  EXPECT_EQ(read_lines(path).size(), 1u);
}

TEST_F(EventLog, NoStateFolderMeansNothingIsWrittenAndNoError) {
  // A plain file where the state folder should be: opening inside it fails.
  std::filesystem::create_directories(state_root().parent_path());
  { std::FILE* f = std::fopen(state_root().c_str(), "w"); std::fclose(f); }
  telemetry::event("lost", {{"k", 1}});
  EXPECT_TRUE(std::filesystem::is_regular_file(state_root()));
  EXPECT_EQ(std::filesystem::file_size(state_root()), 0u);
}

// The crash hook runs in a child process that then dies; the parent reads what
// it left in the shared state folder.
class CrashHook : public testing::StateTest {
protected:
  struct Crash {
    std::string log_name;
    std::string log_text;
    std::string event;
  };

  Crash only_crash() {
    Crash c;
    for (const auto& e : std::filesystem::directory_iterator(state_root())) {
      const auto name = e.path().filename().string();
      if (name.starts_with("crash-")) {
        EXPECT_TRUE(c.log_name.empty()) << "two crash logs";
        c.log_name = name;
        c.log_text = read_file(e.path());
        EXPECT_EQ(mode_of(e.path()), 0600);
      }
    }
    const auto lines = read_lines(state_root() / "events.jsonl");
    EXPECT_EQ(lines.size(), 1u);
    if (!lines.empty()) c.event = lines.back();
    EXPECT_EQ(masked(c.log_name), "crash-N.log");
    EXPECT_NE(c.event.find("\"log\":\"" + c.log_name + "\""), std::string::npos) << c.event;
    EXPECT_NE(c.event.find("\"ev\":\"crash\""), std::string::npos) << c.event;
    return c;
  }
};

TEST_F(CrashHook, BrokenContractWritesLogAndEvent) {
  ASSERT_TRUE(state_dir::ensure());
  EXPECT_DEATH(
      {
        telemetry::install_panic_hook();
        on_thread([] { kivo::panic("chỉ số 9 ngoài bảng"); });
      },
      "");
  const Crash c = only_crash();
  const std::string at = std::string(__FILE__) + ":N:N";
  const std::string head = "panic: chỉ số N ngoài bảng\nat: " + at + "\n\n";
  EXPECT_TRUE(masked(c.log_text).starts_with(head)) << c.log_text;
  EXPECT_GT(c.log_text.size(), head.size() + 20);  // a stack follows
  EXPECT_EQ(masked(c.event),
            R"({"at":")" + at + R"(","ev":"crash","log":"crash-N.log","msg":"chỉ số N ngoài bảng","ts":N})");
}

TEST_F(CrashHook, UncaughtExceptionWithoutTextAndFatalSignal) {
  struct Case {
    const char* name;
    void (*crash)();
    const char* first_line;
  };
  const Case cases[] = {
      {"exception", [] { throw std::runtime_error("hết bộ nhớ tạm"); }, "panic: hết bộ nhớ tạm"},
      {"no text", [] { throw 7; }, "panic: panic không rõ thông điệp"},
      {"signal", [] { std::raise(SIGSEGV); }, "panic: nhận tín hiệu SIGSEGV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::clear_state();
    ASSERT_TRUE(state_dir::ensure());
    EXPECT_DEATH(
        {
          telemetry::install_panic_hook();
          on_thread(c.crash);
        },
        "");
    const Crash crash = only_crash();
    EXPECT_TRUE(crash.log_text.starts_with(std::string(c.first_line) + "\nat: ")) << crash.log_text;
  }
}

}  // namespace
}  // namespace kivo_shell
