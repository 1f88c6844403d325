/*
 * Finds the bytes and crop of a drawing's embedded picture in the image table. It answers an empty
 * reference when there is no picture, no embed id or no table entry, and with KIVO_IMG_DBG set it
 * prints the missing id to stderr.
 */
#include "viewer_layout/drawing.h"

#include <cstdlib>

#include <fmt/core.h>

#include "kivo_wml/model/drawing.h"

namespace viewer::layout::drawing {

PictureRef image_ref_of(const kivo_wml::model::drawing::Drawing& drawing, const ImageTable& images) {
  if (!drawing.graphic) return {};
  const auto* pic = drawing.graphic->value.pic();
  if (!pic || !pic->value.embed) return {};
  const std::string& id = *pic->value.embed;
  auto it = images.find(id);
  if (it == images.end()) {
    if (std::getenv("KIVO_IMG_DBG"))
      fmt::print(stderr, "[img] {}\n", fmt::format("drawing: r:embed={} không có trong bảng ảnh", id));
    return {};
  }
  PictureRef out;
  out.bytes = it->second.bytes;
  if (pic->value.src_rect) out.crop = *pic->value.src_rect;
  return out;
}

}  // namespace viewer::layout::drawing
