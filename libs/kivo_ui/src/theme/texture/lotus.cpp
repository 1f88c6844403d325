// "lotus": lily pads, an open flower on a curved stem and a bud in the left
// margin; a second bud, its stem and two pads cut by the edge in the right one.
#include <cmath>

#include "kivo_ui/theme/texture/scenes.h"
#include "theme/texture/common.h"

namespace kivo_ui::theme::texture::lotus {

std::optional<paint::Path> petal_path(float x, float y, float c, float e, float a) {
  const float theta = a * 0.017453292f;
  const float S = std::sin(theta), C = std::cos(theta);
  auto at = [&](float dx, float dy) { return paint::Point{x + dx * C - dy * S, y + dx * S + dy * C}; };
  const auto p0 = at(0, 0), left = at(-c, -0.75f * e), tip = at(0, -e), right = at(c, -0.75f * e);
  paint::Path p;
  p.move_to(p0.x, p0.y)
      .cubic_to(left.x, left.y, left.x, left.y, tip.x, tip.y)
      .cubic_to(right.x, right.y, right.x, right.y, p0.x, p0.y)
      .close();
  return detail::if_valid(std::move(p));
}

Pixmap generate(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base) {
  detail::Scene scene(width, height, page_left, page_width, scale, base);
  auto& [head, canvas, t, w, h, lm, rm] = scene;
  const float kl = detail::size_factor(lm, h);
  const float kr = detail::size_factor(rm, h);
  const float fx = 0.1f * lm, fy = 0.62f * h;

  const Color pad1 = tone(base, -30, -25, -34);
  const Color pad2 = tone(base, -120, -113, -120);
  const Color petal1 = tone(base, 2, -88, -26);
  const Color petal2 = tone(base, -31, -135, -60);
  const Color pod = tone(base, -91, -85, -93);

  auto circle = [&](float cx, float cy, float r, Color c) {
    paint::Path p;
    p.add_circle(cx, cy, r);
    canvas.fill_path(p, c, t);
  };
  auto fill_petal = [&](float x, float y, float c, float e, float a, Color color) {
    if (auto p = petal_path(x, y, c, e, a)) canvas.fill_path(*p, color, t);
  };
  auto stem = [&](float x, float y1, float y2, float margin) {
    paint::Path p;
    p.move_to(x, y1).quad_to((y2 - y1) * 0.05f + x, (y1 + y2) * 0.5f, x, y2);
    canvas.stroke_path(p, pad2, {std::max(0.006f * std::max(margin, 1.0f), 0.5f), paint::LineCap::Round}, t);
  };

  circle(0.06f * lm, 0.995f * h, std::max(130.0f * kl, 0.5f), pad1);
  circle(0.13f * lm, 1.015f * h, std::max(185.0f * kl, 0.5f), pad2);
  stem(fx, fy, 0.24f * h + fy, lm);
  const float petal_len = 0.1f * h;
  for (float a : {0.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f}) fill_petal(fx, fy, 0.35f * petal_len, petal_len, a, petal1);
  for (float a : {0.0f, 72.0f, 144.0f, 216.0f, 288.0f})
    fill_petal(fx, fy, 0.2f * petal_len, 0.55f * petal_len, a, petal2);

  const float r = 0.014f * h;
  paint::Path pod_path;
  pod_path.move_to(fx - r, fy).line_to(fx + r, fy).line_to(fx + 0.8f * r, fy - 1.8f * r).line_to(fx - 0.8f * r, fy - 1.8f * r).close();
  canvas.fill_path(pod_path, pod, t);

  fill_petal(0.22f * lm, 0.42f * h, 0.024f * std::max(lm, 1.0f), 0.13f * h, 0.0f, petal2);
  const float bx = w - 0.1f * rm;
  fill_petal(bx, 0.42f * h, 0.024f * std::max(rm, 1.0f), 0.13f * h, 0.0f, petal2);
  stem(bx, 0.55f * h, 0.86f * h, rm);
  circle(w + 0.08f * rm, 0.82f * h, std::max(130.0f * kr, 0.5f), pad1);
  circle(w + 0.04f * rm, 0.92f * h, std::max(200.0f * kr, 0.5f), pad2);
  return detail::finish_scene(head, canvas, page_left, page_width);
}

}  // namespace kivo_ui::theme::texture::lotus
