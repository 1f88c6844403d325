// Packages on disk: a file mapped into memory for reading, and saving a package
// with replaced parts straight into a file.
//
// Saving copies every untouched record from the mapped source to the output file
// without building the new archive in memory; only the replaced and added entries
// and the new directory are built. The result is byte for byte the archive that
// RawZip::save_with_replacements_and_additions gives, and it is read back and
// checked before the save reports success.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "kivo_opc/error.h"
#include "kivo_opc/raw.h"

namespace kivo_opc::file {

/// A failure of the file system: what was done, to which path, and errno.
struct SysError {
  enum class Op : std::uint8_t { Open, Map, Write };
  Op op = Op::Open;
  std::string path;
  int code = 0;  // errno

  /// "cannot open {path}: {reason}", "cannot map {path}: ...", "cannot write {path}: ...".
  std::string display_text() const;
  friend bool operator==(const SysError&, const SysError&) = default;
};

/// Why a save into a file failed: the package refused (nothing was written), the
/// file system failed, or the written file did not read back as the package built
/// (then the file holds a broken archive and must not replace the user's file).
using FileError = std::variant<error::OpcError, SysError>;

/// "{text}" of either alternative.
std::string display_text(const FileError& e);

/// A whole file mapped read-only into memory; the bytes stay valid while it lives.
class MappedFile {
public:
  /// Maps the file at `path` (an empty file gives empty bytes).
  [[nodiscard]] static std::expected<std::shared_ptr<const MappedFile>, SysError> open(const std::string& path);

  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view bytes() const { return {m_data, m_size}; }

private:
  MappedFile() = default;
  const char* m_data = nullptr;
  std::size_t m_size = 0;
};

/// Maps the file and indexes it as a ZIP archive.
[[nodiscard]] std::expected<raw::RawZip, FileError> open_archive(const std::string& path);

/// Writes `source` with the replacements, additions and removals into the file at
/// `path` (created, or truncated: never the file `source` is mapped from), then
/// maps it again and checks it: it must index as an archive of the expected size,
/// and every replaced or added part must read back to the content given. Gives the
/// archive read back (over the new file). The refusals are those of
/// RawZip::save_with_replacements_and_additions, found before the file is opened.
[[nodiscard]] std::expected<raw::RawZip, FileError> save_to_file(const raw::RawZip& source, const std::string& path,
                                                                 std::span<const raw::PartContent> replacements,
                                                                 std::span<const raw::PartContent> additions = {},
                                                                 std::span<const std::string_view> removals = {});

}  // namespace kivo_opc::file
