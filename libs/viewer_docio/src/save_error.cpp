/*
 * Turns each kind of save error into one line of text, dispatching on the held alternative with
 * std::visit. Each message names the step that failed and adds the nested error text or system
 * message that its kind carries. Some messages also say the original file was left untouched, or
 * where the full copy of the new bytes still is.
 */
#include "viewer_docio/save_error.h"

namespace viewer::save {

std::string SaveError::display_text() const {
  struct Visitor {
    std::string operator()(const Build& e) const {
      return fmt::format("cannot build the .docx package: {}", e.error.display_text());
    }
    std::string operator()(const ReadBack& e) const {
      return fmt::format("the package just built cannot be read back: {}", e.error.display_text());
    }
    std::string operator()(const MissingPart& e) const {
      return fmt::format("the package just built has no main content part: {}", e.error.display_text());
    }
    std::string operator()(const PartMismatch& e) const {
      // The size read back is shown first and the size written is shown as the expected one; for
      // example, 120 read against 118 written.
      return fmt::format("the package just built holds a different main content part ({} bytes, expected {})", e.read,
                         e.written);
    }
    std::string operator()(const InvalidXml& e) const {
      return fmt::format("the package just built has invalid XML in {}: {} — the original file was left untouched",
                         e.part, e.detail);
    }
    std::string operator()(const WriteCopy& e) const {
      return fmt::format("cannot write the full copy to {}: {}", e.staging.string(), e.error.message());
    }
    std::string operator()(const TempFile& e) const {
      return fmt::format("cannot create a temporary file in {}", e.folder.string());
    }
    std::string operator()(const Overwrite& e) const {
      if (e.staging.empty())  // the target could not even be created: there is no copy
        return fmt::format("cannot overwrite {}: {}", e.target.string(), e.error.message());
      // When a staging path exists, the message points to it so the complete new bytes can still
      // be recovered.
      return fmt::format("cannot overwrite {}: {} — the full copy is still at {}", e.target.string(),
                         e.error.message(), e.staging.string());
    }
    std::string operator()(const Relationships& e) const {
      return fmt::format("cannot add a relationship to {}: {} — the original file was left untouched", e.part,
                         e.detail);
    }
    std::string operator()(const UnpairedPart& e) const {
      return fmt::format("the new part {} has no partner among the new relationships — the original file was left "
                         "untouched",
                         e.name);
    }
    std::string operator()(const EmptyContent& e) const {
      return fmt::format("refusing to write an empty file over {}", e.target.string());
    }
  };
  // An alternative added to the error type with no matching operator in Visitor fails to compile
  // here, because std::visit must cover every alternative.
  return std::visit(Visitor{}, value);
}

}  // namespace viewer::save
