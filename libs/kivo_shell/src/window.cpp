/*
 * Turns PNG bytes into a straight-alpha RGBA icon and picks a first window size. from_png feeds
 * the span to cairo through read_png, then walks the decoded surface row by row and undoes cairo's
 * premultiplied alpha. initial_size fits the window inside the monitor less a margin.
 */
#include "kivo_shell/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>

namespace kivo_shell::window_icon {

namespace {

// Read cursor over the PNG bytes, advanced by read_png; at never passes the span's size.
struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length) {
  auto* src = static_cast<PngSource*>(closure);
  // A request past the end fails the decode instead of reading beyond the span.
  if (src->bytes.size() - src->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, src->bytes.data() + src->at, length);
  src->at += length;
  return CAIRO_STATUS_SUCCESS;
}

std::uint8_t unpremultiply(std::uint32_t c, std::uint32_t a) {
  // Divides by alpha as a fraction and rounds: c 64 with a 128 gives 64*255/128 + 0.5 = 128. The
  // clamp catches colours that would round above 255.
  const double v = static_cast<double>(c) / (static_cast<double>(a) / 255.0) + 0.5;
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace

std::optional<WindowIcon> from_png(std::span<const std::uint8_t> png) {
  if (png.empty()) return std::nullopt;
  PngSource src{png};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&read_png, &src);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // Pending drawing is flushed before the pixel memory is read directly.
  cairo_surface_flush(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || width <= 0 || height <= 0 || !data) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }

  WindowIcon icon;
  icon.width = static_cast<std::uint32_t>(width);
  icon.height = static_cast<std::uint32_t>(height);
  icon.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::uint8_t* out = icon.rgba.data();
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, and stride can exceed width*4, so each row is located from y
    // and stride.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x, out += 4) {
      // Cairo keeps a pixel as one native 32-bit word, alpha in the top byte.
      const std::uint32_t p = row[x];
      // RGB24 leaves the top byte unused, so every such pixel is opaque.
      const std::uint32_t a = format == CAIRO_FORMAT_RGB24 ? 255 : p >> 24;
      const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a == 255) {
        out[0] = static_cast<std::uint8_t>(r), out[1] = static_cast<std::uint8_t>(g);
        out[2] = static_cast<std::uint8_t>(b), out[3] = 255;
      } else if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;  // transparent black
      } else {
        out[0] = unpremultiply(r, a), out[1] = unpremultiply(g, a), out[2] = unpremultiply(b, a);
        out[3] = static_cast<std::uint8_t>(a);
      }
    }
  }
  cairo_surface_destroy(surface);
  return icon;
}

}  // namespace kivo_shell::window_icon

namespace kivo_shell::window_size {

// Each side is the monitor size less kMargin, raised to at least kMin and then capped at kDefault;
// a missing or non-finite monitor size gives kDefault outright.
LogicalSize initial_size(std::optional<LogicalSize> monitor) {
  if (!monitor || !std::isfinite(monitor->width) || !std::isfinite(monitor->height)) return kDefault;
  return {std::min(std::max(monitor->width - kMargin.width, kMin.width), kDefault.width),
          std::min(std::max(monitor->height - kMargin.height, kMin.height), kDefault.height)};
}

}  // namespace kivo_shell::window_size
