/*
 * Builds the RGBA pictures the window shows: solid fills and laid-out pages. A page index past the
 * end yields a white page of the document's page size; a real page is drawn by the paint library
 * on white paper and its bytes copied into an RgbaImage.
 */
#include "page_renderer.h"

#include <algorithm>
#include <cmath>

#include "viewer_paint/render.h"

namespace viewer::shell {

// Each side is clamped to 1..16384, so a zero size still gives a 1×1 picture. The word is written
// low byte first, so red is its low byte: 0xff0000ff fills opaque red.
RgbaImage RgbaImage::filled(std::uint32_t width, std::uint32_t height, std::uint32_t rgba_word) {
  constexpr std::uint32_t kMaxSide = 16384;
  RgbaImage img;
  img.width = std::clamp<std::uint32_t>(width, 1, kMaxSide);
  img.height = std::clamp<std::uint32_t>(height, 1, kMaxSide);
  img.rgba.resize(std::size_t(img.width) * img.height * 4);
  const std::uint8_t b[4] = {std::uint8_t(rgba_word), std::uint8_t(rgba_word >> 8), std::uint8_t(rgba_word >> 16),
                             std::uint8_t(rgba_word >> 24)};
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) std::copy(b, b + 4, img.rgba.data() + i);
  return img;
}

RgbaImage render_laid_page(const viewer::layout::Laid& laid, std::uint64_t index, const FaceTable& faces, float ppt) {
  if (index >= laid.pages.size()) {
    // The size is rounded from twips times ppt and is at least 1 px: 11906 twips at ppt 0.1 gives
    // 1191 px.
    const auto w = std::uint32_t(std::max(1.0f, std::round(float(laid.page_wh.first) * ppt)));
    const auto h = std::uint32_t(std::max(1.0f, std::round(float(laid.page_wh.second) * ppt)));
    return RgbaImage::filled(w, h, 0xffffffffu);
  }
  const render::Pixmap page = render::render_page_with(laid, index, faces, ppt, {1, 1, 1, 1}, {});
  RgbaImage out;
  out.width = page.width;
  out.height = page.height;
  out.rgba = page.rgba_bytes();
  return out;
}

}  // namespace viewer::shell
