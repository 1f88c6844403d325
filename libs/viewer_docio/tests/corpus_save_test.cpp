// Every corpus document: opened, edited, saved to a new file and opened again.
#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include "docx_fixture.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_test_corpus.h"
#include "viewer_docio/doc_load.h"
#include "viewer_docio/save.h"

namespace {

using namespace docio_test;
using viewer::save::Outcome;
namespace fs = std::filesystem;

constexpr std::string_view kPython = "/usr/bin/python3";

// Runs a one-line import of the docx module with all output discarded; std::system returns 0 only
// when that command exits with status 0, so a missing interpreter or module reads as false.
bool python_docx_available() {
  const std::string cmd = fmt::format("{} -c 'import docx' >/dev/null 2>&1", kPython);
  return std::system(cmd.c_str()) == 0;
}

/// The stored bytes of an entry (its compressed data as written).
std::string_view stored(const kivo_opc::raw::RawZip& zip, const kivo_opc::raw::Entry& e) {
  // Slices the archive's raw bytes from data_start to data_end, so two entries compare equal only
  // when their compressed bytes are identical, not merely when they inflate to the same content.
  return zip.bytes().substr(e.data_start, e.data_end - e.data_start);
}

/// Types at the start of the first paragraph that takes text; its index.
std::optional<std::uint64_t> type_somewhere(kivo_doc::EditDoc& doc) {
  // Paragraphs are tried from index 0 upward; with no paragraphs, or none that takes the insert,
  // the loop ends and nullopt comes back.
  for (std::uint64_t p = 0; p < doc.para_count(); ++p)
    if (doc.insert_text(p, 0, "Kivo ")) return p;
  return std::nullopt;
}

// Files that fail to load, open read-only or have no paragraph taking text are skipped; every
// other one is saved under a new name and must reload with the edited text and with every other
// entry copied as it was.
TEST(CorpusSave, EditSaveReopen) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no corpus documents in " << kivo_test::corpus_dir();
  ScratchDir dir;
  std::vector<fs::path> saved;
  std::size_t edited = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path& source = files[i];
    SCOPED_TRACE(source.string());
    auto parts = viewer::doc_load::load_docx(source);
    if (!parts) continue;  // broken on purpose; the loader's own tests cover the messages
    auto edit = viewer::doc_load::edit_doc(*parts);
    if (!edit) continue;  // read-only
    const auto para = type_somewhere(*edit);
    if (!para) continue;
    // Read after the insert, so the reopened paragraph must hold the typed text, not the original.
    const std::string expected = *edit->para_text(*para);
    viewer::save::FileBack file{std::move(parts->package), source, 0};
    // The corpus index prefixes the name, for example 3-tables.docx, so sources sharing a file
    // name in different folders never write the same target.
    const fs::path target = dir / fmt::format("{}-{}", i, source.filename().string());
    const Outcome r = viewer::save::save_as(&*edit, &file, target);
    // The message after << is built only when the assertion fails, so r.error is read only for an
    // outcome other than Saved.
    ASSERT_EQ(r.kind, Outcome::Kind::Saved) << r.error->display_text();
    ++edited;
    saved.push_back(target);

    auto again = viewer::doc_load::load_docx(target);
    ASSERT_TRUE(again) << again.error().display_text();
    auto reopened = viewer::doc_load::edit_doc(*again);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->para_text(*para), expected);

    // Every entry but the main part is stored exactly as in the source.
    auto original = kivo_opc::raw::RawZip::parse(kivo_test::read_file(source));
    ASSERT_TRUE(original);
    const auto& now = again->package.zip();
    // Entries are matched by position, so the save must keep both the count and the order of the
    // source entries.
    ASSERT_EQ(now.entries().size(), original->entries().size());
    for (std::size_t k = 0; k < now.entries().size(); ++k) {
      const auto& a = original->entries()[k];
      const auto& b = now.entries()[k];
      ASSERT_EQ(a.name, b.name);
      if (a.name == "word/document.xml") continue;
      EXPECT_EQ(stored(*original, a), stored(now, b)) << a.name;
      EXPECT_EQ(a.crc32, b.crc32) << a.name;
    }
  }
  // Integer division: with 10 files, 10 / 2 is 5, so at least 6 must have been edited and saved.
  EXPECT_GT(edited, files.size() / 2);
  std::cout << "[ saved    ] " << edited << " of " << files.size() << " documents edited and saved\n";

  if (!python_docx_available()) {
    GTEST_SKIP() << "python-docx is missing for " << kPython
                 << " (Debian package python3-docx, installed by scripts/setup): saved packages not opened there";
  }
  const fs::path list = dir / "saved.txt";
  std::string names;
  for (const auto& p : saved) names += p.string() + "\n";
  write_file(list, names);
  const fs::path report = dir / "python.txt";
  // The script opens each saved file with docx.Document, prints the name and error of each one
  // that fails, and exits 1 if any failed; its stdout and stderr both go to the report file.
  const std::string cmd = fmt::format(
      "{} -c 'import sys, docx\n"
      "bad = 0\n"
      "for name in open(sys.argv[1]).read().splitlines():\n"
      "    try:\n"
      "        docx.Document(name)\n"
      "    except Exception as e:\n"
      "        bad += 1\n"
      "        print(name, repr(e))\n"
      "sys.exit(1 if bad else 0)' '{}' >'{}' 2>&1",
      kPython, list.string(), report.string());
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file(report);
}

// Works on a copy in the scratch folder, saves in place twice through one FileBack, then expects a
// third save with no new typing to report NoChange.
TEST(CorpusSave, SecondSaveInPlace) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no corpus documents";
  ScratchDir dir;
  for (const auto& source : files) {
    if (source.filename() != "having-images.docx" && source.filename() != "tables.docx") continue;
    SCOPED_TRACE(source.string());
    const fs::path copy = dir.path() / source.filename();
    write_file(copy, kivo_test::read_file(source));
    auto parts = viewer::doc_load::load_docx(copy);
    ASSERT_TRUE(parts);
    auto edit = viewer::doc_load::edit_doc(*parts);
    ASSERT_TRUE(edit);
    viewer::save::FileBack file{std::move(parts->package), copy, 0};
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(type_somewhere(*edit));
      const Outcome r = viewer::save::save(&*edit, &file);
      ASSERT_EQ(r.kind, Outcome::Kind::Saved) << r.error->display_text();
    }
    EXPECT_EQ(viewer::save::save(&*edit, &file).kind, Outcome::Kind::NoChange);
    auto again = viewer::doc_load::load_docx(copy);
    ASSERT_TRUE(again);
    // Both rounds must have typed into paragraph 0: the inserted text twice is 10 characters, the
    // length of the compared prefix.
    EXPECT_EQ(viewer::doc_load::edit_doc(*again)->para_text(0)->substr(0, 10), "Kivo Kivo ");
    // The folder held only the copy, so any entry whose name starts with kivo-save- was left by
    // the saves.
    for (const auto& e : fs::directory_iterator(dir.path()))  // no staging copy left
      EXPECT_FALSE(e.path().filename().string().starts_with("kivo-save-")) << e.path();
  }
}

}  // namespace
