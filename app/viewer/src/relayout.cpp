#include "relayout.h"

#include "viewer_layout/page_flow.h"

// Without the layout's incremental entry point every keystroke is laid out in full.
#if __has_include("viewer_layout/incr.h")
#include "viewer_layout/incr.h"
#endif

namespace viewer::relayout {

Step after_edit(layout::Engine& engine, const kivo_doc::EditDoc& doc, const layout::hf_parts::HfParts& hf,
                std::optional<std::string_view> footnotes, const kivo_doc::DirtyRange& dirty, layout::Laid before) {
#if __has_include("viewer_layout/incr.h")
  auto [laid, incremental] = layout::layout_edit_incremental(engine, doc, dirty, std::move(before), hf, footnotes);
  return {std::move(laid), incremental};
#else
  (void)dirty;
  (void)before;
  return {layout::layout_edit_full(engine, doc, hf, footnotes), false};
#endif
}

}  // namespace viewer::relayout
