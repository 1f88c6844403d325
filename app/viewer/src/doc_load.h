// A .docx read for the document tool: the main part and the parts the layout
// needs (styles, theme, numbering, settings, footnotes, headers and footers,
// pictures of the main part).
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "viewer_layout/hf_parts.h"

namespace viewer::doc_load {

struct LoadedDocx {
  std::string main_name;  // e.g. word/document.xml
  std::string main;       // bytes of the main part
  std::optional<std::string> styles, theme, numbering, settings, footnotes;
  layout::hf_parts::HfParts hf;  // headers, footers and the picture table
};

/// Reads the package at `path`. The error is one line for the user.
std::expected<LoadedDocx, std::string> load_docx(const std::string& path);

/// A relationship target resolved against the folder of `source_part`: "/x" is
/// from the package root, "." and ".." segments are folded.
std::string resolve_target(std::string_view source_part, std::string_view target);

}  // namespace viewer::doc_load
