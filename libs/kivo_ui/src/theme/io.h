// File and text helpers shared by the theme loaders and writers.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivo_ui::theme::io {

/// None for well-formed UTF-8; else "invalid utf-8 sequence of {} bytes from index {}"
/// or, when the text ends inside a sequence, "incomplete utf-8 byte sequence from index {}".
std::optional<std::string> utf8_error(std::string_view bytes);

/// The operating system's text for an errno value.
std::string os_error_text(int err);

/// A path as shown to the user.
std::string display(const std::filesystem::path& path);

/// The text after the last dot of the file name, where that dot is not the name's
/// first character; none without one.
std::optional<std::string> extension_of(const std::filesystem::path& path);
/// The file name without that extension (the whole name when there is none).
std::string stem_of(const std::filesystem::path& path);

/// A new, empty file beside others in `folder`, made exclusively (mode 0600) under
/// a hidden temporary name starting with `prefix`; a name taken by a leftover of an
/// earlier run is skipped. The error is the operating system's text.
struct TempFile {
  int fd = -1;
  std::filesystem::path path;
};
std::expected<TempFile, std::string> create_temp_file(const std::filesystem::path& folder, std::string_view prefix);

/// Writes all of `bytes` to `fd`, retrying interrupted writes, then flushes it to
/// the disk. The error text names what failed.
std::optional<std::string> write_all_and_sync(int fd, std::string_view bytes);

}  // namespace kivo_ui::theme::io
