// Reading and writing the settings file ui.json in the state folder.
//
// The reader is strict: the file is taken whole or not at all. It must be
// UTF-8 without a byte order mark, hold exactly one JSON value with nothing but
// JSON white space after it, and nest at most kMaxDepth levels. The record
// built from it (see viewer::settings) adds its own checks; any failure gives
// the record's defaults.
//
// The writer never leaves a torn file: the text goes to a new file in the same
// folder, is flushed to the disk and then renamed over the old file.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "kivo_shell/json_value.h"
#include "kivo_shell/state_dir.h"

namespace kivo_shell::settings_file {

/// Deepest nesting of arrays and objects a settings file may have.
inline constexpr int kMaxDepth = 128;

/// The JSON value of `text` under the rules above, objects keeping their
/// fields in file order (duplicates included); none when it breaks them.
std::optional<JsonValue> parse_strict(std::string_view text);

/// The file `file_name` of the state folder parsed with parse_strict; none when
/// there is no state folder or the file is missing, unreadable or rejected.
std::optional<JsonValue> read_json(std::string_view file_name);

/// The record T read from ui.json: T::from_json of the file's value, or T's
/// defaults for every failure. Creates the state folder when missing, never
/// the file.
template <typename T>
T load_json() {
  if (auto value = read_json("ui.json")) {
    if (auto record = T::from_json(*value)) return std::move(*record);
  }
  return T{};
}

/// Replaces the file at `path` with `bytes` through a new file in the same
/// folder (rights 0600), flushed and then renamed over it.
[[nodiscard]] std::error_code write_replacing(const std::filesystem::path& path, std::string_view bytes);

/// Logs the event "settings_save_failed" with the field "err" = `error`.
void save_failed(std::string_view error);

}  // namespace kivo_shell::settings_file
