// Elliptical arcs and their approximation by cubic Bézier segments.
#pragma once

#include <cstdint>
#include <vector>

#include "kivo_geom/path.h"
#include "kivo_geom/point.h"

namespace kivo_geom {

/// Part of an ellipse: the point at angle t is center + rotate(x_rotation)·(rx·cos t, ry·sin t).
/// Angles in radians; a positive sweep runs towards increasing angle.
struct Arc {
  Point center;
  Point radii;              // (rx, ry); the sign of a radius mirrors the ellipse, it does not fail
  double start_angle = 0.0;
  double sweep_angle = 0.0;
  double x_rotation = 0.0;

  /// The point of the ellipse at angle t.
  Point sample(double t) const;

  /// How many cubic segments append_cubics() uses for the given tolerance: the
  /// segments span equal angles, a full turn takes at least four, and the count
  /// grows with the sixth root of (larger radius / tolerance) and in proportion to
  /// the sweep. 0 for a zero sweep. Returned as a float so that a huge sweep can be
  /// compared with a cap before anything is allocated; +inf or NaN for non-finite input.
  double segment_count(double tolerance) const;

  /// Appends segment_count(tolerance) cubic segments starting at sample(start_angle).
  /// The caller must have checked the count against its own cap.
  void append_cubics(double tolerance, std::vector<PathEl>& out) const;
};

}  // namespace kivo_geom
