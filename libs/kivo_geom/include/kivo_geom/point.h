// Points and vectors of the plane, in 64-bit floats.
#pragma once

namespace kivo_geom {

/// A point (or a displacement) of the plane. Units are the caller's.
struct Point {
  double x = 0.0;
  double y = 0.0;

  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Point operator*(double k, Point p) { return {k * p.x, k * p.y}; }
  friend constexpr bool operator==(Point a, Point b) = default;
};

}  // namespace kivo_geom
