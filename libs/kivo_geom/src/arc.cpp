#include "kivo_geom/arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo_geom {

namespace {

// The ellipse's point at angle t, relative to its centre.
Point ellipse_offset(Point radii, double x_rotation, double t) {
  const Point p{radii.x * std::cos(t), radii.y * std::sin(t)};
  if (x_rotation == 0.0) return p;
  const double s = std::sin(x_rotation);
  const double c = std::cos(x_rotation);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

}  // namespace

Point Arc::sample(double t) const { return center + ellipse_offset(radii, x_rotation, t); }

double Arc::segment_count(double tolerance) const {
  if (sweep_angle == 0.0) return 0.0;
  // A cubic whose arms are 4/3·tan(θ/4) long strays from a circle of radius r by
  // about r·θ⁶/55296 at most. Keeping that under the tolerance over a full turn cut
  // into n equal segments needs n⁶ ≥ (2π)⁶/55296 · r/tol ≈ 1.1127 · r/tol; the factor
  // is rounded up a little for the higher-order terms. Never fewer than four per turn,
  // so that a quarter turn is one segment.
  const double r = std::max(std::fabs(radii.x), std::fabs(radii.y));
  const double per_turn = std::max(std::pow(1.1163 * r / tolerance, 1.0 / 6.0), 3.999999);
  return std::ceil(per_turn * std::fabs(sweep_angle) / (2.0 * std::numbers::pi));
}

void Arc::append_cubics(double tolerance, std::vector<PathEl>& out) const {
  const double count = segment_count(tolerance);
  if (!(count >= 1.0)) return;
  const auto n = static_cast<std::size_t>(count);
  const double step = sweep_angle / count;
  // The tangent at angle t is the offset at t + π/2; the arm length carries the sign
  // of the sweep so that a negative sweep runs the other way.
  const double arm = (4.0 / 3.0) * std::fabs(std::tan(step / 4.0)) * (sweep_angle < 0 ? -1.0 : 1.0);
  const double quarter = std::numbers::pi / 2.0;
  out.reserve(out.size() + n);
  double a0 = start_angle;
  Point p0 = ellipse_offset(radii, x_rotation, a0);
  for (std::size_t i = 0; i < n; ++i) {
    const double a1 = start_angle + step * static_cast<double>(i + 1);
    const Point p3 = ellipse_offset(radii, x_rotation, a1);
    const Point p1 = p0 + arm * ellipse_offset(radii, x_rotation, a0 + quarter);
    const Point p2 = p3 - arm * ellipse_offset(radii, x_rotation, a1 + quarter);
    out.emplace_back(CurveTo{center + p1, center + p2, center + p3});
    a0 = a1;
    p0 = p3;
  }
}

}  // namespace kivo_geom
