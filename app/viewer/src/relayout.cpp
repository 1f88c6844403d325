#include "relayout.h"

#include "viewer_layout/page_flow.h"

namespace viewer::relayout {

Step after_edit(layout::Engine& engine, const kivo_doc::EditDoc& doc, const layout::hf_parts::HfParts& hf,
                std::optional<std::string_view> footnotes, const kivo_doc::DirtyRange& dirty, layout::Laid before) {
  // FIXME: lay out only the dirty items once the layout has an incremental entry point.
  (void)dirty;
  (void)before;
  return {layout::layout_edit_full(engine, doc, hf, footnotes), false};
}

}  // namespace viewer::relayout
