/*
 * Tests arcs against the true circle and checks that composed transforms map paths as stated.
 * Cubic segments are evaluated directly, so the arc code is checked by an independent calculation.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "kivo_geom/affine.h"
#include "kivo_geom/arc.h"
#include "kivo_geom/path.h"

namespace kivo_geom {
namespace {

constexpr double kPi = std::numbers::pi;

// Bernstein form of the cubic, starting from the previous segment's end point.
Point cubic_at(Point p0, const CurveTo& c, double t) {
  const double u = 1 - t;
  return (u * u * u) * p0 + (3 * u * u * t) * c.p1 + (3 * u * t * t) * c.p2 + (t * t * t) * c.p3;
}

// Largest distance of the curve from the circle, sampled densely along every segment.
double max_radial_error(const std::vector<PathEl>& els, Point start, Point center, double r) {
  double worst = 0;
  Point cur = start;
  for (const auto& el : els) {
    const auto& c = std::get<CurveTo>(el);
    // 65 samples per segment, both ends included.
    for (int i = 0; i <= 64; ++i) {
      const Point p = cubic_at(cur, c, i / 64.0);
      worst = std::max(worst, std::fabs(std::hypot(p.x - center.x, p.y - center.y) - r));
    }
    cur = c.p3;
  }
  return worst;
}

// Radii run from 1 to 1e9 at a tolerance of 0.1. The end check scales with the radius, since
// absolute float error grows with the coordinates.
TEST(Arc, StaysWithinToleranceOfTheCircle) {
  struct Case {
    double r;
    double sweep;
  } cases[] = {{1, 2 * kPi}, {100, 2 * kPi}, {100, -kPi / 3}, {12700, 1.3 * kPi}, {9e6, 2 * kPi}, {1e9, 0.25 * kPi}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "r=" << c.r << " sweep=" << c.sweep);
    const Arc arc{{5, -7}, {c.r, c.r}, 0.4, c.sweep, 0};
    std::vector<PathEl> out;
    arc.append_cubics(0.1, out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(arc.segment_count(0.1)));
    EXPECT_LE(max_radial_error(out, arc.sample(0.4), {5, -7}, c.r), 0.1);
    const Point end = std::get<CurveTo>(out.back()).p3;
    const Point want = arc.sample(0.4 + c.sweep);
    EXPECT_NEAR(end.x, want.x, 1e-6 * c.r);
    EXPECT_NEAR(end.y, want.y, 1e-6 * c.r);
  }
}

// For r = 10 and tolerance 0.1, (1.1163·100)^(1/6) ≈ 2.19, which is below the floor of 3.999999. A
// quarter turn then gives ceil(0.99999975) = 1, and a full turn gives 4. For r = 1e9 the root is ≈
// 47.3 per turn, so one turn gives 48 and ten give 473, which is within 10 of 480.
TEST(Arc, SegmentCountFollowsRadiusAndSweep) {
  const Arc quarter_small{{0, 0}, {10, 10}, 0, kPi / 2, 0};
  EXPECT_EQ(quarter_small.segment_count(0.1), 1);
  const Arc full_small{{0, 0}, {10, 10}, 0, 2 * kPi, 0};
  EXPECT_EQ(full_small.segment_count(0.1), 4);
  const Arc full_big{{0, 0}, {1e9, 1e9}, 0, 2 * kPi, 0};
  EXPECT_GT(full_big.segment_count(0.1), 4);
  const Arc ten_turns_big{{0, 0}, {1e9, 1e9}, 0, 20 * kPi, 0};
  EXPECT_NEAR(ten_turns_big.segment_count(0.1), 10 * full_big.segment_count(0.1), 10);
  const Arc none{{0, 0}, {10, 10}, 0, 0, 0};
  EXPECT_EQ(none.segment_count(0.1), 0);
  std::vector<PathEl> out;
  none.append_cubics(0.1, out);
  EXPECT_TRUE(out.empty());
  // A degenerate ellipse still gives finite segments.
  const Arc flat{{0, 0}, {0, 0}, 0, kPi, 0};
  flat.append_cubics(0.1, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<CurveTo>(out[1]).p3, (Point{0, 0}));
}

// The arm is negative here, so p1 = (100, 0) + arm·(0, 100) has negative y.
TEST(Arc, NegativeSweepTurnsTheOtherWay) {
  const Arc arc{{0, 0}, {100, 100}, 0, -kPi / 2, 0};
  std::vector<PathEl> out;
  arc.append_cubics(0.1, out);
  ASSERT_EQ(out.size(), 1u);
  const auto& c = std::get<CurveTo>(out[0]);
  EXPECT_NEAR(c.p3.x, 0, 1e-9);
  EXPECT_NEAR(c.p3.y, -100, 1e-9);
  EXPECT_LT(c.p1.y, 0);  // leaves (100, 0) heading towards negative y
}

// The right factor applies first: (1, 1) scales to (2, 3) and then moves to (12, 23).
TEST(Affine, ComposesAndMapsPaths) {
  const Affine a = Affine::translate({10, 20}) * Affine::scale_non_uniform(2, 3);
  EXPECT_EQ(a.apply({1, 1}), (Point{12, 23}));
  const Affine r = Affine::rotate(kPi / 2);
  const Point q = r.apply({1, 0});
  EXPECT_NEAR(q.x, 0, 1e-12);
  EXPECT_NEAR(q.y, 1, 1e-12);

  BezPath p;
  p.move_to({0, 0});
  p.line_to({1, 0});
  p.quad_to({1, 1}, {0, 1});
  p.curve_to({0, 2}, {2, 2}, {2, 0});
  p.close_path();
  p.apply_affine(Affine::scale(1.0 / 635));
  p.apply_affine(Affine::scale(635));
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(element_points(p.elements()[3]), (std::vector<Point>{{0, 2}, {2, 2}, {2, 0}}));
  EXPECT_TRUE(element_points(p.elements()[4]).empty());
}

}  // namespace
}  // namespace kivo_geom
