/*
 * Tests the diagnostics helpers: character-based truncation, presenter description texts, and the
 * once-per-process presenter_init event seen through a capturing sink. It also checks the sampling
 * rule, and that DiagLog appends and flushes lines while keeping write failures from its caller.
 */
#include "viewer_present/diag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace viewer::present;

namespace {

// One emitted event, as recorded by the capturing sink.
struct Captured {
  std::string name;
  EventFields fields;
};

std::vector<Captured>& captured() {
  static std::vector<Captured> events;
  return events;
}

// The captured vector is static and shared by all tests, so each test that reads it calls this
// first to clear earlier events.
void capture() {
  captured().clear();
  set_event_sink([](std::string_view name, const EventFields& f) { captured().push_back({std::string(name), f}); });
}

// Returns the first value under key, or null when the event has no such field.
const EventValue* field(const Captured& e, std::string_view key) {
  for (const auto& [k, v] : e.fields)
    if (k == key) return &v;
  return nullptr;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

TEST(Diag, TruncateReasonCountsCharactersNotBytes) {
  const std::string vi600 = repeat("ệ", 600);  // 3 bytes each
  // 600 three-byte characters are cut to 500 characters, which is 1500 bytes, plus the ellipsis;
  // exactly 500 are kept whole.
  EXPECT_EQ(diag::truncate_reason(vi600, 500), repeat("ệ", 500) + "…");
  const std::string vi500 = repeat("ệ", 500);
  EXPECT_EQ(diag::truncate_reason(vi500, 500), vi500);
  EXPECT_EQ(diag::truncate_reason("", 0), "");
  EXPECT_EQ(diag::truncate_reason("ab", 0), "…");
}

TEST(Diag, DescribePresenter) {
  const diag::AdapterDescription a{"llvmpipe", "Vulkan", "Cpu"};
  EXPECT_EQ(diag::describe_presenter(diag::PresenterKind::Cpu, nullptr), "cpu-present");
  EXPECT_EQ(diag::describe_presenter(diag::PresenterKind::Gpu, &a), "gpu name=llvmpipe backend=Vulkan device_type=Cpu");
  EXPECT_EQ(diag::describe_presenter(diag::PresenterKind::Dead, nullptr), "dead");
}

TEST(Diag, PresenterInitIsReportedOncePerProcess) {
  capture();
  diag::reset_presenter_init_for_tests();
  // The flag is process-wide, so it is reset first in case an earlier test already emitted.
  diag::report_presenter_init(diag::PresenterKind::Cpu, std::nullopt, std::nullopt);
  // This second call is dropped even though its kind, adapter and note all differ.
  diag::report_presenter_init(diag::PresenterKind::Gpu, diag::AdapterDescription{"x", "y", "z"}, "again");
  ASSERT_EQ(captured().size(), 1u);
  const Captured& e = captured()[0];
  EXPECT_EQ(e.name, "presenter_init");
  EXPECT_EQ(std::get<std::string>(*field(e, "kind")), "cpu-present");
  EXPECT_EQ(std::get<std::string>(*field(e, "adapter")), "cpu-present");
  EXPECT_EQ(field(e, "note"), nullptr) << "no note given, no note field";

  struct Case {
    diag::PresenterKind kind;
    std::optional<diag::AdapterDescription> adapter;
    const char* adapter_text;
  };
  // Each case installs a fresh sink and resets the flag, so it sees exactly its own event.
  const Case cases[] = {
      {diag::PresenterKind::Gpu, diag::AdapterDescription{"A", "Vulkan", "DiscreteGpu"},
       "gpu name=A backend=Vulkan device_type=DiscreteGpu"},
      {diag::PresenterKind::Gpu, std::nullopt, "gpu"},
      {diag::PresenterKind::Cpu, diag::AdapterDescription{"llvmpipe", "Vulkan", "Cpu"},
       "cpu-present (adapter từ chối: name=llvmpipe backend=Vulkan device_type=Cpu)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter_text);
    capture();
    diag::reset_presenter_init_for_tests();
    diag::report_presenter_init(c.kind, c.adapter, "n");
    ASSERT_EQ(captured().size(), 1u);
    EXPECT_EQ(std::get<std::string>(*field(captured()[0], "adapter")), c.adapter_text);
    EXPECT_EQ(std::get<std::string>(*field(captured()[0], "note")), "n");
  }
  // Clears the sink so later tests emit into nothing.
  set_event_sink(nullptr);
}

TEST(Diag, SamplingRule) {
  for (std::uint64_t n : {1u, 60u, 120u}) EXPECT_TRUE(diag::sampled(n)) << n;
  for (std::uint64_t n : {0u, 2u, 59u, 61u}) EXPECT_FALSE(diag::sampled(n)) << n;
}

TEST(Diag, DiagLogAppendsLinesAndSwallowsWriteFailures) {
  // A directory named per process keeps concurrent runs from sharing one log.
  const auto dir = std::filesystem::temp_directory_path() / ("diaglog-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "diag.log";
  {
    auto log = diag::DiagLog::open(path);
    ASSERT_TRUE(log);
    log->write_line("window frames=1 p50_ms=2.00 elapsed_ms=5000");
    // The line is read while the log is still open, which shows write_line flushed it.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "window frames=1 p50_ms=2.00 elapsed_ms=5000") << "flushed at once";
  }
  // A missing parent directory makes open fail rather than create it.
  EXPECT_FALSE(diag::DiagLog::open(dir / "missing" / "diag.log"));
  // /dev/full fails every write: the caller never hears of it.
  if (auto full = diag::DiagLog::open("/dev/full")) {
    for (int i = 0; i < 3; ++i) full->write_line(std::string(10000, 'x'));
  }
  std::filesystem::remove_all(dir);
}
