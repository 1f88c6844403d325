// Packages on disk: mapping, and saving straight into a file with the read-back check.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "kivo_opc/file.h"
#include "kivo_test_corpus.h"

namespace {

using kivo_opc::error::OpcErrc;
using kivo_opc::error::OpcError;
using kivo_opc::file::FileError;
using kivo_opc::file::SysError;
using kivo_opc::raw::PartContent;
using kivo_opc::raw::RawZip;
namespace fs = std::filesystem;

/// A folder of its own under the temporary folder, removed afterwards.
struct TempDir {
  // The process id in the name keeps two test runs on one machine from sharing a folder, so
  // neither removes the other's files.
  fs::path path = fs::temp_directory_path() / ("kivo_opc_file_test_" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  // remove_all also deletes whatever a test left inside, such as a target file that a failed
  // assertion stopped short of removing.
  ~TempDir() { fs::remove_all(path); }
};

// Binary mode writes the bytes unchanged, and the stream closes when out leaves scope, so the file
// is complete before the caller opens it.
void write_file(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

RawZip small_archive() {
  // Twenty-two bytes that start with the signature PK 05 06 and are otherwise zero form an end
  // record with no entries and no comment, since every count, size and offset is zero.
  std::string empty(22, '\0');
  empty[0] = 'P', empty[1] = 'K', empty[2] = 5, empty[3] = 6;
  const RawZip zip = RawZip::parse(std::move(empty)).value();
  const PartContent parts[] = {{"a.xml", "<a>first</a>"}, {"b.xml", std::string(5000, 'b')}, {"c.bin", "\x01\x02"}};
  // The three parts are added to the empty archive and the saved bytes are parsed again, so the
  // result is an archive read from bytes.
  return RawZip::parse(zip.save_with_replacements_and_additions({}, parts).value()).value();
}

// Every readable corpus package, saved into a file with one part replaced, one added
// and (where there are three entries or more) one removed: the file holds exactly the
// bytes of the save in memory, and the archive read back is the one returned.
TEST(SaveToFile, SameBytesAsTheSaveInMemory) {
  TempDir dir;
  auto files = kivo_test::corpus_files({".docx", ".xlsx", ".xlsm"});
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const auto& f : files) inputs.emplace_back(f.filename().string(), kivo_test::read_file(f));
  // The small archive is always among the inputs, so the test saves something even when the corpus
  // holds no documents.
  inputs.emplace_back("small", small_archive().save_unmodified());
  std::size_t saved_count = 0;
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    // The same two paths serve every input: source is overwritten each round, and target is
    // removed after each successful save.
    const fs::path source = dir.path / "source.zip";
    const fs::path target = dir.path / "target.zip";
    write_file(source, bytes);
    auto mapped = kivo_opc::file::open_archive(source);
    auto parsed = RawZip::parse(bytes);
    ASSERT_EQ(mapped.has_value(), parsed.has_value());
    if (!parsed) continue;
    ASSERT_EQ(mapped->bytes(), bytes);
    ASSERT_EQ(mapped->entries().size(), parsed->entries().size());
    if (parsed->entries().empty()) continue;
    const auto& entries = parsed->entries();
    const std::size_t target_index = entries.size() / 2;
    auto old = parsed->entry_bytes(target_index);
    if (!old) continue;
    const std::string content = *old + "<!-- edited -->";
    const std::vector<PartContent> reps = {{entries[target_index].name, content}};
    const std::vector<PartContent> adds = {{"kivo/added.xml", "<added/>"}};
    std::vector<std::string_view> removals;
    // With three or more entries the middle index is at least 1, so entry 0 is removed and it is
    // never the replaced entry. For example, with 4 entries entry 2 is replaced and entry 0
    // removed.
    if (entries.size() >= 3) removals.push_back(entries[target_index == 0 ? 1 : 0].name);

    auto in_memory = parsed->save_with_replacements_and_additions(reps, adds, removals);
    // Both saves get the same edits. The file save starts from the archive read through the file,
    // the other from the in-memory parse.
    auto on_disk = kivo_opc::file::save_to_file(*mapped, target, reps, adds, removals);
    if (!in_memory) {
      ASSERT_FALSE(on_disk);
      // A refusal must come back from the file save as the very OpcError of the in-memory save.
      EXPECT_EQ(std::get<OpcError>(on_disk.error()), in_memory.error());
      EXPECT_FALSE(fs::exists(target)) << "a refused save creates no file";
      continue;
    }
    ASSERT_TRUE(on_disk) << kivo_opc::file::display_text(on_disk.error());
    EXPECT_TRUE(kivo_test::read_file(target) == *in_memory);
    EXPECT_EQ(on_disk->bytes(), *in_memory);
    // One part is added and zero or one removed: 5 entries give 5 + 1 - 1 = 5, while 2 entries
    // give 3.
    EXPECT_EQ(on_disk->entries().size(), parsed->entries().size() + 1 - removals.size());
    // Removing the target keeps this input's file from spoiling the next input's check that a
    // refused save creates none.
    fs::remove(target);
    ++saved_count;
  }
  EXPECT_GT(saved_count, 0u);
}

TEST(SaveToFile, Failures) {
  TempDir dir;
  const RawZip zip = small_archive();
  const PartContent missing[] = {{"nope.xml", "x"}};
  struct Case {
    const char* name;
    fs::path path;
    std::span<const PartContent> reps;
    bool sys;              // a file-system failure rather than a refusal
    OpcErrc code;          // for a refusal
  };
  // The first case fails when opening the output because its folder does not exist; the second is
  // refused for replacing a part the archive lacks.
  const Case cases[] = {
      {"no such folder", dir.path / "missing" / "out.zip", {}, true, {}},
      {"unknown part", dir.path / "out.zip", missing, false, OpcErrc::PartNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = kivo_opc::file::save_to_file(zip, c.path, c.reps);
    ASSERT_FALSE(r);
    if (c.sys) {
      ASSERT_TRUE(std::holds_alternative<SysError>(r.error()));
      EXPECT_EQ(std::get<SysError>(r.error()).op, SysError::Op::Open);
      EXPECT_NE(kivo_opc::file::display_text(r.error()).find("cannot open"), std::string::npos);
    } else {
      ASSERT_TRUE(std::holds_alternative<OpcError>(r.error()));
      EXPECT_EQ(std::get<OpcError>(r.error()).code(), c.code);
    }
    EXPECT_FALSE(fs::exists(c.path));
  }
  // A missing file fails at the open step, as a SysError.
  auto none = kivo_opc::file::open_archive(dir.path / "absent.zip");
  ASSERT_FALSE(none);
  EXPECT_EQ(std::get<SysError>(none.error()).op, SysError::Op::Open);
  write_file(dir.path / "empty.zip", "");
  // The empty file opens, so its failure comes back as an OpcError rather than a SysError.
  auto empty = kivo_opc::file::open_archive(dir.path / "empty.zip");
  ASSERT_FALSE(empty);
  // An empty file is no package at all, and the error says so.
  EXPECT_EQ(std::get<OpcError>(empty.error()).code(), OpcErrc::NotAPackage);
}

}  // namespace
