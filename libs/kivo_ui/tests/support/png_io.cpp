/*
 * Wraps libpng's simplified API to write and read 8-bit straight-alpha RGBA images, with four
 * bytes per pixel and tightly packed rows.
 */
#include "support/png_io.h"

#include <cstring>

#include <png.h>

namespace kivo_ui_test {

bool write_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
               const std::vector<std::uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng the rows are packed at width × 4 bytes, so rgba must hold at
  // least width × height × 4 bytes.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

std::optional<Image> read_png(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Setting the format after begin_read asks libpng to convert whatever the file holds into RGBA;
  // PNG_IMAGE_SIZE then sizes the buffer for that format.
  image.format = PNG_FORMAT_RGBA;
  Image out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace kivo_ui_test
