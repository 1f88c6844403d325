#include "viewer_docio/new_document.h"

namespace viewer::doc_defaults {

std::expected<std::string, std::string> new_document_bytes(std::string_view template_bytes,
                                                           const DocDefaultsPrefs& prefs) {
  return std::string(template_bytes);
}

}  // namespace viewer::doc_defaults
