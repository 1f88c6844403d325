#include "viewer_docio/doc_defaults.h"

namespace viewer::doc_defaults {

std::expected<DocDefaultsPrefs, std::string> read_json(std::string_view text) { return DocDefaultsPrefs{}; }
std::expected<DocDefaultsPrefs, std::string> read_settings_json(std::string_view settings_text) {
  return DocDefaultsPrefs{};
}
std::string write_json(const DocDefaultsPrefs& prefs) { return "{}"; }

}  // namespace viewer::doc_defaults
