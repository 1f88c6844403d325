#include "kivo_ui/theme/install.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include "kivo_base/debug_text.h"
#include "kivo_ui/theme/folder.h"
#include "theme/io.h"

namespace kivo_ui::theme::install {
namespace {

ThemeLoadWarning unreadable(std::string source, std::string message) {
  return {pair::Unreadable{std::move(source), std::move(message)}};
}
ThemeLoadWarning invalid(std::string source, std::string message) {
  return {pair::Invalid{std::move(source), std::move(message)}};
}

// The stem becomes part of a path: it must name one plain file in the folder.
std::optional<std::string> stem_problem(std::string_view stem) {
  if (stem.empty()) return "the file name is empty";
  if (stem.find('/') != std::string_view::npos) return "the file name contains \"/\"";
  if (stem.find('\0') != std::string_view::npos) return "the file name contains a NUL byte";
  if (stem.front() == '.') return "the file name starts with \".\"";
  if (stem.size() > kMaxStemBytes)
    return fmt::format("the file name is too long ({} bytes, cap {} bytes)", stem.size(), kMaxStemBytes);
  return std::nullopt;
}

// Moves `from` to `to` unless something is at `to` (errno EEXIST then).
bool place_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without that rename: a hard link fails the same way on a taken name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

std::expected<Installed, ThemeLoadWarning> install_theme_file(std::string_view bytes, std::string_view stem,
                                                              const std::filesystem::path& folder) {
  const std::string stem_text(stem);
  if (auto problem = stem_problem(stem)) return std::unexpected(invalid(stem_text, *problem));
  if (bytes.size() > pair::kThemeFileCap)
    return std::unexpected(unreadable(
        stem_text, fmt::format("file too large ({} bytes, cap {} bytes)", bytes.size(), pair::kThemeFileCap)));
  if (auto bad = io::utf8_error(bytes)) return std::unexpected(invalid(stem_text, *bad));
  auto family = file::parse_family(bytes);
  if (!family) return std::unexpected(invalid(stem_text, family.error()));

  const std::string shown_folder = io::display(folder);
  std::error_code ec;
  if (!folder::create_private_dirs(folder, ec)) return std::unexpected(unreadable(shown_folder, ec.message()));

  // The bytes go to a temporary file first, written and flushed; only a complete
  // file is then moved to its name, and never over anything that is there.
  auto made = io::create_temp_file(folder, "install");
  if (!made) return std::unexpected(unreadable(shown_folder, made.error()));
  const std::filesystem::path temp = made->path;
  auto failed = io::write_all_and_sync(made->fd, bytes);
  if (::close(made->fd) != 0 && !failed) failed = io::os_error_text(errno);
  if (failed) {
    ::unlink(temp.c_str());
    return std::unexpected(unreadable(io::display(temp), *failed));
  }

  for (unsigned n = 1; n <= kMaxNameTries; ++n) {
    const std::string file_stem = n == 1 ? stem_text : fmt::format("{}-{}", stem_text, n);
    const auto path = folder / fmt::format("{}.toml", file_stem);
    if (place_without_replacing(temp, path)) {
      // Make the new name itself durable.
      if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
      return Installed{family->name.empty() ? file_stem : family->name, file_stem, path};
    }
    if (errno == EEXIST) continue;
    const int err = errno;
    ::unlink(temp.c_str());
    return std::unexpected(unreadable(io::display(path), io::os_error_text(err)));
  }
  ::unlink(temp.c_str());
  std::string quoted;
  kivo::append_debug_quoted(quoted, stem_text);
  return std::unexpected(unreadable(
      shown_folder, fmt::format("could not allocate a unique name for stem {} after {} tries", quoted, kMaxNameTries)));
}

}  // namespace kivo_ui::theme::install
