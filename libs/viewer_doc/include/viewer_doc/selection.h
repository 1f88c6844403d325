// Hit-testing primitives over the caret lines of a layout: the x of every character
// boundary of a caret item, the offset nearest to an x on a line, and the line
// nearest to a point on a page.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "viewer_layout/engine.h"
#include "viewer_layout/laid.h"

namespace viewer::selection {

/// The x of every boundary of the item's characters (n + 1 entries for n characters),
/// shaped again with the item's face, size, scale and letter spacing as the layout
/// placed them; the item's x everywhere when its face has no shaper (tabs, pictures).
/// Characters after the first of a cluster keep the cluster's start.
std::vector<float> item_offsets(const layout::Engine& engine, const layout::CaretItem& item);

/// The caret x of offset `o` on a line.
float offset_x(const layout::Engine& engine, const layout::CaretLine& line, std::uint32_t o);

/// The offset on the line whose boundary lies nearest to x; ties keep the earlier one.
std::uint32_t cp_at_x(const layout::Engine& engine, const layout::CaretLine& line, float x);

/// The index of the caret line nearest to (x, y) on the page (the nearest page that
/// has lines when that one has none); none without any line.
std::optional<std::size_t> nearest_line(const std::vector<layout::CaretLine>& lines, const layout::Engine& engine,
                                        std::uint64_t page, float x, float y);

}  // namespace viewer::selection
