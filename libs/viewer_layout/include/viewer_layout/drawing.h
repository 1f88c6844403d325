// The image table of a layout and the picture lookup.
//
// Image bytes are shared, never copied: the table, the engine and every layout
// made from it hold the same reference-counted block.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo_wml::model::drawing {
struct Drawing;
}

namespace viewer::layout::drawing {

using ImageBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

/// The bytes of one image part.
struct ImageRef {
  ImageBytes bytes;
};

/// Image relationship id (the r:embed text) to image.
using ImageTable = std::map<std::string, ImageRef, std::less<>>;
using SharedImageTable = std::shared_ptr<const ImageTable>;

/// A crop rectangle in 1/100000 of the image: left, top, right, bottom.
using Crop = std::array<std::int32_t, 4>;

/// A picture found in the image table; `bytes` null for the none reference.
struct PictureRef {
  ImageBytes bytes;
  std::optional<Crop> crop;
  explicit operator bool() const { return bytes != nullptr; }
  friend bool operator==(const PictureRef&, const PictureRef&) = default;
};

/// The picture a drawing shows: none when it holds no picture with an r:embed id
/// or the id is not in the table (then, with KIVO_IMG_DBG set, a line on stderr).
PictureRef image_ref_of(const kivo_wml::model::drawing::Drawing& drawing, const ImageTable& images);

/// A picture placed on a page.
struct ImageTw {
  ImageBytes image;
  std::optional<Crop> crop;
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;  // twips
  std::uint32_t z_order = 0;                     // anchored: relativeHeight (at most 2147483647); inline: 0
};

}  // namespace viewer::layout::drawing
