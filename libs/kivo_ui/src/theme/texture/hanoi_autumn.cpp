// "hanoi-autumn": a lake with an islet and a three-tiered tower in the left
// margin; a bank with fallen leaves and four bare branches in the right one;
// fourteen leaves scattered over both by a fixed hash.
#include <cmath>

#include "kivo_ui/theme/texture/scenes.h"
#include "theme/texture/common.h"

namespace kivo_ui::theme::texture::hanoi_autumn {
namespace {

// One tier of the tower: a box with a pointed roof.
void add_tier(paint::Path& p, float cx, float b, float wd, float ht) {
  // The box is wd wide and ht tall, and the roof's apex rises another 0.35ht. The bottom tier at T
  // = 96 is 76.8 tall with a roof 26.88 taller.
  p.move_to(cx - wd / 2, b)
      .line_to(cx - wd / 2, b - ht)
      .line_to(cx, b - ht - 0.35f * ht)
      .line_to(cx + wd / 2, b - ht)
      .line_to(cx + wd / 2, b)
      .close();
}

}  // namespace

// The sides rise straight to yb - e + a, then a quadratic closes the top. Its apex lies at yb - e
// + 0.35a, so the opening's full height is a little less than e.
std::optional<paint::Path> tower_arch(float cx, float yb, float a, float e) {
  paint::Path p;
  p.move_to(cx - a, yb).line_to(cx - a, yb - e + a).quad_to(cx, yb - e - 0.3f * a, cx + a, yb - e + a).line_to(cx + a, yb).close();
  return detail::if_valid(std::move(p));
}

// Two quadratics join the tips at cx ± r. Each bulges 0.45r from the centre line, giving a leaf 2r
// long and 0.9r thick.
std::optional<paint::Path> leaf(float cx, float cy, float r) {
  paint::Path p;
  p.move_to(cx - r, cy).quad_to(cx, cy - 0.9f * r, cx + r, cy).quad_to(cx, cy + 0.9f * r, cx - r, cy).close();
  return detail::if_valid(std::move(p));
}

Pixmap generate(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base) {
  detail::Scene scene(width, height, page_left, page_width, scale, base);
  auto& [head, canvas, t, w, h, lm, rm] = scene;
  // Each margin has its own size factor, so the left scene and the right scene scale independently
  // when the margins differ.
  const float kl = detail::size_factor(lm, h);
  const float kr = detail::size_factor(rm, h);
  const float T = 96.0f * kl;
  // g is the line where the water, islet and tower meet, at 82% of the height.
  const float g = 0.82f * h;

  const Color water = tone(base, -17, -17, -24);
  const Color ripple = tone(base, -36, -38, -47);
  const Color islet = tone(base, -58, -70, -92);
  const Color tower = tone(base, -101, -117, -127);
  const Color bank = tone(base, -22, -46, -95);
  const Color leaf1 = tone(base, -63, -110, -146);
  const Color leaf2 = tone(base, -38, -86, -131);
  // The base colour with its top byte forced on. Drawn over the tower, the door and window show
  // the colour of the filled background.
  const Color opening = base | 0xFF000000u;

  // The water covers only the left margin's width, from g to the bottom.
  paint::fill_rect(canvas, t, g, lm, h - g, water);

  const float Y = 0.905f * h;
  paint::Path ripple_path;
  ripple_path.move_to(0.04f * lm, Y).quad_to((0.04f * lm + 0.94f * lm) * 0.5f, Y - std::max(0.01f * Y, 1.0f), 0.94f * lm,
                                            Y + std::max(0.002f * Y, 0.5f));
  canvas.stroke_path(ripple_path, ripple, {std::max(0.003f * std::max(lm, 1.0f), 0.5f), paint::LineCap::Round}, t);

  const float cx = 0.12f * lm;
  paint::Path islet_path;
  islet_path.move_to(cx - 100.0f * kl, g).quad_to(cx, g - 24.0f * kl, cx + 100.0f * kl, g).close();
  canvas.fill_path(islet_path, islet, t);

  paint::Path tower_path;
  // The tiers stack: each bottom sits on the previous box top, at 0.8T and then 0.8T + 0.55T =
  // 1.35T, with narrower widths. The spire runs from 1.75T to 2.05T. Every part is one path filled
  // once in the tower colour.
  add_tier(tower_path, cx, g, T, 0.8f * T);
  add_tier(tower_path, cx, g - 0.8f * T, 0.68f * T, 0.55f * T);
  add_tier(tower_path, cx, g - 1.35f * T, 0.36f * T, 0.4f * T);
  tower_path.move_to(cx - 0.04f * T, g - 1.75f * T)
      .line_to(cx - 0.04f * T, g - 2.05f * T)
      .line_to(cx + 0.04f * T, g - 2.05f * T)
      .line_to(cx + 0.04f * T, g - 1.75f * T)
      .close();
  canvas.fill_path(tower_path, tower, t);
  // The door stands at the ground line and the window at the base of the second tier; each is
  // drawn only if its path is finite.
  if (auto door = tower_arch(cx, g, 0.1f * T, 0.28f * T)) canvas.fill_path(*door, opening, t);
  if (auto window = tower_arch(cx, g - 0.8f * T, 0.06f * T, 0.16f * T)) canvas.fill_path(*window, opening, t);

  const float y1 = h - 40.0f * kr;
  paint::Path bank_path;
  // The bank spans the right margin from y1 to the bottom. Its top curve's control point lies
  // 0.4(h - y1) above y1: with kr of 1, that is 16 units above a top 40 units high.
  bank_path.move_to(w - rm, h).line_to(w - rm, y1).quad_to((w + (w - rm)) * 0.5f, (h - y1) * (-0.4f) + y1, w, y1).line_to(w, h).close();
  canvas.fill_path(bank_path, bank, t);

  const float r = 0.012f * std::max(rm, 1.0f);
  if (auto l = leaf(w - 0.28f * rm, 0.965f * h, r)) canvas.fill_path(*l, leaf1, t);
  if (auto l = leaf(w - 0.62f * rm, 0.955f * h, r)) canvas.fill_path(*l, leaf1, t);

  struct Branch {
    float y0, dy, reach;
  };
  const Branch branches[] = {
      {0.11f * h, 0.05f * h, 0.22f * rm},
      {0.05f * h, 0.035f * h, 0.15f * rm},
      {0.02f * h, 0.02f * h, 0.1f * rm},
      {0.07f * h, 0.03f * h, 0.18f * rm},
  };
  const paint::Stroke branch_stroke{std::max(0.006f * std::max(rm, 1.0f), 0.5f), paint::LineCap::Round};
  for (const auto& b : branches) {
    paint::Path p;
    // Each branch starts on the right edge at a fifth of its y0 and curves left and down to reach
    // w - reach.
    p.move_to(w, 0.2f * b.y0).quad_to((w + (w - b.reach)) * 0.5f, b.y0 + b.dy, w - b.reach, b.y0 + 1.6f * b.dy);
    canvas.stroke_path(p, tower, branch_stroke, t);
  }

  // The inputs to unit depend only on i and fixed words, so the fourteen leaves land in the same
  // places on every call. us picks the side. x lies 0.03M plus 0.26M·ux in from that side's outer
  // edge, y is 0.1h plus 0.85h·uy, and the colours alternate by index.
  for (std::uint32_t i = 0; i < 14; ++i) {
    const float ux = unit(0xEDB0D8E4u + i * 0x27D4EB2Fu);
    const float us = unit(0xD3CD6E2Bu + i * 0x3E2B52E0u);
    const float uy = unit(0x29AD5F9Du + i * 0x165667B1u);
    const bool on_left = us < 0.5f;
    const float M = on_left ? lm : rm;
    const float offset = (ux * 0.26f) * M + 0.03f * M;
    const float x = on_left ? offset : w - offset;
    const float y = (uy * 0.85f) * h + 0.1f * h;
    if (auto l = leaf(x, y, 0.014f * std::max(M, 1.0f))) canvas.fill_path(*l, i % 2 == 0 ? leaf2 : leaf1, t);
  }
  return detail::finish_scene(head, canvas, page_left, page_width);
}

}  // namespace kivo_ui::theme::texture::hanoi_autumn
