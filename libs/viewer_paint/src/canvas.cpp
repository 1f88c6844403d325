/*
 * Wraps Cairo so that it draws straight into a Pixmap's own words, and adds the Pixmap helpers
 * that convert and copy pixels by hand. A Canvas builds an ARGB32 image surface over the target's
 * vector storage, so the pixmap must stay alive and unresized while the Canvas exists. Cairo's
 * pixels only become final in the pixmap when the destructor flushes the surface. blit ties the
 * two together: it opens a Canvas on the destination, wraps the source with source_surface and
 * fills the source's area.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace viewer::render {

Canvas::Canvas(Pixmap& target) {
  // A zero side leaves both handles null, so ok() answers false and nothing is drawn.
  if (target.width == 0 || target.height == 0) return;
  // Cairo's ARGB32 is premultiplied 0xAARRGGBB in native words, the same layout as Pixmap, so no
  // conversion is needed; the stride is 4 bytes per pixel word.
  m_surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.px.data()),
                                                  CAIRO_FORMAT_ARGB32, static_cast<int>(target.width),
                                                  static_cast<int>(target.height),
                                                  static_cast<int>(target.width) * 4);
  // On failure Cairo hands back an error surface that must still be destroyed; m_cr stays null.
  if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    return;
  }
  m_cr = cairo_create(m_surface);
  cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
}

// The context is destroyed before its surface, and the flush makes Cairo finish writing into the
// pixmap's words.
Canvas::~Canvas() {
  if (m_cr) cairo_destroy(m_cr);
  if (m_surface) {
    cairo_surface_flush(m_surface);
    cairo_surface_destroy(m_surface);
  }
}

void Canvas::set_color(RgbaF c) { cairo_set_source_rgba(m_cr, c.r, c.g, c.b, c.a); }

void Canvas::set_blend(Blend b) {
  switch (b) {
    case Blend::Over: cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER); return;
    case Blend::Screen: cairo_set_operator(m_cr, CAIRO_OPERATOR_SCREEN); return;
    case Blend::Multiply: cairo_set_operator(m_cr, CAIRO_OPERATOR_MULTIPLY); return;
  }
}

void Canvas::fill_rect(double x, double y, double w, double h) {
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, x, y, w, h);
  cairo_fill(m_cr);
}

void Canvas::stroke_current(double width, bool preserve) {
  cairo_set_line_width(m_cr, width);
  cairo_set_miter_limit(m_cr, 4.0);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
  if (preserve) cairo_stroke_preserve(m_cr);
  else cairo_stroke(m_cr);
}

cairo_surface_t* source_surface(const Pixmap& p) {
  // Cairo only reads a source surface; the cast does not let it write.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(p.px.data()));
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, static_cast<int>(p.width),
                                             static_cast<int>(p.height), static_cast<int>(p.width) * 4);
}

void rounded_path(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  // With k = 0.5522848 r each cubic approximates a quarter circle; for r = 10, k ≈ 5.52, so the
  // top-right corner runs from (x1 − 10, y0) through handles (x1 − 4.48, y0) and (x1, y0 + 4.48)
  // to (x1, y0 + 10).
  const double k = 0.5522848 * r;
  cairo_new_path(cr);
  cairo_move_to(cr, x0 + r, y0);
  cairo_line_to(cr, x1 - r, y0);
  cairo_curve_to(cr, x1 - r + k, y0, x1, y0 + r - k, x1, y0 + r);
  cairo_line_to(cr, x1, y1 - r);
  cairo_curve_to(cr, x1, y1 - r + k, x1 - r + k, y1, x1 - r, y1);
  cairo_line_to(cr, x0 + r, y1);
  cairo_curve_to(cr, x0 + r - k, y1, x0, y1 - r + k, x0, y1 - r);
  cairo_line_to(cr, x0, y0 + r);
  cairo_curve_to(cr, x0, y0 + r - k, x0 + r - k, y0, x0 + r, y0);
  cairo_close_path(cr);
}

// --- Pixmap ------------------------------------------------------------------

std::optional<Pixmap> Pixmap::make(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  Pixmap p;
  p.width = width;
  p.height = height;
  p.px.assign(std::size_t(width) * height, 0u);
  return p;
}

std::array<std::uint8_t, 4> Pixmap::rgba(std::uint32_t x, std::uint32_t y) const {
  // Example: the word 0x80402010 gives {0x40, 0x20, 0x10, 0x80}, which is R, G, B, then A.
  const std::uint32_t w = at(x, y);
  return {static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
          static_cast<std::uint8_t>(w >> 24)};
}

std::vector<std::uint8_t> Pixmap::rgba_bytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(px.size() * 4);
  for (std::uint32_t w : px) {
    out.push_back(static_cast<std::uint8_t>(w >> 16));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
    out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(w >> 24));
  }
  return out;
}

std::uint8_t channel_byte(float c) {
  // Only NaN compares unequal to itself.
  if (!(c == c)) return 0;
  return static_cast<std::uint8_t>(std::clamp(c * 255.0f + 0.5f, 0.0f, 255.0f));
}

std::uint32_t premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto mul = [a](std::uint32_t c) -> std::uint32_t {
    if (a == 255) return c;
    // Example: r = 255 and a = 128 give t = 32768, then (32768 + 128) / 256 = 128.
    const std::uint32_t t = c * a + 128;
    return (t + t / 256) / 256;
  };
  return (std::uint32_t(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

void Pixmap::fill(RgbaF c) {
  const std::uint32_t w = premultiply(channel_byte(c.r), channel_byte(c.g), channel_byte(c.b), channel_byte(c.a));
  std::fill(px.begin(), px.end(), w);
}

Pixmap Pixmap::copy_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const {
  Pixmap out;
  out.width = w;
  out.height = h;
  out.px.resize(std::size_t(w) * h);
  for (std::uint32_t row = 0; row < h; ++row)
    std::memcpy(&out.px[std::size_t(row) * w], &px[std::size_t(y + row) * width + x], std::size_t(w) * 4);
  return out;
}

void blit(Pixmap& dst, const Pixmap& src, std::int32_t x, std::int32_t y) {
  if (src.width == 0 || src.height == 0) return;
  Canvas c(dst);
  if (!c.ok()) return;
  cairo_surface_t* s = source_surface(src);
  cairo_set_source_surface(c.cr(), s, x, y);
  // Nearest filtering at whole-pixel offsets copies source pixels unscaled, with no resampling
  // blur.
  cairo_pattern_set_filter(cairo_get_source(c.cr()), CAIRO_FILTER_NEAREST);
  // The rectangle limits the fill to the source's own area; the operator is Cairo's default,
  // source-over.
  cairo_rectangle(c.cr(), x, y, src.width, src.height);
  cairo_fill(c.cr());
  cairo_surface_destroy(s);
}

}  // namespace viewer::render
