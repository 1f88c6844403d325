/*
 * Decodes, crops, caches and draws picture images onto a pixmap. ImageCache::get maps a byte
 * buffer and crop to a shared pixmap and decodes only on a miss. Before decoding it drops entries
 * whose bytes only the cache still holds, then evicts least-recently-used entries to stay within a
 * byte budget. draw_images orders images by z and draws each through the calling thread's cache,
 * scaling the pixmap bilinearly into its box. With KIVO_IMG_DBG set, decode and crop failures are
 * printed to stderr.
 */
#include "viewer_paint/images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "canvas.h"

namespace viewer::render::images {

namespace {

bool img_dbg() { return std::getenv("KIVO_IMG_DBG") != nullptr; }

void report(const std::string& what) {
  if (img_dbg()) std::fputs(fmt::format("[img] {}\n", what).c_str(), stderr);
}

// Counts 4 bytes per pixel; a missing pixmap, such as a failed decode, costs nothing.
std::uint64_t byte_size(const std::optional<SharedPixmap>& p) {
  return p && *p ? std::uint64_t((*p)->px.size()) * 4 : 0;
}

}  // namespace

// Each crop value is a fraction of 100000 per edge, in the order left, top, right, bottom.
// Negatives count as 0 and values above 100000 as the whole side, e.g. {10000,0,10000,0} on width
// 200 keeps x 20 to 180. Returns null when the edges meet or cross.
std::optional<std::array<std::uint32_t, 4>> crop_box(const Crop& crop, std::uint32_t w, std::uint32_t h) {
  const bool any = std::any_of(crop.begin(), crop.end(), [](std::int32_t v) { return v > 0; });
  // With no positive value the full image is kept.
  if (!any) return std::array<std::uint32_t, 4>{0, 0, w, h};
  auto frac = [](std::int32_t v) { return std::min(std::max(v, 0) / 100000.0, 1.0); };
  const double left = std::round(frac(crop[0]) * w), top = std::round(frac(crop[1]) * h);
  const double right = std::round(w - frac(crop[2]) * w), bottom = std::round(h - frac(crop[3]) * h);
  if (!(left < right) || !(top < bottom)) return std::nullopt;
  return std::array<std::uint32_t, 4>{static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
                                      static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(bottom)};
}

std::optional<SharedPixmap> ImageCache::get(const ImageBytes& bytes, const std::optional<Crop>& crop) {
  if (!bytes) return std::nullopt;
  // The clock advances on every lookup, hits included, and supplies last_use for eviction.
  ++m_clock;
  // Keyed by the buffer's address, so equal bytes in different buffers decode separately. No crop
  // is the same key as an all-zero crop.
  const Key key{bytes.get(), crop.value_or(Crop{0, 0, 0, 0})};
  if (auto it = m_entries.find(key); it != m_entries.end()) {
    it->second.last_use = m_clock;
    return it->second.pixmap;
  }
  // Pictures of closed documents: only the cache still holds their bytes.
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->second.bytes.use_count() == 1) {
      m_total -= byte_size(it->second.pixmap);
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
  ++m_decodes;
  std::optional<SharedPixmap> pix;
  // kMaxPixels and the budget bound the decode. A failure leaves pix empty, and the empty result
  // is still cached below, so those bytes are not decoded again while the entry stays.
  auto decoded = decode(*bytes, kMaxPixels, m_budget);
  if (!decoded) {
    report(fmt::format("decode {} byte: {}", bytes->size(), decoded.error()));
  } else {
    const Crop c = std::get<1>(key);
    const auto box = crop_box(c, decoded->width, decoded->height);
    if (!box) {
      report(fmt::format("srcRect [{}, {}, {}, {}] cắt rỗng trên {}×{}", c[0], c[1], c[2], c[3], decoded->width,
                         decoded->height));
    } else if ((*box)[0] == 0 && (*box)[1] == 0 && (*box)[2] == decoded->width && (*box)[3] == decoded->height) {
      pix = std::make_shared<const Pixmap>(std::move(*decoded));
    } else {
      pix = std::make_shared<const Pixmap>(
          decoded->copy_rect((*box)[0], (*box)[1], (*box)[2] - (*box)[0], (*box)[3] - (*box)[1]));
    }
  }
  const std::uint64_t size = byte_size(pix);
  // Each round finds the smallest last_use by linear scan and evicts it, until the new entry fits
  // or the cache is empty. A pixmap larger than the whole budget is still stored.
  while (m_total + size > m_budget && !m_entries.empty()) {
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
      if (it->second.last_use < oldest->second.last_use) oldest = it;
    m_total -= byte_size(oldest->second.pixmap);
    m_entries.erase(oldest);
  }
  m_entries[key] = CacheEntry{bytes, pix, m_clock};
  m_total += size;
  return pix;
}

ImageCache& thread_cache() {
  thread_local ImageCache cache;
  return cache;
}

void draw_image(Pixmap& target, const ImageTw& image, float scale, float ox, float oy, ImageCache& cache) {
  const float bw = image.w * scale, bh = image.h * scale;
  // Skips zero, negative, NaN or infinite drawn sizes.
  if (!(bw > 0.0f) || !(bh > 0.0f) || !std::isfinite(bw) || !std::isfinite(bh)) return;
  const auto pix = cache.get(image.image, image.crop);
  if (!pix || !*pix) return;
  const Pixmap& p = **pix;
  Canvas c(target);
  if (!c.ok()) return;
  cairo_surface_t* src = source_surface(p);
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_translate(cr, ox + image.x * scale, oy + image.y * scale);
  // Maps pixmap pixels onto the bw by bh box, so the rectangle below, given in pixmap units,
  // covers exactly the box. PAD keeps the bilinear filter from fading the edges.
  cairo_scale(cr, double(bw) / p.width, double(bh) / p.height);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, p.width, p.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(src);
}

void draw_images(Pixmap& target, std::span<const ImageTw> images, float scale, float ox, float oy) {
  std::vector<const ImageTw*> order;
  order.reserve(images.size());
  for (const ImageTw& i : images) order.push_back(&i);
  const auto by_z = [](const ImageTw* a, const ImageTw* b) { return a->z_order < b->z_order; };
  // stable_sort keeps images with equal z in input order; already sorted input skips the sort.
  if (!std::is_sorted(order.begin(), order.end(), by_z)) std::stable_sort(order.begin(), order.end(), by_z);
  ImageCache& cache = thread_cache();
  for (const ImageTw* i : order) draw_image(target, *i, scale, ox, oy, cache);
}

}  // namespace viewer::render::images
