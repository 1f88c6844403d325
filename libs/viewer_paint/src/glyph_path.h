// The outline pen: glyph outlines and shape paths into paths of the software
// rasteriser. A move right after a move replaces it; after a close, a segment
// starts at the last contour's start.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "viewer_paint/render.h"

namespace viewer::render {

class GlyphPen {
public:
  explicit GlyphPen(cairo_t* cr) : m_cr(cr) { cairo_new_path(cr); }

  void move_to(double x, double y) {
    m_start_x = x;
    m_start_y = y;
    m_pending_move = true;
  }
  void line_to(double x, double y) {
    open();
    cairo_line_to(m_cr, x, y);
    m_last = Verb::Segment;
  }
  void quad_to(double cx, double cy, double x, double y) {
    open();
    double x0 = 0, y0 = 0;
    cairo_get_current_point(m_cr, &x0, &y0);
    cairo_curve_to(m_cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x + 2.0 / 3.0 * (cx - x),
                   y + 2.0 / 3.0 * (cy - y), x, y);
    m_last = Verb::Segment;
  }
  void curve_to(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    open();
    cairo_curve_to(m_cr, c1x, c1y, c2x, c2y, x, y);
    m_last = Verb::Segment;
  }
  void close() {
    if (m_last != Verb::Segment) return;
    cairo_close_path(m_cr);
    m_last = Verb::Close;
  }
  bool empty() const { return m_segments == 0; }

private:
  enum class Verb : std::uint8_t { None, Segment, Close };
  void open() {
    if (m_pending_move || m_last == Verb::Close || m_last == Verb::None) {
      cairo_move_to(m_cr, m_start_x, m_start_y);
      m_pending_move = false;
    }
    ++m_segments;
  }
  cairo_t* m_cr;
  double m_start_x = 0, m_start_y = 0;
  bool m_pending_move = false;
  Verb m_last = Verb::None;
  std::uint64_t m_segments = 0;
};

/// Appends the outline of one glyph at `size_px` pixels with its origin at
/// (x0, y0) (y down); false when the face or glyph has no outline.
bool append_glyph_outline(GlyphPen& pen, const kivo_font::FaceRef& face, std::uint32_t glyph_id, double size_px,
                          double x0, double y0);

}  // namespace viewer::render
