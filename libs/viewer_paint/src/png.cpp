/*
 * Turns a Pixmap into PNG bytes through libpng's simplified write API, and saves those bytes to a
 * file. encode converts a copy of the premultiplied pixels back to straight alpha, asks libpng for
 * the encoded size, then encodes into a buffer of that size. write_file runs encode first, so an
 * empty picture never creates a file, and it reports open, write and close errors with the path.
 */
#include "viewer_paint/png.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace viewer::render::png {

std::expected<std::vector<std::uint8_t>, std::string> encode(const Pixmap& pixmap) {
  // A zero side is refused here, so libpng is never asked to write an empty image.
  if (pixmap.width == 0 || pixmap.height == 0) return std::unexpected(std::string("empty picture"));
  std::vector<std::uint8_t> rgba = pixmap.rgba_bytes();
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    // Opaque pixels already hold straight colour, and alpha 0 would divide by zero, so both are
    // left as they are.
    if (a == 255 || a == 0) continue;
    // Rounded division by alpha, capped at 255: c=64, a=128 gives (16320+64)/128 = 128.
    for (int k = 0; k < 3; ++k) rgba[i + k] = static_cast<std::uint8_t>(std::min(255u, (rgba[i + k] * 255u + a / 2) / a));
  }
  png_image img;
  // The simplified API wants a zeroed png_image with only the version and image fields set.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = pixmap.width;
  img.height = pixmap.height;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // A null buffer asks only for the encoded size; a row stride of 0 means rows are packed at
  // width*4 bytes.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr))
    return std::unexpected(std::string(img.message));
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr))
    return std::unexpected(std::string(img.message));
  // The second call may report a smaller final size than the first estimate.
  out.resize(size);
  return out;
}

std::expected<void, std::string> write_file(const std::string& path, const Pixmap& pixmap) {
  auto bytes = encode(pixmap);
  if (!bytes) return std::unexpected(bytes.error());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return std::unexpected(path + ": " + std::strerror(errno));
  const bool ok = std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
  // errno is kept here because fclose may overwrite it; a failed write reports this value, while a
  // failed close alone reports the close's errno.
  const int err = errno;
  if (std::fclose(f) != 0 || !ok) return std::unexpected(path + ": " + std::strerror(ok ? errno : err));
  return {};
}

}  // namespace viewer::render::png
