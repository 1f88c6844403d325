/*
 * Maps package, XML and workbook error kinds to ErrMsg reason texts, using the _sheet variant when
 * the file is a workbook. It also builds the save-failure message from a SaveFailure. Each mapping
 * returns a reference into the given record. An enum value outside the listed cases stops the
 * program with a panic. The two-argument save reads the current language's set.
 */
#include "viewer_i18n/errors.h"

#include "kivo_base/panic.h"
#include "viewer_i18n/format.h"

namespace viewer::i18n::errors {

using kivo_opc::error::OpcErrc;
using kivo_sml::error::SmlErrc;
using kivo_xmltree::XmlErrc;

// Damaged archive bytes map to zip_broken, features the reader lacks map to zip_unsupported, a
// missing part maps to part_missing, and bad relationships XML maps to xml_invalid. SaveRefused
// has no workbook variant.
const std::string& package_reason(const ErrMsg& err, OpcErrc kind, FileKind file) {
  const bool book = file == FileKind::Workbook;
  switch (kind) {
    case OpcErrc::Truncated:
    case OpcErrc::NoEocd:
    case OpcErrc::BadSignature:
    case OpcErrc::Overlap:
    case OpcErrc::Inflate:
    case OpcErrc::SizeMismatch:
    case OpcErrc::CrcMismatch:
    case OpcErrc::Arithmetic:
    case OpcErrc::NotAPackage:  // bytes that are no ZIP archive: not a .docx at all
      return book ? err.zip_broken_sheet : err.zip_broken;
    case OpcErrc::MultiDisk:
    case OpcErrc::Zip64:
    case OpcErrc::UnsupportedMethod:
    case OpcErrc::CompoundFile:  // encrypted or old binary format: a structure we cannot read
      return book ? err.zip_unsupported_sheet : err.zip_unsupported;
    case OpcErrc::PartNotFound: return book ? err.part_missing_sheet : err.part_missing;
    case OpcErrc::SaveRefused: return err.save_refused;
    case OpcErrc::Xml:  // a relationships part that is not well-formed
      return book ? err.xml_invalid_sheet : err.xml_invalid;
  }
  kivo::panicf("package_reason: loại lỗi gói {} không có", static_cast<int>(kind));
}

// Takes no file kind, so it always returns the document texts. NotWmlDocument is reported with
// zip_broken.
const std::string& xml_reason(const ErrMsg& err, XmlErrc kind) {
  switch (kind) {
    case XmlErrc::Xml:
    case XmlErrc::Unclosed:
    case XmlErrc::UnmatchedEnd:
    case XmlErrc::Mce: return err.xml_invalid;
    case XmlErrc::TooDeep: return err.too_complex;
    case XmlErrc::NotWmlDocument: return err.zip_broken;
  }
  kivo::panicf("xml_reason: loại lỗi XML {} không có", static_cast<int>(kind));
}

// Most kinds map to a _sheet text. NotAWorkbook and SaveRefused have a single text each.
const std::string& workbook_reason(const ErrMsg& err, SmlErrc kind) {
  switch (kind) {
    case SmlErrc::Opc: return err.zip_broken_sheet;
    case SmlErrc::Xml:
    case SmlErrc::NoSuchSheet:
    case SmlErrc::OutOfGrid:
    case SmlErrc::BadXmlChar: return err.xml_invalid_sheet;
    case SmlErrc::NotAWorkbook: return err.not_a_workbook;
    case SmlErrc::TooLarge: return err.too_complex_sheet;
    case SmlErrc::SaveRefused: return err.save_refused;
  }
  kivo::panicf("workbook_reason: loại lỗi bảng tính {} không có", static_cast<int>(kind));
}

// Only Overwrite uses failed_after_overwrite; every other kind fills save.failed's {detail}.
std::string save(const Strings& s, const SaveFailure& failure, FileKind file) {
  switch (failure.kind) {
    case SaveErrorKind::BuildPackage:
    case SaveErrorKind::ReadBack:
    case SaveErrorKind::NoMainPart: {
      // These kinds always carry their package error; without one the own text is
      // the only honest detail.
      const std::string& detail = failure.package ? package_reason(s.err, *failure.package, file) : failure.text;
      return format::fill(s.save.failed, {{"detail", detail}});
    }
    case SaveErrorKind::MainPartDiffers:
    // These kinds show the fixed save_refused text and ignore failure.text and failure.package.
    case SaveErrorKind::InvalidXml: return format::fill(s.save.failed, {{"detail", s.err.save_refused}});
    case SaveErrorKind::WriteCopy:
    case SaveErrorKind::TempFile: return format::fill(s.save.failed, {{"detail", failure.text}});
    case SaveErrorKind::Overwrite: return format::fill(s.save.failed_after_overwrite, {{"detail", failure.text}});
  }
  kivo::panicf("errors::save: loại lỗi lưu {} không có", static_cast<int>(failure.kind));
}

// The language is whichever one is current at call time.
std::string save(const SaveFailure& failure, FileKind file) { return save(strings::current(), failure, file); }

}  // namespace viewer::i18n::errors
