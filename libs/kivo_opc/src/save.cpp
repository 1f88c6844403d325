/*
 * Writes a modified copy of an indexed archive, with parts replaced, removed or added. It first
 * checks every request against a table of entry names, and refuses archives whose ZIP64 or
 * encrypted entries it cannot reproduce. A layout pass then computes each new offset, the
 * directory size and the exact total, and every end record is built before the sink receives
 * anything. Unchanged segments go to the sink as ranges of the source. Replaced local entries, the
 * central directory with added entries placed just before it, and end records are built in the
 * sink's buffer. The final byte count must equal the layout total.
 */
#include "kivo_opc/save.h"

#include <unordered_map>
#include <vector>

#include "bytes.h"
#include "kivo_base/utf8.h"
#include "text.h"

namespace kivo_opc::save {

namespace {

using detail::checked_add;

using detail::kCentralSig;
using detail::kEocdSig;
using detail::kLocalSig;

// Largest value a 32-bit field may carry; 0xFFFFFFFF itself is the ZIP64 marker.
constexpr std::uint64_t kMax32 = 0xFFFFFFFE;
// Largest entry count without ZIP64; 0xFFFF is the marker.
constexpr std::uint64_t kMaxEntries = 0xFFFE;

// Flag bit 3 marks a data descriptor and bit 0 marks encryption.
constexpr std::uint16_t kDescriptorFlag = 0x0008;
constexpr std::uint16_t kEncryptedFlag = 0x0001;

// Fixed lengths before the name in a local header and in a directory record.
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kCentralHeaderSize = 46;

// Local headers and directory records share one run of fields (APPNOTE 4.3.7, 4.3.12),
// from "version needed to extract" to "extra field length". Added entries get: version
// 2.0, no flags, deflate, no timestamp, no extra field.
void append_shared_fields(std::string& out, const NewEntry& n, std::string_view name) {
  using detail::append_le;
  append_le<std::uint16_t>(out, 20);  // version needed: deflate
  append_le<std::uint16_t>(out, 0);   // flags
  append_le<std::uint16_t>(out, 8);   // method: deflate
  append_le<std::uint16_t>(out, 0);   // time: no timestamp
  append_le<std::uint16_t>(out, 0);   // date
  append_le<std::uint32_t>(out, n.crc32);
  // The casts rely on callers having refused sizes above kMax32.
  append_le<std::uint32_t>(out, static_cast<std::uint32_t>(n.data.size()));
  append_le<std::uint32_t>(out, static_cast<std::uint32_t>(n.uncompressed_size));
  append_le<std::uint16_t>(out, static_cast<std::uint16_t>(name.size()));
  append_le<std::uint16_t>(out, 0);   // extra length
}

// In the same run of fields of a copied header, starting at its flags: the flags
// without the data-descriptor bit, then CRC-32 and both sizes of the new content.
void patch_shared_fields(std::string& out, std::size_t flags_at, std::uint16_t flags, const NewEntry& n) {
  // flags, method, time and date take 2 bytes each, so the CRC lies 8 bytes past the flags and the
  // two sizes follow at 12 and 16. The descriptor bit is cleared because no descriptor is written
  // after new data.
  detail::store_le<std::uint16_t>(out, flags_at, flags & ~kDescriptorFlag);
  detail::store_le<std::uint32_t>(out, flags_at + 8, n.crc32);
  detail::store_le<std::uint32_t>(out, flags_at + 12, static_cast<std::uint32_t>(n.data.size()));
  detail::store_le<std::uint32_t>(out, flags_at + 16, static_cast<std::uint32_t>(n.uncompressed_size));
}

template <typename T>
T load(std::string_view b, std::uint64_t at) {
  return detail::load_le<T>(b, at);
}

// First entry carrying each name, and how many entries carry it.
struct NameSlot {
  std::size_t first = 0;
  std::size_t count = 0;
};

}  // namespace

// The entry name is converted lossily to UTF-8 so that any name bytes can appear in the error.
OpcError refused(std::string_view entry_name, std::string_view reason) {
  return OpcError::SaveRefused{kivo::utf8::to_utf8_lossy(entry_name), reason};
}

// Copies the old local header with its name and extra field, but not the old data or descriptor.
// Flags sit at offset 6, after the 4-byte signature and 2-byte version.
void emit_local_entry(const raw::RawZip& zip, const raw::Entry& e, const NewEntry& n, std::string& out) {
  const std::size_t at = out.size();
  out.append(zip.bytes(), e.local_header_offset, e.data_start - e.local_header_offset);
  patch_shared_fields(out, at + 6, e.flags, n);
  out.append(n.data);
}

void emit_added_entries_and_central_dir(const raw::RawZip& zip, const raw::Segment& central, const SavePlan& plan,
                                        std::string& out) {
  using detail::append_le;
  // Added local entries go first, so they land directly before the new directory, where the layout
  // pass placed them.
  for (std::size_t i = 0; i < plan.added.size(); ++i) {
    const NewEntry& n = plan.added[i];
    append_le<std::uint32_t>(out, kLocalSig);
    append_shared_fields(out, n, plan.added_names[i]);
    out.append(plan.added_names[i]);
    out.append(n.data);
  }

  const auto& entries = zip.entries();
  for (const raw::Entry& e : entries) {
    // Removed entries lose their directory record; every kept record keeps its bytes apart from
    // the patched fields.
    if (e.index < plan.removed.size() && plan.removed[e.index]) continue;
    const std::size_t at = out.size();
    out.append(zip.bytes(), e.central_offset, e.central_end - e.central_offset);
    // In a directory record the flags sit at offset 8, after the signature and two 2-byte
    // versions.
    if (const auto& n = plan.replaced[e.index]) patch_shared_fields(out, at + 8, e.flags, *n);
    // Offset 42 holds the local header offset, rewritten for every kept entry because removals and
    // resized replacements shift entries.
    detail::store_le<std::uint32_t>(out, at + 42, static_cast<std::uint32_t>(plan.entry_offsets[e.index]));
  }
  // Bytes between the last record and the end of the directory segment are copied unchanged.
  const std::uint64_t tail = entries.empty() ? central.start : entries.back().central_end;
  out.append(zip.bytes(), tail, central.end - tail);

  for (std::size_t i = 0; i < plan.added.size(); ++i) {
    const NewEntry& n = plan.added[i];
    append_le<std::uint32_t>(out, kCentralSig);
    append_le<std::uint16_t>(out, 20);  // version made by
    append_shared_fields(out, n, plan.added_names[i]);
    append_le<std::uint16_t>(out, 0);   // comment length
    append_le<std::uint16_t>(out, 0);   // disk number start
    append_le<std::uint16_t>(out, 0);   // internal attributes
    append_le<std::uint32_t>(out, 0);   // external attributes
    append_le<std::uint32_t>(out, static_cast<std::uint32_t>(plan.added_offsets[i]));
    out.append(plan.added_names[i]);
  }
}

// Only a classic end record can be rewritten. A segment that begins at a ZIP64 record fails the
// signature check and is refused.
std::expected<std::string, OpcError> emit_eocd(std::string_view bytes, const raw::Segment& end_record,
                                               std::uint64_t central_offset, std::uint64_t central_size,
                                               std::size_t added, std::size_t removed) {
  const auto sig = detail::read_u32(bytes, end_record.start);
  if (!sig || *sig != kEocdSig || end_record.end - end_record.start < 22) {
    return std::unexpected(refused("[EOCD]", "zip_of dùng zip64 EOCD"));
  }
  if (central_offset > kMax32 || central_size > kMax32) {
    return std::unexpected(refused("[EOCD]", "central directory vượt 4 GiB"));
  }
  // The whole segment is copied, comment included, and then patched in place.
  std::string out(bytes.substr(end_record.start, end_record.end - end_record.start));
  if (added != 0 || removed != 0) {
    // Offsets 8 and 10 hold the entry counts on this disk and in total. For example, 5 entries
    // with 2 added and 1 removed become 6; a result below 0 or above 0xFFFF is an arithmetic
    // error.
    for (const std::size_t field : {8, 10}) {
      const std::uint64_t raised = std::uint64_t{load<std::uint16_t>(out, field)} + added;
      if (raised < removed || raised - removed > 0xFFFF) return std::unexpected(OpcError::Arithmetic{});
      detail::store_le<std::uint16_t>(out, field, static_cast<std::uint16_t>(raised - removed));
    }
  }
  detail::store_le<std::uint32_t>(out, 12, static_cast<std::uint32_t>(central_size));
  detail::store_le<std::uint32_t>(out, 16, static_cast<std::uint32_t>(central_offset));
  return out;
}

}  // namespace kivo_opc::save

namespace kivo_opc::raw {

namespace {

/// The new archive collected in one string.
class StringSink final : public save::Sink {
public:
  explicit StringSink(std::string_view source) : m_source(source) {}
  // total comes from the layout pass, so one reservation holds the whole result.
  void begin(std::uint64_t total) override { m_buffer.reserve(static_cast<std::size_t>(total)); }
  // Untouched ranges are copied straight from the original archive bytes.
  void source(std::uint64_t start, std::uint64_t end) override {
    m_buffer.append(m_source, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  }
  void finish() override {}
  std::string take() { return std::move(m_buffer); }

private:
  std::string_view m_source;
};

}  // namespace

// Runs the streaming writer into a StringSink and returns the collected string; the byte count is
// discarded.
std::expected<std::string, OpcError> RawZip::save_with_replacements_and_additions(
    std::span<const PartContent> replacements, std::span<const PartContent> additions,
    std::span<const std::string_view> removals) const {
  StringSink sink(bytes());
  KIVO_OPC_TRY(written, write_with_replacements_and_additions(sink, replacements, additions, removals));
  (void)written;
  return sink.take();
}

std::expected<std::uint64_t, OpcError> RawZip::write_with_replacements_and_additions(
    save::Sink& sink, std::span<const PartContent> replacements, std::span<const PartContent> additions,
    std::span<const std::string_view> removals) const {
  using save::refused;
  using save::NewEntry;
  using save::kMax32;
  const std::string_view b = bytes();

  // Keys are views into entry names owned by m_entries. The table is built only when something is
  // requested, and with no requests every loop below is skipped.
  std::unordered_map<std::string_view, save::NameSlot> by_name;
  if (!replacements.empty() || !additions.empty() || !removals.empty()) {
    by_name.reserve(m_entries.size());
    for (const Entry& e : m_entries) {
      // try_emplace keeps the first index for a name, while count goes up once for each entry
      // carrying it.
      auto [it, inserted] = by_name.try_emplace(e.name, save::NameSlot{e.index, 0});
      ++it->second.count;
    }
  }

  save::SavePlan plan;
  plan.replaced.resize(m_entries.size());
  for (const PartContent& rep : replacements) {
    const auto found = by_name.find(detail::strip_slash(rep.name));
    if (found == by_name.end()) return std::unexpected(OpcError::PartNotFound{std::string(rep.name)});
    const Entry& e = m_entries[found->second.first];
    // A part named twice in one save is refused.
    if (plan.replaced[e.index]) return std::unexpected(refused(e.name, "part được nêu hai lần trong một lượt lưu"));
    if (found->second.count > 1) return std::unexpected(refused(e.name, "zip_of có HAI entry trùng tên"));
    if (e.method != 0 && e.method != 8) {
      return std::unexpected(OpcError::UnsupportedMethod{kivo::utf8::to_utf8_lossy(rep.name), e.method});
    }
    // The size is checked before compression and again after, because deflate output can exceed
    // its input.
    if (rep.content.size() > kMax32) return std::unexpected(refused(e.name, "part mới vượt 4 GiB — cần zip64"));
    NewEntry n;
    // The entry's method is kept: a stored entry stays stored and a deflated one is deflated
    // again.
    n.data = e.method == 0 ? std::string(rep.content) : detail::deflate_raw(rep.content);
    if (n.data.size() > kMax32) return std::unexpected(refused(e.name, "part mới vượt 4 GiB — cần zip64"));

    // The old local header stays; a ZIP64 field in it would describe sizes we no longer write.
    KIVO_OPC_TRY(name_len, detail::read_u16(b, e.local_header_offset + 26));
    KIVO_OPC_TRY(extra_len, detail::read_u16(b, e.local_header_offset + 28));
    KIVO_OPC_TRY(extra_at, detail::checked_add(e.local_header_offset, 30 + std::uint64_t{name_len}));
    if (extra_len >= 4) {
      // Walks the local extra records by their size fields; any 0x0001 record refuses the
      // replacement.
      for (std::uint64_t off = 0; off + 4 <= extra_len;) {
        KIVO_OPC_TRY(id, detail::read_u16(b, extra_at + off));
        KIVO_OPC_TRY(size, detail::read_u16(b, extra_at + off + 2));
        if (id == 0x0001) return std::unexpected(refused(e.name, "local header có extra field zip64"));
        off += 4 + std::uint64_t{size};
      }
    }
    n.uncompressed_size = rep.content.size();
    n.crc32 = detail::crc32(rep.content);
    plan.replaced[e.index] = std::move(n);
  }

  plan.removed.assign(m_entries.size(), false);
  std::size_t removed_count = 0;
  for (const std::string_view removal : removals) {
    const auto found = by_name.find(detail::strip_slash(removal));
    if (found == by_name.end()) return std::unexpected(OpcError::PartNotFound{std::string(removal)});
    const Entry& e = m_entries[found->second.first];
    if (plan.replaced[e.index] || plan.removed[e.index]) {
      return std::unexpected(refused(e.name, "part được nêu hai lần trong một lượt lưu"));
    }
    // Which of two entries of one name a reader takes is not fixed; removing one of them
    // could bring the other to light.
    if (found->second.count > 1) return std::unexpected(refused(e.name, "zip_of có HAI entry trùng tên"));
    plan.removed[e.index] = true;
    ++removed_count;
  }

  // Added names must be absent from the archive and distinct from one another; the duplicate check
  // is a linear scan over earlier additions.
  for (const PartContent& add : additions) {
    const std::string_view name = detail::strip_slash(add.name);
    if (by_name.contains(name)) {
      return std::unexpected(refused(name, "part đã có trong gói — dùng repl để thay, không add"));
    }
    for (const std::string& earlier : plan.added_names) {
      if (earlier == name) return std::unexpected(refused(name, "part mới được nêu hai lần trong một lượt lưu"));
    }
    if (add.content.size() > kMax32) return std::unexpected(refused(name, "part mới vượt 4 GiB — cần zip64"));
    NewEntry n;
    n.data = detail::deflate_raw(add.content);
    if (n.data.size() > kMax32) return std::unexpected(refused(name, "part mới vượt 4 GiB — cần zip64"));
    n.uncompressed_size = add.content.size();
    n.crc32 = detail::crc32(add.content);
    plan.added.push_back(std::move(n));
    plan.added_names.emplace_back(name);
  }

  // The entry count after removals and additions must fit a classic end record, at most 0xFFFE.
  if (m_entries.size() - removed_count + plan.added.size() > save::kMaxEntries) {
    return std::unexpected(refused("[EOCD]", "tong so entry vuot gioi han khong-zip64"));
  }

  // The writer never produces ZIP64 or encrypted entries, so an archive holding one
  // cannot be written back faithfully, whether or not that entry was replaced.
  for (const Entry& e : m_entries) {
    if (plan.removed[e.index]) continue;
    if (e.flags & save::kEncryptedFlag) return std::unexpected(refused(e.name, "entry mã hoá"));
    if (e.compressed_size > kMax32 || e.uncompressed_size > kMax32) {
      return std::unexpected(refused(e.name, "entry ≥ 4 GiB — cần zip64"));
    }
    const std::uint64_t c = e.central_offset;
    // The raw directory fields are checked for ZIP64 markers, because a marker can remain even
    // when the parsed 64-bit values are small. The offsets are compressed size 20, uncompressed
    // 24, local offset 42 and disk 34.
    if (save::load<std::uint32_t>(b, c + 20) == 0xFFFFFFFF || save::load<std::uint32_t>(b, c + 24) == 0xFFFFFFFF ||
        save::load<std::uint32_t>(b, c + 42) == 0xFFFFFFFF || save::load<std::uint16_t>(b, c + 34) == 0xFFFF) {
      return std::unexpected(refused(e.name, "central directory dùng zip64"));
    }
    if (save::load<std::uint32_t>(b, c) != save::kCentralSig) {
      return std::unexpected(refused(e.name, "chữ ký central directory sai"));
    }
    if (save::load<std::uint32_t>(b, e.local_header_offset) != save::kLocalSig) {
      return std::unexpected(refused(e.name, "chữ ký local header sai"));
    }
  }

  // Layout pass: the exact size of the result, so the write pass never reallocates.
  plan.entry_offsets.assign(m_entries.size(), 0);
  plan.added_offsets.assign(plan.added.size(), 0);
  std::uint64_t offset = 0;
  for (const Segment& s : m_segments) {
    std::uint64_t size = s.end - s.start;
    switch (s.kind) {
      case SegmentKind::LocalEntry: {
        const Entry& e = m_entries[s.entry];
        // Each entry's new offset is where the output stands at its segment. A removed entry then
        // takes no space.
        plan.entry_offsets[s.entry] = offset;
        if (plan.removed[s.entry]) size = 0;
        else if (const auto& n = plan.replaced[s.entry]) size = (e.data_start - e.local_header_offset) + n->data.size();
        break;
      }
      // Added local entries are placed here, ahead of the directory, so the directory starts after
      // all of them.
      case SegmentKind::CentralDirectory: {
        std::uint64_t added_records = 0;
        for (std::size_t i = 0; i < plan.added.size(); ++i) {
          plan.added_offsets[i] = offset;
          const std::uint64_t name_len = plan.added_names[i].size();
          KIVO_OPC_TRY(next, detail::checked_add(offset, save::kLocalHeaderSize + name_len + plan.added[i].data.size()));
          offset = next;
          added_records += save::kCentralHeaderSize + name_len;
        }
        plan.central_offset = offset;
        // Records of removed entries lie inside the old directory, so this cannot wrap.
        for (const Entry& e : m_entries) {
          if (plan.removed[e.index]) size -= e.central_end - e.central_offset;
        }
        KIVO_OPC_TRY(central_size, detail::checked_add(size, added_records));
        plan.central_size = central_size;
        size = central_size;
        break;
      }
      case SegmentKind::EndRecord:
      case SegmentKind::Gap:
        break;
    }
    // Each segment advances the output offset by its new size, with overflow checked.
    KIVO_OPC_TRY(next, detail::checked_add(offset, size));
    offset = next;
  }
  const std::uint64_t total = offset;

  // Every new local header offset must fit the 32-bit directory field.
  for (const Entry& e : m_entries) {
    if (plan.removed[e.index]) continue;
    if (plan.entry_offsets[e.index] > kMax32) return std::unexpected(refused(e.name, "offset mới vượt 4 GiB"));
  }
  for (std::size_t i = 0; i < plan.added.size(); ++i) {
    if (plan.added_offsets[i] > kMax32) return std::unexpected(refused(plan.added_names[i], "offset mới vượt 4 GiB"));
  }

  // The end record can still be refused: build it before the sink sees anything.
  std::vector<std::string> end_records;
  for (const Segment& s : m_segments) {
    if (s.kind != SegmentKind::EndRecord) continue;
    KIVO_OPC_TRY(eocd, save::emit_eocd(b, s, plan.central_offset, plan.central_size, plan.added.size(), removed_count));
    end_records.push_back(std::move(eocd));
  }

  // Past this point nothing is refused except the final byte-count check.
  sink.begin(total);
  std::string& out = sink.buffer();
  std::size_t end_record = 0;
  std::uint64_t written = 0;
  // Consecutive untouched ranges go to the sink as one.
  std::uint64_t run_start = 0;
  std::uint64_t run_end = 0;
  // Sends the pending range as one source call and counts its bytes.
  auto flush_run = [&] {
    if (run_end > run_start) sink.source(run_start, run_end);
    written += run_end - run_start;
    run_start = run_end = 0;
  };
  auto copy = [&](const Segment& s) {
    // A new run starts when the segment does not continue the current run, or when no run is open.
    if (run_end != s.start || run_end == run_start) {
      flush_run();
      run_start = s.start;
    }
    run_end = s.end;
  };
  // Flushes the pending range first, so the sink receives pieces in segment order, then counts
  // what the emitter appended to the buffer.
  auto built = [&](auto&& emit) {
    flush_run();
    const std::size_t before = out.size();
    emit();
    written += out.size() - before;
  };
  for (const Segment& s : m_segments) {
    switch (s.kind) {
      case SegmentKind::LocalEntry:
        // A removed entry writes nothing, including any descriptor, since its segment ended at
        // local_end.
        if (plan.removed[s.entry]) break;
        if (const auto& n = plan.replaced[s.entry]) {
          built([&] { save::emit_local_entry(*this, m_entries[s.entry], *n, out); });
          break;
        }
        copy(s);
        break;
      case SegmentKind::Gap:
        copy(s);
        break;
      case SegmentKind::CentralDirectory:
        built([&] { save::emit_added_entries_and_central_dir(*this, s, plan, out); });
        break;
      case SegmentKind::EndRecord:
        built([&] { out.append(end_records[end_record++]); });
        break;
    }
  }
  // The last untouched run is still pending after the loop.
  flush_run();
  sink.finish();
  // A mismatch means the layout pass and the write pass disagree.
  if (written != total) return std::unexpected(OpcError::Arithmetic{});
  return written;
}

}  // namespace kivo_opc::raw
