// Border boxes shared by consecutive paragraphs with the same borders.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo_style/border.h"
#include "viewer_layout/rgb.h"

namespace viewer::layout::para_border {

using kivo_style::BorderSpec;
using kivo_style::ParaBorders;

/// The open border box of a run of paragraphs.
struct BorderGroup {
  ParaBorders borders;                    // of the paragraph that opened the group
  float left_indent = 0.0f;               // the opening paragraph's indents, unclamped
  float right_indent = 0.0f;
  std::optional<BorderSpec> pending_between;  // between edge of the last paragraph added
  float left = 0.0f, right = 0.0f;        // the box's x range on the page
  std::uint64_t page = 0;                 // where the side borders currently run
  float top = 0.0f;                       // where the current run of sides starts
  Rgb color;                              // default colour of edges without one; black
  friend bool operator==(const BorderGroup&, const BorderGroup&) = default;
};

using PendBorder = std::optional<BorderGroup>;

}  // namespace viewer::layout::para_border
