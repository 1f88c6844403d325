/*
 * Indexes a ZIP archive, held either as an owned string or as a mapped file, and reads its entries
 * back. Parsing scans backward for the end record and follows the ZIP64 locator when any field
 * holds a marker value. It then walks each central-directory record to its local header and data.
 * Finally it lays every piece out as sorted segments that tile the whole byte range, with gaps
 * filling the holes. entry_bytes checks an entry's size and CRC-32 before returning it, and
 * save_unmodified concatenates the segments back into the original bytes.
 */
#include "kivo_opc/raw.h"

#include "kivo_opc/file.h"

#include <algorithm>

#include "bytes.h"
#include "kivo_base/panic.h"
#include "kivo_base/utf8.h"
#include "sniff.h"
#include "text.h"

namespace kivo_opc::raw {

namespace {

using detail::checked_add;
using detail::read_u16;
using detail::read_u32;
using detail::read_u64;

using detail::kCentralSig;
using detail::kDescriptorSig;
using detail::kEocd64Sig;
using detail::kEocdSig;
using detail::kLocalSig;
using detail::kLocatorSig;

// Fixed part of the end record; the 16-bit comment length at offset 20 adds up to kMaxComment more
// bytes.
constexpr std::uint64_t kEocdSize = 22;
constexpr std::uint64_t kMaxComment = 0xFFFF;
// The ZIP64 locator sits directly before the classic end record.
constexpr std::uint64_t kLocatorSize = 20;

// Bounds for the inflate output limit in entry_bytes: 16 MiB and 256 MiB.
constexpr std::uint64_t kMinInflateLimit = std::uint64_t{16} << 20;
constexpr std::uint64_t kMaxInflateLimit = std::uint64_t{256} << 20;

// Unchecked reads for the EOCD scan, whose window is bounded by the archive length.
std::uint16_t at16(std::string_view b, std::uint64_t p) { return detail::load_le<std::uint16_t>(b, p); }
std::uint32_t at32(std::string_view b, std::uint64_t p) { return detail::load_le<std::uint32_t>(b, p); }

// A candidate end record whose comment stops short of the end is believed only when
// its directory could lie before it (APPNOTE 4.3.16), or a ZIP64 locator precedes it.
bool plausible_eocd(std::string_view b, std::uint64_t p) {
  // Both disk numbers must be zero; any other value cannot be a single-disk record.
  if (at16(b, p + 4) != 0 || at16(b, p + 6) != 0) return false;
  const std::uint16_t total = at16(b, p + 10);
  const std::uint32_t size = at32(b, p + 12);
  const std::uint32_t offset = at32(b, p + 16);
  const bool zip64 = total == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF;
  // Without ZIP64 the directory must end at or before the record; for example, offset 100 and size
  // 50 need p >= 150.
  if (!zip64) return std::uint64_t{offset} + size <= p;
  return p >= kLocatorSize && at32(b, p - kLocatorSize) == kLocatorSig;
}

// Position of the end-of-central-directory record: an exact fit of record and comment
// at the end of the data wins over a plausible record followed by extra bytes.
std::expected<std::uint64_t, OpcError> find_eocd(std::string_view b) {
  const std::uint64_t len = b.size();
  if (len < kEocdSize) return std::unexpected(OpcError::NoEocd{});
  // Lowest start the window allows; for example, len 70000 gives 70000 - 22 - 65535 = 4443, and
  // shorter data is scanned from 0.
  const std::uint64_t lowest = len > kEocdSize + kMaxComment ? len - kEocdSize - kMaxComment : 0;
  std::optional<std::uint64_t> kept;
  // The loop counts down and breaks at lowest instead of testing p >= lowest, which an unsigned p
  // would never fail.
  for (std::uint64_t p = len - kEocdSize;; --p) {
    if (at32(b, p) == kEocdSig) {
      // Scanning downward, the first exact fit is the highest one. kept holds the highest
      // plausible candidate and is used only if no exact fit exists anywhere in the window.
      const std::uint64_t end = p + kEocdSize + at16(b, p + 20);
      if (end == len) return p;
      if (end < len && !kept && plausible_eocd(b, p)) kept = p;
    }
    if (p == lowest) break;
  }
  if (kept) return *kept;
  return std::unexpected(OpcError::NoEocd{});
}

// ZIP64 extended information (APPNOTE 4.5.3): each 64-bit value is present only when the
// matching 32-bit field holds 0xFFFFFFFF, in the order uncompressed, compressed, offset.
void apply_zip64_extra(std::string_view extra, std::uint32_t cd_uncompressed, std::uint32_t cd_compressed,
                       std::uint32_t cd_offset, Entry& e) {
  std::size_t off = 0;
  // Each extra record is a 16-bit id, a 16-bit size, then that many bytes of data.
  while (off + 4 <= extra.size()) {
    const std::uint16_t id = detail::load_le<std::uint16_t>(extra, off);
    const std::uint16_t size = detail::load_le<std::uint16_t>(extra, off + 2);
    // A record whose size runs past the field stops the walk; values already applied stay.
    if (off + 4 + size > extra.size()) break;
    if (id == 0x0001) {
      std::string_view data = extra.substr(off + 4, size);
      std::size_t pos = 0;
      auto take = [&](std::uint32_t field, std::uint64_t& target) {
        if (field != 0xFFFFFFFF) return;
        // Data too short for the next value leaves the 32-bit value in place and later takes read
        // from the same position.
        if (pos + 8 > data.size()) return;
        target = detail::load_le<std::uint64_t>(data, pos);
        pos += 8;
      };
      take(cd_uncompressed, e.uncompressed_size);
      take(cd_compressed, e.compressed_size);
      take(cd_offset, e.local_header_offset);
    }
    off += 4 + size;
  }
}

// Length of the data descriptor after the entry's data (APPNOTE 4.3.9), trying the
// 32-bit and the ZIP64 layouts with and without signature; 0 when none matches.
std::uint64_t descriptor_length(std::string_view b, const Entry& e) {
  struct Layout {
    bool signature;
    bool wide;
    std::uint64_t length;
  };
  // Lengths are signature 4 + CRC 4 + two sizes of 4 or 8 each. Layouts are tried in this order
  // and the first match wins.
  constexpr Layout layouts[] = {{true, false, 16}, {false, false, 12}, {true, true, 24}, {false, true, 20}};
  const std::uint64_t at = e.data_end;
  for (const Layout& l : layouts) {
    if (!detail::fits(at, l.length, b.size())) continue;
    std::uint64_t p = at;
    if (l.signature) {
      if (at32(b, p) != kDescriptorSig) continue;
      p += 4;
    }
    const std::uint32_t crc = at32(b, p);
    const std::uint64_t compressed = l.wide ? detail::load_le<std::uint64_t>(b, p + 4) : at32(b, p + 4);
    // Only CRC and compressed size are compared, so the stored uncompressed size is never checked
    // here.
    if (crc == e.crc32 && compressed == e.compressed_size) return l.length;
  }
  return 0;
}

}  // namespace

std::expected<RawZip, OpcError> RawZip::parse(std::string bytes) {
  RawZip zip;
  zip.m_bytes = std::move(bytes);
  return index(std::move(zip));
}

std::expected<RawZip, OpcError> RawZip::parse_mapped(std::shared_ptr<const file::MappedFile> file) {
  RawZip zip;
  zip.m_mapped = std::move(file);
  return index(std::move(zip));
}

// Both parse paths end here, with the bytes already stored in zip so bytes() can view them.
std::expected<RawZip, OpcError> RawZip::index(RawZip zip) {
  const std::string_view b = zip.bytes();
  const std::uint64_t len = b.size();

  // A compound file can hold bytes that look like an end record, so it is told apart
  // first; other bytes are described only when no end record is found.
  if (detail::is_compound_file(b)) return std::unexpected(*detail::not_a_package(b));
  auto eocd = find_eocd(b);
  if (!eocd) {
    if (auto other = detail::not_a_package(b)) return std::unexpected(std::move(*other));
    return std::unexpected(eocd.error());
  }
  const std::uint64_t p = *eocd;
  // The chosen record may be the exact-fit one, which plausible_eocd never checked, so the disk
  // numbers are tested again here.
  if (at16(b, p + 4) != 0 || at16(b, p + 6) != 0) return std::unexpected(OpcError::MultiDisk{});
  std::uint64_t total = at16(b, p + 10);
  std::uint64_t cd_size = at32(b, p + 12);
  std::uint64_t cd_offset = at32(b, p + 16);
  std::uint64_t end_record_start = p;

  // Any marker value switches all three values to the ZIP64 end record, not just the marked one.
  if (total == 0xFFFF || cd_size == 0xFFFFFFFF || cd_offset == 0xFFFFFFFF) {
    if (p < kLocatorSize) return std::unexpected(OpcError::Zip64{"locator missing"});
    if (at32(b, p - kLocatorSize) != kLocatorSig) {
      return std::unexpected(OpcError::Zip64{"locator signature not found"});
    }
    // The locator's 64-bit offset of the ZIP64 end record lies 8 bytes into the locator, that is p
    // - 20 + 8.
    const std::uint64_t z = detail::load_le<std::uint64_t>(b, p - 12);
    KIVO_OPC_TRY(sig64, read_u32(b, z));
    if (sig64 != kEocd64Sig) return std::unexpected(OpcError::Zip64{"eocd64 signature not found"});
    // In the ZIP64 end record, the total entry count is at 32, the directory size at 40 and the
    // offset at 48.
    KIVO_OPC_TRY(total_at, checked_add(z, 32));
    KIVO_OPC_TRY(total64, read_u64(b, total_at));
    KIVO_OPC_TRY(size64, read_u64(b, total_at + 8));
    KIVO_OPC_TRY(offset64, read_u64(b, total_at + 16));
    total = total64;
    cd_size = size64;
    cd_offset = offset64;
    // The end-record segment then spans from the ZIP64 record to the end of the data.
    end_record_start = z;
  }

  KIVO_OPC_TRY(cd_end, checked_add(cd_offset, cd_size));
  if (cd_end > len) return std::unexpected(detail::truncated(cd_offset, cd_size, len));

  // A hostile count costs nothing: every record needs 46 bytes inside the directory.
  zip.m_entries.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(total, cd_size / 46)));
  std::uint64_t r = cd_offset;
  // total is trusted as the loop bound. A count larger than the directory fails on a signature or
  // read, or on the cd_end check below.
  for (std::uint64_t i = 0; i < total; ++i) {
    KIVO_OPC_TRY(sig, read_u32(b, r));
    if (sig != kCentralSig) return std::unexpected(OpcError::BadSignature{r, kCentralSig, sig});
    Entry e;
    KIVO_OPC_TRY(flags, read_u16(b, r + 8));
    KIVO_OPC_TRY(method, read_u16(b, r + 10));
    KIVO_OPC_TRY(crc, read_u32(b, r + 16));
    KIVO_OPC_TRY(compressed, read_u32(b, r + 20));
    KIVO_OPC_TRY(uncompressed, read_u32(b, r + 24));
    KIVO_OPC_TRY(n, read_u16(b, r + 28));
    KIVO_OPC_TRY(m, read_u16(b, r + 30));
    KIVO_OPC_TRY(k, read_u16(b, r + 32));
    KIVO_OPC_TRY(disk, read_u16(b, r + 34));
    // 0xFFFF is accepted as a ZIP64 marker for the disk number.
    if (disk != 0 && disk != 0xFFFF) return std::unexpected(OpcError::MultiDisk{});
    KIVO_OPC_TRY(local, read_u32(b, r + 42));
    // A fixed 46-byte record is followed by name, extra field and comment, of lengths n, m and k.
    const std::uint64_t name_at = r + 46;
    if (!detail::fits(name_at, n, len)) return std::unexpected(detail::truncated(name_at, n, len));
    if (!detail::fits(name_at + n, m, len)) return std::unexpected(detail::truncated(name_at + n, m, len));
    if (!detail::fits(name_at + n + m, k, len)) return std::unexpected(detail::truncated(name_at + n + m, k, len));
    e.flags = flags;
    e.method = method;
    e.crc32 = crc;
    e.compressed_size = compressed;
    e.uncompressed_size = uncompressed;
    e.local_header_offset = local;
    e.name.assign(b.substr(name_at, n));
    // Runs after the 32-bit fields are stored, so ZIP64 values overwrite the marker values.
    if (m >= 4) apply_zip64_extra(b.substr(name_at + n, m), uncompressed, compressed, local, e);

    // The local header's own name and extra lengths, at offsets 26 and 28 after its fixed 30
    // bytes, set where the data begins; they can differ from the directory's.
    const std::uint64_t l = e.local_header_offset;
    KIVO_OPC_TRY(local_sig, read_u32(b, l));
    if (local_sig != kLocalSig) return std::unexpected(OpcError::BadSignature{l, kLocalSig, local_sig});
    KIVO_OPC_TRY(local_n, read_u16(b, l + 26));
    KIVO_OPC_TRY(local_m, read_u16(b, l + 28));
    KIVO_OPC_TRY(data_start, checked_add(l, 30 + std::uint64_t{local_n} + local_m));
    KIVO_OPC_TRY(data_end, checked_add(data_start, e.compressed_size));
    if (data_end > len) return std::unexpected(detail::truncated(data_start, e.compressed_size, len));
    e.data_start = data_start;
    e.data_end = data_end;
    e.local_end = data_end;
    // Bit 3 means a data descriptor follows the data; if no layout matches, local_end stays at
    // data_end.
    if (e.flags & 0x0008) e.local_end += descriptor_length(b, e);

    e.index = zip.m_entries.size();
    e.central_offset = r;
    e.central_end = r + 46 + n + m + k;
    r = e.central_end;
    zip.m_entries.push_back(std::move(e));
    // Checked after the push, so a record that runs past the directory is reported with the
    // overrun length.
    if (r > cd_end) return std::unexpected(OpcError::Truncated{cd_end, r - cd_end, 0});
  }

  std::vector<Segment> found;
  // Two extra slots for the directory and the end record.
  found.reserve(zip.m_entries.size() + 2);
  for (const Entry& e : zip.m_entries) {
    found.push_back({SegmentKind::LocalEntry, e.index, e.local_header_offset, e.local_end});
  }
  found.push_back({SegmentKind::CentralDirectory, 0, cd_offset, cd_end});
  found.push_back({SegmentKind::EndRecord, 0, end_record_start, len});
  // Equal starts keep the order entries, directory, end record.
  std::stable_sort(found.begin(), found.end(), [](const Segment& x, const Segment& y) { return x.start < y.start; });

  zip.m_segments.reserve(found.size() * 2 + 1);
  std::uint64_t cursor = 0;
  for (const Segment& s : found) {
    // The first segment always starts at or after 0, so m_segments is non-empty whenever this
    // branch is reached.
    if (s.start < cursor) {
      const Segment& prev = zip.m_segments.back();
      return std::unexpected(OpcError::Overlap{{prev.start, prev.end}, {s.start, s.end}});
    }
    // For example, entries covering 0..100 and a directory starting at 120 give a Gap of 100..120.
    if (s.start > cursor) zip.m_segments.push_back({SegmentKind::Gap, 0, cursor, s.start});
    zip.m_segments.push_back(s);
    cursor = s.end;
  }
  if (cursor < len) zip.m_segments.push_back({SegmentKind::Gap, 0, cursor, len});
  return zip;
}

std::expected<std::string, OpcError> RawZip::entry_bytes(std::size_t index) const {
  if (index >= m_entries.size()) {
    // An out-of-range index is a caller error and panics rather than returning an OpcError.
    kivo::panicf("chỉ số entry ngoài phạm vi: {} >= {}", index, m_entries.size());
  }
  const Entry& e = m_entries[index];
  const std::string_view data = bytes().substr(e.data_start, e.data_end - e.data_start);
  std::string out;
  if (e.method == 0) {
    out.assign(data);
  } else if (e.method == 8) {
    // Limit is twice the declared size, clamped. For example, 1 MiB doubles to 2 MiB and is raised
    // to 16 MiB; 200 MiB doubles to 400 MiB and is cut to 256 MiB. The saturation stops the
    // doubling from wrapping.
    const std::uint64_t doubled = e.uncompressed_size > UINT64_MAX / 2 ? UINT64_MAX : e.uncompressed_size * 2;
    const std::uint64_t limit = std::clamp(doubled, kMinInflateLimit, kMaxInflateLimit);
    auto inflated = detail::inflate_raw(data, e.uncompressed_size, limit);
    if (!inflated) return std::unexpected(OpcError::Inflate{kivo::utf8::to_utf8_lossy(e.name)});
    out = std::move(*inflated);
  } else {
    return std::unexpected(OpcError::UnsupportedMethod{kivo::utf8::to_utf8_lossy(e.name), e.method});
  }
  // The size and CRC checks apply to stored entries too, not just inflated ones.
  if (out.size() != e.uncompressed_size) {
    return std::unexpected(OpcError::SizeMismatch{kivo::utf8::to_utf8_lossy(e.name), e.uncompressed_size, out.size()});
  }
  if (const std::uint32_t crc = detail::crc32(out); crc != e.crc32) {
    return std::unexpected(OpcError::CrcMismatch{kivo::utf8::to_utf8_lossy(e.name), e.crc32, crc});
  }
  return out;
}

// A mapped file, when present, takes precedence over the owned string.
std::string_view RawZip::bytes() const { return m_mapped ? m_mapped->bytes() : std::string_view(m_bytes); }

std::string RawZip::save_unmodified() const {
  std::string out;
  const std::string_view b = bytes();
  out.reserve(b.size());
  // Segments tile 0..len without overlap, so this reproduces the input byte for byte.
  for (const Segment& s : m_segments) out.append(b, s.start, s.end - s.start);
  return out;
}

}  // namespace kivo_opc::raw
