/*
 * Checks text for UTF-8 faults, turns errno values into messages, splits file names into stem and
 * extension, creates a temporary file exclusively and writes a buffer to a descriptor fully before
 * syncing it. The helpers share no state, and each one reports a failure as message text rather
 * than a code. The temporary-file and write helpers work on a raw descriptor, which the caller
 * keeps and must close.
 */
#include "theme/io.h"

#include <cerrno>
#include <system_error>

#include <fmt/core.h>
#include <fcntl.h>
#include <unistd.h>

#include "kivo_base/utf8.h"

namespace kivo_ui::theme::io {

std::optional<std::string> utf8_error(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto d = kivo::utf8::decode(bytes, pos);
    if (d.valid) {
      pos += d.length;
      continue;
    }
    // A sequence cut short by the end of the text, as opposed to a wrong byte.
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    // The expected length comes from the lead byte alone. For example, if a trailing E2 82 is
    // decoded with length 2, then 2 < 3 and the bytes reach the end, so the text is reported as
    // incomplete rather than invalid.
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead >= 0xC2 && lead <= 0xF4 && d.length < need && pos + d.length == bytes.size())
      return fmt::format("incomplete utf-8 byte sequence from index {}", pos);
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", d.length, pos);
  }
  return std::nullopt;
}

std::string os_error_text(int err) { return std::system_category().message(err); }

std::string display(const std::filesystem::path& path) { return path.string(); }

std::optional<std::string> extension_of(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  // A dot at index 0 marks a hidden name, not an extension, so ".bashrc" has none. "a.tar.gz"
  // gives "gz", and "name." gives an empty extension.
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string stem_of(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::expected<TempFile, std::string> create_temp_file(const std::filesystem::path& folder, std::string_view prefix) {
  for (unsigned n = 0; n < 1000; ++n) {
    auto path = folder / fmt::format(".{}.{}-{}.tmp", prefix, ::getpid(), n);
    // O_EXCL with O_CREAT never reuses an existing file, and O_NOFOLLOW refuses a link in the last
    // component. With prefix "theme", pid 1234 and n 0, the name is ".theme.1234-0.tmp".
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return TempFile{fd, std::move(path)};
    // Only a name clash moves on to the next n; any other error ends the search at once.
    if (errno != EEXIST) return std::unexpected(os_error_text(errno));
  }
  return std::unexpected(std::string("could not create a temporary file"));
}

std::optional<std::string> write_all_and_sync(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error_text(errno);
    }
    // A zero-byte write is treated as a failure, so the loop cannot spin without making progress.
    if (n == 0) return std::string("failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) return os_error_text(errno);
  return std::nullopt;
}

}  // namespace kivo_ui::theme::io
