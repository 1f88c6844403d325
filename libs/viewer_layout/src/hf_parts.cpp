/*
 * Collects header and footer parts by name; add_reference records one more relationship id on a
 * part already listed, or adds a new part.
 */
#include "viewer_layout/hf_parts.h"

namespace viewer::layout::hf_parts {

void HfParts::add_reference(std::vector<HfPart>& parts, std::string_view name, std::string_view rel_id,
                            PartBytes bytes) {
  for (HfPart& part : parts) {
    if (part.name == name) {
      // The bytes passed for a name already present are dropped; only the id is kept.
      part.rel_ids.emplace_back(rel_id);
      return;
    }
  }
  parts.push_back(HfPart{std::string(name), {std::string(rel_id)}, std::move(bytes)});
}

}  // namespace viewer::layout::hf_parts
