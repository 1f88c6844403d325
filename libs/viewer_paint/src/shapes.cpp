/*
 * Paints floating shapes for one page: each shape's vector path, its coloured rects and its own
 * glyphs, scaled from twips and shifted by an origin. draw_shapes picks out the shapes of one
 * layer (behind text or in front), orders them by z_order and hands each to draw_one. The page
 * renderer calls it twice, once per layer, around pictures and text.
 */
#include "viewer_paint/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas.h"
#include "glyph_path.h"

namespace viewer::render::shapes {

using layout::floats::shape::PathOp;

// Lines never get thinner than half a pixel: 10 twips at scale 0.03 is 0.3, drawn as 0.5.
float line_width_px(float width_tw, float scale) {
  const float w = width_tw * scale;
  return w > 0.5f ? w : 0.5f;
}

namespace {

RgbaF solid(layout::Rgb c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}; }

// Fill and stroke both keep the path so they share one outline; the path is cleared before the
// rects so they don't join it.
void draw_one(Pixmap& target, const FaceMap& faces, const ShapeTw& s, float scale, float ox, float oy) {
  {
    Canvas c(target);
    if (!c.ok()) return;
    GlyphPen pen(c.cr());
    auto X = [&](const layout::floats::Point& p) { return ox + double(p.first) * scale; };
    auto Y = [&](const layout::floats::Point& p) { return oy + double(p.second) * scale; };
    for (const auto& el : s.path) {
      switch (el.op) {
        case PathOp::Move: pen.move_to(X(el.pts[0]), Y(el.pts[0])); break;
        case PathOp::Line: pen.line_to(X(el.pts[0]), Y(el.pts[0])); break;
        case PathOp::Quad: pen.quad_to(X(el.pts[0]), Y(el.pts[0]), X(el.pts[1]), Y(el.pts[1])); break;
        case PathOp::Cubic:
          pen.curve_to(X(el.pts[0]), Y(el.pts[0]), X(el.pts[1]), Y(el.pts[1]), X(el.pts[2]), Y(el.pts[2]));
          break;
        case PathOp::Close: pen.close(); break;
      }
    }
    if (!pen.empty()) {
      if (s.fill) {
        c.set_color(solid(*s.fill));
        cairo_fill_preserve(c.cr());
      }
      if (s.line) {
        c.set_color(solid(s.line->first));
        c.stroke_current(line_width_px(s.line->second, scale), /*preserve=*/true);
      }
    }
    cairo_new_path(c.cr());
    for (const layout::RectTw& r : s.rects) {
      // Unlike page rects, a shape rect with no colour is not drawn at all.
      if (!r.color) continue;
      const auto px = rect_px(r, scale, ox, oy);
      if (!px) continue;
      c.set_color(solid(*r.color));
      c.fill_rect((*px)[0], (*px)[1], (*px)[2], (*px)[3]);
    }
  }
  // Called after the Canvas scope closes; a default PageInk is passed to draw_glyphs for shape
  // text.
  draw_glyphs(target, faces, s.glyphs, scale, ox, oy, ink::PageInk{});
}

}  // namespace

void draw_shapes(Pixmap& target, const FaceMap& faces, std::span<const ShapeTw> shapes, bool behind, float scale,
                 float ox, float oy) {
  std::vector<const ShapeTw*> layer;
  for (const ShapeTw& s : shapes)
    if (s.behind_text == behind) layer.push_back(&s);
  const auto by_z = [](const ShapeTw* a, const ShapeTw* b) { return a->z_order < b->z_order; };
  // The stable sort keeps shapes with equal z_order in input order; already sorted input is left
  // alone.
  if (!std::is_sorted(layer.begin(), layer.end(), by_z)) std::stable_sort(layer.begin(), layer.end(), by_z);
  for (const ShapeTw* s : layer) draw_one(target, faces, *s, scale, ox, oy);
}

}  // namespace viewer::render::shapes
