// The selection painted over the rendered pages: one band per laid line of a
// text selection (with the paragraph mark shown past the end of every fully
// selected paragraph), blended so text under a band stays readable.
//
// Bands are twips relative to their page; the document view places the pages
// in the window exactly as the shell draws them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "viewer_layout/laid.h"
#include "viewer_paint/pixmap.h"
#include "viewer_paint/render.h"

namespace viewer::overlay {

struct Band {
  std::uint64_t page = 0;
  float x = 0, top = 0, width = 0, height = 0;  // twips
  friend bool operator==(const Band&, const Band&) = default;
};

/// Where the pages sit in the window.
struct DocView {
  float zoom = 1;      // pixels per twip
  float scroll_x = 0;  // pixels
  float scroll_y = 0;  // pixels
  float gap = 0;       // pixels between pages and above the first
  float offset_x = 0;  // pixels added to a centred page
};

/// A caret: flat paragraph index and character offset.
struct Caret {
  std::uint64_t para = 0;
  std::uint32_t offset = 0;
  friend bool operator==(const Caret&, const Caret&) = default;
};

/// The x (twips) of a character offset on a caret line; the document state
/// measures it by shaping the item that holds the offset again.
using OffsetX = std::function<float(const layout::CaretLine& line, std::uint32_t offset)>;

/// The width (twips) of the selected paragraph mark shown past a paragraph's end.
inline constexpr float kParaMarkTw = 120.0f;

/// First and last page index (inclusive) worth drawing for the viewport: the
/// visible ones and one more on each side.
std::pair<std::uint64_t, std::uint64_t> visible_pages(std::uint64_t pages, float page_h_tw, const DocView& view,
                                                      std::uint32_t viewport_h);
/// The window x of a page's left edge: centred when the viewport is wide enough,
/// else following the horizontal scroll.
float page_left(const DocView& view, std::uint32_t viewport_w, float page_w_tw);
/// The window y of a page's top edge.
float page_top(const DocView& view, float page_h_tw, std::uint64_t page);

/// The bands of the text selection between two carets on the given pages.
std::vector<Band> text_bands(const layout::Laid& laid, Caret anchor, Caret caret,
                             std::pair<std::uint64_t, std::uint64_t> pages, const OffsetX& offset_x);

/// Paints bands in `color`: screen blending when `screen`, else multiply.
/// Degenerate bands are skipped.
void fill_doc_rects(render::Pixmap& target, std::pair<std::int32_t, std::int32_t> page_wh, const DocView& view,
                    std::uint32_t viewport_w, std::span<const Band> bands, render::RgbaF color, bool screen);

/// Paints the bands of a text selection over the pages already drawn.
void draw_selection(render::Pixmap& target, const layout::Laid& laid, Caret anchor, Caret caret, const DocView& view,
                    std::uint32_t viewport_w, std::uint32_t viewport_h, const render::DocOverlayColors& colors,
                    const OffsetX& offset_x);

}  // namespace viewer::overlay
