// Where an anchored drawing goes on its page: EMU lengths in twips, one
// coordinate placed inside a reference range, the wrap region text keeps away
// from, and the float box that the line breaker reads.
//
// DrawingML lengths are EMU (914400 to the inch, 635 to the twip; ECMA-376
// Part 1, §20.1.2.1). Wrap polygons are in a 21600 × 21600 space laid over the
// drawing's box (§20.4.2.16).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kivo_wml/model/drawing.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/floats.h"
#include "viewer_layout/sect.h"

namespace viewer::layout::floats::place {

/// EMU to twips: the quotient by 635 with the remainder rounded half away from
/// zero (318 or more in magnitude moves one step away), clamped to 32 bits.
std::int32_t emu_to_twips(std::int64_t emu);
/// Twips to EMU: × 635 rounded, saturated to 64 bits; 0 for a NaN.
std::int64_t twips_to_emu(float twips);

/// A coordinate of an object of `size` inside (start, end): start + the offset,
/// else the align word ("center"; "right", "bottom" and "outside" at the end;
/// every other word at the start), else start. An offset wins over an align word.
float place_in(float start, float end, float size, const kivo_wml::model::drawing::AnchorPos& pos);

/// How text wraps around an anchor: 0 not at all (no wrap element, wrapNone or
/// behind the text); 1 + the wrapText ordinal for square, tight and through;
/// 5 for top and bottom.
std::uint8_t wrap_side_of(const kivo_wml::model::drawing::Anchor& anchor);

/// Most points read from one wrap polygon.
inline constexpr std::size_t kMaxPolygonPoints = 4096;

/// The tight or through wrap polygon of the drawing element `drawing`, read
/// again from the tree and mapped onto `box` (page twips); the ring is closed.
/// None for other wraps and for fewer than three points; points with a missing
/// or out-of-range coordinate are skipped.
std::optional<std::vector<Point>> wrap_polygon(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId drawing,
                                               const Box4& box);

/// What the paragraph knows where an anchor stands (page twips).
struct AnchorFrame {
  std::uint64_t page = 0;    // the paragraph's start page
  float para_top = 0.0f;     // the paragraph's start y
  float line_top = 0.0f;     // top of the row holding the anchor
  float anchor_x = 0.0f;     // x of the anchor's place in the text
  float line_pitch = 0.0f;   // the paragraph's first-line pitch
  float col_x = 0.0f, col_width = 0.0f;
  const sect::SectGeo* section = nullptr;
};

/// Sizes and positions an anchored drawing and builds its wrap region: a float
/// box with clear rewind mark. None when the drawing is smaller than a twip both
/// ways. A drawing without anchor placement is a broken contract.
std::optional<FloatBox> float_box(const kivo_xmltree::XmlTree& tree, const kivo_wml::model::drawing::Drawing& drawing,
                                  const AnchorFrame& frame);

}  // namespace viewer::layout::floats::place
