// The notice of a failed save, in both interface languages.
#include "viewer_shell/save_notice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "kivo_opc/raw.h"
#include "state_fixture.h"
#include "viewer_docio/new_document.h"
#include "viewer_i18n/strings.h"
#include "viewer_shell/doc_state_port.h"

namespace viewer::shell::state {
namespace {

using kivo_opc::error::OpcError;
using kivo_ui::lang::Lang;
using save::SaveError;

// Prefix of every ordinary failure notice; the Save As test checks that `detail` starts with it.
constexpr std::string_view kFailedEn = "NOT saved (the original file is untouched): ";
constexpr std::string_view kFailedVi = "KHÔNG lưu được (file cũ giữ nguyên): ";
// The four refusal errors (invalid XML, part mismatch, unpaired part, empty content) all share
// this one body, whichever check failed.
constexpr std::string_view kRefusedEn = "Kivo Vededo cannot save this file safely, so it refused to overwrite it.";
constexpr std::string_view kRefusedVi = "Không lưu được tệp này an toàn nên Kivo Vededo từ chối ghi đè.";

std::string cat(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

// Each error is rendered with both string tables. The temporary-file and overwrite-without-copy
// details keep their English wording after the Vietnamese prefix; only the prefix is translated.
TEST(SaveNotice, EveryErrorReadsInTheInterfaceLanguage) {
  const std::error_code denied(EACCES, std::system_category());
  struct Case {
    std::string_view name;
    SaveError error;
    std::string en;
    std::string vi;
  };
  const Case cases[] = {
      {"no main part", SaveError::MissingPart{OpcError{OpcError::PartNotFound{"/word/document.xml"}}},
       cat(kFailedEn, "This .docx file is missing its main content part."),
       cat(kFailedVi, "Tệp .docx này thiếu phần nội dung chính.")},
      {"unreadable package", SaveError::ReadBack{OpcError{OpcError::NoEocd{}}},
       cat(kFailedEn, "This .docx file is damaged, or it is not a .docx file."),
       cat(kFailedVi, "Tệp .docx này hỏng hoặc không phải tệp .docx.")},
      {"invalid xml", SaveError::InvalidXml{"word/document.xml", "unclosed tag"}, cat(kFailedEn, kRefusedEn),
       cat(kFailedVi, kRefusedVi)},
      {"part differs", SaveError::PartMismatch{10, 9}, cat(kFailedEn, kRefusedEn), cat(kFailedVi, kRefusedVi)},
      {"unpaired part", SaveError::UnpairedPart{"word/media/image1.png"}, cat(kFailedEn, kRefusedEn),
       cat(kFailedVi, kRefusedVi)},
      {"empty content", SaveError::EmptyContent{"/d/a.docx"}, cat(kFailedEn, kRefusedEn), cat(kFailedVi, kRefusedVi)},
      // The copy left after a failed overwrite is named by its path alone.
      {"overwrite with copy", SaveError::Overwrite{"/d/a.docx", "/d/.a.docx.kivo-1", denied},
       "NOT saved — the original file may be damaged. The full copy is at: /d/.a.docx.kivo-1",
       "KHÔNG lưu xong — file gốc có thể đã hỏng. Bản đầy đủ nằm ở: /d/.a.docx.kivo-1"},
      // No copy was made: the original was never touched.
      {"overwrite without copy", SaveError::Overwrite{"/d/a.docx", {}, denied},
       cat(kFailedEn, "cannot overwrite /d/a.docx: " + denied.message()),
       cat(kFailedVi, "cannot overwrite /d/a.docx: " + denied.message())},
      {"temporary file", SaveError::TempFile{"/d"}, cat(kFailedEn, "cannot create a temporary file in /d"),
       cat(kFailedVi, "cannot create a temporary file in /d")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(save_notice(i18n::strings::get(Lang::En), c.error), c.en);
    EXPECT_EQ(save_notice(i18n::strings::get(Lang::Vi), c.error), c.vi);
  }
}

// A real failed Save As through the shell's document interface: the notice is
// the interface language's, whichever language is current at the time.
TEST(SaveNotice, FailedSaveAsOfAnOpenDocumentIsLocalised) {
  // From here on, the test depends on a font environment that the macro checks.
  KIVO_NEED_FONTS();
  namespace fs = std::filesystem;
  // The folder is named with the process id, so runs in separate processes use separate folders.
  const fs::path dir = fs::temp_directory_path() / ("kivo-shell-save-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "letter.docx";
  {
    // Builds a real .docx by replacing the main part of the built-in template with a one-paragraph
    // body. It then writes that .docx to the folder so load_docx can open it.
    const auto zip = kivo_opc::raw::RawZip::parse(std::string(doc_defaults::builtin_template())).value();
    const std::string main = doc_state::test::doc_xml("<w:p><w:r><w:t>Dear reader</w:t></w:r></w:p>");
    const kivo_opc::raw::PartContent parts[] = {{"word/document.xml", main}};
    const std::string bytes = zip.save_with_replacements_and_additions(parts, {}).value();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  auto parts = doc_load::load_docx(file, doc_state::test::quiet_load());
  ASSERT_TRUE(parts);
  DocStatePort doc(doc_state::DocState::open(std::move(*parts), file, doc_state::DocState::Backing::File, 1));
  // The "missing folder" is never created, so `save_as` must fail on this path.
  const fs::path nowhere = dir / "missing folder" / "copy.docx";
  // The interface language is process-wide. It is saved here and restored after the loop so later
  // tests start in the same language.
  const Lang before = i18n::current_lang();
  for (const auto& [lang, prefix] : {std::pair{Lang::En, kFailedEn}, std::pair{Lang::Vi, kFailedVi}}) {
    SCOPED_TRACE(static_cast<int>(lang));
    i18n::set_current_lang(lang);
    const SaveResult r = doc.save_as(nowhere);
    EXPECT_EQ(r.outcome, SaveOutcome::Failed);
    // `rfind(prefix, 0) == 0` is a starts-with check: the notice must begin with the current
    // language's prefix.
    EXPECT_EQ(r.detail.rfind(prefix, 0), 0u) << r.detail;
  }
  i18n::set_current_lang(before);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace viewer::shell::state
