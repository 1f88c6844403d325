/*
 * Rasterises one laid-out page into a new Pixmap at a given scale from twips to pixels, and builds
 * the caret and selection colours from the UI theme. render_page_with sizes the pixmap with
 * page_pixel_size, fills it with paper, then paints in a fixed order that decides what covers
 * what: table and border rects, shapes behind text, pictures, glyphs, then shapes in front.
 * rect_paint and the page's PageInk recolour rects when the ink policy is on. stroke_page_edge
 * draws a thin frame inside a given box on an existing pixmap.
 */
#include "viewer_paint/render.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "viewer_paint/images.h"
#include "viewer_paint/shapes.h"

namespace viewer::render {

namespace {

// Rounds a pixel side up and keeps it in 1..kMaxSide, so a page always gets a pixmap; 612.3 gives
// 613.
std::uint32_t side_px(double v) {
  if (!(v > 0.0)) return 1;  // negative and NaN as 0, then 0 as 1
  const double c = std::ceil(v);
  if (c >= kMaxSide) return kMaxSide;
  return std::max<std::uint32_t>(static_cast<std::uint32_t>(c), 1);
}

RgbaF solid(ink::Rgb c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}; }

}  // namespace

std::pair<std::uint32_t, std::uint32_t> page_pixel_size(std::int32_t w_tw, std::int32_t h_tw, float scale) {
  return {side_px(double(w_tw) * scale), side_px(double(h_tw) * scale)};
}

// A rect without colour takes the caller's base; with the policy on, kind 1 rects get dark_fill
// and the rest are inked by the colour found at the rect's centre.
RgbaF rect_paint(const layout::RectTw& rect, RgbaF base, const ink::PageInk& ink) {
  if (!rect.color) return base;
  const ink::InkPolicy& policy = ink.policy();
  if (!policy.on) return solid(*rect.color);
  if (rect.kind == 1) return solid(ink::dark_fill(policy, *rect.color));
  return solid(ink.ink_at(*rect.color, rect.x + rect.w / 2, rect.y + rect.h / 2));
}

// Converts a twip rect to pixels, widening any side under one pixel (or NaN) to exactly one so
// hairlines still show; an infinite position or size yields nullopt and the rect is skipped.
std::optional<std::array<float, 4>> rect_px(const layout::RectTw& rect, float scale, float ox, float oy) {
  const float x = ox + rect.x * scale, y = oy + rect.y * scale;
  float w = rect.w * scale, h = rect.h * scale;
  w = std::isnan(w) ? 1.0f : std::max(w, 1.0f);
  h = std::isnan(h) ? 1.0f : std::max(h, 1.0f);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
  return std::array<float, 4>{x, y, w, h};
}

Pixmap render_page_with(const layout::Laid& laid, std::size_t page, const FaceMap& faces, float scale, RgbaF paper,
                        const ink::InkPolicy& policy) {
  // Both sides come from side_px and so lie in 1..kMaxSide, which the unchecked dereference of
  // make below depends on.
  const auto [w, h] = page_pixel_size(laid.page_wh.first, laid.page_wh.second, scale);
  Pixmap out = *Pixmap::make(w, h);
  out.fill(paper);
  // at throws std::out_of_range for a page index past the end.
  const layout::Page& pg = laid.pages.at(page);
  const ink::Rgb paper_rgb{channel_byte(paper.r), channel_byte(paper.g), channel_byte(paper.b)};
  const ink::PageInk ink = ink::PageInk::for_page(policy, paper_rgb, pg.rects);
  {
    Canvas c(out);
    // Rects that carry no colour of their own are painted in this grey.
    const RgbaF grey{160 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1.0f};
    for (const layout::RectTw& r : pg.rects) {
      const auto px = rect_px(r, scale, 0, 0);
      if (!px) continue;
      c.set_color(rect_paint(r, grey, ink));
      c.fill_rect((*px)[0], (*px)[1], (*px)[2], (*px)[3]);
    }
  }
  shapes::draw_shapes(out, faces, pg.shapes, /*behind=*/true, scale, 0, 0);
  images::draw_images(out, pg.images, scale, 0, 0);
  draw_glyphs(out, faces, pg.glyphs, scale, 0, 0, ink);
  shapes::draw_shapes(out, faces, pg.shapes, /*behind=*/false, scale, 0, 0);
  return out;
}

void stroke_page_edge(Pixmap& target, float x0, float y0, float x1, float y1, RgbaF color) {
  // The edge is at most one pixel thick and never more than half the box, so opposite strips don't
  // overlap: a box 1.5 wide gives t = 0.75.
  const float t = std::min({1.0f, (x1 - x0) / 2, (y1 - y0) / 2});
  Canvas c(target);
  if (!c.ok()) return;
  c.set_color(color);
  const float strips[4][4] = {{x0, y0, x1, y0 + t}, {x0, y1 - t, x1, y1}, {x0, y0, x0 + t, y1}, {x1 - t, y0, x1, y1}};
  for (const auto& s : strips) {
    if (!std::isfinite(s[0]) || !std::isfinite(s[1]) || !std::isfinite(s[2]) || !std::isfinite(s[3])) continue;
    // Skips strips that come out empty or inverted, as happens when x1 <= x0 or y1 <= y0.
    if (!(s[2] > s[0]) || !(s[3] > s[1])) continue;
    c.fill_rect(s[0], s[1], s[2] - s[0], s[3] - s[1]);
  }
}

DocOverlayColors DocOverlayColors::from_theme(const kivo_ui::theme::Theme& theme) {
  return from_theme(theme, ink::InkPolicy{});
}

// The caret keeps its theme alpha; the selection becomes the opaque band from selection_band when
// there is one, with the third value true, else the theme colour with alpha forced to 1 and the
// third value false.
DocOverlayColors DocOverlayColors::from_theme(const kivo_ui::theme::Theme& theme, const ink::InkPolicy& policy) {
  using kivo_ui::theme::ColorTok;
  auto f = [](kivo_ui::theme::Color c, bool keep_alpha) {
    return RgbaF{kivo_ui::theme::red(c) / 255.0f, kivo_ui::theme::green(c) / 255.0f,
                 kivo_ui::theme::blue(c) / 255.0f, keep_alpha ? kivo_ui::theme::alpha(c) / 255.0f : 1.0f};
  };
  const kivo_ui::theme::Color sel = theme.color(ColorTok::DocumentSelection);
  const kivo_ui::paper::Rgb sel_rgb{kivo_ui::theme::red(sel), kivo_ui::theme::green(sel), kivo_ui::theme::blue(sel)};
  if (auto band = kivo_ui::paper::selection_band(policy, sel_rgb))
    return {f(theme.color(ColorTok::DocumentCaret), true), RgbaF{band->r / 255.0f, band->g / 255.0f, band->b / 255.0f, 1},
            true};
  return {f(theme.color(ColorTok::DocumentCaret), true), f(sel, false), false};
}

}  // namespace viewer::render
