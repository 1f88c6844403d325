// Canvas textures: pictures drawn procedurally into the canvas margins beside the
// page column, in tones of the canvas colour.
//
// Every generator is a pure function of its arguments: the same arguments give
// the same bytes. Sides are clamped to 1..kMaxSide and the pixel count to
// kMaxPixels before anything is allocated; the pixmap says what was used. The
// page column itself is always the plain canvas colour, and the picture fades in
// from the page edges.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kivo_ui/theme/token.h"

namespace kivo_ui::theme::texture {

inline constexpr std::uint32_t kMaxSide = 16384;
inline constexpr std::uint64_t kMaxPixels = 16777216;

/// Pixels top to bottom, each red, green, blue, alpha, premultiplied by alpha.
struct Pixmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

/// width, height: the canvas area in device pixels; page_left, page_width: the page
/// column in the same coordinates (it may lie partly or wholly outside); scale:
/// device pixels per drawing unit; base: the canvas colour, its alpha applied last.
using TextureGenerator = Pixmap (*)(std::uint32_t width, std::uint32_t height, float page_left, float page_width,
                                    float scale, Color base);

/// The generator of a texture name, matched byte for byte; nullptr for none.
TextureGenerator texture_generator(std::string_view name);

/// The table's own static name equal to `name`, or none.
std::optional<std::string_view> known_texture_name(std::string_view name);

/// "do-paper": the canvas colour with a fine two-layer paper grain.
Pixmap generate_do_paper(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale,
                         Color base);

/// The repeatable hash of the textures' pseudo-random choices.
constexpr std::uint32_t mix32(std::uint32_t v) {
  v ^= v >> 15;
  v *= 0x85EBCA6Bu;
  v ^= v >> 13;
  v *= 0xC2B2AE35u;
  v ^= v >> 16;
  return v;
}

/// mix32(v) as a float in 0..1 (exactly 1.0 for the largest mixed values).
constexpr float unit(std::uint32_t v) { return static_cast<float>(mix32(v)) * 0x1p-32f; }

/// A drawing colour derived from the base: on a light base each channel moves by
/// its delta; on a dark base (luminance below 128) by three times the delta, in
/// proportion to the channel (darkening) or to its headroom (lightening). Opaque.
Color tone(Color base, int dr, int dg, int db);

/// True when the base's luminance is below 128.
bool is_dark_base(Color base);

}  // namespace kivo_ui::theme::texture
