#include "kivo_shell/telemetry.h"

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kivo_shell/state_dir.h"
#include "private_file.h"

namespace kivo_shell::telemetry {

std::uint64_t now_unix_secs() noexcept {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return secs > 0 ? static_cast<std::uint64_t>(secs) : 0;
}

std::string event_line(std::string_view name, JsonValue fields, std::uint64_t ts) {
  JsonValue::Object object;
  if (fields.is_object()) {
    object = std::get<JsonValue::Object>(fields.storage());
  } else {
    object.push_back({"data", std::move(fields)});
  }
  // Added last, so they replace caller fields of the same name.
  object.push_back({"ts", ts});
  object.push_back({"ev", name});
  return to_compact_json(JsonValue::object(std::move(object)));
}

void event_value(std::string_view name, JsonValue fields) {
  const auto dir = state_dir::ensure();
  if (!dir) return;
  std::string line = event_line(name, std::move(fields), now_unix_secs());
  line.push_back('\n');

  const auto path = *dir / "events.jsonl";
  int fd = detail::open_private(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= kEventLogLimit) {
    // One older file is kept; two threads rotating at once lose at most a
    // few lines of the older file.
    detail::close_quietly(fd);
    auto older = path;
    older += ".1";
    ::rename(path.c_str(), older.c_str());
    fd = detail::open_private(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return;
  }
  (void)detail::write_all(fd, line);
  detail::close_quietly(fd);
}

}  // namespace kivo_shell::telemetry
