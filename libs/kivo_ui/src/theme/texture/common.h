// What every texture generator shares: the argument rules at the start, the
// margins, and the fade and premultiply pass at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kivo_ui/theme/texture/paint.h"
#include "kivo_ui/theme/texture/texture.h"

namespace kivo_ui::theme::texture::detail {

struct Head {
  std::uint32_t width = 1;   // device pixels, clamped
  std::uint32_t height = 1;
  float scale = 1;           // device pixels per drawing unit, always positive and finite
  std::uint8_t r = 0, g = 0, b = 0, a = 0;  // the base colour
  float left_margin = 0;     // device pixels left of the page column, at least 0
  float right_margin = 0;    // device pixels right of it, at least 0
};

/// The argument rules: scale, side and pixel-count clamps, base channels, margins.
Head common_head(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale,
                 Color base);

/// round half away from zero, clamped to 0..255.
std::uint8_t round_channel(float v);

/// How far column x (its left edge) lies outside the page column; 0 inside it.
inline float distance_from_page(float x, float page_left, float page_right) {
  if (x < page_left) return page_left - x;
  if (x > page_right) return x - page_right;
  return 0.0f;
}

/// The size factor of a margin scene: sqrt((margin / 500) * (height / 1000)), at least 0.
float size_factor(float margin, float height);

/// What a vector scene draws with: the head, the canvas filled with the opaque
/// base colour, the scale transform and the sizes in drawing units.
struct Scene {
  Head head;
  paint::Canvas canvas;
  paint::Transform t;
  float w = 0;   // canvas width
  float h = 0;   // canvas height
  float lm = 0;  // left margin
  float rm = 0;  // right margin

  Scene(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base);
};

/// The path when the rasteriser can draw it (every coordinate finite), else none.
inline std::optional<paint::Path> if_valid(paint::Path p) {
  if (!p.valid()) return std::nullopt;
  return p;
}

/// The canvas pixels faded towards the base from the page edges and premultiplied.
Pixmap finish_scene(const Head& head, paint::Canvas& canvas, float page_left, float page_width);

/// Every pixel premultiplied with the base alpha.
void premultiply(std::vector<std::uint8_t>& rgba, std::uint8_t a);

}  // namespace kivo_ui::theme::texture::detail
