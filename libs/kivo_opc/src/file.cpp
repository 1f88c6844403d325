#include "kivo_opc/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "bytes.h"
#include "kivo_opc/save.h"
#include "text.h"

namespace kivo_opc::file {

std::string SysError::display_text() const {
  const char* verb = "open";
  switch (op) {
    case Op::Open: verb = "open"; break;
    case Op::Map: verb = "map"; break;
    case Op::Write: verb = "write"; break;
  }
  return fmt::format("cannot {} {}: {}", verb, path, std::strerror(code));
}

std::string display_text(const FileError& e) {
  if (const auto* opc = std::get_if<error::OpcError>(&e)) return opc->display_text();
  return std::get<SysError>(e).display_text();
}

namespace {

/// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

MappedFile::~MappedFile() {
  if (m_size > 0) ::munmap(const_cast<char*>(m_data), m_size);
}

std::expected<std::shared_ptr<const MappedFile>, SysError> MappedFile::open(const std::string& path) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return std::unexpected(SysError{SysError::Op::Open, path, errno});
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return std::unexpected(SysError{SysError::Op::Open, path, errno});
  std::shared_ptr<MappedFile> file(new MappedFile());
  if (st.st_size == 0) return file;
  // Every page is read, so they are mapped up front rather than faulted in one by one.
  void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, f.fd, 0);
  if (p == MAP_FAILED) return std::unexpected(SysError{SysError::Op::Map, path, errno});
  file->m_data = static_cast<const char*>(p);
  file->m_size = static_cast<std::size_t>(st.st_size);
  return file;
}

std::expected<raw::RawZip, FileError> open_archive(const std::string& path) {
  auto file = MappedFile::open(path);
  if (!file) return std::unexpected(file.error());
  auto zip = raw::RawZip::parse_mapped(std::move(*file));
  if (!zip) return std::unexpected(zip.error());
  return std::move(*zip);
}

namespace {

/// Writes the archive into a file: built pieces from the buffer, untouched ranges
/// straight from the source's bytes. The file is created only when the save begins,
/// so a refused save leaves nothing behind; the first failure is kept and turns the
/// rest into no-ops.
class FileSink final : public save::Sink {
public:
  FileSink(std::string_view source, const std::string& path) : m_source(source), m_path(path) {}

  void begin(std::uint64_t) override {
    m_out.fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_out.fd < 0) m_error = SysError{SysError::Op::Open, m_path, errno};
  }
  void source(std::uint64_t start, std::uint64_t end) override {
    flush();
    write_all(m_source.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  }
  void finish() override { flush(); }

  const std::optional<SysError>& error() const { return m_error; }

private:
  void flush() {
    write_all(m_buffer);
    m_buffer.clear();
  }
  void write_all(std::string_view bytes) {
    while (!m_error && !bytes.empty()) {
      const ssize_t n = ::write(m_out.fd, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        m_error = SysError{SysError::Op::Write, m_path, errno};
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  std::string_view m_source;
  const std::string& m_path;
  Fd m_out;
  std::optional<SysError> m_error;
};

}  // namespace

std::expected<raw::RawZip, FileError> save_to_file(const raw::RawZip& source, const std::string& path,
                                                   std::span<const raw::PartContent> replacements,
                                                   std::span<const raw::PartContent> additions,
                                                   std::span<const std::string_view> removals) {
  std::uint64_t written = 0;
  {
    FileSink sink(source.bytes(), path);
    auto n = source.write_with_replacements_and_additions(sink, replacements, additions, removals);
    if (sink.error()) return std::unexpected(*sink.error());
    if (!n) return std::unexpected(n.error());
    written = *n;
  }  // closed before it is read back

  // Read back: the file must hold an archive of the size written in which every new
  // part reads back as given (its directory record, its data and its CRC-32).
  auto back = open_archive(path);
  if (!back) return std::unexpected(back.error());
  if (back->bytes().size() != written) {
    return std::unexpected(error::OpcError::SizeMismatch{path, written, back->bytes().size()});
  }
  auto check = [&](std::span<const raw::PartContent> parts) -> std::optional<FileError> {
    for (const raw::PartContent& part : parts) {
      const std::string_view name = detail::strip_slash(part.name);
      const raw::Entry* found = nullptr;
      for (const raw::Entry& e : back->entries())
        if (e.name == name) found = &e;
      if (!found) return error::OpcError::PartNotFound{std::string(part.name)};
      auto content = back->entry_bytes(found->index);
      if (!content) return content.error();
      if (*content != part.content) {
        if (content->size() != part.content.size())
          return error::OpcError::SizeMismatch{std::string(name), part.content.size(), content->size()};
        return error::OpcError::CrcMismatch{std::string(name), detail::crc32(part.content), detail::crc32(*content)};
      }
    }
    return std::nullopt;
  };
  if (auto bad = check(replacements)) return std::unexpected(*bad);
  if (auto bad = check(additions)) return std::unexpected(*bad);
  return std::move(*back);
}

}  // namespace kivo_opc::file
