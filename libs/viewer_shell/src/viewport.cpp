/*
 * Does the page-view arithmetic for zoom and scrolling in pixels. Zoom is fitted to the area width
 * and clamped to its range, and scroll offsets are clamped to the content size of a vertical stack
 * of pages with a gap before, between and after them. follow_caret scrolls so the caret stays
 * inside a margin band, and rezoom keeps the view's centre fixed when the zoom changes. NaN inputs
 * are turned into 0 or 1 rather than passed on.
 */
#include "viewer_shell/viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace viewer::shell::viewport {

namespace {

// Negative and NaN give 0, values beyond the range saturate.
float through_u32(float w) {
  // !(w > 0) also catches NaN; the cast through uint32 drops any fraction.
  if (!(w > 0)) return 0;
  if (w >= 4294967295.0f) return 4294967295.0f;
  return static_cast<float>(static_cast<std::uint32_t>(w));
}

float max_or_zero(float v) { return std::isnan(v) ? 0.0f : std::max(v, 0.0f); }

}  // namespace

// Zoom is min(1, max(w - 32, 64) / page width in pixels at scale 1); the width never counts below
// 64, so a 20-pixel area still uses 64. Page widths under 2 twips count as 1.
float fit_zoom(float area_width, std::int32_t page_width_twips, float scale_factor) {
  const float w = through_u32(area_width);
  const float page = page_width_twips < 2 ? 1.0f : static_cast<float>(page_width_twips);
  return std::min(1.0f, std::max(w - 32.0f, 64.0f) / (page / kTwipsPerPixel * scale_factor));
}

float clamp_zoom(float zoom) {
  if (std::isnan(zoom)) return 1.0f;
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

float center_shift(RectPx area, float window_x0, float window_x1, float page_px_width) {
  // m is half the spare width beside the page, so the window centre can pull the page at most that
  // far off the area centre.
  const float m = std::max(0.0f, (area.width() - page_px_width) / 2.0f);
  const float d = (window_x0 + window_x1) / 2.0f - (area.x0 + area.x1) / 2.0f;
  if (!std::isfinite(d) || !std::isfinite(m)) return 0;
  return std::clamp(d, -m, m);
}

Scroll clamp_scroll(Scroll s, const PageGeometry& pages, float z, float area_width, float area_height) {
  const auto n = static_cast<float>(pages.count);
  // n pages need n + 1 gaps: 2 pages 1000 high at z 0.5 give 3 gaps + 1000.
  const float content_h = (n + 1.0f) * kPageGap + n * static_cast<float>(pages.height) * z;
  const float content_w = static_cast<float>(pages.width) * z;
  const float max_x = max_or_zero(content_w - area_width);
  const float max_y = max_or_zero(content_h - area_height);
  // std::max/min keep a NaN scroll out: it ends at 0.
  const float x = std::isnan(s.x) ? 0.0f : std::min(std::max(s.x, 0.0f), max_x);
  const float y = std::isnan(s.y) ? 0.0f : std::min(std::max(s.y, 0.0f), max_y);
  return {x, y};
}

Scroll follow_caret(Scroll s, const DocViewport& vp, const PageGeometry& pages, const CaretBox& caret,
                    float area_width, float area_height) {
  const float top = vp.page_gap + static_cast<float>(caret.page) * (static_cast<float>(pages.height) * vp.scale + vp.page_gap) +
                    caret.top * vp.scale;
  const float bottom = top + std::max(caret.height * vp.scale, 2.0f);
  // When the caret leaves the vertical band it is put a third of the way down the view.
  if (s.y + kCaretMargin > top || bottom > s.y + area_height - kCaretMargin) s.y = top - area_height / 3.0f;
  // Horizontal scroll follows the caret only when the page is wider than the area, and then
  // centres the caret.
  if (static_cast<float>(pages.width) * vp.scale > area_width) {
    const float x = caret.x * vp.scale;
    if (s.x + kCaretMargin > x || x > s.x + area_width - kCaretMargin) s.x = x - area_width / 2.0f;
  }
  return s;
}

// The point at the view centre keeps its place: x 100, width 200 and a zoom from 1 to 2 give (100
// + 100) * 2 - 100 = 300. A non-positive or NaN old zoom leaves the scroll unchanged.
Scroll rezoom(Scroll s, float old_px_per_twip, float new_px_per_twip, float view_w, float view_h) {
  if (!(old_px_per_twip > 0)) return s;
  const float hw = view_w / 2.0f, hh = view_h / 2.0f;
  return {(s.x + hw) / old_px_per_twip * new_px_per_twip - hw, (s.y + hh) / old_px_per_twip * new_px_per_twip - hh};
}

}  // namespace viewer::shell::viewport
