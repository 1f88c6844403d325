// New documents: the built-in blank template with the user's defaults applied.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "viewer_docio/doc_defaults.h"

namespace viewer::doc_defaults {

/// The built-in blank template: a complete .docx package of 1,854 bytes (A4
/// portrait, the default margins, Times New Roman 13 pt, single spacing, Vietnamese).
std::string_view builtin_template();

/// The bytes of a new package: the template itself when `prefs` equal the defaults,
/// otherwise the template with the main part (and the style sheet when it changed)
/// rebuilt by the editing core's document defaults; every other entry is copied.
/// Failure: the package or XML error's message, or "template_refused_defaults".
[[nodiscard]] std::expected<std::string, std::string> new_document_bytes(std::string_view template_bytes,
                                                                         const DocDefaultsPrefs& prefs);

}  // namespace viewer::doc_defaults
