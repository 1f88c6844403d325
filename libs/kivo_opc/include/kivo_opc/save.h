// Writing a parsed archive again with replaced, removed and added entries (see
// RawZip::save_with_replacements_and_additions). The pieces are public so that the
// layout of a save can be checked step by step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_opc/error.h"
#include "kivo_opc/raw.h"

namespace kivo_opc::save {

using error::OpcError;

/// New content of one replaced or added entry.
struct NewEntry {
  std::string data;                     // as stored: deflated for method 8, the content for method 0
  std::uint64_t uncompressed_size = 0;  // length of the content
  std::uint32_t crc32 = 0;              // of the content
};

/// Working state of one save.
struct SavePlan {
  std::vector<std::optional<NewEntry>> replaced;  // one per existing entry; absent = copied unchanged
  std::vector<bool> removed;                      // one per existing entry (or empty); true = left out
  std::vector<NewEntry> added;
  std::vector<std::string> added_names;           // parallel to `added`, leading "/" removed
  std::vector<std::uint64_t> entry_offsets;       // new local-header offset per existing entry
  std::vector<std::uint64_t> added_offsets;       // new local-header offset per added entry
  std::uint64_t central_offset = 0;               // of the new central directory
  std::uint64_t central_size = 0;
};

/// Appends the local record of replaced entry `e`: its old header with flags (bit 3
/// cleared), CRC-32 and sizes updated, then the new data; never a data descriptor.
void emit_local_entry(const raw::RawZip& zip, const raw::Entry& e, const NewEntry& n, std::string& out);

/// Appends the local records of the added entries, then the whole new central directory:
/// the old records of the entries not removed (patched offsets, and CRC-32, sizes and
/// flags of replaced entries), the old directory's bytes after its last record, then the
/// records of the added entries.
void emit_added_entries_and_central_dir(const raw::RawZip& zip, const raw::Segment& central,
                                        const SavePlan& plan, std::string& out);

/// The new end record: the old one with its comment and trailing bytes, entry counts
/// raised by `added` and lowered by `removed` (Arithmetic when a count leaves
/// 0..65535), and the new directory size and offset. Refuses ZIP64 end records and a
/// directory beyond 4 GiB.
[[nodiscard]] std::expected<std::string, OpcError> emit_eocd(std::string_view bytes, const raw::Segment& end_record,
                                                             std::uint64_t central_offset,
                                                             std::uint64_t central_size, std::size_t added,
                                                             std::size_t removed = 0);

/// Where a save writes (RawZip::write_with_replacements_and_additions). Bytes built
/// in memory are appended to buffer(); a range of the source archive is handed over
/// by its offsets, so that a sink can copy it without passing it through a buffer.
/// The emit_* functions above append to buffer() directly.
class Sink {
public:
  virtual ~Sink() = default;
  /// Called once, after every check passed and before anything is written.
  virtual void begin(std::uint64_t total) = 0;
  /// Appends the source bytes [start, end); whatever buffer() holds comes first.
  virtual void source(std::uint64_t start, std::uint64_t end) = 0;
  /// Called once after the last piece: buffer() must be written out.
  virtual void finish() = 0;
  std::string& buffer() { return m_buffer; }

protected:
  std::string m_buffer;
};

/// SaveRefused for `entry_name` (raw bytes, shown as UTF-8 with U+FFFD) and a fixed reason.
OpcError refused(std::string_view entry_name, std::string_view reason);

}  // namespace kivo_opc::save
