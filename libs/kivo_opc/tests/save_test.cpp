/*
 * Tests save_with_replacements_and_additions and emit_eocd. The save writes a parsed archive anew
 * with parts replaced in place, new parts appended after the last local record and parts left out,
 * and emit_eocd builds the end record for the result. Each result is parsed again and compared
 * byte-wise with the old archive. Untouched records, the prefix, the comment and trailing bytes
 * must come through unchanged, and only CRCs, sizes, flags and offsets may differ. Part names
 * match with or without a leading slash, and refused requests return an OpcError naming the part
 * and the reason.
 */
#include "kivo_opc/save.h"

#include <gtest/gtest.h>

#include "kivo_opc/raw.h"
#include "zip_builder.h"

namespace {

using kivo_opc::error::OpcErrc;
using kivo_opc::error::OpcError;
using kivo_opc::raw::PartContent;
using kivo_opc::raw::RawZip;
using kivo_opc::raw::SegmentKind;
using namespace kivo_opc_test;

// Saves with the given changes. If the save is refused it fails the test with the error text and
// returns an empty string.
std::string save_ok(const RawZip& zip, std::vector<PartContent> reps, std::vector<PartContent> adds = {},
                    std::vector<std::string_view> removes = {}) {
  auto out = zip.save_with_replacements_and_additions(reps, adds, removes);
  if (!out) {
    ADD_FAILURE() << out.error().display_text();
    return {};
  }
  return std::move(*out);
}

// Returns the error of a save that must fail; an unexpected success yields NoEocd, which no save
// case expects.
OpcError save_err(const RawZip& zip, std::vector<PartContent> reps, std::vector<PartContent> adds = {},
                  std::vector<std::string_view> removes = {}) {
  auto out = zip.save_with_replacements_and_additions(reps, adds, removes);
  if (out) {
    ADD_FAILURE() << "save succeeded";
    return OpcError::NoEocd{};
  }
  return out.error();
}

// The bytes from the entry's local header to the end of its local record, including a recognised
// descriptor.
std::string_view local_record(const RawZip& zip, std::size_t i) {
  const auto& e = zip.entries()[i];
  return std::string_view(zip.bytes()).substr(e.local_header_offset, e.local_end - e.local_header_offset);
}

// A prefix, archive comment and trailing bytes around three entries: deflated, deflated with an
// entry comment, and stored with an extra field only in the local header.
TestZip three_entries() {
  TestZip z;
  z.prefix = "PK-prefix";
  z.comment = "the archive comment";
  z.trailing = "trailing bytes";
  z.entries.push_back(entry("first.xml", "<first/>"));
  z.entries.push_back(entry("word/document.xml", std::string(3000, 'd')).with_comment("cc"));
  z.entries.push_back(entry("stored.bin", "0123456789").stored().with_local_extra(std::string("\x99\x99\x02\x00xy", 6)));
  return z;
}

TEST(ZipSave, NothingChangedGivesTheInputBack) {
  TestZip with_descriptors = three_entries();
  with_descriptors.entries[0].descriptor = Descriptor::Sig32;
  with_descriptors.entries[1].descriptor = Descriptor::NoSig64;
  // Covers the empty archive and descriptors of both widths; a save with no changes must return
  // the input byte for byte.
  const TestZip archives[] = {TestZip{}, three_entries(), with_descriptors};
  for (const TestZip& z : archives) {
    const std::string bytes = build_zip(z);
    const RawZip zip = parse_ok(bytes);
    EXPECT_EQ(save_ok(zip, {}), bytes);
  }
}

TEST(ZipSave, ReplacingOneEntryTouchesOnlyItsRecordAndTheOffsets) {
  const TestZip z = three_entries();
  const RawZip old = parse_ok(build_zip(z));
  const std::string content = "<w:document>new and longer content</w:document>";
  // The leading slash is dropped when matching "word/document.xml".
  const RawZip now = parse_ok(save_ok(old, {{"/word/document.xml", content}}));

  ASSERT_EQ(now.entries().size(), 3u);
  EXPECT_EQ(now.entry_bytes(1).value(), content);
  for (std::size_t i : {0u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(now.entries()[i].name, old.entries()[i].name);
    // Records of untouched entries are copied unchanged, even entry 2, which moved because entry 1
    // grew.
    EXPECT_EQ(local_record(now, i), local_record(old, i));
    EXPECT_EQ(now.entry_bytes(i).value(), z.entries[i].content);
  }
  // The replaced entry keeps its header apart from CRC-32 and sizes.
  const auto& e = now.entries()[1];
  const std::string_view header = std::string_view(now.bytes()).substr(e.local_header_offset, 30);
  const std::string_view old_header = std::string_view(old.bytes()).substr(old.entries()[1].local_header_offset, 30);
  // Bytes 0 to 13 hold signature, version, flags, method, time and date, and bytes from 26 on hold
  // the name and extra lengths, the name and the extra field; only bytes 14 to 25, the CRC and two
  // sizes, are rewritten.
  EXPECT_EQ(header.substr(0, 14), old_header.substr(0, 14));
  EXPECT_EQ(header.substr(26), old_header.substr(26));
  // Offset 22 is the uncompressed size.
  EXPECT_EQ(get32(header, 22), content.size());
  // Central records: equal except CRC-32, sizes and the moved offset.
  const auto& c = now.entries()[2];
  const std::string_view rec = std::string_view(now.bytes()).substr(c.central_offset, c.central_end - c.central_offset);
  const auto& oc = old.entries()[2];
  const std::string_view old_rec = std::string_view(old.bytes()).substr(oc.central_offset, oc.central_end - oc.central_offset);
  // Entry 2's central record differs only at bytes 42 to 45, its local header offset.
  EXPECT_EQ(rec.substr(0, 42), old_rec.substr(0, 42));
  EXPECT_EQ(rec.substr(46), old_rec.substr(46));
  EXPECT_EQ(get32(rec, 42), c.local_header_offset);
  // Prefix, comment and trailing bytes survive; everything before the replaced entry is equal.
  EXPECT_EQ(now.bytes().substr(0, e.local_header_offset), old.bytes().substr(0, e.local_header_offset));
  EXPECT_TRUE(now.bytes().ends_with(z.comment + z.trailing));
}

TEST(ZipSave, ReplacedEntryKeepsItsMethod) {
  const RawZip old = parse_ok(build_zip(three_entries()));
  const std::string content(2000, 'z');
  const RawZip now = parse_ok(save_ok(old, {{"word/document.xml", content}, {"stored.bin", content}}));
  EXPECT_EQ(now.entries()[1].method, 8);
  // The replacement is deflated again; 2000 repeated bytes fall below 100 compressed bytes.
  EXPECT_LT(now.entries()[1].compressed_size, 100u);
  EXPECT_EQ(test_inflate(std::string_view(now.bytes()).substr(now.entries()[1].data_start, now.entries()[1].compressed_size)),
            content);
  EXPECT_EQ(now.entries()[2].method, 0);
  // The stored entry stays stored, so its compressed size equals the content size.
  EXPECT_EQ(now.entries()[2].compressed_size, content.size());
  EXPECT_EQ(now.entry_bytes(2).value(), content);
}

TEST(ZipSave, ReplacedEntryLosesItsDescriptor) {
  TestZip z;
  z.entries.push_back(entry("known", "aaa").with_descriptor(Descriptor::Sig32));
  // The value 99 stops this descriptor from matching, so in the old archive it lay in a gap.
  z.entries.push_back(entry("unknown", "bbb").with_descriptor(Descriptor::Sig32, 99));
  const RawZip old = parse_ok(build_zip(z));
  const RawZip now = parse_ok(save_ok(old, {{"known", "new a"}, {"unknown", "new b"}}));
  for (std::size_t i : {0u, 1u}) {
    const auto& e = now.entries()[i];
    // Bit 3 (0x0008) marks a data descriptor; it is cleared in the central flags and in the local
    // flags at offset 6.
    EXPECT_EQ(e.flags & 0x0008, 0);
    EXPECT_EQ(get16(now.bytes(), e.local_header_offset + 6) & 0x0008, 0);
  }
  // The recognised descriptor is dropped, and the next record follows the new data at once.
  EXPECT_EQ(now.entries()[0].local_end, now.entries()[0].data_end);
  EXPECT_EQ(now.entries()[1].local_header_offset, now.entries()[0].local_end);
  // The unrecognised descriptor was a gap and still follows the new data.
  ASSERT_EQ(now.segments()[2].kind, SegmentKind::Gap);
  EXPECT_EQ(now.segments()[2].end - now.segments()[2].start, 16u);
  EXPECT_EQ(now.entry_bytes(0).value(), "new a");
  EXPECT_EQ(now.entry_bytes(1).value(), "new b");
}

TEST(ZipSave, AddedEntriesGoWhereTheDirectoryStood) {
  const TestZip z = three_entries();
  const RawZip old = parse_ok(build_zip(z));
  // New names are given with and without a leading slash, and both are stored without it.
  const RawZip now = parse_ok(save_ok(old, {}, {{"/new/one.xml", "<one/>"}, {"new/two.xml", "<two/>"}}));
  ASSERT_EQ(now.entries().size(), 5u);
  EXPECT_EQ(now.entries()[3].name, "new/one.xml");
  EXPECT_EQ(now.entries()[4].name, "new/two.xml");
  // The first new record takes the old directory offset, and the new directory follows the last
  // added record.
  EXPECT_EQ(now.entries()[3].local_header_offset, old.entries()[0].central_offset);
  EXPECT_EQ(now.entries()[4].local_header_offset, now.entries()[3].local_end);
  EXPECT_EQ(now.entries()[0].central_offset, now.entries()[4].local_end);
  // Added entries are deflated.
  EXPECT_EQ(now.entries()[3].method, 8);
  EXPECT_EQ(now.entry_bytes(3).value(), "<one/>");
  EXPECT_EQ(now.entry_bytes(4).value(), "<two/>");
  EXPECT_EQ(now.bytes().substr(0, old.entries()[0].central_offset),
            old.bytes().substr(0, old.entries()[0].central_offset));
  EXPECT_TRUE(now.bytes().ends_with(z.comment + z.trailing));
}

TEST(ZipSave, RemovedEntriesAreLeftOut) {
  TestZip z = three_entries();
  // The removed entry sits between the first and second and carries a data descriptor.
  z.entries.insert(z.entries.begin() + 1, entry("gone.bin", "xyz").with_descriptor(Descriptor::Sig32));
  const RawZip old = parse_ok(build_zip(z));
  const std::string_view before = old.bytes();
  // One replacement, one addition and one removal in a single save; the removal name has a leading
  // slash.
  const RawZip now = parse_ok(save_ok(old, {{"stored.bin", "new"}}, {{"added.xml", "<a/>"}}, {"/gone.bin"}));

  ASSERT_EQ(now.entries().size(), 4u);
  EXPECT_EQ(now.entries()[0].name, "first.xml");
  EXPECT_EQ(now.entries()[1].name, "word/document.xml");
  EXPECT_EQ(now.entries()[2].name, "stored.bin");
  EXPECT_EQ(now.entries()[3].name, "added.xml");
  // Everything up to the removed record is the old bytes; the next record follows at once.
  const auto& gone = old.entries()[1];
  EXPECT_EQ(now.bytes().substr(0, gone.local_header_offset), before.substr(0, gone.local_header_offset));
  // The removal closes the space: the next record moves to the removed record's offset, with its
  // bytes unchanged.
  EXPECT_EQ(now.entries()[1].local_header_offset, gone.local_header_offset);
  EXPECT_EQ(local_record(now, 1), local_record(old, 2));
  EXPECT_EQ(now.entry_bytes(1).value(), z.entries[2].content);
  EXPECT_EQ(now.entry_bytes(2).value(), "new");
  EXPECT_EQ(now.entry_bytes(3).value(), "<a/>");
  // Kept directory records are the old ones apart from their offsets (the comment stays).
  const auto& kept = old.entries()[2];
  const auto& moved = now.entries()[1];
  EXPECT_EQ(now.bytes().substr(moved.central_offset, 42), before.substr(kept.central_offset, 42));
  EXPECT_EQ(now.bytes().substr(moved.central_offset + 46, moved.central_end - moved.central_offset - 46),
            before.substr(kept.central_offset + 46, kept.central_end - kept.central_offset - 46));
  // The removed name is in neither the local nor the central records.
  EXPECT_EQ(now.bytes().find("gone.bin"), std::string::npos);
  EXPECT_TRUE(now.bytes().ends_with(z.comment + z.trailing));

  // Removing every entry leaves an empty archive with its prefix and comment.
  const RawZip empty = parse_ok(save_ok(old, {}, {}, {"first.xml", "gone.bin", "word/document.xml", "stored.bin"}));
  EXPECT_TRUE(empty.entries().empty());
  EXPECT_TRUE(empty.bytes().starts_with(z.prefix));
  EXPECT_TRUE(empty.bytes().ends_with(z.comment + z.trailing));

  // An encrypted entry that is removed no longer stops the save.
  TestZip encrypted = three_entries();
  // Flag bit 0 marks the entry encrypted.
  encrypted.entries[2].flags = 0x0001;
  // The refusal of encrypted entries applies only to entries kept in the result.
  const RawZip without = parse_ok(save_ok(parse_ok(build_zip(encrypted)), {}, {}, {"stored.bin"}));
  EXPECT_EQ(without.entries().size(), 2u);
}

TEST(ZipSave, Refusals) {
  // Each fixture differs from three_entries in one respect.
  TestZip dup = three_entries();
  dup.entries.push_back(entry("first.xml", "again"));
  TestZip other_method = three_entries();
  other_method.entries[2].method = 12;
  TestZip zip64_local = three_entries();
  // A local extra field with header ID 0x0001, the ZIP64 extended-information ID, and no data.
  zip64_local.entries[2].local_extra = std::string("\x01\x00\x00\x00", 4);
  TestZip encrypted = three_entries();
  encrypted.entries[2].flags = 0x0001;
  TestZip zip64_central = three_entries();
  zip64_central.entries[2].zip64_central = true;
  TestZip zip64_eocd = three_entries();
  zip64_eocd.zip64_eocd = true;

  const RawZip plain = parse_ok(build_zip(three_entries()));
  const RawZip with_dup = parse_ok(build_zip(dup));
  const RawZip with_method = parse_ok(build_zip(other_method));
  const RawZip with_zip64_local = parse_ok(build_zip(zip64_local));
  const RawZip with_encrypted = parse_ok(build_zip(encrypted));
  const RawZip with_zip64_central = parse_ok(build_zip(zip64_central));
  const RawZip with_zip64_eocd = parse_ok(build_zip(zip64_eocd));

  struct Case {
    const char* what;
    const RawZip& zip;
    std::vector<PartContent> reps;
    std::vector<PartContent> adds;
    OpcError expected;
    std::vector<std::string_view> removes = {};
  };
  // SaveRefused names appear without the leading slash, while PartNotFound and UnsupportedMethod
  // keep the caller's spelling. After the slash is dropped, names across replacements and removals
  // must be distinct. An addition may not name an existing part, even one removed in the same
  // save. ZIP64 records and kept encrypted entries are refused even when the request leaves them
  // untouched or asks for no change.
  const Case cases[] = {
      {"named twice", plain, {{"first.xml", "a"}, {"/first.xml", "b"}}, {},
       OpcError::SaveRefused{"first.xml", "part được nêu hai lần trong một lượt lưu"}},
      {"missing part", plain, {{"/nope.xml", "a"}}, {}, OpcError::PartNotFound{"/nope.xml"}},
      {"duplicate entry names", with_dup, {{"first.xml", "a"}}, {},
       OpcError::SaveRefused{"first.xml", "zip_of có HAI entry trùng tên"}},
      {"unknown method", with_method, {{"/stored.bin", "a"}}, {}, OpcError::UnsupportedMethod{"/stored.bin", 12}},
      {"zip64 in the local header", with_zip64_local, {{"stored.bin", "a"}}, {},
       OpcError::SaveRefused{"stored.bin", "local header có extra field zip64"}},
      {"adding an existing part", plain, {}, {{"/first.xml", "a"}},
       OpcError::SaveRefused{"first.xml", "part đã có trong gói — dùng repl để thay, không add"}},
      {"adding twice", plain, {}, {{"n.xml", "a"}, {"/n.xml", "b"}},
       OpcError::SaveRefused{"n.xml", "part mới được nêu hai lần trong một lượt lưu"}},
      {"encrypted entry not replaced", with_encrypted, {{"first.xml", "a"}}, {},
       OpcError::SaveRefused{"stored.bin", "entry mã hoá"}},
      {"zip64 directory record", with_zip64_central, {}, {},
       OpcError::SaveRefused{"stored.bin", "central directory dùng zip64"}},
      {"zip64 end record", with_zip64_eocd, {}, {}, OpcError::SaveRefused{"[EOCD]", "zip_of dùng zip64 EOCD"}},
      {"removing a missing part", plain, {}, {}, OpcError::PartNotFound{"/nope.xml"}, {"/nope.xml"}},
      {"removing twice", plain, {}, {}, OpcError::SaveRefused{"first.xml", "part được nêu hai lần trong một lượt lưu"},
       {"first.xml", "/first.xml"}},
      {"removing a replaced part", plain, {{"/first.xml", "a"}}, {},
       OpcError::SaveRefused{"first.xml", "part được nêu hai lần trong một lượt lưu"}, {"first.xml"}},
      {"removing a duplicated name", with_dup, {}, {},
       OpcError::SaveRefused{"first.xml", "zip_of có HAI entry trùng tên"}, {"first.xml"}},
      {"adding a removed part", plain, {}, {{"first.xml", "a"}},
       OpcError::SaveRefused{"first.xml", "part đã có trong gói — dùng repl để thay, không add"}, {"first.xml"}},
      {"encrypted entry kept", with_encrypted, {}, {}, OpcError::SaveRefused{"stored.bin", "entry mã hoá"},
       {"first.xml"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(save_err(c.zip, c.reps, c.adds, c.removes), c.expected);
  }
}

TEST(ZipSave, EntryCountLimit) {
  TestZip z;
  // 65533 stored entries named "0" to "65532", close to the 16-bit record count.
  z.entries.resize(65533);
  for (std::size_t i = 0; i < z.entries.size(); ++i) {
    z.entries[i].name = std::to_string(i);
    z.entries[i].method = 0;
  }
  const RawZip zip = parse_ok(build_zip(z));
  // One addition gives 65533 + 1 = 65534, which is accepted.
  const RawZip saved = parse_ok(save_ok(zip, {{"7", "seven"}}, {{"last", "x"}}));
  EXPECT_EQ(saved.entries().size(), 65534u);
  EXPECT_EQ(saved.entry_bytes(7).value(), "seven");
  // Two additions would give 65535, the count 0xFFFF that ZIP reserves for ZIP64, so the save is
  // refused.
  EXPECT_EQ(save_err(zip, {}, {{"a", "x"}, {"b", "y"}}),
            OpcError(OpcError::SaveRefused{"[EOCD]", "tong so entry vuot gioi han khong-zip64"}));
  // A removal makes room for one more addition.
  EXPECT_EQ(parse_ok(save_ok(zip, {}, {{"a", "x"}, {"b", "y"}}, {"0"})).entries().size(), 65534u);
}

TEST(ZipSave, EndRecordPieces) {
  const std::string bytes = build_zip(three_entries());
  const RawZip zip = parse_ok(bytes);
  const auto& end = zip.segments().back();
  // The arguments after the end segment are the new directory offset 100, its size 200 and 2 added
  // records, counted on top of the old count of 3.
  auto eocd = kivo_opc::save::emit_eocd(bytes, end, 100, 200, 2);
  ASSERT_TRUE(eocd);
  // Offsets 8 and 10 hold the records on this disk and in total: 3 + 2 = 5.
  EXPECT_EQ(get16(*eocd, 8), 5);
  EXPECT_EQ(get16(*eocd, 10), 5);
  // The size goes at 12 and the offset at 16.
  EXPECT_EQ(get32(*eocd, 12), 200u);
  EXPECT_EQ(get32(*eocd, 16), 100u);
  // The comment length, the comment and the trailing bytes are copied from the old end record.
  EXPECT_EQ(eocd->substr(20), bytes.substr(end.start + 20));
  // An offset of 0xFFFFFFFF does not fit without ZIP64 and is refused.
  EXPECT_EQ(kivo_opc::save::emit_eocd(bytes, end, 0xFFFFFFFF, 0, 0).error(),
            OpcError(OpcError::SaveRefused{"[EOCD]", "central directory vượt 4 GiB"}));
  // 3 + 65533 = 65536 overflows the 16-bit count fields.
  EXPECT_EQ(kivo_opc::save::emit_eocd(bytes, end, 0, 0, 65533).error(), OpcError(OpcError::Arithmetic{}));
  // The sixth argument is the removed count: 3 + 1 - 3 = 1.
  auto fewer = kivo_opc::save::emit_eocd(bytes, end, 100, 200, 1, 3);
  ASSERT_TRUE(fewer);
  EXPECT_EQ(get16(*fewer, 8), 1);
  EXPECT_EQ(get16(*fewer, 10), 1);
  // 3 + 0 - 4 would fall below zero, which is reported as Arithmetic.
  EXPECT_EQ(kivo_opc::save::emit_eocd(bytes, end, 0, 0, 0, 4).error(), OpcError(OpcError::Arithmetic{}));
}

}  // namespace
