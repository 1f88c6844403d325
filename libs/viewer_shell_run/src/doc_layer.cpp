/*
 * Composes the document layer of a frame: pages are stacked down a canvas-coloured image with a
 * gap before each and a one-pixel border around each. Pages are centred when they fit the width
 * and otherwise shifted by the horizontal scroll. document_layer keeps the last full render in a
 * DocRasterCache, keyed by everything that changes its pixels. While a resize is in progress it
 * shows that raster scaled to the new zoom instead of drawing the pages again.
 */
#include "doc_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "viewer_present/fast_scale.h"

namespace viewer::shell {

namespace {

// Cap on each side of the scaled raster shown during a resize.
constexpr std::uint32_t kMaxSide = 16384;

// Clips the rectangle [x0,x1) x [y0,y1) to the image and writes the colour word's four bytes into
// each pixel in memory order. An empty or off-image rectangle writes nothing.
void fill_rect(RgbaImage& img, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t c) {
  x0 = std::max<std::int64_t>(x0, 0), y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min<std::int64_t>(x1, img.width), y1 = std::min<std::int64_t>(y1, img.height);
  for (std::int64_t y = y0; y < y1; ++y)
    for (std::int64_t x = x0; x < x1; ++x) std::memcpy(&img.rgba[(std::size_t(y) * img.width + x) * 4], &c, 4);
}

// Page i's top is kPageGap + i x (page height + gap) below the content top, less scroll_y; at 1/15
// px per twip, page 1 starts 16 + 1138.5 = 1154.5 px down. Pages wholly above the view are
// skipped, and the loop stops at the first page below it, so only visible pages are rendered.
RgbaImage full_render(const DocLayerInput& in) {
  RgbaImage out = RgbaImage::filled(in.width, in.height, in.canvas);
  const auto [pw_tw, ph_tw] = in.doc->page_size_twips();
  const double pw = pw_tw * in.ppt;
  const double ph = ph_tw * in.ppt;
  const double x0 = page_left(in.width, pw, in.scroll_x);
  for (std::uint64_t i = 0; i < in.doc->page_count(); ++i) {
    const double top = kPageGap + double(i) * (ph + kPageGap) - in.scroll_y;
    if (top + ph < 0) continue;
    if (top > in.height) break;
    const RgbaImage page = in.doc->render_page(i, float(in.ppt));
    const auto px = std::int64_t(std::lround(x0));
    const auto py = std::int64_t(std::lround(top));
    blit(out, page, px, py);
    const auto w = std::int64_t(page.width), h = std::int64_t(page.height);
    // The four border strips lie just outside the page, so the border never covers page pixels;
    // fill_rect clips any part that falls off the image.
    fill_rect(out, px - 1, py - 1, px + w + 1, py, in.page_border);
    fill_rect(out, px - 1, py + h, px + w + 1, py + h + 1, in.page_border);
    fill_rect(out, px - 1, py, px, py + h, in.page_border);
    fill_rect(out, px + w, py, px + w + 1, py + h, in.page_border);
  }
  return out;
}

}  // namespace

// A page no wider than the area is centred and ignores scroll_x; a wider page starts at -scroll_x.
double page_left(double width, double page_w_px, double scroll_x) {
  return width >= page_w_px ? (width - page_w_px) * 0.5 : -scroll_x;
}

// Copies src with its top-left corner at (x, y), clipped on all four sides. Nothing is copied when
// no column overlaps, and when no row overlaps the loop runs zero times.
void blit(RgbaImage& dst, const RgbaImage& src, std::int64_t x, std::int64_t y) {
  const std::int64_t sx0 = std::max<std::int64_t>(0, -x), sy0 = std::max<std::int64_t>(0, -y);
  const std::int64_t sx1 = std::min<std::int64_t>(src.width, std::int64_t(dst.width) - x);
  const std::int64_t sy1 = std::min<std::int64_t>(src.height, std::int64_t(dst.height) - y);
  if (sx1 <= sx0) return;
  for (std::int64_t sy = sy0; sy < sy1; ++sy)
    std::memcpy(&dst.rgba[(std::size_t(sy + y) * dst.width + std::size_t(sx0 + x)) * 4],
                &src.rgba[(std::size_t(sy) * src.width + std::size_t(sx0)) * 4], std::size_t(sx1 - sx0) * 4);
}

std::shared_ptr<const RgbaImage> document_layer(DocRasterCache& cache, const DocLayerInput& in) {
  // With no document the layer is plain canvas, and the cache is left untouched.
  if (!in.doc) return std::make_shared<const RgbaImage>(RgbaImage::filled(in.width, in.height, in.canvas));
  const RasterKey key{in.serial, in.ppt, in.scroll_x, in.scroll_y, in.width, in.height, in.canvas, in.page_border};
  // Outside a resize, an equal key returns the shared cached raster with no drawing.
  if (!in.resizing && cache.key && *cache.key == key) return cache.raster;

  // Only a raster of the same document can stand in during a resize. d is the zoom ratio, so 0.1
  // over 0.05 gives 2.
  if (in.resizing && cache.raster && cache.key && cache.key->serial == in.serial) {
    const RasterKey& old = *cache.key;
    const double d = old.ppt > 0 ? in.ppt / old.ppt : 1.0;
    // With the zoom unchanged, the old raster is returned as it is, even if the window size
    // differs.
    if (std::abs(d - 1.0) < 0.000001) return cache.raster;
    // The cached pages scaled by d, placed so the document keeps its place
    // until the pages are drawn again after the resize settles.
    const RgbaImage& src = *cache.raster;
    const auto sw = std::uint32_t(std::clamp(std::round(src.width * d), 1.0, double(kMaxSide)));
    const auto sh = std::uint32_t(std::clamp(std::round(src.height * d), 1.0, double(kMaxSide)));
    RgbaImage scaled;
    scaled.width = sw;
    scaled.height = sh;
    scaled.rgba.resize(std::size_t(sw) * sh * 4);
    present::fast_scale::rescale(src.rgba, src.width, src.height, scaled.rgba, sw, sh);
    RgbaImage out = RgbaImage::filled(in.width, in.height, in.canvas);
    const auto [pw_tw, ph_tw] = in.doc->page_size_twips();
    // A document point u pixels right of the old page left lands at new_x + d x u. The old
    // raster's left edge (u = -old_x) therefore goes to new_x - d x old_x, and the vertical place
    // follows from the two scrolls in the same way.
    const double new_x = page_left(in.width, pw_tw * in.ppt, in.scroll_x);
    const double old_x = page_left(old.width, pw_tw * old.ppt, old.scroll_x);
    blit(out, scaled, std::int64_t(std::lround(new_x - d * old_x)),
         std::int64_t(std::lround(d * old.scroll_y - in.scroll_y)));
    // The scaled image is not cached, so each resize frame scales the last full render, and the
    // key still differs once the resize ends.
    return std::make_shared<const RgbaImage>(std::move(out));
  }

  cache.raster = std::make_shared<const RgbaImage>(full_render(in));
  cache.key = key;
  ++cache.full_renders;
  return cache.raster;
}

}  // namespace viewer::shell
