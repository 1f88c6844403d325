// PNG (libpng's simplified reader) and JPEG (libjpeg-turbo) into premultiplied
// pixmaps, with the declared size checked before any pixel is decoded.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include <fmt/format.h>

#include "viewer_paint/images.h"

namespace viewer::render::images {

namespace {

std::optional<std::string> size_refusal(std::uint64_t w, std::uint64_t h, std::uint64_t max_pixels,
                                        std::uint64_t max_bytes) {
  // Refusals come before any pixel memory is allocated.
  if (w == 0 || h == 0) return std::string("picture has a zero side");
  if (w > kMaxSide || h > kMaxSide) return fmt::format("picture {}×{} is too large", w, h);
  // Both sides are at most kMaxSide at this point, so w × h × 4 stays far below the 64-bit range.
  if (w * h > max_pixels || w * h * 4 > max_bytes) return fmt::format("picture {}×{} is too large", w, h);
  return std::nullopt;
}

std::expected<Pixmap, std::string> decode_png(std::span<const std::uint8_t> bytes, std::uint64_t max_pixels,
                                              std::uint64_t max_bytes) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  // This call parses only the header, so size_refusal below sees the declared size.
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
    std::string msg = img.message;
    png_image_free(&img);
    return std::unexpected(msg);
  }
  if (auto refused = size_refusal(img.width, img.height, max_pixels, max_bytes)) {
    png_image_free(&img);
    return std::unexpected(*refused);
  }
  // Asks for 8-bit RGBA with straight alpha; PNG_IMAGE_SIZE must be computed after this, since it
  // depends on the format.
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(img));
  // A row stride of 0 means tightly packed rows of width × 4 bytes.
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    std::string msg = img.message;
    png_image_free(&img);
    return std::unexpected(msg);
  }
  // make cannot fail here, because size_refusal already held both sides between 1 and kMaxSide.
  Pixmap out = *Pixmap::make(img.width, img.height);
  for (std::size_t i = 0; i < out.px.size(); ++i)
    out.px[i] = premultiply(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
  return out;
}

// mgr must stay the first member: jpeg_fail casts info->err, which points at mgr, back to JpegErr.
struct JpegErr {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's exiting error handler: the message is formatted into text and control jumps
// back to the setjmp in jpeg_to_rgb.
void jpeg_fail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegErr*>(info->err);
  (*info->err->format_message)(info, err->text);
  std::longjmp(err->jump, 1);
}

// Drops libjpeg's warnings and trace messages.
void jpeg_quiet(j_common_ptr, int) {}

// Decodes into malloc'd RGB rows; no C++ object lives across the jump points.
// Answers 0 on success, 1 on a decoder failure (text in err.text), 2 when the
// size is refused.
int jpeg_to_rgb(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels, std::uint64_t max_bytes,
                JpegErr& err, unsigned char** out, std::uint32_t* w, std::uint32_t* h) {
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.emit_message = jpeg_quiet;
  // volatile keeps the value assigned by malloc visible after a longjmp, so the error path frees
  // the right buffer.
  unsigned char* volatile buf = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(buf);
    return 1;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const std::uint64_t iw = info.image_width, ih = info.image_height;
  // The same limits as size_refusal, checked after the header and before decompression starts.
  if (iw == 0 || ih == 0 || iw > kMaxSide || ih > kMaxSide || iw * ih > max_pixels || iw * ih * 4 > max_bytes) {
    *w = static_cast<std::uint32_t>(iw);
    *h = static_cast<std::uint32_t>(ih);
    jpeg_destroy_decompress(&info);
    return 2;
  }
  // RGB output makes output_components 3, which matches the i × 3 indexing in decode_jpeg.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const std::size_t stride = std::size_t(info.output_width) * info.output_components;
  buf = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
  if (!buf) {
    jpeg_destroy_decompress(&info);
    std::snprintf(err.text, sizeof err.text, "out of memory");
    return 1;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = buf + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  *w = info.output_width;
  *h = info.output_height;
  jpeg_destroy_decompress(&info);
  *out = buf;
  return 0;
}

std::expected<Pixmap, std::string> decode_jpeg(std::span<const std::uint8_t> bytes, std::uint64_t max_pixels,
                                               std::uint64_t max_bytes) {
  JpegErr err;
  std::memset(&err, 0, sizeof err);
  unsigned char* rgb = nullptr;
  std::uint32_t w = 0, h = 0;
  const int r = jpeg_to_rgb(bytes.data(), bytes.size(), max_pixels, max_bytes, err, &rgb, &w, &h);
  if (r == 1) return std::unexpected(std::string(err.text));
  // Zero limits make size_refusal refuse any size, so the message carries the declared dimensions
  // in the same wording as for PNG.
  if (r == 2) return std::unexpected(size_refusal(w, h, 0, 0).value_or("picture is too large"));
  Pixmap out = *Pixmap::make(w, h);
  // JPEG carries no alpha, so every pixel is opaque and premultiplying would change nothing.
  for (std::size_t i = 0; i < out.px.size(); ++i)
    out.px[i] = 0xFF000000u | (std::uint32_t(rgb[i * 3]) << 16) | (std::uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
  std::free(rgb);
  return out;
}

}  // namespace

std::expected<Pixmap, std::string> decode(std::span<const std::uint8_t> bytes, std::uint64_t max_pixels,
                                          std::uint64_t max_bytes) {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The eight-byte PNG signature.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return decode_png(bytes, max_pixels, max_bytes);
  // The JPEG start-of-image marker FF D8, followed by the FF of the next marker.
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return decode_jpeg(bytes, max_pixels, max_bytes);
  return std::unexpected(std::string("unknown picture format"));
}

}  // namespace viewer::render::images
