// Opening a package into a document state and saving the edited state back.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "kivo_opc/raw.h"
#include "state_fixture.h"
#include "viewer_docio/new_document.h"

namespace viewer::doc_state {
namespace {

namespace fs = std::filesystem;

// The built-in blank template with another main part.
std::string package(std::string_view main) {
  // Builds the package bytes from the built-in blank template with only word/document.xml replaced
  // and no parts added; std::expected::value throws if the template does not parse or the save
  // fails, which aborts the test rather than returning empty bytes.
  const auto zip = kivo_opc::raw::RawZip::parse(std::string(doc_defaults::builtin_template())).value();
  const kivo_opc::raw::PartContent parts[] = {{"word/document.xml", main}};
  return zip.save_with_replacements_and_additions(parts, {}).value();
}

class TempDir {
public:
  // The directory name carries the process id so that test processes running at the same time get
  // separate directories.
  TempDir() : m_path(fs::temp_directory_path() / ("kivo-doc-state-" + std::to_string(::getpid()))) {
    fs::create_directories(m_path);
  }
  ~TempDir() {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  const fs::path& path() const { return m_path; }

private:
  fs::path m_path;
};

TEST(OpenSave, OpenEditSaveReopen) {
  KIVO_NEED_FONTS();
  TempDir dir;
  const fs::path file = dir.path() / "letter.docx";
  {
    // The inner scope ends the ofstream's lifetime, so the bytes are flushed and the file closed
    // before load_docx reads it.
    const std::string bytes = package(test::doc_xml("<w:p><w:r><w:t>Dear reader</w:t></w:r></w:p>"));
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  auto parts = doc_load::load_docx(file, test::quiet_load());
  ASSERT_TRUE(parts);
  // With Backing::File and serial 7, the state should take its display name from the file name and
  // keep the path and serial as given.
  DocState st = DocState::open(std::move(*parts), file, DocState::Backing::File, 7);
  EXPECT_EQ(st.display_name, "letter.docx");
  EXPECT_EQ(st.path(), file);
  EXPECT_EQ(st.doc_serial, 7u);
  ASSERT_TRUE(st.edit);
  ASSERT_FALSE(st.laid.carets.empty());
  EXPECT_FALSE(st.faces.empty());
  // A freshly opened document with no edits saves as NoChange.
  EXPECT_EQ(st.save().kind, save::Outcome::Kind::NoChange);

  // Offset 4 is just after "Dear", so inserting " old" there gives the "Dear old reader" checked
  // after reopening.
  st.caret = DocPos{0, 4};
  ASSERT_TRUE(st.type_text(" old"));
  st.relayout();
  EXPECT_EQ(st.save().kind, save::Outcome::Kind::Saved);
  // After a successful save, the file record's saved revision matches the state's current
  // revision.
  EXPECT_EQ(st.file->saved_revision, st.revision());

  auto again = doc_load::load_docx(file, test::quiet_load());
  ASSERT_TRUE(again);
  // With Backing::None the reopened state has an editable model but no file record or path, so
  // save reports NotEditable.
  DocState reopened = DocState::open(std::move(*again), file, DocState::Backing::None, 0);
  ASSERT_TRUE(reopened.edit);
  EXPECT_EQ(reopened.edit->para_text(0), "Dear old reader");
  EXPECT_FALSE(reopened.file);
  EXPECT_FALSE(reopened.path());
  EXPECT_EQ(reopened.save().kind, save::Outcome::Kind::NotEditable);
}

TEST(OpenSave, DisplayNameOfAPathWithoutFileName) {
  auto parts = doc_load::load_bytes(package(test::doc_xml("<w:p/>")), test::quiet_load());
  ASSERT_TRUE(parts);
  // A path ending in a separator has an empty file name, so the display name falls back to the
  // whole path string.
  const DocState st = DocState::open(std::move(*parts), "/tmp/folder/", DocState::Backing::None, 0);
  EXPECT_EQ(st.display_name, "/tmp/folder/");
  EXPECT_FALSE(st.laid.pages.empty());
}

}  // namespace
}  // namespace viewer::doc_state
