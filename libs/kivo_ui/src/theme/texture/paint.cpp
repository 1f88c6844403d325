/*
 * Records vector paths as move, line, cubic and close segments, and rasterises them with Cairo
 * into a canvas-owned ARGB32 byte buffer. Paths are built by chained calls; quadratics and ovals
 * are turned into cubics, and a line or curve on an empty path first inserts a move to the pen
 * position. At draw time each point is scaled by the Transform and clamped into Cairo's coordinate
 * range, and fill and stroke skip any path that valid() rejects. When drawing is done, to_rgba
 * copies the picture out, or release_rgba converts the buffer in place to straight-alpha RGBA
 * bytes and hands it over, leaving a 0×0 canvas behind.
 */
#include "kivo_ui/theme/texture/paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <cairo.h>

namespace kivo_ui::theme::texture::paint {
namespace {

// Cairo keeps coordinates in 24.8 fixed point; geometry far outside the buffer
// is pulled in to stay well inside that range.
constexpr double kCoordLimit = 4194304.0;

// Scales to device pixels, then clamps; for example 1e7 at scale 1 becomes 4194304.
double device(float v, float s) { return std::clamp(static_cast<double>(v) * s, -kCoordLimit, kCoordLimit); }

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The bezier handle length of a quarter ellipse.
constexpr float kKappa = 0.5522847498f;

}  // namespace

// Sets both the pen and the subpath start, so a later close() returns the pen here.
Path& Path::move_to(float x, float y) {
  m_segments.push_back({Op::Move, {{x, y}}});
  m_last = m_start = {x, y};
  return *this;
}

Path& Path::line_to(float x, float y) {
  // A segment on an empty path is preceded by a Move to the current pen, so the segment list
  // always begins with a Move.
  if (m_segments.empty()) move_to(m_last.x, m_last.y);
  m_segments.push_back({Op::Line, {{x, y}}});
  m_last = {x, y};
  return *this;
}

// Starts from the pen, m_last; for example from (0,0) with control (3,0) and end (3,3) the handles
// are (2,0) and (3,1).
Path& Path::quad_to(float cx, float cy, float x, float y) {
  // The cubic with the same curve: each handle two thirds of the way to the control.
  const Point p0 = m_last;
  return cubic_to(p0.x + 2.0f / 3.0f * (cx - p0.x), p0.y + 2.0f / 3.0f * (cy - p0.y), x + 2.0f / 3.0f * (cx - x),
                  y + 2.0f / 3.0f * (cy - y), x, y);
}

Path& Path::cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  if (m_segments.empty()) move_to(m_last.x, m_last.y);
  m_segments.push_back({Op::Cubic, {{c1x, c1y}, {c2x, c2y}, {x, y}}});
  m_last = {x, y};
  return *this;
}

Path& Path::close() {
  // A repeated close() adds no second Close segment, but the pen still goes back to the subpath
  // start.
  if (!m_segments.empty() && m_segments.back().op != Op::Close) m_segments.push_back({Op::Close, {}});
  m_last = m_start;
  return *this;
}

Path& Path::add_rect(float x, float y, float w, float h) {
  return move_to(x, y).line_to(x + w, y).line_to(x + w, y + h).line_to(x, y + h).close();
}

// Four quarter arcs, starting at the rightmost point and passing bottom, left and top in y-down
// coordinates, each with handles kKappa times the radius long.
Path& Path::add_oval(float x, float y, float w, float h) {
  const float rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  const float kx = rx * kKappa, ky = ry * kKappa;
  move_to(cx + rx, cy);
  cubic_to(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  cubic_to(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  cubic_to(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  cubic_to(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  return close();
}

Path& Path::add_circle(float cx, float cy, float r) { return add_oval(cx - r, cy - r, 2 * r, 2 * r); }

bool Path::valid() const {
  // A lone move_to is rejected. Only the points an op uses are checked: three for Cubic, none for
  // Close, one for the rest.
  if (m_segments.size() < 2) return false;
  for (const auto& s : m_segments) {
    const int n = s.op == Op::Cubic ? 3 : s.op == Op::Close ? 0 : 1;
    for (int i = 0; i < n; ++i)
      if (!finite(s.pts[i])) return false;
  }
  return true;
}

struct Canvas::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;

  // The context is destroyed before the surface it draws on.
  ~Impl() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }

  void set_color(Color c) {
    // Each 0–255 channel becomes Cairo's 0–1 range.
    cairo_set_source_rgba(cr, red(c) / 255.0, green(c) / 255.0, blue(c) / 255.0, alpha(c) / 255.0);
  }

  void emit(const Path& path, Transform t) {
    // Clears any leftover path first. Points are only scaled by sx and sy, never translated.
    cairo_new_path(cr);
    for (const auto& s : path.segments()) {
      switch (s.op) {
        case Path::Op::Move: cairo_move_to(cr, device(s.pts[0].x, t.sx), device(s.pts[0].y, t.sy)); break;
        case Path::Op::Line: cairo_line_to(cr, device(s.pts[0].x, t.sx), device(s.pts[0].y, t.sy)); break;
        case Path::Op::Cubic:
          cairo_curve_to(cr, device(s.pts[0].x, t.sx), device(s.pts[0].y, t.sy), device(s.pts[1].x, t.sx),
                         device(s.pts[1].y, t.sy), device(s.pts[2].x, t.sx), device(s.pts[2].y, t.sy));
          break;
        case Path::Op::Close: cairo_close_path(cr); break;
      }
    }
  }
};

Canvas::Canvas(std::uint32_t width, std::uint32_t height)
    : m_width(width), m_height(height), m_pixels(std::size_t{width} * height * 4), m_impl(std::make_unique<Impl>()) {
  // The surface draws straight into our buffer, so the finished picture is
  // converted in place instead of being copied out.
  m_impl->surface = cairo_image_surface_create_for_data(m_pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                        static_cast<int>(height), static_cast<int>(width * 4));
  m_impl->cr = cairo_create(m_impl->surface);
  cairo_set_antialias(m_impl->cr, CAIRO_ANTIALIAS_DEFAULT);
  // With the winding rule, overlapping subpaths such as petals in one path fill as their union.
  cairo_set_fill_rule(m_impl->cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_operator(m_impl->cr, CAIRO_OPERATOR_OVER);
  cairo_set_line_join(m_impl->cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(m_impl->cr, 4.0);
}

Canvas::~Canvas() = default;

void Canvas::fill_all(Color c) {
  // 0xFF000000u is OR-ed into the colour before the whole surface is painted.
  m_impl->set_color(c | 0xFF000000u);
  cairo_paint(m_impl->cr);
}

void Canvas::fill_path(const Path& path, Color c, Transform t) {
  if (!path.valid()) return;
  m_impl->emit(path, t);
  m_impl->set_color(c);
  cairo_fill(m_impl->cr);
}

void Canvas::stroke_path(const Path& path, Color c, const Stroke& stroke, Transform t) {
  if (!path.valid() || !std::isfinite(stroke.width) || stroke.width <= 0) return;
  // Scales the width by the geometric mean of the two scales: sx=2, sy=2 doubles it, and so does
  // sx=4, sy=1.
  const double width = static_cast<double>(stroke.width) * std::sqrt(std::fabs(double{t.sx} * t.sy));
  if (!std::isfinite(width) || width <= 0) return;
  m_impl->emit(path, t);
  m_impl->set_color(c);
  cairo_set_line_width(m_impl->cr, width);
  cairo_set_line_cap(m_impl->cr, stroke.cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_stroke(m_impl->cr);
}

namespace {

// Cairo's pixels are premultiplied native-endian 0xAARRGGBB words; each becomes
// red, green, blue, alpha bytes with the alpha divided out. Safe in place.
void argb_words_to_rgba(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint32_t p;
    std::memcpy(&p, src + i * 4, 4);
    const unsigned a = p >> 24;
    unsigned rgb[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
    if (a != 255 && a != 0)
      for (auto& v : rgb) v = std::min(255u, (v * 255 + a / 2) / a);
    dst[i * 4 + 0] = static_cast<std::uint8_t>(rgb[0]);
    dst[i * 4 + 1] = static_cast<std::uint8_t>(rgb[1]);
    dst[i * 4 + 2] = static_cast<std::uint8_t>(rgb[2]);
    dst[i * 4 + 3] = static_cast<std::uint8_t>(a);
  }
}

}  // namespace

std::vector<std::uint8_t> Canvas::to_rgba() const {
  // Cairo must finish pending drawing before the buffer is read.
  cairo_surface_flush(m_impl->surface);
  // Converts into a new buffer, so the canvas keeps its picture and can still be drawn on.
  std::vector<std::uint8_t> out(m_pixels.size());
  argb_words_to_rgba(m_pixels.data(), out.data(), m_pixels.size() / 4);
  return out;
}

std::vector<std::uint8_t> Canvas::release_rgba() {
  cairo_surface_flush(m_impl->surface);
  m_impl.reset();  // the surface must not outlive the memory it draws into
  argb_words_to_rgba(m_pixels.data(), m_pixels.data(), m_pixels.size() / 4);
  // An empty 0×0 surface and context replace the old ones, so any later call on this canvas has a
  // live context to work on.
  m_width = m_height = 0;
  m_impl = std::make_unique<Impl>();
  m_impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
  m_impl->cr = cairo_create(m_impl->surface);
  return std::move(m_pixels);
}

// Fills the band from x=0 to width, top to top+height, in scene units, fully opaque. A negative or
// NaN size becomes 0. A non-finite top or bottom, or a width that is not below float max, draws
// nothing.
void fill_rect(Canvas& canvas, Transform t, float top, float width, float height, Color c) {
  if (!(width > 0.0f)) width = 0.0f;
  if (!(height > 0.0f)) height = 0.0f;
  if (!std::isfinite(top) || !std::isfinite(top + height)) return;
  if (!(width < std::numeric_limits<float>::max())) return;
  Path p;
  p.add_rect(0.0f, top, width, height);
  canvas.fill_path(p, c | 0xFF000000u, t);
}

}  // namespace kivo_ui::theme::texture::paint
