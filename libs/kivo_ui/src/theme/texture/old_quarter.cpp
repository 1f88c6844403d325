// "old-quarter": two rows of saw-tooth roofs along the bottom and a sagging wire
// with three lanterns in each margin; the right side mirrors the left.
#include <cmath>

#include "kivo_ui/theme/texture/scenes.h"
#include "theme/texture/common.h"

namespace kivo_ui::theme::texture::old_quarter {

std::optional<paint::Path> zigzag_roof(float canvas_width, float side, float band_width, float y_even, float y_odd,
                                       float y_base) {
  const float step = std::max(band_width, 1.0f) / 5.0f;
  auto x_at = [&](int j) { return side < 0.0f ? static_cast<float>(j) * step : canvas_width - static_cast<float>(j) * step; };
  paint::Path p;
  p.move_to(x_at(0), y_base);
  for (int j = 0; j <= 5; ++j) p.line_to(x_at(j), j % 2 == 0 ? y_even : y_odd);
  p.line_to(x_at(5), y_base).close();
  return detail::if_valid(std::move(p));
}

Pixmap generate(std::uint32_t width, std::uint32_t height, float page_left, float page_width, float scale, Color base) {
  detail::Scene scene(width, height, page_left, page_width, scale, base);
  auto& [head, canvas, t, w, h, lm, rm] = scene;

  const Color rear = tone(base, -21, -28, -44);
  const Color front = tone(base, -81, -103, -96);
  const Color wire = tone(base, -112, -114, -101);
  const Color disc = tone(base, 11, -16, -29);
  const Color body = tone(base, 22, -31, -58);

  for (const float side : {-1.0f, 1.0f}) {
    const float m = side < 0.0f ? lm : rm;
    auto X = [&](float f) { return side < 0.0f ? f * m : w - f * m; };

    if (auto roof = zigzag_roof(w, side, m, 0.8f * h, 0.9f * h, h)) canvas.fill_path(*roof, rear, t);
    if (auto roof = zigzag_roof(w, side, m, 0.9f * h, 0.94f * h, h)) canvas.fill_path(*roof, front, t);

    paint::Path wire_path;
    wire_path.move_to(X(0.03f), 0.56f * h).quad_to((X(0.03f) + X(0.26f)) * 0.5f, 0.64f * h, X(0.26f), 0.56f * h);
    canvas.stroke_path(wire_path, wire, {std::max(0.004f * std::max(m, 1.0f), 0.5f), paint::LineCap::Butt}, t);

    const float k = detail::size_factor(m, h);
    for (int j = 0; j < 3; ++j) {
      const float f = 0.06f + 0.09f * static_cast<float>(j);
      const float x = X(f);
      const float tt = std::min(f / 0.26f, 1.0f);
      const float y_top = (1.0f - tt) * (0.32f * h * tt) + 0.56f * h;
      paint::Path cord;
      cord.move_to(x, y_top).line_to(x, y_top + 0.028f * h);
      canvas.stroke_path(cord, wire, {std::max(0.0025f * std::max(m, 1.0f), 0.5f), paint::LineCap::Butt}, t);

      const float cy = y_top + 0.028f * h + 0.022f * h;
      const float r = std::max(34.0f * k, 0.5f);
      paint::Path disc_path;
      disc_path.add_oval(x - r, cy - r, 2 * r, 2 * r);
      canvas.fill_path(disc_path, disc, t);

      paint::Path body_path;
      const float left = x - 13.5f * k, top = cy - 18.0f * k, right = x + 13.5f * k, bottom = cy + 18.0f * k;
      body_path.add_oval(left, top, right - left, bottom - top);
      if (!body_path.valid()) {
        body_path = paint::Path();
        body_path.add_oval(x, cy, 1.0f, 1.0f);
      }
      if (!body_path.valid()) {
        body_path = paint::Path();
        body_path.add_circle(x, cy, std::max(18.0f * k, 0.5f));
      }
      canvas.fill_path(body_path, body, t);
    }
  }
  return detail::finish_scene(head, canvas, page_left, page_width);
}

}  // namespace kivo_ui::theme::texture::old_quarter
