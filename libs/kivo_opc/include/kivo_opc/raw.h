// Index of a ZIP archive held whole in memory.
//
// Contract: parsing validates every structure it records, so after a successful
// RawZip::parse every offset in `entries` and `segments` lies inside `bytes`:
// local_header_offset <= data_start <= data_end <= local_end <= bytes().size(),
// central_offset < central_end <= bytes().size(). The segments tile the archive
// exactly, in order, without overlap. Nothing is decompressed until entry_bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_opc/error.h"

namespace kivo_opc::file {
class MappedFile;
}  // namespace kivo_opc::file

namespace kivo_opc::save {
class Sink;
}  // namespace kivo_opc::save

namespace kivo_opc::raw {

using error::OpcError;

/// One central-directory record. Offsets are absolute in the archive.
struct Entry {
  std::string name;                      // as stored: no decoding, flag bit 11 not consulted
  std::uint64_t compressed_size = 0;     // ZIP64 extended information applied
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
  std::uint64_t local_end = 0;           // past the data and a recognised data descriptor
  std::uint64_t data_start = 0;          // past the local header, its name and extra field
  std::uint64_t data_end = 0;            // data_start + compressed_size
  std::uint64_t central_offset = 0;      // of the central-directory record
  std::uint64_t central_end = 0;         // past its name, extra field and comment
  std::size_t index = 0;                 // position in RawZip::entries()
  std::uint32_t crc32 = 0;
  std::uint16_t method = 0;              // 0 stored, 8 deflate
  std::uint16_t flags = 0;               // general-purpose bit flags
};

enum class SegmentKind : std::uint8_t {
  LocalEntry,        // local header, name, extra field, data and recognised descriptor of `entry`
  CentralDirectory,  // as the end record states it
  EndRecord,         // (ZIP64) end record to the end of the archive, comment and trailing bytes included
  Gap,               // bytes of no known structure: prefix, unrecognised descriptor, padding
};

struct Segment {
  SegmentKind kind = SegmentKind::Gap;
  std::size_t entry = 0;     // LocalEntry only: index of the entry
  std::uint64_t start = 0;
  std::uint64_t end = 0;     // exclusive
  friend bool operator==(const Segment&, const Segment&) = default;
};

/// New content for one part when saving; the caller keeps the bytes alive.
struct PartContent {
  std::string_view name;     // part name; one leading "/" is ignored
  std::string_view content;  // uncompressed bytes
};

class RawZip {
public:
  /// Indexes `bytes`, which the archive then owns. Strict: the first structural
  /// inconsistency ends the parse (Truncated, NoEocd, BadSignature, MultiDisk, Zip64,
  /// Overlap, Arithmetic). Single-disk archives, ZIP64 and data descriptors are understood.
  [[nodiscard]] static std::expected<RawZip, OpcError> parse(std::string bytes);
  /// The same over a file mapped into memory, which the archive then keeps alive.
  [[nodiscard]] static std::expected<RawZip, OpcError> parse_mapped(std::shared_ptr<const file::MappedFile> file);

  /// Decompressed and verified content of entry `index` (< entries().size()).
  /// Errors: UnsupportedMethod, Inflate (also beyond the output limit: twice the stated
  /// size, at least 16 MiB, at most 256 MiB), SizeMismatch, CrcMismatch.
  [[nodiscard]] std::expected<std::string, OpcError> entry_bytes(std::size_t index) const;

  /// The archive exactly as parsed, rebuilt from its segments.
  [[nodiscard]] std::string save_unmodified() const;

  /// A new archive in which the named entries get new content, the removed entries are
  /// left out (their local records and directory records; gaps around them stay), and
  /// the additions are appended as deflated entries; every other byte is copied
  /// unchanged. Never writes ZIP64 structures, data descriptors or encrypted entries:
  /// every case that would need one is refused (SaveRefused) and then nothing is
  /// produced. A replacement or removal naming no entry gives PartNotFound with the
  /// name as given. A name removed twice, or removed and replaced, is refused as named
  /// twice; adding a removed name is refused as adding an existing part. A removed
  /// entry is not written, so it is not checked for encryption or ZIP64.
  [[nodiscard]] std::expected<std::string, OpcError> save_with_replacements_and_additions(
      std::span<const PartContent> replacements, std::span<const PartContent> additions,
      std::span<const std::string_view> removals = {}) const;

  /// The same archive handed to `sink` piece by piece, untouched records as ranges of
  /// bytes() so that they need not pass through a buffer; the same refusals, checked
  /// before the sink sees anything. Gives the number of bytes written.
  [[nodiscard]] std::expected<std::uint64_t, OpcError> write_with_replacements_and_additions(
      save::Sink& sink, std::span<const PartContent> replacements, std::span<const PartContent> additions,
      std::span<const std::string_view> removals = {}) const;

  /// The archive's bytes: owned, or the mapped file.
  std::string_view bytes() const;
  const std::vector<Entry>& entries() const { return m_entries; }
  const std::vector<Segment>& segments() const { return m_segments; }

private:
  RawZip() = default;
  static std::expected<RawZip, OpcError> index(RawZip zip);

  std::string m_bytes;                                // the archive, unless it is mapped
  std::shared_ptr<const file::MappedFile> m_mapped;  // the archive's file, when mapped
  std::vector<Entry> m_entries;
  std::vector<Segment> m_segments;
};

}  // namespace kivo_opc::raw
