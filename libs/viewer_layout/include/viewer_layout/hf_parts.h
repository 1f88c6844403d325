// Header and footer parts of a document, with the image table they share with
// the layout engine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "viewer_layout/drawing.h"

namespace viewer::layout::hf_parts {

using PartBytes = std::shared_ptr<const std::string>;

struct HfPart {
  std::string name;                 // e.g. word/header1.xml
  std::vector<std::string> rel_ids; // the main part's relationships targeting it, in relationship order
  PartBytes bytes;                  // replaced as a whole by an edit
};

struct HfParts {
  std::vector<HfPart> headers;      // in order of first reference
  std::vector<HfPart> footers;
  drawing::SharedImageTable images = std::make_shared<const drawing::ImageTable>();

  /// Records one relationship to a header (or footer) part: a part named before
  /// gains the id, a new part is appended.
  static void add_reference(std::vector<HfPart>& parts, std::string_view name, std::string_view rel_id,
                            PartBytes bytes);
};

}  // namespace viewer::layout::hf_parts
