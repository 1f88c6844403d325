// The notice of a failed document save in the interface language, from the save
// layer's error.
#pragma once

#include <string>

#include "viewer_docio/save_error.h"
#include "viewer_i18n/errors.h"

namespace viewer::shell::state {

/// What the localised message needs of a save error. A staging copy left after
/// a failed overwrite is named by its path; a relationship, pairing or empty
/// content refusal reads as the refused save it is; an overwrite that left no
/// copy behind reads as a failed write, the original being untouched.
i18n::errors::SaveFailure save_failure_of(const save::SaveError& error);

/// The notice for a failed save of a document, in `s`.
std::string save_notice(const i18n::Strings& s, const save::SaveError& error);

/// The same in the current language.
std::string save_notice(const save::SaveError& error);

}  // namespace viewer::shell::state
