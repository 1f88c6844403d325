// The local event log and the crash hook.
//
// events.jsonl in the state folder holds one compact JSON object per line,
// keys sorted by their bytes, with "ev" (the event name) and "ts" (Unix
// seconds) among the caller's fields:
//
//   {"app":"kivo-document","ev":"app_start","ts":1765700000,"version":"0.1.7"}
//
// Each call opens the file for appending, writes its line as one write and
// closes it again, so any thread may log without a lock. Failures are silent:
// logging never reports to its caller. Past kEventLogLimit bytes the file is
// moved to events.jsonl.1 (replacing an older one) so that a failure repeating
// in a loop cannot fill the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kivo_shell/json_value.h"

namespace kivo_shell::telemetry {

/// Size at which events.jsonl is moved aside to events.jsonl.1, in bytes.
inline constexpr std::uint64_t kEventLogLimit = 4u << 20;

/// Appends one line for the event `name`. An object's fields become the line's
/// fields; any other value is stored under "data". "ev" and "ts" replace caller
/// fields of the same name. Without a state folder nothing is written.
void event_value(std::string_view name, JsonValue value);

/// event_value() with an object given by its fields: event("open", {{"ok", true}}).
inline void event(std::string_view name, JsonValue::Object fields = {}) {
  event_value(name, JsonValue::object(std::move(fields)));
}

/// The line event() writes for `name` at `ts` Unix seconds, without the "\n".
std::string event_line(std::string_view name, JsonValue fields, std::uint64_t ts);

/// The current Unix time in whole seconds; 0 before 1970.
std::uint64_t now_unix_secs() noexcept;

/// Installs the crash hook for the whole process: a broken contract
/// (kivo::panic), std::terminate and the fatal signals SIGSEGV, SIGBUS, SIGFPE,
/// SIGILL and SIGABRT. On the failing thread it writes crash-<secs>.log ("panic:
/// <message>\nat: <file>:<line>:<column>\n\n<stack>\n") and logs the event
/// "crash" with "msg", "at" and "log" (the bare file name), then hands over to
/// the handler that was there before. Call it once, first thing at start-up.
void install_panic_hook();

/// The crash message used when the failure carries no text.
inline constexpr std::string_view kNoMessage = "panic không rõ thông điệp";

}  // namespace kivo_shell::telemetry
