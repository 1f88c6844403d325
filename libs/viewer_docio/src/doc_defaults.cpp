#include "viewer_docio/doc_defaults.h"

namespace viewer::doc_defaults {

std::uint8_t DocDefaultsPrefs::paper_kind(std::string_view name) { return 0; }
std::uint8_t DocDefaultsPrefs::margins_preset(std::string_view name) { return 0; }
std::uint8_t DocDefaultsPrefs::line_choice(std::string_view name) { return 0; }
kivo_doc::defaults::DocDefaults DocDefaultsPrefs::to_doc_defaults() const { return {}; }
Paper paper_row(std::uint8_t kind) { return {}; }
std::array<std::uint32_t, 4> margins_row(std::uint8_t preset) { return {}; }
float line_multiple(std::uint8_t choice) { return 1.0f; }

}  // namespace viewer::doc_defaults
