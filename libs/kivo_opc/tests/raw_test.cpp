/*
 * Tests RawZip::parse and entry reading on archives built byte by byte with the test builder, some
 * then damaged with patch16 and patch32 at fixed ZIP field offsets. A successful parse gives the
 * entries and a list of segments that together cover the input, and save_unmodified must give that
 * input back byte for byte. A failed parse gives an OpcError that names what was found instead.
 * entry_bytes decompresses one entry and checks it when asked. The last test fixes the display
 * text of each error kind it lists.
 */
#include "kivo_opc/raw.h"

#include <gtest/gtest.h>

#include "zip_builder.h"

namespace {

using kivo_opc::error::OpcErrc;
using kivo_opc::error::OpcError;
using kivo_opc::raw::RawZip;
using kivo_opc::raw::Segment;
using kivo_opc::raw::SegmentKind;
using namespace kivo_opc_test;

// Returns the error of an input that must fail. On an unexpected success it records a failure and
// returns NoEocd, and ADD_FAILURE keeps the test failing even where NoEocd was the expected error.
OpcError parse_err(std::string bytes) {
  auto zip = RawZip::parse(std::move(bytes));
  if (zip) {
    ADD_FAILURE() << "parse succeeded";
    return OpcError::NoEocd{};
  }
  return zip.error();
}

// One deflated XML entry and one stored entry, so both compression methods appear in one archive.
TestZip two_entries() {
  TestZip z;
  z.entries.push_back(entry("a.xml", "<a>hello hello hello</a>"));
  z.entries.push_back(entry("b.bin", "stored bytes").stored());
  return z;
}

// With no entries the archive is only the 22-byte end record, and the central directory is an
// empty segment at offset 0 in front of it.
TEST(RawZipParse, EmptyArchiveIsOneEndRecord) {
  const std::string bytes = build_zip({});
  ASSERT_EQ(bytes.size(), 22u);
  const RawZip zip = parse_ok(bytes);
  EXPECT_TRUE(zip.entries().empty());
  // Segment fields are kind, entry index, start and end; segments that belong to no entry carry
  // index 0 here.
  const std::vector<Segment> expected = {{SegmentKind::CentralDirectory, 0, 0, 0}, {SegmentKind::EndRecord, 0, 0, 22}};
  EXPECT_EQ(zip.segments(), expected);
  EXPECT_EQ(zip.save_unmodified(), bytes);
}

TEST(RawZipParse, TooShortOrNoEndRecord) {
  // Bytes that begin like a ZIP archive keep the error of its structure.
  const std::string full = build_zip({});
  // The first input is one byte short of an end record. The second adds 70000 bytes of text, which
  // alone would be classed as plain text, yet it still reports NoEocd. The third opens with a
  // local-header signature and has no end record.
  const std::string cases[] = {full.substr(0, 21), full.substr(0, 21) + std::string(70000, 'x'),
                               "PK\x03\x04" + std::string(40, '\0')};
  for (const std::string& bytes : cases) {
    // The cases have no names, so the trace shows the input size.
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(parse_err(bytes), OpcError(OpcError::NoEocd{}));
  }
}

// A compound file header: signature, then minor/major version and byte order as
// written by the old binary formats and by encrypted documents.
std::string compound_file(std::string_view directory_names) {
  std::string b = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  b += std::string(16, '\0');
  b += std::string("\x3E\x00\x03\x00\xFE\xFF\x09\x00", 8);
  // Pads the header to 512 bytes so the directory names start at offset 512, then pads the whole
  // to 1536 bytes.
  b.resize(512, '\0');
  b += directory_names;
  b.resize(1536, '\0');
  return b;
}

// Puts a zero byte after each ASCII byte, giving two-byte little-endian characters.
std::string utf16le(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(RawZipParse, FilesThatAreNoPackageSayWhatTheyAre) {
  struct Case {
    const char* name;
    std::string bytes;
    OpcError error;
  };
  const std::string zip_inside = "text before " + build_zip({});  // the end record still reads
  // The stream names decide the flag: only the encryption streams give CompoundFile{true}. Unknown
  // binary is described by at most its first eight bytes in lowercase hex.
  const Case cases[] = {
      {"encrypted", compound_file(utf16le("Root Entry") + utf16le("EncryptionInfo") + utf16le("EncryptedPackage")),
       OpcError::CompoundFile{true}},
      {"old binary", compound_file(utf16le("Root Entry") + utf16le("WordDocument")), OpcError::CompoundFile{false}},
      // A compound file is refused even when it happens to carry an end record.
      {"compound with end record", compound_file(utf16le("Workbook")) + build_zip({}), OpcError::CompoundFile{false}},
      {"empty", "", OpcError::NotAPackage{"an empty file"}},
      {"zeros", std::string(22, '\0'), OpcError::NotAPackage{"only zero bytes"}},
      {"pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", OpcError::NotAPackage{"a PDF document"}},
      {"rtf", "{\\rtf1\\ansi hello}", OpcError::NotAPackage{"an RTF document"}},
      {"png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR", OpcError::NotAPackage{"a PNG image"}},
      {"flat xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<w:wordDocument/>", OpcError::NotAPackage{"an XML document"}},
      {"html", "  <!DOCTYPE HTML><html></html>", OpcError::NotAPackage{"an HTML document"}},
      {"text", std::string(70000, 'x'), OpcError::NotAPackage{"plain text"}},
      {"text cut inside a character", std::string(4095, 'x') + "\xE1\xBA\xA3", OpcError::NotAPackage{"plain text"}},
      {"binary", std::string("\x01\x02\x03\xFF\x00\x10\x20\x30\x40\x50", 10),
       OpcError::NotAPackage{"unknown data beginning with 01 02 03 ff 00 10 20 30"}},
      {"binary short", "\x7F", OpcError::NotAPackage{"unknown data beginning with 7f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_err(c.bytes), c.error);
  }
  // Text in front of an end record does not stop the parse, unlike the compound file that also
  // carries one.
  EXPECT_TRUE(RawZip::parse(zip_inside).has_value());
}

TEST(RawZipParse, EntriesAndSegmentsTileTheArchive) {
  TestZip z = two_entries();
  // The six-byte prefix shifts every offset by 6 and becomes a Gap segment in front of the first
  // local record.
  z.prefix = "PREFIX";
  z.comment = "archive comment";
  const std::string bytes = build_zip(z);
  const RawZip zip = parse_ok(bytes);
  ASSERT_EQ(zip.entries().size(), 2u);
  const auto& a = zip.entries()[0];
  EXPECT_EQ(a.name, "a.xml");
  EXPECT_EQ(a.index, 0u);
  EXPECT_EQ(a.method, 8);
  EXPECT_EQ(a.local_header_offset, 6u);
  // Data follows the 30-byte fixed local header and the 5-byte name, with no extra field: 6 + 30 +
  // 5 = 41.
  EXPECT_EQ(a.data_start, 6u + 30 + 5);
  EXPECT_EQ(a.data_end, a.data_start + a.compressed_size);
  // Without a data descriptor the local record ends where the compressed data ends.
  EXPECT_EQ(a.local_end, a.data_end);
  // Central records lie back to back, so the second starts where the first ends.
  EXPECT_EQ(zip.entries()[1].central_offset, a.central_end);

  // The five segments are the prefix gap, two local entries, the central directory and the end
  // record.
  ASSERT_EQ(zip.segments().size(), 5u);
  EXPECT_EQ(zip.segments()[0], (Segment{SegmentKind::Gap, 0, 0, 6}));
  EXPECT_EQ(zip.segments()[1].kind, SegmentKind::LocalEntry);
  EXPECT_EQ(zip.segments()[2].entry, 1u);
  EXPECT_EQ(zip.segments()[3].kind, SegmentKind::CentralDirectory);
  // The end-record segment holds the 22 fixed bytes plus the comment and runs to the end of the
  // input.
  EXPECT_EQ(zip.segments()[4], (Segment{SegmentKind::EndRecord, 0, bytes.size() - 22 - z.comment.size(), bytes.size()}));
  // Each segment starts where the one before it ends, so the segments cover the input with no
  // holes and no overlaps.
  for (std::size_t i = 1; i < zip.segments().size(); ++i) EXPECT_EQ(zip.segments()[i].start, zip.segments()[i - 1].end);

  EXPECT_EQ(zip.entry_bytes(0).value(), z.entries[0].content);
  EXPECT_EQ(zip.entry_bytes(1).value(), z.entries[1].content);
  EXPECT_EQ(zip.save_unmodified(), bytes);
}

TEST(RawZipParse, TrailingBytesAfterAPlausibleEndRecord) {
  TestZip z = two_entries();
  z.comment = "c";
  // Bytes after the comment belong to no comment length, yet the end record is accepted and its
  // segment runs to the last byte, so nothing is lost on save.
  z.trailing = std::string(100, 'T');
  const std::string bytes = build_zip(z);
  const RawZip zip = parse_ok(bytes);
  EXPECT_EQ(zip.entries().size(), 2u);
  EXPECT_EQ(zip.segments().back().kind, SegmentKind::EndRecord);
  EXPECT_EQ(zip.segments().back().end, bytes.size());
  EXPECT_EQ(zip.save_unmodified(), bytes);
}

TEST(RawZipParse, ExactEndRecordWinsOverPlausibleOneNearerTheEnd) {
  // The archive comment holds a plausible empty end record; the real one, further
  // from the end, is the one whose comment ends exactly at the end of the data.
  TestZip z = two_entries();
  // A 22-byte end record: the signature, then zero counts, sizes, offsets and comment length.
  std::string fake;
  put32(fake, 0x06054B50);
  fake += std::string(18, '\0');
  // The fake record ends four bytes before the data ends, so its zero comment length does not fit.
  // The real record's comment length covers the fake record plus "tail" exactly.
  z.comment = fake + "tail";
  const RawZip zip = parse_ok(build_zip(z));
  EXPECT_EQ(zip.entries().size(), 2u);
}

TEST(RawZipParse, DataDescriptorLayouts) {
  // The 32-bit layouts are tried first; below 4 GiB they also match the start of a
  // 64-bit descriptor, whose last 8 bytes then stay in a gap.
  struct Case {
    Descriptor layout;
    // Descriptor bytes taken into the local record.
    std::uint64_t recognised;
    // Descriptor bytes left as a gap between the local record and the central directory.
    std::uint64_t gap;
  };
  // Sig32 is signature, CRC and two 4-byte sizes (16 bytes), and NoSig32 is 12 bytes. The 64-bit
  // forms are 24 and 20 bytes: their first 16 or 12 bytes match a 32-bit layout, which leaves 8.
  const Case cases[] = {{Descriptor::Sig32, 16, 0}, {Descriptor::NoSig32, 12, 0},
                        {Descriptor::Sig64, 16, 8}, {Descriptor::NoSig64, 12, 8}};
  for (const Case& c : cases) {
    // The trace shows the full descriptor length.
    SCOPED_TRACE(c.recognised + c.gap);
    TestZip z;
    z.entries.push_back(entry("d.xml", "descriptor content").with_descriptor(c.layout));
    const std::string bytes = build_zip(z);
    const RawZip zip = parse_ok(bytes);
    const auto& e = zip.entries()[0];
    EXPECT_EQ(e.local_end, e.data_end + c.recognised);
    EXPECT_EQ(zip.segments()[0].end, e.local_end);
    // When there is a gap, segment 1 is that gap and the directory starts gap bytes later.
    EXPECT_EQ(zip.segments()[1].kind, c.gap ? SegmentKind::Gap : SegmentKind::CentralDirectory);
    EXPECT_EQ(zip.segments()[1].start + c.gap, e.central_offset);
    EXPECT_EQ(zip.entry_bytes(0).value(), "descriptor content");
    EXPECT_EQ(zip.save_unmodified(), bytes);
  }
}

TEST(RawZipParse, UnmatchedDescriptorStaysInAGap) {
  TestZip z;
  // The extra value 1234 stops the descriptor from matching the entry, so none of its 16 bytes
  // join the local record.
  z.entries.push_back(entry("d.xml", "x").with_descriptor(Descriptor::Sig32, 1234));
  const std::string bytes = build_zip(z);
  const RawZip zip = parse_ok(bytes);
  const auto& e = zip.entries()[0];
  EXPECT_EQ(e.local_end, e.data_end);
  ASSERT_GE(zip.segments().size(), 2u);
  // The unmatched 16 bytes form a Gap that belongs to no entry.
  EXPECT_EQ(zip.segments()[1], (Segment{SegmentKind::Gap, 0, e.data_end, e.data_end + 16}));
  EXPECT_EQ(zip.save_unmodified(), bytes);
}

TEST(RawZipParse, Zip64EndRecordAndExtendedInformation) {
  TestZip z = two_entries();
  z.entries[0].zip64_central = true;
  z.zip64_eocd = true;
  z.comment = "zc";
  const std::string bytes = build_zip(z);
  const RawZip zip = parse_ok(bytes);
  ASSERT_EQ(zip.entries().size(), 2u);
  const auto& a = zip.entries()[0];
  // Sizes and offset equal the real ones, so they were read from the extended information.
  EXPECT_EQ(a.uncompressed_size, z.entries[0].content.size());
  // There is no prefix here, so the first local header sits at 0.
  EXPECT_EQ(a.local_header_offset, 0u);
  EXPECT_EQ(zip.entry_bytes(0).value(), z.entries[0].content);
  // The end-record segment starts at the ZIP64 end record: 56 + 20 + 22 + comment bytes.
  EXPECT_EQ(zip.segments().back(), (Segment{SegmentKind::EndRecord, 0, bytes.size() - 100, bytes.size()}));
  EXPECT_EQ(zip.save_unmodified(), bytes);
}

TEST(RawZipParse, DuplicateAndUndecodableNamesAreKeptAsStored) {
  TestZip z;
  z.entries.push_back(entry("same", "1"));
  z.entries.push_back(entry("same", "2"));
  // A wrong stated CRC forces an error whose text shows how the undecodable name is displayed.
  z.entries.push_back(entry("bad\xFF\xFEname", "3").stating_crc(7));
  const RawZip zip = parse_ok(build_zip(z));
  ASSERT_EQ(zip.entries().size(), 3u);
  EXPECT_EQ(zip.entries()[0].name, "same");
  EXPECT_EQ(zip.entries()[1].name, "same");
  EXPECT_EQ(zip.entry_bytes(1).value(), "2");
  EXPECT_EQ(zip.entries()[2].name, "bad\xFF\xFEname");
  // In the message each invalid byte of the name shows as the UTF-8 replacement character, while
  // the stored name keeps the raw bytes.
  EXPECT_EQ(zip.entry_bytes(2).error().display_text(),
            "crc mismatch for \"bad\xEF\xBF\xBD\xEF\xBF\xBDname\": expected 0x00000007, actual 0x6dd28e9b");
}

TEST(RawZipParse, StructuralErrors) {
  const std::string good = build_zip(two_entries());
  const RawZip ref = parse_ok(good);
  // There is no comment, so the end record is the last 22 bytes.
  const std::size_t eocd = good.size() - 22;
  const std::size_t cd = ref.entries()[0].central_offset;
  const std::size_t cd2 = ref.entries()[1].central_offset;
  // cd_size is the directory's true size; a patch at eocd + 12 changes only the stated size.
  const std::size_t cd_size = eocd - cd;
  const std::size_t local2 = ref.entries()[1].local_header_offset;

  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    OpcError expected;
  };
  // End-record fields: 4 is the disk number, 10 the total record count, 12 the directory size and
  // 16 its offset. Central-record fields: 20 is the compressed size, 34 the starting disk and 42
  // the local header offset. Truncated holds the position, the bytes needed and the bytes
  // available there.
  const Case cases[] = {
      {"eocd disk number", [&](std::string& s) { patch16(s, eocd + 4, 1); }, OpcError::MultiDisk{}},
      {"entry disk start", [&](std::string& s) { patch16(s, cd + 34, 2); }, OpcError::MultiDisk{}},
      {"directory past the end", [&](std::string& s) { patch32(s, eocd + 12, static_cast<std::uint32_t>(cd_size + 100)); },
       OpcError::Truncated{cd, cd_size + 100, good.size() - cd}},
      {"directory record signature", [&](std::string& s) { patch32(s, cd2, 0x01020304); },
       OpcError::BadSignature{cd2, 0x02014B50, 0x01020304}},
      {"local header signature", [&](std::string& s) { patch32(s, local2, 0x0A0B0C0D); },
       OpcError::BadSignature{local2, 0x04034B50, 0x0A0B0C0D}},
      {"local offset past the end", [&](std::string& s) { patch32(s, cd2 + 42, 1000000); },
       OpcError::Truncated{1000000, 4, 0}},
      {"two records share a local header", [&](std::string& s) { patch32(s, cd2 + 42, 0); },
       OpcError::Overlap{{0, ref.entries()[0].local_end}, {0, 30 + 5 + ref.entries()[1].compressed_size}}},
      {"local record runs into the directory",
       [&](std::string& s) { patch32(s, cd2 + 20, static_cast<std::uint32_t>(ref.entries()[1].compressed_size + 10)); },
       OpcError::Overlap{{local2, ref.entries()[1].local_end + 10}, {cd, eocd}}},
      {"record count beyond the directory", [&](std::string& s) { patch16(s, eocd + 10, 3); },
       OpcError::BadSignature{eocd, 0x02014B50, 0x06054B50}},
      {"last record crosses the directory end",
       [&](std::string& s) { patch32(s, eocd + 12, static_cast<std::uint32_t>(cd_size - 10)); },
       OpcError::Truncated{eocd - 10, 10, 0}},
      {"zip64 locator missing before the end record",
       [&](std::string& s) { s = s.substr(eocd); patch16(s, 10, 0xFFFF); }, OpcError::Zip64{"locator missing"}},
      {"zip64 locator signature", [&](std::string& s) { patch32(s, eocd + 16, 0xFFFFFFFF); },
       OpcError::Zip64{"locator signature not found"}},
  };
  // Overlap compares the first record's span with the second's, which is rebuilt from its own
  // central fields as 30 + 5-byte name + compressed size. Bytes of the last record are counted
  // against the stated directory end, so 10 are needed and 0 are available. A count of 0xFFFF or
  // an offset of 0xFFFFFFFF asks for ZIP64 data: with only the end record left there is no room
  // for a locator, and otherwise the 20 bytes in front hold no locator signature.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes);
    // On failure the message shows the actual error text; parse_err runs a second time to get it.
    EXPECT_EQ(parse_err(bytes), c.expected) << parse_err(bytes).display_text();
  }
}

TEST(RawZipParse, Zip64Errors) {
  TestZip z = two_entries();
  z.zip64_eocd = true;
  const std::string good = build_zip(z);
  // The locator is the 20 bytes in front of the 22-byte end record. Bytes 8 to 15 hold the ZIP64
  // end record's offset, low half at 8 and high half at 12.
  const std::size_t locator = good.size() - 22 - 20;
  {
    std::string bytes = good;
    patch32(bytes, locator + 8, 3);  // the locator points at a local header
    EXPECT_EQ(parse_err(bytes), OpcError(OpcError::Zip64{"eocd64 signature not found"}));
  }
  {
    std::string bytes = good;
    patch32(bytes, locator + 12, 0x7FFFFFFF);  // offset far beyond the end
    // Only the error code is compared here.
    EXPECT_EQ(parse_err(bytes).code(), OpcErrc::Truncated);
  }
  {
    // An extended size that makes the data end overflow 64 bits.
    TestZip big = two_entries();
    big.entries[0].zip64_central = true;
    std::string bytes = build_zip(big);
    const RawZip ref = parse_ok(bytes);
    // The ZIP64 extra field follows the 46-byte fixed central record and the 5-byte name. After
    // its 4-byte header come the 8-byte uncompressed size and then the compressed size, which is
    // set to all ones here.
    const std::size_t extra = ref.entries()[0].central_offset + 46 + 5;
    for (int i = 0; i < 8; ++i) bytes[extra + 4 + 8 + i] = '\xFF';  // compressed size
    // Data start plus that size passes 64 bits, and this is reported as Arithmetic rather than
    // Truncated.
    EXPECT_EQ(parse_err(bytes), OpcError(OpcError::Arithmetic{}));
  }
}

TEST(RawZipEntry, ReadErrors) {
  TestZip z;
  // Stored data of 3 bytes under a stated size of 4 gives SizeMismatch with the name, the stated
  // size and the actual size.
  z.entries.push_back(entry("stored", "abc").stored().stating_size(4));
  z.entries.push_back(entry("crc", "abc").stating_crc(0xDEADBEEF));
  // Method 12 is not read; the error names the entry and the method.
  z.entries.push_back(entry("method", "abc").with_method(12));
  // A deflated entry that inflates past its stated size still reports the full actual size, 6.
  z.entries.push_back(entry("short", "abcdef").stating_size(5));
  const RawZip zip = parse_ok(build_zip(z));
  EXPECT_EQ(zip.entry_bytes(0).error(), OpcError(OpcError::SizeMismatch{"stored", 4, 3}));
  EXPECT_EQ(zip.entry_bytes(1).error(), OpcError(OpcError::CrcMismatch{"crc", 0xDEADBEEF, test_crc("abc")}));
  EXPECT_EQ(zip.entry_bytes(2).error(), OpcError(OpcError::UnsupportedMethod{"method", 12}));
  EXPECT_EQ(zip.entry_bytes(3).error(), OpcError(OpcError::SizeMismatch{"short", 5, 6}));
}

TEST(RawZipEntry, CorruptOrCutDeflateData) {
  TestZip z;
  // Repetitive content, so the deflated stream is short.
  z.entries.push_back(entry("x", std::string(5000, 'q') + "tail"));
  std::string bytes = build_zip(z);
  const RawZip ref = parse_ok(bytes);
  const auto& e = ref.entries()[0];
  {
    std::string broken = bytes;
    broken[e.data_start] = '\xFF';  // reserved block type 3
    EXPECT_EQ(parse_ok(broken).entry_bytes(0).error(), OpcError(OpcError::Inflate{"x"}));
  }
  {
    // The stream stops before its final block: shrink the stated compressed size.
    std::string cut = bytes;
    // Shrinking the central compressed size at offset 20 by 3 gives inflate an unfinished stream,
    // which is an Inflate error, not a size mismatch.
    patch32(cut, e.central_offset + 20, static_cast<std::uint32_t>(e.compressed_size - 3));
    EXPECT_EQ(parse_ok(cut).entry_bytes(0).error(), OpcError(OpcError::Inflate{"x"}));
  }
}

// A raw deflate stream of `mib` MiB of zero bytes and `extra` more. A full flush resets
// the compressor, so one compressed mebibyte can be repeated instead of deflating them all.
std::string deflated_zeros(std::uint32_t mib, std::uint32_t extra) {
  // Zero-initialising the stream makes zlib use its default allocators. Level 1 is used, and the
  // negative window bits give a raw stream with no zlib header, as ZIP entries store it.
  z_stream zs{};
  deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string zeros(1 << 20, '\0');
  std::string buf(1 << 20, '\0');
  // Compresses the first n zero bytes with the given flush and returns only the output of this
  // call.
  auto run = [&](std::uint32_t n, int flush) {
    zs.next_in = reinterpret_cast<Bytef*>(zeros.data());
    zs.avail_in = n;
    zs.next_out = reinterpret_cast<Bytef*>(buf.data());
    zs.avail_out = static_cast<uInt>(buf.size());
    deflate(&zs, flush);
    return buf.substr(0, buf.size() - zs.avail_out);
  };
  // A full flush ends the output on a byte boundary and cuts references to earlier data, so the
  // same bytes can be joined mib times into one valid stream.
  const std::string one_mib = run(1 << 20, Z_FULL_FLUSH);
  std::string out;
  for (std::uint32_t i = 0; i < mib; ++i) out += one_mib;
  // The last call adds `extra` zero bytes and the final block; with extra 0 it only closes the
  // stream.
  out += run(extra, Z_FINISH);
  deflateEnd(&zs);
  return out;
}

// A one-entry archive whose deflated data is `data`, stating `stated` as its size.
std::string bomb_zip(const std::string& data, std::uint32_t stated) {
  TestZip z;
  // An empty stored entry named "bomb" gives a fixed layout: a 34-byte local record (30 + 4-byte
  // name), a 50-byte central record, then the end record. The uncompressed size stays `stated` and
  // the CRC stays that of empty data.
  z.entries.push_back(entry("bomb", "").stored().stating_size(stated));
  std::string bytes = build_zip(z);
  // Turn the empty stored entry into a deflated one holding `data`.
  std::string local = bytes.substr(0, 34);
  // In the local header the method at 8 becomes deflate, and the compressed size at 18 becomes the
  // data length.
  patch16(local, 8, 8);
  patch32(local, 18, static_cast<std::uint32_t>(data.size()));
  std::string central = bytes.substr(34, 46 + 4);
  // The same two fields in the central record are at 10 and 20.
  patch16(central, 10, 8);
  patch32(central, 20, static_cast<std::uint32_t>(data.size()));
  std::string eocd = bytes.substr(34 + 50);
  // The directory offset now points past the local record and the inserted data.
  patch32(eocd, 16, static_cast<std::uint32_t>(34 + data.size()));
  return local + data + central + eocd;
}

TEST(RawZipEntry, InflationStopsAtItsLimit) {
  // Small stated size: the limit is the 16 MiB floor.
  EXPECT_EQ(parse_ok(bomb_zip(deflated_zeros(16, 1), 1000)).entry_bytes(0).error(),
            OpcError(OpcError::Inflate{"bomb"}));
  // Exactly at the limit the data inflates, and only the size check fails.
  EXPECT_EQ(parse_ok(bomb_zip(deflated_zeros(16, 0), 1000)).entry_bytes(0).error(),
            OpcError(OpcError::SizeMismatch{"bomb", 1000, 16u << 20}));
  // A stated size of almost 4 GiB is capped at 256 MiB.
  EXPECT_EQ(parse_ok(bomb_zip(deflated_zeros(256, 1), 0xFFFFFFF0)).entry_bytes(0).error(),
            OpcError(OpcError::Inflate{"bomb"}));
}

TEST(OpcErrorText, DisplayTexts) {
  struct Case {
    OpcError error;
    const char* text;
  };
  // Positions and sizes are written in decimal, while signatures and CRCs are eight-digit
  // lowercase hex; names are quoted.
  const Case cases[] = {
      {OpcError::Truncated{10, 4, 2}, "truncated: at=10 need=4 have=2"},
      {OpcError::NoEocd{}, "no end-of-central-directory record"},
      {OpcError::BadSignature{7, 0x02014B50, 0xAB}, "bad signature at 7: expected 0x02014b50, found 0x000000ab"},
      {OpcError::MultiDisk{}, "multi-disk zip not supported"},
      {OpcError::Zip64{"locator missing"}, "zip64: locator missing"},
      {OpcError::Overlap{{0, 130}, {120, 200}}, "overlapping segments (0, 130) and (120, 200)"},
      {OpcError::UnsupportedMethod{"a.bin", 12}, "unsupported compression method 12 for entry \"a.bin\""},
      {OpcError::Inflate{"w/d.xml"}, "inflate failed for entry \"w/d.xml\""},
      {OpcError::SizeMismatch{"s", 5, 6}, "size mismatch for \"s\": expected 5, actual 6"},
      {OpcError::CrcMismatch{"c", 1, 0xFFFFFFFF}, "crc mismatch for \"c\": expected 0x00000001, actual 0xffffffff"},
      {OpcError::PartNotFound{"/word/x.xml"}, "part not found: \"/word/x.xml\""},
      {OpcError::Arithmetic{}, "offset arithmetic overflow"},
      {OpcError::CompoundFile{true}, "encrypted file: the document is password-protected and cannot be opened"},
      {OpcError::CompoundFile{false},
       "compound binary file: the document is encrypted or in the old binary format and cannot be opened"},
      {OpcError::NotAPackage{"a PDF document"}, "not a ZIP package: found a PDF document"},
      {OpcError::SaveRefused{"[EOCD]", "zip_of dùng zip64 EOCD"}, "save refused for \"[EOCD]\": zip_of dùng zip64 EOCD"},
      {OpcError::PartNotFound{"q\"b\\s\n\r\t" + std::string(1, '\0') + "\x07\xC2\xA0ả\xFF"},
       "part not found: \"q\\\"b\\\\s\\n\\r\\t\\0\\u{7}\\u{a0}ả\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.display_text(), c.text);
    // The fmt formatter must give the same text as display_text.
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
  }
}

}  // namespace
