// The window's events in the local event log events.jsonl, written through the
// local-state library: one compact JSON object a line, keys sorted, with "ev" and
// "ts" (Unix seconds); failures are silent.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "viewer_present/diag.h"

namespace viewer::shell {

/// The state folder (KIVO_STATE_DIR when set, else ~/.kivo-trial), created with
/// owner-only rights; none when there is no base or it cannot be created.
std::optional<std::filesystem::path> state_dir();

/// The line for `name` with `fields` at `ts`, without the line feed.
std::string event_line(std::string_view name, const present::EventFields& fields, std::uint64_t ts);

/// Appends one event to events.jsonl in the state folder.
void log_event(std::string_view name, const present::EventFields& fields);

}  // namespace viewer::shell
