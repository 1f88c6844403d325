#include "viewer_shell/save_notice.h"

#include <variant>

#include "viewer_i18n/strings.h"

namespace viewer::shell::state {

using i18n::errors::SaveErrorKind;
using i18n::errors::SaveFailure;

// Maps each save error alternative to a failure kind, an error code where the alternative carries
// one, and the display text. Relationship, unpaired part and empty content errors share the
// main-part-differs kind. For an overwrite failure with a staging copy, the text is that copy's
// path, not the display text.
SaveFailure save_failure_of(const save::SaveError& error) {
  using E = save::SaveError;
  std::string text = error.display_text();
  struct Visitor {
    std::string& text;
    SaveFailure operator()(const E::Build& e) const { return {SaveErrorKind::BuildPackage, e.error.code(), text}; }
    SaveFailure operator()(const E::ReadBack& e) const { return {SaveErrorKind::ReadBack, e.error.code(), text}; }
    SaveFailure operator()(const E::MissingPart& e) const { return {SaveErrorKind::NoMainPart, e.error.code(), text}; }
    SaveFailure operator()(const E::PartMismatch&) const { return {SaveErrorKind::MainPartDiffers, {}, text}; }
    SaveFailure operator()(const E::InvalidXml&) const { return {SaveErrorKind::InvalidXml, {}, text}; }
    SaveFailure operator()(const E::WriteCopy&) const { return {SaveErrorKind::WriteCopy, {}, text}; }
    SaveFailure operator()(const E::TempFile&) const { return {SaveErrorKind::TempFile, {}, text}; }
    SaveFailure operator()(const E::Overwrite& e) const {
      // The message points the user at the complete copy; without one the
      // target was never written.
      if (e.staging.empty()) return {SaveErrorKind::WriteCopy, {}, text};
      return {SaveErrorKind::Overwrite, {}, e.staging.string()};
    }
    SaveFailure operator()(const E::Relationships&) const { return {SaveErrorKind::MainPartDiffers, {}, text}; }
    SaveFailure operator()(const E::UnpairedPart&) const { return {SaveErrorKind::MainPartDiffers, {}, text}; }
    SaveFailure operator()(const E::EmptyContent&) const { return {SaveErrorKind::MainPartDiffers, {}, text}; }
  };
  return std::visit(Visitor{text}, error.value);
}

// Formats the failure through the localized save error text for a document; the single-argument
// form uses the current strings.
std::string save_notice(const i18n::Strings& s, const save::SaveError& error) {
  return i18n::errors::save(s, save_failure_of(error), i18n::errors::FileKind::Document);
}

std::string save_notice(const save::SaveError& error) { return save_notice(i18n::strings::current(), error); }

}  // namespace viewer::shell::state
