// Affine transforms of the plane.
#pragma once

#include <array>

#include "kivo_geom/point.h"

namespace kivo_geom {

/// The transform x' = a·x + c·y + e, y' = b·x + d·y + f, stored as [a, b, c, d, e, f].
class Affine {
public:
  constexpr Affine() = default;
  constexpr explicit Affine(std::array<double, 6> coeffs) : m_c(coeffs) {}

  static constexpr Affine identity() { return Affine{}; }
  static constexpr Affine scale(double s) { return Affine({s, 0, 0, s, 0, 0}); }
  static constexpr Affine scale_non_uniform(double sx, double sy) { return Affine({sx, 0, 0, sy, 0, 0}); }
  static constexpr Affine translate(Point v) { return Affine({1, 0, 0, 1, v.x, v.y}); }
  /// Rotation by an angle in radians; positive turns x towards y.
  static Affine rotate(double radians);

  constexpr const std::array<double, 6>& coeffs() const { return m_c; }

  constexpr Point apply(Point p) const {
    return {m_c[0] * p.x + m_c[2] * p.y + m_c[4], m_c[1] * p.x + m_c[3] * p.y + m_c[5]};
  }

  /// Composition: (this * other).apply(p) == this->apply(other.apply(p)).
  friend constexpr Affine operator*(const Affine& l, const Affine& r) {
    const auto& a = l.m_c;
    const auto& b = r.m_c;
    return Affine({a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
                   a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4],
                   a[1] * b[4] + a[3] * b[5] + a[5]});
  }

  friend constexpr bool operator==(const Affine&, const Affine&) = default;

private:
  std::array<double, 6> m_c{1, 0, 0, 1, 0, 0};
};

}  // namespace kivo_geom
