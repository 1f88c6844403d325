/*
 * Routes named diagnostic events to one process-wide sink, builds the text describing a presenter,
 * and keeps an append-only diagnostics log file. emit_event forwards to whatever sink
 * set_event_sink stored. report_presenter_init emits at most one presenter_init event until
 * reset_presenter_init_for_tests clears its flag. DiagLog owns a FILE handle: a move leaves the
 * source empty, and the destructor closes what remains.
 */
#include "viewer_present/diag.h"

#include <atomic>

#include <fmt/core.h>

#include "kivo_base/utf8.h"

namespace viewer::present {

namespace {
EventSink& sink_slot() {
  static EventSink sink;
  return sink;
}
}  // namespace

void set_event_sink(EventSink sink) { sink_slot() = std::move(sink); }

void emit_event(std::string_view name, const EventFields& fields) {
  // With no sink set, the event is dropped.
  if (const EventSink& sink = sink_slot()) sink(name, fields);
}

}  // namespace viewer::present

namespace viewer::present::diag {

namespace {
std::atomic<bool> g_presenter_init_logged{false};

std::string adapter_text(const AdapterDescription& a) {
  return fmt::format("name={} backend={} device_type={}", a.name, a.backend, a.device_type);
}
}  // namespace

// Counts UTF-8 code points rather than bytes, advancing by each decoded sequence length. When
// max_chars are counted and text remains, it cuts there and appends "…". For example, 600
// three-byte "ệ" with a limit of 500 keep 1500 bytes plus "…", and a limit of 0 turns "ab" into
// "…" but leaves "" as "".
std::string truncate_reason(std::string_view text, std::size_t max_chars) {
  std::size_t chars = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (chars == max_chars) return std::string(text.substr(0, pos)) + "…";
    pos += kivo::utf8::decode(text, pos).length;
    ++chars;
  }
  return std::string(text);
}

std::string describe_presenter(PresenterKind kind, const AdapterDescription* adapter) {
  switch (kind) {
    case PresenterKind::Cpu: return "cpu-present";
    case PresenterKind::Gpu: return adapter ? "gpu " + adapter_text(*adapter) : "gpu";
    case PresenterKind::Dead: return "dead";
  }
  // Reached only for a kind value outside the three enumerators.
  kivo::panic("describe_presenter: loại presenter lạ");
}

void report_presenter_init(PresenterKind kind, const std::optional<AdapterDescription>& adapter,
                           std::optional<std::string_view> note) {
  // exchange returns the earlier value, so only the first caller, on any thread, goes on to emit.
  if (g_presenter_init_logged.exchange(true)) return;
  const bool gpu = kind == PresenterKind::Gpu;
  std::string adapter_field;
  // A non-GPU kind that still carries an adapter names it inside the cpu-present text as the
  // refused adapter.
  if (gpu)
    adapter_field = adapter ? "gpu " + adapter_text(*adapter) : "gpu";
  else
    adapter_field = adapter ? "cpu-present (adapter từ chối: " + adapter_text(*adapter) + ")" : "cpu-present";
  EventFields fields{{"kind", std::string(gpu ? "gpu" : "cpu-present")}, {"adapter", std::move(adapter_field)}};
  // The note field is present only when a note is given.
  if (note) fields.emplace_back("note", std::string(*note));
  emit_event("presenter_init", fields);
}

void reset_presenter_init_for_tests() { g_presenter_init_logged.store(false); }

void report_surface_error(std::string_view kind, std::uint32_t count) {
  emit_event("gpu_surface_error", {{"kind", std::string(kind)}, {"count", std::uint64_t{count}}});
}

std::optional<DiagLog> DiagLog::open(const std::filesystem::path& path) {
  // Opens in binary append mode, creating the file but not its directories; a missing parent
  // directory gives nullopt.
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return std::nullopt;
  std::setvbuf(f, nullptr, _IOFBF, 8192);
  return DiagLog(f);
}

DiagLog::DiagLog(std::FILE* file) : m_file(file) {}
DiagLog::DiagLog(DiagLog&& other) noexcept : m_file(std::exchange(other.m_file, nullptr)) {}
// Closes its own handle before taking the other's; self-assignment changes nothing.
DiagLog& DiagLog::operator=(DiagLog&& other) noexcept {
  if (this != &other) {
    if (m_file) std::fclose(m_file);
    m_file = std::exchange(other.m_file, nullptr);
  }
  return *this;
}
DiagLog::~DiagLog() {
  if (m_file) std::fclose(m_file);
}

void DiagLog::write_line(std::string_view text) {
  if (!m_file) return;
  // A full disk or a closed descriptor must not reach the caller.
  (void)std::fwrite(text.data(), 1, text.size(), m_file);
  (void)std::fputc('\n', m_file);
  (void)std::fflush(m_file);
  // Clears the stream's error flag after a failed write, so one bad line does not leave it flagged
  // for the next.
  std::clearerr(m_file);
}

}  // namespace viewer::present::diag
