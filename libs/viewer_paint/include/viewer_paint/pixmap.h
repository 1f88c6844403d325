// CPU pixmaps: premultiplied 8-bit RGBA pixels, one 32-bit word per pixel.
//
// A pixel word holds alpha in the top byte and red, green, blue below it
// (0xAARRGGBB), each colour channel already multiplied by alpha: the layout
// the software rasteriser draws into directly. rgba() and rgba_bytes() give the
// same pixels as R, G, B, A bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace viewer::render {

/// A colour with channels in 0..1, not premultiplied.
struct RgbaF {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const RgbaF&, const RgbaF&) = default;
};

/// The largest pixmap side drawn into.
inline constexpr std::uint32_t kMaxSide = 16384;

struct Pixmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> px;  // row-major, `width` words a row

  /// A transparent pixmap; none when a side is 0 or larger than kMaxSide.
  static std::optional<Pixmap> make(std::uint32_t width, std::uint32_t height);

  std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return px[std::size_t(y) * width + x]; }
  /// Premultiplied R, G, B, A of one pixel.
  std::array<std::uint8_t, 4> rgba(std::uint32_t x, std::uint32_t y) const;
  /// Every pixel as premultiplied R, G, B, A bytes.
  std::vector<std::uint8_t> rgba_bytes() const;
  /// Fills every pixel with one colour (source copy).
  void fill(RgbaF c);
  /// The pixels of a rectangle inside the pixmap (the caller checks the bounds).
  Pixmap copy_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const;
};

using SharedPixmap = std::shared_ptr<const Pixmap>;

/// A colour channel in 0..1 to a byte: c × 255 + 0.5, clamped, truncated (NaN as 0).
std::uint8_t channel_byte(float c);

/// One premultiplied pixel word from straight R, G, B, A bytes, rounding as
/// t = c × a + 128, c' = (t + t / 256) / 256; opaque pixels stay as they are.
std::uint32_t premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

/// Draws `src` onto `dst` with its top-left corner at (x, y): source-over, opacity
/// 1, no scaling.
void blit(Pixmap& dst, const Pixmap& src, std::int32_t x, std::int32_t y);

}  // namespace viewer::render
