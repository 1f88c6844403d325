// Pictures on pages: decoded once (PNG and JPEG), cropped, kept in a per-thread
// cache and drawn scaled into their boxes.
//
// The cache is keyed by the identity of the shared picture bytes and the crop:
// the same bytes referenced from two places share one entry. An entry holds a
// reference to its bytes; entries whose bytes nobody else holds any more are
// dropped at the next miss, and the least recently used go when the decoded
// pixels would exceed the budget. A picture that cannot be decoded is cached as
// such and never decoded again while its entry lives.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "viewer_layout/drawing.h"
#include "viewer_paint/pixmap.h"

namespace viewer::render::images {

using layout::drawing::Crop;
using layout::drawing::ImageBytes;
using layout::drawing::ImageTw;

/// Decoded pixels of the cache at most, per thread (512 MiB).
inline constexpr std::uint64_t kBudget = 0x20000000;
/// Pictures with more pixels than this are not decoded (16,777,216).
inline constexpr std::uint64_t kMaxPixels = 0x1000000;

/// Decodes PNG or JPEG bytes (recognised by their leading bytes) into premultiplied
/// pixels. Refused, with the decoder's text: other formats, broken data, a zero
/// side, and pictures whose declared size exceeds `max_pixels` or whose pixels
/// would exceed `max_bytes` (checked before any pixel is decoded).
std::expected<Pixmap, std::string> decode(std::span<const std::uint8_t> bytes, std::uint64_t max_pixels = kMaxPixels,
                                          std::uint64_t max_bytes = kBudget);

/// The pixel rectangle a crop keeps of a W × H picture: left, top, right, bottom
/// (exclusive); none when it keeps nothing. A crop with no value above 0 keeps
/// the whole picture.
std::optional<std::array<std::uint32_t, 4>> crop_box(const Crop& crop, std::uint32_t w, std::uint32_t h);

struct CacheEntry {
  ImageBytes bytes;              // held, so the key's address stays valid
  std::optional<SharedPixmap> pixmap;  // none: the picture failed to decode or crop
  std::uint64_t last_use = 0;
};

class ImageCache {
public:
  explicit ImageCache(std::uint64_t budget = kBudget) : m_budget(budget) {}

  /// The pixmap for a picture and crop, decoding on a miss; none for a picture
  /// that cannot be drawn.
  std::optional<SharedPixmap> get(const ImageBytes& bytes, const std::optional<Crop>& crop);

  std::uint64_t total() const { return m_total; }
  std::size_t size() const { return m_entries.size(); }
  std::uint64_t decodes() const { return m_decodes; }  // decode attempts so far

private:
  using Key = std::tuple<const void*, Crop>;
  std::map<Key, CacheEntry> m_entries;
  std::uint64_t m_total = 0;
  std::uint64_t m_clock = 0;
  std::uint64_t m_budget;
  std::uint64_t m_decodes = 0;
};

/// The cache of the calling thread.
ImageCache& thread_cache();

/// Draws one picture scaled into its box; a box with a side of 0 draws nothing
/// and leaves the cache alone.
void draw_image(Pixmap& target, const ImageTw& image, float scale, float ox, float oy, ImageCache& cache);
/// Draws a page's pictures in z order (equal z in page order) with the thread's cache.
void draw_images(Pixmap& target, std::span<const ImageTw> images, float scale, float ox, float oy);

}  // namespace viewer::render::images
