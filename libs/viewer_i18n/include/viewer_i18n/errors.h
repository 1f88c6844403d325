// Plain-language reasons for failed opens, saves and cell edits, chosen from the
// kind of the error, and the localised message of a failed save.
//
// A workbook's failures take the workbook texts of the `err` section (the `_sheet`
// keys), a document's the .docx texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kivo_opc/error.h"
#include "kivo_sml/error.h"
#include "kivo_xmltree/error.h"
#include "viewer_i18n/records.h"
#include "viewer_i18n/strings.h"

namespace viewer::i18n::errors {

/// Which kind of file failed.
enum class FileKind : std::uint8_t {
  Document,  // a Word document (.docx)
  Workbook,  // a spreadsheet (.xlsx, .xlsm)
};

/// The reason for a package failure of that kind of file: damaged, unsupported
/// archive structure, missing part or refused save.
const std::string& package_reason(const ErrMsg& err, kivo_opc::error::OpcErrc kind, FileKind file);

/// The reason for an XML failure of a document's main part.
const std::string& xml_reason(const ErrMsg& err, kivo_xmltree::XmlErrc kind);

/// The reason for a workbook failure, on open or when a cell edit is refused; every
/// package failure reads as a damaged workbook.
const std::string& workbook_reason(const ErrMsg& err, kivo_sml::error::SmlErrc kind);

/// The kinds of a failed document save, in the order of the save layer's error.
enum class SaveErrorKind : std::uint8_t {
  BuildPackage,     // the package cannot be built (carries a package error)
  ReadBack,         // the package just built cannot be read back (package error)
  NoMainPart,       // the package just built has no main content part (package error)
  MainPartDiffers,  // the main part read back differs from what was written
  InvalidXml,       // a part read back is not well-formed
  WriteCopy,        // the full copy cannot be written
  TempFile,         // no temporary file can be made
  Overwrite,        // the target cannot be overwritten; the full copy stays elsewhere
};

/// What the message of a failed save needs of the save layer's error.
struct SaveFailure {
  SaveErrorKind kind = SaveErrorKind::BuildPackage;
  std::optional<kivo_opc::error::OpcErrc> package;  // the package error of the first three kinds
  std::string text;                                 // the error's own (English) display text
};

/// save.failed, or save.failed_after_overwrite for Overwrite, with {detail}: the
/// package reason for the first three kinds, err.save_refused when the package read
/// back is wrong, the error's own text otherwise.
std::string save(const Strings& s, const SaveFailure& failure, FileKind file = FileKind::Document);

/// The same in the current language.
std::string save(const SaveFailure& failure, FileKind file = FileKind::Document);

}  // namespace viewer::i18n::errors
