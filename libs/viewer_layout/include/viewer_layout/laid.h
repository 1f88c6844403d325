// The laid-out document: pages of glyphs, rectangles, pictures and shapes in
// twips, and the caret lines, list markers, cells, checkpoints and sections
// that editing and hit-testing read.
//
// Geometry is twips in 32-bit floats, page coordinates from the page's top left
// corner with y downwards. A Laid owns everything in it; it is moved, never
// shared while being built. Every page index held in carets, markers and cells
// is smaller than pages.size().
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "viewer_layout/drawing.h"
#include "viewer_layout/face_name.h"
#include "viewer_layout/floats.h"
#include "viewer_layout/rgb.h"
#include "viewer_layout/sect.h"

namespace viewer::layout {

using drawing::ImageTw;
using floats::shape::ShapeTw;

/// "No flat paragraph" in 64-bit paragraph and item indexes.
inline constexpr std::uint64_t kNoIndex = std::numeric_limits<std::uint64_t>::max();

/// One shaped glyph.
struct Placed {
  FaceName face;           // key of the engine's face table (the face's PostScript name)
  std::uint32_t glyph = 0;
  float x = 0.0f;          // pen x of the glyph origin
  float y = 0.0f;          // baseline y
  std::uint32_t size = 0;  // half-points
  Rgb color;
  friend bool operator==(const Placed&, const Placed&) = default;
};
static_assert(sizeof(Placed) == 24, "a glyph record stays small: pages hold millions");

struct RectTw {
  std::optional<Rgb> color;  // none: the painter's colour for uncoloured rectangles
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  std::uint8_t kind = 0;     // 1: a background band under text, which dark paper may recolour; 0 otherwise
  friend bool operator==(const RectTw&, const RectTw&) = default;
};

struct CaretItem {
  FaceName face;                // empty for tabs, pictures and checkboxes
  std::string text;             // "\t" for a tab
  std::uint64_t checkbox = 0;   // ordinal of the checkbox in its paragraph
  std::uint8_t checked = 2;     // 0 unchecked, 1 checked, 2 no checkbox
  std::uint32_t start = 0, end = 0;
  float x = 0.0f;
  float width = 0.0f;
  std::uint32_t size = 0;       // half-points, to shape `text` again for caret offsets
  float scale = 1.0f;           // horizontal scale the layout applied to the advances
  float spacing = 0.0f;         // twips the layout added after every glyph
  friend bool operator==(const CaretItem&, const CaretItem&) = default;
};

/// One laid line.
struct CaretLine {
  std::vector<CaretItem> items;  // visual order
  std::uint64_t para = 0;        // flat paragraph index
  std::uint64_t page = 0;
  float col_left = 0.0f, col_right = 0.0f;
  float top = 0.0f;
  float height = 0.0f;
  float baseline = 0.0f;         // from top
  float start_x = 0.0f;          // content start after alignment
  std::uint32_t first = 0;       // first character offset
  std::uint32_t last = 0;        // end offset; offsets first..=last belong to this line
  friend bool operator==(const CaretLine&, const CaretLine&) = default;
};

/// One painted list marker, absolute page twips.
struct MarkerRun {
  std::string text;
  std::string family;
  std::optional<Rgb> background;
  float x = 0.0f;
  float text_end = 0.0f;
  float end = 0.0f;       // after the suffix
  float top = 0.0f;       // first line's top
  float baseline = 0.0f;  // first line's baseline y
  friend bool operator==(const MarkerRun&, const MarkerRun&) = default;
};

struct LaidCell {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> paras;  // first, last flat paragraph
  std::uint64_t table = 0;      // the flat index the table's top-level item carries
  std::uint64_t page = 0;
  std::uint64_t row = 0;        // first row of the vertical merge
  std::uint64_t col = 0;        // first grid column
  std::uint64_t col_span = 1;
  std::uint64_t row_span = 1;
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  bool nested_table = false;
  friend bool operator==(const LaidCell&, const LaidCell&) = default;
};

struct Page {
  std::vector<Placed> glyphs;
  std::vector<RectTw> rects;
  std::vector<ImageTw> images;
  std::vector<ShapeTw> shapes;
};

namespace cursor_page {
struct FlowCk;
}

struct Laid {
  std::vector<Page> pages;
  std::vector<CaretLine> carets;
  std::vector<std::tuple<std::uint64_t, std::uint64_t, MarkerRun>> markers;  // paragraph, page, marker
  std::vector<cursor_page::FlowCk> checkpoints;
  std::vector<std::pair<std::uint64_t, sect::SectGeo>> sections;           // carrier item, geometry
  std::vector<std::uint64_t> sect_first_page;
  std::vector<LaidCell> cells;
  std::pair<std::int32_t, std::int32_t> page_wh{11906, 16838};
  bool has_checkboxes = false;

  Laid();
  Laid(Laid&&) noexcept;
  Laid& operator=(Laid&&) noexcept;
  ~Laid();

  /// True when some caret item carries a checkbox.
  bool scan_checkboxes() const;
};

/// A float size to whole twips: toward zero, saturated, NaN giving 0.
std::int32_t trunc_sat(float v);

}  // namespace viewer::layout
