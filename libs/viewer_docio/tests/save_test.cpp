/*
 * Tests the save path. save and save_as take an EditDoc and a FileBack, which holds the loaded
 * package, its optional path and the revision last written, and they report an Outcome kind. Most
 * tests open a fixture file through load_docx and edit_doc, edit it, save, and reopen it from
 * disk. They check the saved text, which parts keep their bytes, and the relationship id given to
 * a new numbering part. They also check that a refused save leaves both the file and
 * saved_revision as they were. lowest_free_rid and verify_xml_part_is_word_safe are also tested
 * directly.
 */
#include "viewer_docio/save.h"

#include <gtest/gtest.h>

#include "docx_fixture.h"
#include "kivo_doc/edit_doc.h"
#include "viewer_docio/doc_load.h"

namespace {

using namespace docio_test;
using viewer::save::FileBack;
using viewer::save::Outcome;
using viewer::save::SaveError;
namespace fs = std::filesystem;

/// A document opened for editing from a file.
struct Opened {
  // Editing model built from the loaded parts; a save compares its revision with the file's
  // saved_revision.
  kivo_doc::EditDoc edit;
  // Package, path and last saved revision, written back by each successful save.
  FileBack file;
};

// Load and edit failures are reported through ADD_FAILURE with the load error text or "read-only".
Opened open_file(const fs::path& path) {
  auto parts = viewer::doc_load::load_docx(path);
  if (!parts) ADD_FAILURE() << parts.error().display_text();
  auto edit = viewer::doc_load::edit_doc(*parts);
  if (!edit) ADD_FAILURE() << "read-only";
  // saved_revision starts at 0; before any edit, save reports NoChange, so the fresh editor's
  // revision matches it.
  return Opened{std::move(*edit), FileBack{std::move(parts->package), path, 0}};
}

/// The content of a part of a package file; empty when it is missing.
std::string part_of(const fs::path& path, std::string_view name) {
  // Parses the file fresh from disk, so it sees what a save actually wrote, not the package held
  // in memory.
  auto pkg = kivo_opc::package::Package::parse(read_file(path));
  if (!pkg) return {};
  return pkg->part_bytes(name).value_or("");
}

// Relationships rId1 to rId3, so the next free id is rId4.
const std::vector<Rel> kThreeRels = {
    {"rId1", "styles", "styles.xml"}, {"rId2", "settings", "settings.xml"}, {"rId3", "fontTable", "fontTable.xml"}};

TEST(Save, Outcomes) {
  ScratchDir dir;
  write_file(dir / "a.docx", docx(para("one") + para("two"), kThreeRels));
  Opened doc = open_file(dir / "a.docx");
  const std::string before = read_file(dir / "a.docx");

  // A null editor or a null FileBack gives NotEditable.
  EXPECT_EQ(viewer::save::save(nullptr, &doc.file).kind, Outcome::Kind::NotEditable);
  EXPECT_EQ(viewer::save::save(&doc.edit, nullptr).kind, Outcome::Kind::NotEditable);
  // Unedited document: the revisions match, so nothing is written.
  EXPECT_EQ(viewer::save::save(&doc.edit, &doc.file).kind, Outcome::Kind::NoChange);
  // Same package but no path; after the edit below, saving through it can only report NeedsPath.
  FileBack pathless{kivo_opc::package::Package::parse(before).value(), std::nullopt, 0};
  // Inserts at paragraph 1, offset 3, which is after "two"; the reopened text below is "two!".
  ASSERT_TRUE(doc.edit.insert_text(1, 3, "!"));
  EXPECT_EQ(viewer::save::save(&doc.edit, &pathless).kind, Outcome::Kind::NeedsPath);
  // None of the outcomes so far wrote the file.
  EXPECT_EQ(read_file(dir / "a.docx"), before);

  const Outcome first = viewer::save::save(&doc.edit, &doc.file);
  ASSERT_EQ(first.kind, Outcome::Kind::Saved) << first.error->display_text();
  // A successful save records the editor's revision, which the next NoChange check compares
  // against.
  EXPECT_EQ(doc.file.saved_revision, doc.edit.revision());
  const std::string saved = read_file(dir / "a.docx");
  EXPECT_NE(saved, before);
  // Saving again without an edit writes nothing.
  EXPECT_EQ(viewer::save::save(&doc.edit, &doc.file).kind, Outcome::Kind::NoChange);
  EXPECT_EQ(read_file(dir / "a.docx"), saved);

  Opened again = open_file(dir / "a.docx");
  EXPECT_EQ(again.edit.para_text(1), "two!");
  // Untouched parts keep their bytes across saves.
  EXPECT_EQ(part_of(dir / "a.docx", "word/_rels/document.xml.rels"), rels_xml(kThreeRels));
}

TEST(Save, NewNumberingPartGetsTheLowestFreeId) {
  struct Case {
    std::vector<Rel> rels;
    std::string id;
  };
  // A new id is the lowest unused rIdN: after rId1 to rId3 it is rId4, a gap at rId2 is filled,
  // and an empty relationships list starts at rId1.
  const Case cases[] = {
      {kThreeRels, "rId4"},
      {{{"rId1", "styles", "styles.xml"}, {"rId3", "settings", "settings.xml"}}, "rId2"},
      {{}, "rId1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ScratchDir dir;
    write_file(dir / "a.docx", docx(para("one") + para("two"), c.rels));
    Opened doc = open_file(dir / "a.docx");
    // Applying numbering needs a numbering part the fixture lacks, so the save must add a
    // relationship and a content-type override for it.
    ASSERT_TRUE(doc.edit.apply_numbering(0, 0, 1, 0, kivo_doc::numbering_ops::TemplateId{}, 0));
    const Outcome r = viewer::save::save(&doc.edit, &doc.file);
    ASSERT_EQ(r.kind, Outcome::Kind::Saved) << r.error->display_text();

    const std::string rels = part_of(dir / "a.docx", "word/_rels/document.xml.rels");
    EXPECT_NE(rels.find(fmt::format(
                  R"(<Relationship Id="{}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/>)",
                  c.id)),
              std::string::npos)
        << rels;
    EXPECT_NE(part_of(dir / "a.docx", "[Content_Types].xml")
                  .find(R"(<Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/>)"),
              std::string::npos);
    Opened again = open_file(dir / "a.docx");
    ASSERT_NE(again.edit.numbering_part(), nullptr);
    // Reopened from disk, the numbering part comes from the file and is no longer flagged new.
    EXPECT_FALSE(again.edit.numbering_part()->new_part);
  }
}

TEST(Save, LowestFreeRid) {
  struct Case {
    std::vector<std::string> used;
    std::vector<std::string> taken;
    std::string id;
  };
  // Ids in either list are excluded. For example, rId1 and rId3 used plus rId2 taken leave rId4,
  // while a gap alone, such as only rId2 used, gives rId1.
  const Case cases[] = {
      {{"rId1", "rId2", "rId3"}, {}, "rId4"},
      {{"rId2"}, {}, "rId1"},
      {{"rId1", "rId3"}, {"rId2"}, "rId4"},
      {{"rId01", "RID1", "rid1"}, {}, "rId1"},  // ids compare as exact texts
      {{}, {"rId1"}, "rId2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(viewer::save::verify::lowest_free_rid(c.used, c.taken), c.id);
  }
}

TEST(Save, RefusesWhatWouldBreakTheRelationships) {
  struct Case {
    const char* name;
    std::optional<std::string> rels;  // none: no relationships part
    std::string detail;
  };
  // A missing part has a fixed detail text; for broken XML only the part name is checked, since
  // the parser's message is not pinned.
  const Case cases[] = {
      {"missing", std::nullopt, "the part is missing"},
      {"not well-formed", "<Relationships><Relationship Id=\"rId1\"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::vector<TestEntry> entries{entry("[Content_Types].xml", content_types()),
                                   entry("word/document.xml", document_xml(para("one")))};
    if (c.rels) entries.push_back(entry("word/_rels/document.xml.rels", *c.rels));
    write_file(dir / "a.docx", zip_of(std::move(entries)));
    const std::string before = read_file(dir / "a.docx");
    Opened doc = open_file(dir / "a.docx");
    // Numbering needs a new relationship, so the save must read the document's relationships part
    // and hits the problem there.
    ASSERT_TRUE(doc.edit.apply_numbering(0, 0, 0, 0, kivo_doc::numbering_ops::TemplateId{}, 0));
    const Outcome r = viewer::save::save(&doc.edit, &doc.file);
    ASSERT_EQ(r.kind, Outcome::Kind::Failed);
    const auto* refused = r.error->get<SaveError::Relationships>();
    ASSERT_NE(refused, nullptr) << r.error->display_text();
    EXPECT_EQ(refused->part, "word/_rels/document.xml.rels");
    if (!c.detail.empty()) {
      EXPECT_EQ(refused->detail, c.detail);
    }
    // A refused save writes nothing and keeps saved_revision at 0, so the document still counts as
    // unsaved.
    EXPECT_EQ(read_file(dir / "a.docx"), before);
    EXPECT_EQ(doc.file.saved_revision, 0u);
  }
}

TEST(Save, UndeclaredPrefixIsRefused) {
  ScratchDir dir;
  // The x: prefix has no namespace declaration; the file still opens and edits, but saving rejects
  // the rebuilt main part.
  write_file(dir / "a.docx", docx(para("one") + "<w:p><w:r><x:mark/><w:t>two</w:t></w:r></w:p>", kThreeRels));
  const std::string before = read_file(dir / "a.docx");
  Opened doc = open_file(dir / "a.docx");
  ASSERT_TRUE(doc.edit.insert_text(0, 0, "A"));
  const Outcome r = viewer::save::save(&doc.edit, &doc.file);
  ASSERT_EQ(r.kind, Outcome::Kind::Failed);
  const auto* invalid = r.error->get<SaveError::InvalidXml>();
  ASSERT_NE(invalid, nullptr) << r.error->display_text();
  EXPECT_EQ(invalid->part, "word/document.xml");
  EXPECT_EQ(read_file(dir / "a.docx"), before);
  EXPECT_EQ(doc.file.saved_revision, 0u);
}

TEST(Save, WordSafeXml) {
  // One valid part and three broken ones (undeclared prefix, unclosed element, duplicate
  // attribute); each broken one must be an InvalidXml error naming that part.
  auto pkg = kivo_opc::package::Package::parse(
      zip_of({entry("ok.xml", document_xml(para("a"))), entry("prefix.xml", "<a><x:b/></a>"),
              entry("open.xml", "<a><b></a>"), entry("dup.xml", R"(<a k="1" k="2"/>)")}));
  ASSERT_TRUE(pkg);
  using viewer::save::verify::verify_xml_part_is_word_safe;
  EXPECT_TRUE(verify_xml_part_is_word_safe(*pkg, "ok.xml"));
  // A name absent from the package is a MissingPart error, not InvalidXml.
  auto missing = verify_xml_part_is_word_safe(*pkg, "gone.xml");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().get<SaveError::MissingPart>(), nullptr);
  for (const char* name : {"prefix.xml", "open.xml", "dup.xml"}) {
    SCOPED_TRACE(name);
    auto r = verify_xml_part_is_word_safe(*pkg, name);
    ASSERT_FALSE(r);
    ASSERT_NE(r.error().get<SaveError::InvalidXml>(), nullptr);
    EXPECT_EQ(r.error().get<SaveError::InvalidXml>()->part, name);
  }
}

TEST(Save, ChangedHeaderPartIsReplaced) {
  const std::string header = R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                             R"(<w:p><w:r><w:t>old</w:t></w:r></w:p></w:hdr>)";
  const std::string new_header = R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                                 R"(<w:p><w:r><w:t>new</w:t></w:r></w:p></w:hdr>)";
  ScratchDir dir;
  write_file(dir / "a.docx", docx(para("one"), {{"rId1", "header", "header2.xml"}},
                                  {entry("word/header2.xml", header), entry("word/footer1.xml", "<f/>")}));
  Opened doc = open_file(dir / "a.docx");
  // Header and footer parts are stored as shared immutable strings keyed by part name; replacing
  // one entry and pushing an undo step with both maps moves the revision, so the save writes.
  auto before = doc.edit.hf_store().current;
  auto after = before;
  after["word/header2.xml"] = std::make_shared<const std::string>(new_header);
  doc.edit.hf_store().current = after;
  doc.edit.push_hf_only_step(std::move(before), std::move(after));
  const Outcome r = viewer::save::save(&doc.edit, &doc.file);
  ASSERT_EQ(r.kind, Outcome::Kind::Saved) << r.error->display_text();
  EXPECT_EQ(part_of(dir / "a.docx", "word/header2.xml"), new_header);
  // footer1.xml has no relationship and was not edited, yet it is kept with its bytes.
  EXPECT_EQ(part_of(dir / "a.docx", "word/footer1.xml"), "<f/>");
}

TEST(Save, SaveAsMovesTheFileBack) {
  ScratchDir dir;
  write_file(dir / "a.docx", docx(para("one"), kThreeRels));
  Opened doc = open_file(dir / "a.docx");
  const std::string before = read_file(dir / "a.docx");
  ASSERT_TRUE(doc.edit.insert_text(0, 0, "A"));
  // save_as writes the new path and points the FileBack at it; the file at the old path keeps its
  // bytes.
  const Outcome r = viewer::save::save_as(&doc.edit, &doc.file, dir / "b.docx");
  ASSERT_EQ(r.kind, Outcome::Kind::Saved) << r.error->display_text();
  EXPECT_EQ(doc.file.path, dir / "b.docx");
  EXPECT_EQ(read_file(dir / "a.docx"), before);
  EXPECT_EQ(open_file(dir / "b.docx").edit.para_text(0), "Aone");
  // Save As writes even when nothing changed since.
  EXPECT_EQ(viewer::save::save_as(&doc.edit, &doc.file, dir / "c.docx").kind, Outcome::Kind::Saved);
  // Both writes come from the same state, so the two files are byte-identical.
  EXPECT_EQ(read_file(dir / "c.docx"), read_file(dir / "b.docx"));
}

}  // namespace
