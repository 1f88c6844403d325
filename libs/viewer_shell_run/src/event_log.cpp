/*
 * Turns present::EventFields into JSON objects for the kivo_shell telemetry layer, either as a
 * formatted line with a caller-given timestamp or as an event handed over directly. Fields keep
 * their order, and each value kind maps to the matching JSON kind, with a list of strings becoming
 * an array of strings.
 */
#include "viewer_shell_run/event_log.h"

#include <variant>

#include "kivo_shell/json_value.h"
#include "kivo_shell/state_dir.h"
#include "kivo_shell/telemetry.h"

namespace viewer::shell {

// The state directory, created when needed; nullopt when it cannot be had.
std::optional<std::filesystem::path> state_dir() { return kivo_shell::state_dir::ensure(); }

namespace {

kivo_shell::JsonValue json_of(const present::EventValue& v) {
  struct V {
    kivo_shell::JsonValue operator()(std::nullptr_t) const { return {}; }
    kivo_shell::JsonValue operator()(bool b) const { return b; }
    kivo_shell::JsonValue operator()(std::uint64_t n) const { return n; }
    kivo_shell::JsonValue operator()(std::int64_t n) const { return n; }
    kivo_shell::JsonValue operator()(double d) const { return d; }
    kivo_shell::JsonValue operator()(const std::string& s) const { return s; }
    // Each string in the list becomes one element of the array, in order.
    kivo_shell::JsonValue operator()(const std::vector<std::string>& list) const {
      kivo_shell::JsonValue::Array items(list.begin(), list.end());
      return items;
    }
  };
  return std::visit(V{}, v);
}

kivo_shell::JsonValue object_of(const present::EventFields& fields) {
  kivo_shell::JsonValue::Object object;
  object.reserve(fields.size());
  // Keys keep their given order, and duplicate keys are not merged.
  for (const auto& [key, value] : fields) object.push_back({key, json_of(value)});
  return kivo_shell::JsonValue::object(std::move(object));
}

}  // namespace

std::string event_line(std::string_view name, const present::EventFields& fields, std::uint64_t ts) {
  return kivo_shell::telemetry::event_line(name, object_of(fields), ts);
}

void log_event(std::string_view name, const present::EventFields& fields) {
  kivo_shell::telemetry::event_value(name, object_of(fields));
}

}  // namespace viewer::shell
