// Reasons chosen from error kinds, and the localised message of a failed save.
#include "viewer_i18n/errors.h"

#include <gtest/gtest.h>

#include <string>

#include "viewer_i18n/format.h"
#include "viewer_i18n/strings.h"

namespace viewer::i18n::errors {
namespace {

using kivo_opc::error::OpcErrc;
using kivo_sml::error::SmlErrc;
using kivo_xmltree::XmlErrc;

// strings::get panics if the English table does not parse, so every test here fails at once in
// that case.
const ErrMsg& en() { return strings::get(Lang::En).err; }

// Compares addresses rather than text, so it checks which field is chosen even where two fields
// hold the same words. SaveRefused is the only kind that maps to one shared field for both file
// kinds.
TEST(Reasons, PackageKindsByFileKind) {
  const ErrMsg& e = en();
  struct Case {
    OpcErrc kind;
    const std::string* doc;
    const std::string* book;
  };
  const Case cases[] = {
      {OpcErrc::Truncated, &e.zip_broken, &e.zip_broken_sheet},
      {OpcErrc::NoEocd, &e.zip_broken, &e.zip_broken_sheet},
      {OpcErrc::BadSignature, &e.zip_broken, &e.zip_broken_sheet},
      {OpcErrc::MultiDisk, &e.zip_unsupported, &e.zip_unsupported_sheet},
      {OpcErrc::Zip64, &e.zip_unsupported, &e.zip_unsupported_sheet},
      {OpcErrc::Overlap, &e.zip_broken, &e.zip_broken_sheet},
      {OpcErrc::UnsupportedMethod, &e.zip_unsupported, &e.zip_unsupported_sheet},
      {OpcErrc::Inflate, &e.zip_broken, &e.zip_broken_sheet},
      {OpcErrc::SizeMismatch, &e.zip_broken, &e.zip_broken_sheet},
      {OpcErrc::CrcMismatch, &e.zip_broken, &e.zip_broken_sheet},
      {OpcErrc::PartNotFound, &e.part_missing, &e.part_missing_sheet},
      {OpcErrc::Arithmetic, &e.zip_broken, &e.zip_broken_sheet},
      {OpcErrc::SaveRefused, &e.save_refused, &e.save_refused},
      {OpcErrc::Xml, &e.xml_invalid, &e.xml_invalid_sheet},
      {OpcErrc::CompoundFile, &e.zip_unsupported, &e.zip_unsupported_sheet},
      {OpcErrc::NotAPackage, &e.zip_broken, &e.zip_broken_sheet},
  };
  for (const Case& c : cases) {
    // The integer value of the kind shows which case failed.
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(&package_reason(e, c.kind, FileKind::Document), c.doc);
    EXPECT_EQ(&package_reason(e, c.kind, FileKind::Workbook), c.book);
  }
}

TEST(Reasons, XmlAndWorkbookKinds) {
  const ErrMsg& e = en();
  // xml_reason takes no file kind; the expected mapping sends NotWmlDocument to zip_broken rather
  // than xml_invalid.
  EXPECT_EQ(&xml_reason(e, XmlErrc::Xml), &e.xml_invalid);
  EXPECT_EQ(&xml_reason(e, XmlErrc::Unclosed), &e.xml_invalid);
  EXPECT_EQ(&xml_reason(e, XmlErrc::UnmatchedEnd), &e.xml_invalid);
  EXPECT_EQ(&xml_reason(e, XmlErrc::TooDeep), &e.too_complex);
  EXPECT_EQ(&xml_reason(e, XmlErrc::NotWmlDocument), &e.zip_broken);
  EXPECT_EQ(&xml_reason(e, XmlErrc::Mce), &e.xml_invalid);

  // Every workbook kind maps to a _sheet variant, except NotAWorkbook and SaveRefused.
  EXPECT_EQ(&workbook_reason(e, SmlErrc::Opc), &e.zip_broken_sheet);
  EXPECT_EQ(&workbook_reason(e, SmlErrc::Xml), &e.xml_invalid_sheet);
  EXPECT_EQ(&workbook_reason(e, SmlErrc::NotAWorkbook), &e.not_a_workbook);
  EXPECT_EQ(&workbook_reason(e, SmlErrc::TooLarge), &e.too_complex_sheet);
  EXPECT_EQ(&workbook_reason(e, SmlErrc::NoSuchSheet), &e.xml_invalid_sheet);
  EXPECT_EQ(&workbook_reason(e, SmlErrc::OutOfGrid), &e.xml_invalid_sheet);
  EXPECT_EQ(&workbook_reason(e, SmlErrc::SaveRefused), &e.save_refused);
  EXPECT_EQ(&workbook_reason(e, SmlErrc::BadXmlChar), &e.xml_invalid_sheet);
  // A ZIP64 problem reads differently for a document and for a workbook.
  EXPECT_NE(package_reason(e, OpcErrc::Zip64, FileKind::Document), workbook_reason(e, SmlErrc::Opc));
}

// Pairs a save failure with the exact English message expected from the two-argument save.
struct SaveCase {
  SaveFailure failure;
  std::string_view en;
};

TEST(SaveMessage, EveryKindInEnglish) {
  const Strings& s = strings::get(Lang::En);
  // The expected strings show how save uses the failure: package kinds show a reason text chosen
  // from the error code, not failure.text; MainPartDiffers and InvalidXml show the refusal text;
  // WriteCopy and TempFile pass their text through; Overwrite uses a separate template.
  const SaveCase cases[] = {
      {{SaveErrorKind::BuildPackage, OpcErrc::Truncated, "cannot build the .docx package: truncated"},
       "NOT saved (the original file is untouched): This .docx file is damaged, or it is not a .docx file."},
      {{SaveErrorKind::ReadBack, OpcErrc::UnsupportedMethod, "x"},
       "NOT saved (the original file is untouched): This .docx file uses an archive structure Kivo Vededo cannot "
       "read yet."},
      {{SaveErrorKind::NoMainPart, OpcErrc::PartNotFound, "x"},
       "NOT saved (the original file is untouched): This .docx file is missing its main content part."},
      {{SaveErrorKind::BuildPackage, OpcErrc::SaveRefused, "x"},
       "NOT saved (the original file is untouched): Kivo Vededo cannot save this file safely, so it refused to "
       "overwrite it."},
      {{SaveErrorKind::MainPartDiffers, std::nullopt,
        "the package just built holds a different main content part (10 bytes, expected 12)"},
       "NOT saved (the original file is untouched): Kivo Vededo cannot save this file safely, so it refused to "
       "overwrite it."},
      {{SaveErrorKind::InvalidXml, std::nullopt, "x"},
       "NOT saved (the original file is untouched): Kivo Vededo cannot save this file safely, so it refused to "
       "overwrite it."},
      {{SaveErrorKind::WriteCopy, std::nullopt, "cannot write the full copy to /tmp/a: denied"},
       "NOT saved (the original file is untouched): cannot write the full copy to /tmp/a: denied"},
      {{SaveErrorKind::TempFile, std::nullopt, "cannot create a temporary file in /tmp"},
       "NOT saved (the original file is untouched): cannot create a temporary file in /tmp"},
      {{SaveErrorKind::Overwrite, std::nullopt, "cannot overwrite a.docx: busy — the full copy is still at /tmp/b"},
       "NOT saved — the original file may be damaged. The full copy is at: cannot overwrite a.docx: busy — the "
       "full copy is still at /tmp/b"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.failure.text);
    // These are literal strings, so any change of wording in the English table breaks this test.
    EXPECT_EQ(save(s, c.failure), c.en);
  }
}

TEST(SaveMessage, CurrentLanguageAndWorkbooks) {
  const Strings& vi = strings::get(Lang::Vi);
  // save without a Strings argument uses the current language, so the test sets it and restores
  // the earlier value. EXPECT, unlike ASSERT, does not stop the test, so the restore is still
  // reached after a mismatch.
  const Lang before = current_lang();
  set_current_lang(Lang::Vi);
  // A package error of kind MultiDisk: the Vietnamese unsupported-structure text.
  EXPECT_EQ(save({SaveErrorKind::BuildPackage, OpcErrc::MultiDisk, "x"}),
            format::fill(vi.save.failed, {{"detail", vi.err.zip_unsupported}}));
  // A failed overwrite keeps the English text of the error in both languages.
  const std::string text = "cannot overwrite a.docx: busy — the full copy is still at /tmp/b";
  EXPECT_EQ(save({SaveErrorKind::Overwrite, std::nullopt, text}),
            format::fill(vi.save.failed_after_overwrite, {{"detail", text}}));
  // A literal pins the exact wording of the Vietnamese failure template as well.
  EXPECT_EQ(save({SaveErrorKind::TempFile, std::nullopt, "cannot create a temporary file in /tmp"}),
            "KHÔNG lưu được (file cũ giữ nguyên): cannot create a temporary file in /tmp");
  // A workbook's package failure speaks of workbooks.
  EXPECT_EQ(save({SaveErrorKind::ReadBack, OpcErrc::CrcMismatch, "x"}, FileKind::Workbook),
            format::fill(vi.save.failed, {{"detail", vi.err.zip_broken_sheet}}));
  // The earlier language is restored so that it does not leak into other tests that read the
  // current language.
  set_current_lang(before);
}

}  // namespace
}  // namespace viewer::i18n::errors
