// What the presenters report: the structured events of the local event log, the
// text naming the active presenter, and the diagnostics log diag.log.
//
// Events go to one process-wide sink that start-up installs (the local event
// log); without a sink they are dropped. The sink is called on the event-loop
// thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace viewer::present {

/// One field value of an event.
using EventValue = std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string,
                                std::vector<std::string>>;
/// An event's fields in the order given; the log sorts them.
using EventFields = std::vector<std::pair<std::string, EventValue>>;
using EventSink = std::function<void(std::string_view name, const EventFields& fields)>;

/// Installs the sink every event of the presenters and the shell goes to.
void set_event_sink(EventSink sink);
/// Sends one event to the installed sink (dropped without one).
void emit_event(std::string_view name, const EventFields& fields);

}  // namespace viewer::present

namespace viewer::present::diag {

/// The adapter a GPU presenter was built on, as the GPU layer names it.
struct AdapterDescription {
  std::string name;
  std::string backend;
  std::string device_type;
};

enum class PresenterKind : std::uint8_t { Cpu, Gpu, Dead };

/// `text` when it has at most `max_chars` Unicode scalar values, else its first
/// `max_chars` characters followed by "…".
std::string truncate_reason(std::string_view text, std::size_t max_chars);

/// "cpu-present", "gpu name={} backend={} device_type={}" or "dead". `adapter`
/// is read for the GPU kind only ("gpu" without it).
std::string describe_presenter(PresenterKind kind, const AdapterDescription* adapter);

/// Emits "presenter_init" once per process; later calls do nothing. `kind` is
/// Cpu or Gpu.
void report_presenter_init(PresenterKind kind, const std::optional<AdapterDescription>& adapter,
                           std::optional<std::string_view> note);

/// Lets the next report_presenter_init emit again (tests only).
void reset_presenter_init_for_tests();

/// "gpu_surface_error" with kind and count.
void report_surface_error(std::string_view kind, std::uint32_t count);

/// True when a counter just raised to `n` should produce its line and event:
/// n is 1 or a multiple of 60.
constexpr bool sampled(std::uint64_t n) { return n == 1 || (n != 0 && n % 60 == 0); }

/// The diagnostics log diag.log: lines written through an 8 KiB buffer that is
/// flushed after every line. Write failures are dropped.
class DiagLog {
public:
  /// Opens `path` for appending, creating it; none when it cannot be opened.
  static std::optional<DiagLog> open(const std::filesystem::path& path);
  DiagLog(DiagLog&& other) noexcept;
  DiagLog& operator=(DiagLog&& other) noexcept;
  DiagLog(const DiagLog&) = delete;
  DiagLog& operator=(const DiagLog&) = delete;
  ~DiagLog();

  void write_line(std::string_view text);

private:
  explicit DiagLog(std::FILE* file);
  std::FILE* m_file = nullptr;
};

}  // namespace viewer::present::diag
