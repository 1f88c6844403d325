// The four scene textures: each paints its picture into the side margins.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kivo_ui/theme/texture/paint.h"
#include "kivo_ui/theme/texture/texture.h"

namespace kivo_ui::theme::texture::ha_long_bay {
/// "ha-long-bay": water band, limestone islands, a junk, a ripple and two birds.
Pixmap generate(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base);

struct Island {
  float cx = 0;      // centre x, drawing units
  float half_w = 0;  // half-width
  float height = 0;
};
/// One closed outline per island standing on the water line; none when refused.
std::optional<paint::Path> karst_group(float water_y, std::span<const Island> islands);
}  // namespace kivo_ui::theme::texture::ha_long_bay

namespace kivo_ui::theme::texture::old_quarter {
/// "old-quarter": two rows of saw-tooth roofs, a wire and three lanterns per side.
Pixmap generate(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base);
/// The outline of one roof row; `side` below zero is the left margin.
std::optional<paint::Path> zigzag_roof(float canvas_width, float side, float band_width, float y_even, float y_odd,
                                       float y_base);
}  // namespace kivo_ui::theme::texture::old_quarter

namespace kivo_ui::theme::texture::hanoi_autumn {
/// "hanoi-autumn": a lake with a tower on the left, a bank, branches and leaves on the right.
Pixmap generate(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base);
/// A round-topped opening: centre x, base y, half width, height.
std::optional<paint::Path> tower_arch(float cx, float yb, float a, float e);
/// A lens-shaped horizontal leaf about (cx, cy) with half length r.
std::optional<paint::Path> leaf(float cx, float cy, float r);
}  // namespace kivo_ui::theme::texture::hanoi_autumn

namespace kivo_ui::theme::texture::lotus {
/// "lotus": lily pads, an open flower and two buds.
Pixmap generate(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base);
/// One petal from its base (x, y): half width c, length e, angle a in degrees
/// clockwise from pointing up.
std::optional<paint::Path> petal_path(float x, float y, float c, float e, float a);
}  // namespace kivo_ui::theme::texture::lotus
