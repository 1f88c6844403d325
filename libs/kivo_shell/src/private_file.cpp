/*
 * POSIX helpers for state-folder files: open that adds close-on-exec and survives EINTR, a write
 * loop, errno as an error_code, and a close that keeps errno.
 */
#include "private_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kivo_shell::detail {

int open_private(const std::filesystem::path& path, int flags) noexcept {
  int fd;
  do {
    // The 0600 mode only takes effect when O_CREAT actually creates the file; an existing file
    // keeps its rights.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::error_code write_all(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    // A write that takes no bytes would otherwise loop forever, so it ends the loop as io_error.
    if (n == 0) return std::make_error_code(std::errc::io_error);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno.
std::error_code last_error() noexcept { return std::error_code(errno, std::system_category()); }

void close_quietly(int fd) noexcept {
  // errno is saved and restored so that a caller can still report the error that came before the
  // close.
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace kivo_shell::detail
