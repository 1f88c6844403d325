// "ha-long-bay": a band of water along the bottom, steep limestone islands in both
// margins (far ones in a lighter tone behind near ones), a junk and a ripple on
// the left, two birds on the right.
#include <array>
#include <cmath>

#include "kivo_ui/theme/texture/scenes.h"
#include "theme/texture/common.h"

namespace kivo_ui::theme::texture::ha_long_bay {
namespace {

struct IslandSpec {
  float f;  // centre as a fraction of the margin
  float w;  // half-width in table units
  float h;  // height in table units
};

// Sizes are table units, scaled by the margin's size factor when drawn. f places each centre as a
// fraction of the margin, measured from the canvas's outer edge on that side.
constexpr std::array<IslandSpec, 3> kLeftFar{{{0.15f, 95, 200}, {0.45f, 100, 240}, {0.80f, 70, 150}}};
constexpr std::array<IslandSpec, 2> kLeftNear{{{0.15f, 90, 170}, {0.55f, 85, 210}}};
constexpr std::array<IslandSpec, 2> kRightFar{{{0.16f, 100, 210}, {0.44f, 59, 120}}};
constexpr std::array<IslandSpec, 1> kRightNear{{{0.155f, 95, 160}}};

void draw_group(paint::Canvas& canvas, paint::Transform t, std::span<const IslandSpec> specs, bool left, float margin,
                float w, float water, float size, Color color) {
  std::vector<Island> islands;
  for (const auto& s : specs)
    islands.push_back({left ? s.f * margin : w - s.f * margin, s.w * size, s.h * size});
  if (auto path = karst_group(water, islands)) canvas.fill_path(*path, color, t);
}

}  // namespace

// Each island rises from its left foot at cx - hw to a peak of full height near cx - 0.1hw, falls
// through a shoulder at 0.75 of the height, and returns to the base at cx + hw. It is drawn as
// three cubics in one closed subpath. The result is empty when any coordinate is not finite.
std::optional<paint::Path> karst_group(float b, std::span<const Island> islands) {
  paint::Path p;
  for (const auto& i : islands) {
    const float cx = i.cx, hw = i.half_w, ht = i.height;
    p.move_to(cx - hw, b);
    p.cubic_to(cx - 0.9f * hw, b - 0.45f * ht, cx - 0.35f * hw, b - ht, cx - 0.1f * hw, b - ht);
    p.cubic_to(cx + 0.15f * hw, b - ht, cx + 0.45f * hw, b - 0.95f * ht, cx + 0.55f * hw, b - 0.75f * ht);
    p.cubic_to(cx + 0.75f * hw, b - 0.45f * ht, cx + 0.9f * hw, b - 0.2f * ht, cx + hw, b);
    p.close();
  }
  return detail::if_valid(std::move(p));
}

Pixmap generate(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base) {
  detail::Scene scene(width, height, page_left, page_width, scale, base);
  // These are references into the scene, so drawing on canvas draws on scene.canvas, which
  // finish_scene reads at the end.
  auto& [head, canvas, t, W, H, LM, RM] = scene;
  const float water_y = 0.86f * H;

  const Color water = tone(base, -23, -13, -15);
  const Color far = tone(base, -36, -21, -24);
  const Color near = tone(base, -83, -61, -63);
  const Color sail = tone(base, -116, -98, -100);
  const Color hull = tone(base, -131, -113, -115);
  const Color ripple = tone(base, -41, -26, -28);

  // The water is painted first, so the islands, junk and ripple drawn after it cover it.
  paint::fill_rect(canvas, t, water_y, W, H - water_y, water);

  const float sl = detail::size_factor(LM, H);
  // Far groups are drawn before near ones so that the darker near islands overlap them. Each side
  // is scaled by its own margin.
  draw_group(canvas, t, kLeftFar, true, LM, W, water_y, sl, far);
  draw_group(canvas, t, kLeftNear, true, LM, W, water_y, sl, near);
  const float sr = detail::size_factor(RM, H);
  draw_group(canvas, t, kRightFar, false, RM, W, water_y, sr, far);
  draw_group(canvas, t, kRightNear, false, RM, W, water_y, sr, near);

  // The junk: a curved sail over a small hull.
  const float b = std::max(water_y, 1.0f) * 0.09f / 0.86f;
  const float x0 = 0.085f * LM;
  paint::Path sail_path;
  sail_path.move_to(x0, water_y - b).quad_to(x0 + 0.5f * b, water_y - 0.55f * b, x0 + 0.1f * b, water_y - 0.1f * b).close();
  canvas.fill_path(sail_path, sail, t);
  // The hull's width is measured in u, a third of b and then some, and the hull sits across the
  // water line, from 0.14b above it to 0.02b below it.
  const float u = 0.35f * b;
  paint::Path hull_path;
  hull_path.move_to(x0 - 0.6f * u, water_y - 0.14f * b)
      .line_to(x0 + u, water_y - 0.14f * b)
      .line_to(x0 + 0.7f * u, water_y + 0.02f * b)
      .line_to(x0 - 0.3f * u, water_y + 0.02f * b)
      .close();
  canvas.fill_path(hull_path, hull, t);

  // The ripple lies below the water line at 0.9H. Its bump and its stroke width have floors of 1
  // and 0.5 units, so it stays visible on small canvases.
  const float y0 = 0.9f * H;
  paint::Path ripple_path;
  ripple_path.move_to(0.05f * LM, y0).quad_to((0.05f * LM + 0.85f * LM) * 0.5f, y0 - std::max(0.01f * y0, 1.0f),
                                             0.85f * LM, y0 + std::max(0.002f * y0, 0.5f));
  canvas.stroke_path(ripple_path, ripple, {std::max(0.003f * std::max(LM, 1.0f), 0.5f), paint::LineCap::Round}, t);

  // The bird size follows the right margin. Both birds are strokes in the sail colour, placed at
  // fixed fractions of the margin and the height.
  const float a = 0.02f * std::max(RM, 1.0f);
  const paint::Stroke bird_stroke{std::max(0.0025f * std::max(RM, 1.0f), 0.5f), paint::LineCap::Round};
  for (const auto& [x, y] : {std::pair{W - 0.6f * RM, 0.22f * H}, std::pair{W - 0.54f * RM, 0.232f * H}}) {
    paint::Path bird;
    bird.move_to(x, y).quad_to(x + 0.5f * a, y - 0.6f * a, x + a, y);
    canvas.stroke_path(bird, sail, bird_stroke, t);
  }
  // The finishing pass fades the scene towards the base colour from the page edges and
  // premultiplies it.
  return detail::finish_scene(head, canvas, page_left, page_width);
}

}  // namespace kivo_ui::theme::texture::ha_long_bay
