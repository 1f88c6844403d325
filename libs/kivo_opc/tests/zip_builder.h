// Builds ZIP archives byte by byte for the tests, independently of the library's
// writer, with knobs for the structures the reader must understand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "kivo_opc/raw.h"

namespace kivo_opc_test {

// Chooses what follows an entry's data: nothing, or a data descriptor with or without the
// 0x08074B50 signature, holding 32-bit or 64-bit size fields.
enum class Descriptor { None, Sig32, NoSig32, Sig64, NoSig64 };

// One archive member, plus knobs that let the headers state values that differ from the real
// content. Each setter returns *this, so calls chain after entry().
struct TestEntry {
  std::string name;
  std::string content;
  std::uint16_t method = 8;                     // 0 stored, 8 deflate, anything else written as stored
  std::uint16_t flags = 0;
  Descriptor descriptor = Descriptor::None;     // sets flag bit 3 when not None
  // When empty, the descriptor repeats the CRC written in the headers.
  std::optional<std::uint32_t> descriptor_crc;  // a wrong CRC in the descriptor
  // Overrides the uncompressed size in the local header, the central header and the ZIP64 extra.
  // The compressed size and the descriptor's sizes always stay real.
  std::optional<std::uint64_t> stated_uncompressed;
  // Replaces the CRC in both headers and, unless descriptor_crc is set, in the descriptor as well.
  std::optional<std::uint32_t> stated_crc;
  bool zip64_central = false;                   // sizes and offset as 0xFFFFFFFF plus a 0x0001 extra
  // Written verbatim after the name in the local header only; the only central extra is the ZIP64
  // one.
  std::string local_extra;
  // Per-entry comment, written only in the central directory record.
  std::string central_comment;

  TestEntry& stored() { method = 0; return *this; }
  TestEntry& with_method(std::uint16_t m) { method = m; return *this; }
  TestEntry& with_flags(std::uint16_t f) { flags = f; return *this; }
  // Passing no crc also clears an earlier descriptor_crc.
  TestEntry& with_descriptor(Descriptor d, std::optional<std::uint32_t> crc = {}) {
    descriptor = d;
    descriptor_crc = crc;
    return *this;
  }
  TestEntry& stating_size(std::uint64_t n) { stated_uncompressed = n; return *this; }
  TestEntry& stating_crc(std::uint32_t c) { stated_crc = c; return *this; }
  TestEntry& with_local_extra(std::string x) { local_extra = std::move(x); return *this; }
  TestEntry& with_comment(std::string c) { central_comment = std::move(c); return *this; }
};

/// A deflated entry; the setters above change the rest.
inline TestEntry entry(std::string name, std::string content) {
  // The default method of 8 makes the entry deflated.
  TestEntry e;
  e.name = std::move(name);
  e.content = std::move(content);
  return e;
}

// The archive is laid out in this order: prefix, local entries, central directory, an optional
// ZIP64 end record and locator, the classic end record, then comment and trailing.
struct TestZip {
  std::string prefix;            // bytes before the first local header
  std::vector<TestEntry> entries;
  std::string comment;           // archive comment, counted in the end record
  std::string trailing;          // bytes after the comment, not counted
  bool zip64_eocd = false;       // ZIP64 end record and locator, markers in the classic record
};

// Little-endian: for example, 0x1234 is appended as 0x34 then 0x12.
inline void put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
inline void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void put64(std::string& s, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Reads four little-endian bytes starting at `at`; the caller keeps at+4 within s.
inline std::uint32_t get32(std::string_view s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(s[at + i])} << (8 * i);
  return v;
}
inline std::uint16_t get16(std::string_view s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

// zlib's CRC-32 started from 0, the value ZIP headers carry.
inline std::uint32_t test_crc(std::string_view s) {
  return static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// Negative window bits (-15) give raw deflate with no zlib header or trailer, as ZIP method 8
// stores it. The output buffer is sized from deflateBound plus slack, so one Z_FINISH call is
// enough, and it is then trimmed to total_out.
inline std::string test_deflate(std::string_view s) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, s.size()) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  zs.avail_in = static_cast<uInt>(s.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Inflates raw deflate in 64 KiB chunks, appending what each call produced. The loop runs while
// inflate returns Z_OK and stops on Z_STREAM_END or any other code.
inline std::string test_inflate(std::string_view s) {
  z_stream zs{};
  inflateInit2(&zs, -15);
  std::string out;
  char buf[65536];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  zs.avail_in = static_cast<uInt>(s.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
  }
  inflateEnd(&zs);
  return out;
}

// Works in two passes. The first writes local headers, data and descriptors while recording each
// entry's offset and stored bytes; the second builds the central directory from those records.
inline std::string build_zip(const TestZip& z) {
  std::string out = z.prefix;
  std::vector<std::uint32_t> offsets;
  std::vector<std::string> data;
  for (const TestEntry& e : z.entries) {
    // Offsets include the prefix, so with a 5-byte prefix the first entry's offset is 5.
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    // Only method 8 compresses; every other method stores the content unchanged.
    std::string d = e.method == 8 ? test_deflate(e.content) : e.content;
    const std::uint32_t crc = e.stated_crc.value_or(test_crc(e.content));
    // Bit 3 is set whenever a descriptor is asked for, yet the local header below still carries
    // the CRC and sizes.
    const std::uint16_t flags = e.flags | (e.descriptor != Descriptor::None ? 0x0008 : 0);
    put32(out, 0x04034B50);
    // Version needed is 20; the two zero fields after the method are the time and date.
    put16(out, 20);
    put16(out, flags);
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0);
    put32(out, crc);
    put32(out, static_cast<std::uint32_t>(d.size()));
    // A stated size above 32 bits is truncated here; only the ZIP64 central extra keeps all 64
    // bits.
    put32(out, static_cast<std::uint32_t>(e.stated_uncompressed.value_or(e.content.size())));
    put16(out, static_cast<std::uint16_t>(e.name.size()));
    put16(out, static_cast<std::uint16_t>(e.local_extra.size()));
    out += e.name;
    out += e.local_extra;
    out += d;
    const std::uint32_t dcrc = e.descriptor_crc.value_or(crc);
    switch (e.descriptor) {
      case Descriptor::None: break;
      // Sig32 writes the signature, then falls through to the same fields as NoSig32; Sig64 and
      // NoSig64 pair up the same way below.
      case Descriptor::Sig32: put32(out, 0x08074B50); [[fallthrough]];
      case Descriptor::NoSig32:
        put32(out, dcrc);
        put32(out, static_cast<std::uint32_t>(d.size()));
        // The descriptor's sizes are always the real ones, whatever stated_uncompressed says.
        put32(out, static_cast<std::uint32_t>(e.content.size()));
        break;
      case Descriptor::Sig64: put32(out, 0x08074B50); [[fallthrough]];
      case Descriptor::NoSig64:
        put32(out, dcrc);
        put64(out, d.size());
        put64(out, e.content.size());
        break;
    }
    data.push_back(std::move(d));
  }
  const std::uint64_t cd_offset = out.size();
  for (std::size_t i = 0; i < z.entries.size(); ++i) {
    const TestEntry& e = z.entries[i];
    std::string extra;
    // ZIP64 extra: tag 0x0001 and length 24, then three 8-byte values in the same order as the
    // three 0xFFFFFFFF fields they stand for (uncompressed size, compressed size, local offset).
    if (e.zip64_central) {
      put16(extra, 0x0001);
      put16(extra, 24);
      put64(extra, e.stated_uncompressed.value_or(e.content.size()));
      put64(extra, data[i].size());
      put64(extra, offsets[i]);
    }
    put32(out, 0x02014B50);
    // Version made by and version needed are both 20.
    put16(out, 20);
    put16(out, 20);
    put16(out, e.flags | (e.descriptor != Descriptor::None ? 0x0008 : 0));
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0);
    put32(out, e.stated_crc.value_or(test_crc(e.content)));
    put32(out, e.zip64_central ? 0xFFFFFFFF : static_cast<std::uint32_t>(data[i].size()));
    put32(out, e.zip64_central ? 0xFFFFFFFF : static_cast<std::uint32_t>(e.stated_uncompressed.value_or(e.content.size())));
    put16(out, static_cast<std::uint16_t>(e.name.size()));
    put16(out, static_cast<std::uint16_t>(extra.size()));
    put16(out, static_cast<std::uint16_t>(e.central_comment.size()));
    // Disk number start, internal attributes and external attributes are all zero.
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, e.zip64_central ? 0xFFFFFFFF : offsets[i]);
    out += e.name;
    out += extra;
    out += e.central_comment;
  }
  const std::uint64_t cd_size = out.size() - cd_offset;
  // The ZIP64 end record's size field, 44, counts the bytes after it: 2+2+4+4+8+8+8+8. The locator
  // that follows names disk 0, the record's offset z64, and 1 disk in total.
  if (z.zip64_eocd) {
    const std::uint64_t z64 = out.size();
    put32(out, 0x06064B50);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, z.entries.size());
    put64(out, z.entries.size());
    put64(out, cd_size);
    put64(out, cd_offset);
    put32(out, 0x07064B50);
    put32(out, 0);
    put64(out, z64);
    put32(out, 1);
  }
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  // With zip64_eocd, counts, size and offset become 0xFFFF or 0xFFFFFFFF markers; otherwise the
  // real values are truncated to 16 or 32 bits.
  put16(out, z.zip64_eocd ? 0xFFFF : static_cast<std::uint16_t>(z.entries.size()));
  put16(out, z.zip64_eocd ? 0xFFFF : static_cast<std::uint16_t>(z.entries.size()));
  put32(out, z.zip64_eocd ? 0xFFFFFFFF : static_cast<std::uint32_t>(cd_size));
  put32(out, z.zip64_eocd ? 0xFFFFFFFF : static_cast<std::uint32_t>(cd_offset));
  // The length counts only z.comment, so the trailing bytes appended after it lie outside the
  // record.
  put16(out, static_cast<std::uint16_t>(z.comment.size()));
  out += z.comment;
  out += z.trailing;
  return out;
}

/// The parsed archive; a failed parse fails the test.
inline kivo_opc::raw::RawZip parse_ok(std::string bytes) {
  auto zip = kivo_opc::raw::RawZip::parse(std::move(bytes));
  if (!zip) {
    ADD_FAILURE() << zip.error().display_text();
    // After recording the failure, returns the parse of a bare 22-byte end record with zero
    // counts, so the test can continue with an empty archive.
    return kivo_opc::raw::RawZip::parse(std::string("PK\x05\x06", 4) + std::string(18, '\0')).value();
  }
  return std::move(*zip);
}

/// Overwrites a little-endian field in place.
inline void patch32(std::string& s, std::size_t at, std::uint32_t v) {
  // Overwrites four bytes at `at`, for corrupting a field after build_zip; the caller keeps the
  // range inside s.
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void patch16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace kivo_opc_test
