// Small POSIX file helpers for the files of the state folder. Files we create
// there get owner-only rights (0600): recovery copies hold document contents.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kivo_shell::detail {

/// open(2) with O_CLOEXEC added and mode 0600 for a created file; -1 and errno
/// on failure.
int open_private(const std::filesystem::path& path, int flags) noexcept;

/// Writes every byte, repeating interrupted and partial writes; a write that
/// takes no bytes is an error.
std::error_code write_all(int fd, std::string_view bytes) noexcept;

/// The error of the last failed system call.
std::error_code last_error() noexcept;

/// close(2), keeping errno as it was.
void close_quietly(int fd) noexcept;

}  // namespace kivo_shell::detail
