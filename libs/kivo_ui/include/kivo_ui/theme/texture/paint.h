// The small drawing surface the vector textures use: an opaque-capable pixel
// buffer, paths of lines and curves in drawing units, and anti-aliased non-zero
// fills and strokes of solid colours under a scale transform.
//
// A path holding a non-finite coordinate is refused (valid() is false) and
// drawing it does nothing, so one broken shape never stops a picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kivo_ui/theme/token.h"

namespace kivo_ui::theme::texture::paint {

/// Device pixels per drawing unit along each axis.
struct Transform {
  float sx = 1;
  float sy = 1;
  static Transform scale(float sx, float sy) { return {sx, sy}; }
};

struct Point {
  float x = 0;
  float y = 0;
};

class Path {
public:
  Path& move_to(float x, float y);
  Path& line_to(float x, float y);
  /// A quadratic curve, kept as the equivalent cubic.
  Path& quad_to(float cx, float cy, float x, float y);
  Path& cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
  Path& close();

  /// The rectangle from (x, y) with the given size, as a closed sub-path.
  Path& add_rect(float x, float y, float w, float h);
  /// The ellipse inscribed in a rectangle, as four cubic curves.
  Path& add_oval(float x, float y, float w, float h);
  Path& add_circle(float cx, float cy, float r);

  /// False when a coordinate is not finite or nothing was added.
  bool valid() const;

  enum class Op : std::uint8_t { Move, Line, Cubic, Close };
  struct Segment {
    Op op;
    Point pts[3];
  };
  const std::vector<Segment>& segments() const { return m_segments; }

private:
  std::vector<Segment> m_segments;
  Point m_last{};
  Point m_start{};
};

enum class LineCap : std::uint8_t { Butt, Round };

struct Stroke {
  float width = 1;  // drawing units; joins are mitred with limit 4
  LineCap cap = LineCap::Butt;
};

/// A pixel buffer, all bytes zero when made.
class Canvas {
public:
  Canvas(std::uint32_t width, std::uint32_t height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  std::uint32_t width() const { return m_width; }
  std::uint32_t height() const { return m_height; }

  /// Every pixel the colour's red, green and blue, opaque.
  void fill_all(Color c);
  /// Non-zero fill, anti-aliased, source-over; the colour's alpha is used.
  void fill_path(const Path& path, Color c, Transform t);
  void stroke_path(const Path& path, Color c, const Stroke& stroke, Transform t);

  /// The pixels as red, green, blue, alpha bytes, not premultiplied.
  std::vector<std::uint8_t> to_rgba() const;
  /// The same, converted in the canvas's own buffer and handed over without a
  /// copy; the canvas is empty (0 x 0) afterwards.
  std::vector<std::uint8_t> release_rgba();

private:
  struct Impl;
  std::uint32_t m_width;
  std::uint32_t m_height;
  std::vector<std::uint8_t> m_pixels;  // the drawing surface's memory, 4 bytes a pixel
  std::unique_ptr<Impl> m_impl;
};

/// Fills the rectangle (0, top) to (width, top + height) in drawing units with the
/// colour's red, green and blue at full opacity. A negative or NaN width or height
/// counts as 0; nothing is drawn when top or top + height is not finite or width is
/// not below the largest finite float.
void fill_rect(Canvas& canvas, Transform t, float top, float width, float height, Color c);

}  // namespace kivo_ui::theme::texture::paint
