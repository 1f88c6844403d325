// The relayout after one edit, as the window does it between keystrokes.
#pragma once

#include <optional>
#include <string_view>

#include "kivo_doc/edit_doc.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/hf_parts.h"
#include "viewer_layout/laid.h"

namespace viewer::relayout {

/// Whether the build lays out only the changed items after an edit.
#if __has_include("viewer_layout/incr.h")
inline constexpr bool kIncremental = true;
#else
inline constexpr bool kIncremental = false;
#endif

struct Step {
  layout::Laid laid;
  bool incremental = false;  // only the changed items were laid out again
};

/// The layout after an edit whose changed items are `dirty`, from the layout before it.
Step after_edit(layout::Engine& engine, const kivo_doc::EditDoc& doc, const layout::hf_parts::HfParts& hf,
                std::optional<std::string_view> footnotes, const kivo_doc::DirtyRange& dirty, layout::Laid before);

}  // namespace viewer::relayout
