/*
 * Maps texture names to their scene generators and provides the helpers those scenes share. tone()
 * shifts a base colour channel by channel. A scene builds detail::Scene, which sanitises the size,
 * scale and margins and paints the base, then draws in scene units. Last it calls finish_scene,
 * which fades the margins back to the base near the page and premultiplies by the base alpha.
 */
#include "kivo_ui/theme/texture/texture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kivo_ui/theme/texture/scenes.h"
#include "theme/texture/common.h"

namespace kivo_ui::theme::texture {
namespace {

struct Entry {
  std::string_view name;
  TextureGenerator generator;
};

// Names are matched exactly and in order by both lookups below.
constexpr std::array<Entry, 5> kTextures{{
    {"do-paper", &generate_do_paper},
    {"ha-long-bay", &ha_long_bay::generate},
    {"old-quarter", &old_quarter::generate},
    {"hanoi-autumn", &hanoi_autumn::generate},
    {"lotus", &lotus::generate},
}};

// On a light base the delta is added and clamped. On a dark base three times the delta is scaled
// by the room left toward 0 or 255: c=40, d=−30 gives −90·40/255+40 ≈ 26, and d=+20 gives
// 60·215/255+40 ≈ 91.
std::uint8_t tone_channel(std::uint8_t c, int d, bool dark) {
  if (!dark) return static_cast<std::uint8_t>(std::clamp(int{c} + d, 0, 255));
  if (d == 0) return c;
  const float cf = c;
  const float v = d < 0 ? static_cast<float>(3 * d) * (cf / 255.0f) + cf
                        : static_cast<float>(3 * d) * ((255.0f - cf) / 255.0f) + cf;
  return detail::round_channel(v);
}

}  // namespace

TextureGenerator texture_generator(std::string_view name) {
  for (const auto& e : kTextures)
    if (e.name == name) return e.generator;
  // An unknown name gives nullptr, not a fallback texture.
  return nullptr;
}

std::optional<std::string_view> known_texture_name(std::string_view name) {
  for (const auto& e : kTextures)
    if (e.name == name) return e.name;
  return std::nullopt;
}

bool is_dark_base(Color base) {
  // Rec. 709 luma weights. For example pure green (0,255,0) scores about 182, so it is not dark.
  const float lum = 0.2126f * static_cast<float>(red(base)) + 0.7152f * static_cast<float>(green(base)) +
                    0.0722f * static_cast<float>(blue(base));
  return lum < 128.0f;
}

Color tone(Color base, int dr, int dg, int db) {
  const bool dark = is_dark_base(base);
  // Only the three colour channels are passed to rgba; the base alpha is not carried over.
  return rgba(tone_channel(red(base), dr, dark), tone_channel(green(base), dg, dark),
              tone_channel(blue(base), db, dark));
}

}  // namespace kivo_ui::theme::texture

namespace kivo_ui::theme::texture::detail {

std::uint8_t round_channel(float v) {
  const float r = std::round(v);
  // NaN and values at or below zero both give 0.
  if (!(r > 0.0f)) return 0;
  return r >= 255.0f ? 255 : static_cast<std::uint8_t>(r);
}

Head common_head(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale,
                 Color base) {
  Head h;
  // A NaN, infinite, zero or negative scale falls back to 1.
  h.scale = (std::isfinite(scale) && scale > 0.0f) ? scale : 1.0f;
  h.width = std::clamp<std::uint32_t>(width, 1, kMaxSide);
  h.height = std::clamp<std::uint32_t>(height, 1, kMaxSide);
  // The pixel count is bounded too, before anything is allocated: a request of
  // full width and full height would otherwise cost 1 GiB.
  if (std::uint64_t{h.width} * h.height > kMaxPixels)
    h.height = static_cast<std::uint32_t>(kMaxPixels / h.width);
  h.r = red(base), h.g = green(base), h.b = blue(base), h.a = alpha(base);
  // Both margins are in device pixels and never negative: width 1200, page_left 300 and page_width
  // 600 give 300 on each side.
  h.left_margin = std::max(page_left, 0.0f);
  h.right_margin = std::max(static_cast<float>(h.width) - (page_left + page_width), 0.0f);
  return h;
}

float size_factor(float margin, float height) {
  // Equals 1 at margin 500 and height 1000 and grows with the square root of their product: margin
  // 125 at height 1000 gives 0.5. A negative product gives 0.
  return std::sqrt(std::max((margin / 500.0f) * (height / 1000.0f), 0.0f));
}

// Every later member is computed from head, so head must stay declared first in Scene. w, h, lm
// and rm are in scene units, the pixel sizes divided by scale.
Scene::Scene(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base)
    : head(common_head(width, height, page_left, page_width, scale, base)),
      canvas(head.width, head.height),
      t(paint::Transform::scale(head.scale, head.scale)),
      w(static_cast<float>(head.width) / head.scale),
      h(static_cast<float>(head.height) / head.scale),
      lm(head.left_margin / head.scale),
      rm(head.right_margin / head.scale) {
  canvas.fill_all(base);
}

void premultiply(std::vector<std::uint8_t>& rgba, std::uint8_t a) {
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    // Each colour channel is multiplied by a/255 with rounding, and every pixel gets alpha a.
    for (std::size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * unsigned{a} + 127) / 255);
    rgba[i + 3] = a;
  }
}

Pixmap finish_scene(const Head& head, paint::Canvas& canvas, float page_left, float page_width) {
  // Releasing empties the canvas, so it must not be drawn on after this.
  Pixmap out{head.width, head.height, canvas.release_rgba()};
  const float page_right = page_left + page_width;
  // Each fade width is 40% of its margin, capped at 140 device pixels per unit of scale, and at
  // least 1 pixel.
  const float fl = std::max(std::min(0.4f * head.left_margin, 140.0f * head.scale), 1.0f);
  const float fr = std::max(std::min(0.4f * head.right_margin, 140.0f * head.scale), 1.0f);
  const std::uint8_t base[3] = {head.r, head.g, head.b};
  for (std::uint32_t y = 0; y < head.height; ++y) {
    std::uint8_t* row = out.pixels.data() + std::size_t{y} * head.width * 4;
    for (std::uint32_t x = 0; x < head.width; ++x) {
      const float xf = static_cast<float>(x);
      const float d = distance_from_page(xf, page_left, page_right);
      // k is 0 at the page and reaches 1 a fade width away. With fl=80, a pixel 40 px from the
      // page gets k=0.5, so channel 100 over base 200 becomes 150.
      const float k = std::clamp(d / (xf < page_left ? fl : fr), 0.0f, 1.0f);
      if (k == 1.0f) continue;  // full strength: (v - b) * 1 + b is v again
      std::uint8_t* px = row + std::size_t{x} * 4;
      for (int c = 0; c < 3; ++c) {
        if (k == 0.0f) {
          px[c] = base[c];
        } else {
          const float b = base[c];
          px[c] = round_channel((static_cast<float>(px[c]) - b) * k + b);
        }
      }
    }
  }
  premultiply(out.pixels, head.a);
  return out;
}

}  // namespace kivo_ui::theme::texture::detail
