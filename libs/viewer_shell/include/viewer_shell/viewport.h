// How the document view sits in the window: window pixels per twip, scroll
// offsets, the gap between pages and the horizontal centring shift.
//
// Document geometry is in twips, the view in window pixels (logical pixels times
// the window's scale factor). At zoom 1 one logical pixel is 15 twips. Page i
// (from 0) has its top at page_gap + i * (page height * scale + page_gap) -
// scroll_y below the top of the document area. These are the pure rules; the
// Shell keeps the state they read and write.
#pragma once

#include <cstdint>
#include <optional>

namespace viewer::shell::viewport {

inline constexpr float kTwipsPerPixel = 15.0f;
inline constexpr float kPageGap = 16.0f;       // window pixels above each page and below the last
inline constexpr float kMinZoom = 0.25f;
inline constexpr float kMaxZoom = 3.0f;
inline constexpr float kWheelLinePx = 48.0f;   // pixels per wheel line
inline constexpr float kCaretMargin = 16.0f;   // pixels kept between the caret and the view's edge
inline constexpr float kScrollToEnd = 3.4028235e38f;  // scroll_y meaning "the end", clamped when drawn

struct RectPx {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  friend bool operator==(const RectPx&, const RectPx&) = default;
};

struct DocViewport {
  float scale = 0;         // window pixels per twip
  float scroll_x = 0;
  float scroll_y = 0;
  float page_gap = kPageGap;
  float center_shift = 0;  // horizontal shift of the page column
  friend bool operator==(const DocViewport&, const DocViewport&) = default;
};

/// Pages of the open document as the view needs them.
struct PageGeometry {
  std::uint32_t count = 0;
  std::int32_t width = 0;   // twips
  std::int32_t height = 0;  // twips
};

/// The fit-width zoom for a document area `area_width` pixels wide: never above
/// 1, keeping 32 pixels of margin, an area narrower than 96 pixels taken as 64.
float fit_zoom(float area_width, std::int32_t page_width_twips, float scale_factor);

/// Clamps a fixed zoom to 25 % .. 300 %.
float clamp_zoom(float zoom);

/// The horizontal shift that keeps a page centred on the window while it fits
/// beside the side panes; 0 when a value is not finite.
float center_shift(RectPx area, float window_x0, float window_x1, float page_px_width);

/// The scroll offsets clamped to the content of `pages` at pixels-per-twip `z`.
struct Scroll {
  float x = 0, y = 0;
  friend bool operator==(const Scroll&, const Scroll&) = default;
};
Scroll clamp_scroll(Scroll s, const PageGeometry& pages, float z, float area_width, float area_height);

/// Where the caret is drawn: page index and twips on that page.
struct CaretBox {
  std::uint64_t page = 0;
  float x = 0, top = 0, height = 0;
};

/// The scroll that brings the caret into view: unchanged while the caret lies
/// more than 16 pixels inside the view; otherwise the caret line a third down
/// the view (and, for a page wider than the area, the caret x at its middle).
Scroll follow_caret(Scroll s, const DocViewport& vp, const PageGeometry& pages, const CaretBox& caret,
                    float area_width, float area_height);

/// Keeps the view centre in place across a zoom change, ignoring page gaps and
/// the centring shift.
Scroll rezoom(Scroll s, float old_px_per_twip, float new_px_per_twip, float view_w, float view_h);

}  // namespace viewer::shell::viewport
