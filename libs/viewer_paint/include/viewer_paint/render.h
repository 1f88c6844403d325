// Document pages as pixels: one laid-out page rendered into a new pixmap, and
// the pieces the window's own drawing of visible pages uses one by one (glyph
// rasteriser, page rectangle paint, page edge, overlay colours).
//
// Page geometry is twips from the page's top-left corner; `scale` is pixels per
// twip and (ox, oy) the pixel position of the page origin in the target.
//
//   auto [laid, faces] = viewer::layout::layout_with_engine(...);
//   Pixmap page = viewer::render::render_page_with(laid, 0, faces, 0.1f, {1, 1, 1, 1}, {});
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "kivo_font/font_store.h"
#include "kivo_ui/theme/theme.h"
#include "viewer_layout/laid.h"
#include "viewer_paint/ink.h"
#include "viewer_paint/pixmap.h"

namespace viewer::render {

/// PostScript face key to loaded face, as the layout engine hands it out.
using FaceMap = std::map<std::string, kivo_font::FaceRef, std::less<>>;

/// The small-text thickening limit from the text of KIVO_FAT_PX (none when
/// unset): trimmed, a number from 0 to 2 inclusive, else 0.15.
float fat_from_text(std::optional<std::string_view> text);
/// The process's thickening limit, read once from KIVO_FAT_PX.
float fat_px();
/// The stroke width that thickens a glyph of `size_px` pixels: min(fat,
/// 0.018 × size), fading from 36 to 72 pixels; 0 means no stroke.
float thicken_width(float size_px, float fat);

/// The pixel size of a page: ceil(side × scale), saturating, 0 as 1, at most 16384.
std::pair<std::uint32_t, std::uint32_t> page_pixel_size(std::int32_t w_tw, std::int32_t h_tw, float scale);

/// Draws one glyph from its face's unhinted outline; missing faces or outlines
/// draw nothing.
void draw_glyph(Pixmap& target, const FaceMap& faces, const layout::Placed& glyph, float scale, float ox, float oy,
                const ink::PageInk& ink);

/// Draws glyphs one by one as draw_glyph does, on one drawing context.
void draw_glyphs(Pixmap& target, const FaceMap& faces, std::span<const layout::Placed> glyphs, float scale, float ox,
                 float oy, const ink::PageInk& ink);

/// The paint of one page rectangle: `base` for a rectangle without colour.
RgbaF rect_paint(const layout::RectTw& rect, RgbaF base, const ink::PageInk& ink);

/// The pixel rectangle (x, y, width, height) of a page rectangle: at least 1 pixel
/// each way (NaN as 1); none when not finite.
std::optional<std::array<float, 4>> rect_px(const layout::RectTw& rect, float scale, float ox, float oy);

/// Renders one page. The page index must be valid.
Pixmap render_page_with(const layout::Laid& laid, std::size_t page, const FaceMap& faces, float scale, RgbaF paper,
                        const ink::InkPolicy& policy);

/// The one-pixel (at most) edge of a page rectangle in pixels.
void stroke_page_edge(Pixmap& target, float x0, float y0, float x1, float y1, RgbaF color);

/// Caret and selection-band colours over the pages.
struct DocOverlayColors {
  RgbaF caret;
  RgbaF band;
  bool screen = false;  // blend the band with screen instead of multiply

  /// From the theme's document caret and selection colours on light paper.
  static DocOverlayColors from_theme(const kivo_ui::theme::Theme& theme);
  /// The same under an ink policy: on dark paper the band is the policy's
  /// selection band, blended with screen.
  static DocOverlayColors from_theme(const kivo_ui::theme::Theme& theme, const ink::InkPolicy& policy);
};

}  // namespace viewer::render
