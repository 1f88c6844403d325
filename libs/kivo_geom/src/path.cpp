/*
 * Builds rotation transforms and maps path elements through visitors over the element variant.
 * apply_affine rewrites every point of each element in place, and element_points copies an
 * element's points out in order.
 */
#include "kivo_geom/path.h"

#include <cmath>

#include "kivo_geom/affine.h"

namespace kivo_geom {

// x' = c·x − s·y, y' = s·x + c·y. For π/2, c ≈ 0 and s = 1, so (1, 0) maps to about (0, 1).
Affine Affine::rotate(double radians) {
  const double s = std::sin(radians);
  const double c = std::cos(radians);
  return Affine({c, s, -s, c, 0, 0});
}

namespace {

// Holds the transform by reference; each visitor lives only for one std::visit call inside
// apply_affine.
struct ApplyAffine {
  const Affine& a;
  void operator()(MoveTo& m) const { m.p = a.apply(m.p); }
  void operator()(LineTo& l) const { l.p = a.apply(l.p); }
  void operator()(QuadTo& q) const {
    q.p1 = a.apply(q.p1);
    q.p2 = a.apply(q.p2);
  }
  void operator()(CurveTo& c) const {
    c.p1 = a.apply(c.p1);
    c.p2 = a.apply(c.p2);
    c.p3 = a.apply(c.p3);
  }
  // A close carries no point; it keeps joining whatever start point the subpath now has.
  void operator()(ClosePath&) const {}
};

struct Points {
  std::vector<Point> operator()(const MoveTo& m) const { return {m.p}; }
  std::vector<Point> operator()(const LineTo& l) const { return {l.p}; }
  std::vector<Point> operator()(const QuadTo& q) const { return {q.p1, q.p2}; }
  std::vector<Point> operator()(const CurveTo& c) const { return {c.p1, c.p2, c.p3}; }
  std::vector<Point> operator()(const ClosePath&) const { return {}; }
};

}  // namespace

void BezPath::apply_affine(const Affine& a) {
  for (auto& el : m_elements) std::visit(ApplyAffine{a}, el);
}

std::vector<Point> element_points(const PathEl& el) { return std::visit(Points{}, el); }

}  // namespace kivo_geom
