// DrawingML shapes on pages: outline filled and stroked, then the text laid
// inside the shape. One layer at a time (behind the text or in front of it).
#pragma once

#include <span>

#include "viewer_layout/laid.h"
#include "viewer_paint/render.h"

namespace viewer::render::shapes {

using layout::ShapeTw;

/// The stroke width in pixels of an outline `width_tw` twips wide: at least 0.5.
float line_width_px(float width_tw, float scale);

/// Draws the shapes whose behind-text flag equals `behind`, in z order (equal z
/// in page order).
void draw_shapes(Pixmap& target, const FaceMap& faces, std::span<const ShapeTw> shapes, bool behind, float scale,
                 float ox, float oy);

}  // namespace viewer::render::shapes
