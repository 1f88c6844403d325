// Bézier paths: a flat list of path elements, as a 2D renderer consumes them.
#pragma once

#include <cstddef>
#include <variant>
#include <vector>

#include "kivo_geom/point.h"

namespace kivo_geom {

struct MoveTo {
  Point p;
  friend bool operator==(const MoveTo&, const MoveTo&) = default;
};
struct LineTo {
  Point p;
  friend bool operator==(const LineTo&, const LineTo&) = default;
};
/// Quadratic Bézier segment from the current point: control point, end point.
struct QuadTo {
  Point p1, p2;
  friend bool operator==(const QuadTo&, const QuadTo&) = default;
};
/// Cubic Bézier segment from the current point: two control points, end point.
struct CurveTo {
  Point p1, p2, p3;
  friend bool operator==(const CurveTo&, const CurveTo&) = default;
};
/// Closes the current subpath with a straight line to its start.
struct ClosePath {
  friend bool operator==(const ClosePath&, const ClosePath&) = default;
};

using PathEl = std::variant<MoveTo, LineTo, QuadTo, CurveTo, ClosePath>;

class Affine;

/// A sequence of path elements. A path need not begin with a move-to; renderers
/// start such a path at the origin.
class BezPath {
public:
  BezPath() = default;
  explicit BezPath(std::vector<PathEl> elements) : m_elements(std::move(elements)) {}

  void move_to(Point p) { m_elements.emplace_back(MoveTo{p}); }
  void line_to(Point p) { m_elements.emplace_back(LineTo{p}); }
  void quad_to(Point p1, Point p2) { m_elements.emplace_back(QuadTo{p1, p2}); }
  void curve_to(Point p1, Point p2, Point p3) { m_elements.emplace_back(CurveTo{p1, p2, p3}); }
  void close_path() { m_elements.emplace_back(ClosePath{}); }
  void push(const PathEl& el) { m_elements.push_back(el); }

  const std::vector<PathEl>& elements() const { return m_elements; }
  std::size_t size() const { return m_elements.size(); }
  bool empty() const { return m_elements.empty(); }

  /// Maps every point of the path through the transform.
  void apply_affine(const Affine& a);

  friend bool operator==(const BezPath&, const BezPath&) = default;

private:
  std::vector<PathEl> m_elements;
};

/// The points of one element, in order (1 to 3; none for a close).
std::vector<Point> element_points(const PathEl& el);

}  // namespace kivo_geom
