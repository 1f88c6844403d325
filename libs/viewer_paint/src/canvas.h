// A drawing context over a Pixmap: the software rasteriser (Cairo) writing into
// the pixmap's own words. Private to the painting library.
#pragma once

#include <cairo.h>

#include "viewer_paint/pixmap.h"

namespace viewer::render {

enum class Blend : std::uint8_t { Over, Screen, Multiply };

class Canvas {
public:
  explicit Canvas(Pixmap& target);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();

  cairo_t* cr() const { return m_cr; }
  bool ok() const { return m_cr != nullptr; }

  void set_color(RgbaF c);
  void set_blend(Blend b);
  /// Fills an axis-aligned rectangle (x, y, width, height) in the current colour.
  void fill_rect(double x, double y, double w, double h);
  /// Strokes the current path with the width, miter limit 4, butt caps and miter joins.
  void stroke_current(double width, bool preserve);

private:
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
};

/// A read-only Cairo surface over a pixmap's words (for drawing it as a source).
cairo_surface_t* source_surface(const Pixmap& p);

/// Appends the rounded rectangle path (four cubic corners with handles 0.5522848 r).
void rounded_path(cairo_t* cr, double x0, double y0, double x1, double y1, double r);

}  // namespace viewer::render
