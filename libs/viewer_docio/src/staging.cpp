// The staging copy and the write in place.
//
// Order of a write: the staging copy is created exclusively (0600), written and
// flushed together with its folder; the event "save_staging" names it; only then is
// the target opened, room for the new bytes reserved, the bytes written over the old
// ones from the start, the file cut to their length and flushed; last the staging
// copy is removed. Until the target is opened nothing of it has changed, and after
// that a complete copy of the new bytes is on disk.
#include "viewer_docio/staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <fmt/format.h>

#include "kivo_base/utf8.h"

namespace viewer::save {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kAttempts = 16;

std::error_code errno_code(int err) { return {err, std::system_category()}; }

/// The hook's errno for a step, 0 to go on.
int fault_at(const StagingEnv& env, WriteStep step, const fs::path& path) {
  return env.fault ? env.fault(step, path) : 0;
}

/// Writes everything at `offset`, repeating interrupted and partial writes; errno or 0.
int write_all(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // a write that takes nothing would never end
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return 0;
}

/// Flushes a folder's entries to disk; file systems that cannot do it for folders are left be.
int sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const int r = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return r == EINVAL || r == ENOTSUP || r == EROFS ? 0 : r;
}

/// Errors that say the folder takes no new files from us.
bool folder_refuses(int err) { return err == EACCES || err == EPERM || err == EROFS; }

struct Staged {
  fs::path path;
  int fd = -1;
};

/// Creates the staging copy in `folder`: the first free attempt number.
std::expected<Staged, SaveError> create_staging(const fs::path& folder, const fs::path& target,
                                                const StagingEnv& env, bool& refused) {
  const auto pid = static_cast<std::uint32_t>(::getpid());
  for (std::uint32_t n = 0; n < kAttempts; ++n) {
    fs::path s = folder / staging_name(target, pid, n);
    int err = fault_at(env, WriteStep::StagingCreate, s);
    int fd = -1;
    if (err == 0) {
      fd = ::open(s.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) err = errno;
    }
    if (err == 0) return Staged{std::move(s), fd};
    if (err == EEXIST) continue;
    refused = folder_refuses(err);
    return std::unexpected(SaveError::WriteCopy{std::move(s), errno_code(err)});
  }
  return std::unexpected(SaveError::TempFile{folder});
}

/// Writes and flushes the staging copy; removes it when that fails.
std::expected<void, SaveError> fill_staging(Staged& staged, std::string_view bytes, const StagingEnv& env) {
  int err = fault_at(env, WriteStep::StagingWrite, staged.path);
  if (err == 0) err = write_all(staged.fd, bytes, 0);
  if (err == 0) err = fault_at(env, WriteStep::StagingFlush, staged.path);
  if (err == 0 && ::fsync(staged.fd) != 0) err = errno;
  if (err == 0) err = sync_folder(staged.path.parent_path());
  const int closed = ::close(staged.fd);
  if (err == 0 && closed != 0) err = errno;
  staged.fd = -1;
  if (err == 0) return {};
  ::unlink(staged.path.c_str());
  return std::unexpected(SaveError::WriteCopy{staged.path, errno_code(err)});
}

/// Writes the bytes over the target. Room is reserved first, so that a full disk is
/// found before the first old byte is overwritten.
int write_over(const fs::path& target, std::string_view bytes, const StagingEnv& env) {
  int err = fault_at(env, WriteStep::TargetOpen, target);
  if (err) return err;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const auto size = static_cast<off_t>(bytes.size());
  err = fault_at(env, WriteStep::TargetReserve, target);
  if (err == 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0)
    err = errno == EOPNOTSUPP || errno == ENOSYS || errno == EINTR ? 0 : errno;
  if (err == 0) err = fault_at(env, WriteStep::TargetWrite, target);
  if (err == 0) err = write_all(fd, bytes, 0);
  if (err == 0) err = fault_at(env, WriteStep::TargetFlush, target);
  if (err == 0 && ::ftruncate(fd, size) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  const int closed = ::close(fd);
  if (err == 0 && closed != 0) err = errno;
  return err;
}

}  // namespace

std::string staging_name(const fs::path& target, std::uint32_t pid, std::uint32_t attempt) {
  const std::string raw = target.filename().native();
  const std::string name = raw.empty() ? std::string("tai-lieu.docx") : kivo::utf8::to_utf8_lossy(raw);
  return fmt::format("kivo-save-{}-{}-{}", pid, attempt, name);
}

std::expected<void, SaveError> overwrite_in_place(const fs::path& target, std::string_view bytes,
                                                  const StagingEnv& env) {
  std::error_code ec;
  fs::path t = fs::canonical(target, ec);
  if (ec) t = target;
  // No content is never a document: writing it would only destroy the target.
  if (bytes.empty()) return std::unexpected(SaveError::EmptyContent{t});

  // The staging copy goes beside the target (same file system, same owner), else to
  // the fallback folder.
  std::vector<fs::path> folders;
  folders.push_back(t.has_parent_path() ? t.parent_path() : fs::path("."));
  if (env.fallback_dir) {
    folders.push_back(*env.fallback_dir);
  } else {
    fs::path tmp = fs::temp_directory_path(ec);
    folders.push_back(ec ? fs::path("/tmp") : std::move(tmp));
  }
  std::expected<Staged, SaveError> staged = std::unexpected(SaveError::TempFile{folders.front()});
  for (const auto& folder : folders) {
    bool refused = false;
    staged = create_staging(folder, t, env, refused);
    if (staged || !refused) break;
  }
  if (!staged) return std::unexpected(std::move(staged.error()));
  if (auto filled = fill_staging(*staged, bytes, env); !filled) return filled;
  const fs::path& s = staged->path;

  if (const int err = fault_at(env, WriteStep::Staged, s))
    return std::unexpected(SaveError::Overwrite{t, s, errno_code(err)});
  if (env.event) {
    const EventField fields[] = {{"target", t.string()}, {"ban_day_du", s.string()}};
    env.event("save_staging", fields);
  }
  if (const int err = write_over(t, bytes, env)) return std::unexpected(SaveError::Overwrite{t, s, errno_code(err)});
  ::unlink(s.c_str());
  return {};
}

std::expected<void, SaveError> write_to_path(const fs::path& target, std::string_view bytes, const StagingEnv& env) {
  if (bytes.empty()) return std::unexpected(SaveError::EmptyContent{target});
  bool created = false;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    created = true;
    ::close(fd);
  } else if (errno != EEXIST) {
    return std::unexpected(SaveError::Overwrite{target, {}, errno_code(errno)});
  }
  auto written = overwrite_in_place(target, bytes, env);
  if (!written && created) ::unlink(target.c_str());
  return written;
}

}  // namespace viewer::save
