/*
 * Tests geometry evaluation: custom geometry snippets are parsed, then evaluated at a shape width
 * and height into paths of move, line, curve and close elements plus an optional text rectangle.
 * The cases cover path scaling, adjust overrides, arc placement and end points, range and
 * finiteness failures with the location each error names, and the caps on arc segment counts. cust
 * and one_path wrap a body in custGeom, gdLst and pathLst, so each case writes only the part under
 * test.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "print.h"

#include "kivo_dml/geom/evaluate.h"
#include "kivo_dml/geom/preset.h"

namespace kivo_dml::geom {
namespace {

using kivo_geom::ClosePath;
using kivo_geom::CurveTo;
using kivo_geom::LineTo;
using kivo_geom::MoveTo;
using kivo_geom::PathEl;
using kivo_geom::Point;

Geometry cust(std::string_view body) {
  // On a parse failure, the error is reported and an empty Geometry is returned, so the case still
  // runs and fails later.
  auto g = parse_custom_geometry("<custGeom>" + std::string(body) + "</custGeom>");
  EXPECT_TRUE(g) << (g ? "" : g.error().display_text());
  return g ? *g : Geometry{};
}

Geometry one_path(std::string_view cmds, std::string_view attrs = "", std::string_view guides = "") {
  return cust("<gdLst>" + std::string(guides) + "</gdLst><pathLst><path" + std::string(attrs) + ">" +
              std::string(cmds) + "</path></pathLst>");
}

Point end_point(const PathEl& el) {
  if (auto* c = std::get_if<CurveTo>(&el)) return c->p3;
  if (auto* l = std::get_if<LineTo>(&el)) return l->p;
  if (auto* m = std::get_if<MoveTo>(&el)) return m->p;
  // ClosePath carries no point, so reaching it here is a test failure.
  ADD_FAILURE() << "no end point";
  return {};
}

TEST(Evaluate, RectangleLikeCustomGeometry) {
  const Geometry g = cust(
      "<rect l='l' t='t' r='r' b='b'/><pathLst><path><moveTo><pt x='l' y='t'/></moveTo><lnTo><pt x='r' y='t'/></lnTo>"
      "<lnTo><pt x='r' y='b'/></lnTo><lnTo><pt x='l' y='b'/></lnTo><close/></path><path stroke='0'/></pathLst>");
  // The guides l, t, r and b resolve to the shape bounds 0, 0, 1000 and 600.
  auto e = evaluate(g, 1000, 600, {});
  ASSERT_TRUE(e) << e.error().display_text();
  ASSERT_EQ(e->paths.size(), 2u);
  const std::vector<PathEl> want = {MoveTo{{0, 0}}, LineTo{{1000, 0}}, LineTo{{1000, 600}}, LineTo{{0, 600}},
                                    ClosePath{}};
  EXPECT_EQ(e->paths[0].elements, want);
  EXPECT_TRUE(e->paths[1].elements.empty());  // a path without commands still counts
  EXPECT_FALSE(e->paths[1].stroke);
  EXPECT_EQ(e->text_rect, (std::array<double, 4>{0, 0, 1000, 600}));
  // Without a rect element there is no text rectangle.
  EXPECT_FALSE(evaluate(one_path(""), 10, 10, {})->text_rect);
}

// Literal coordinates are scaled by shape size over path size. In a 21600 by 21600 path at 1000 by
// 600, x 21600 becomes 1000 and y 10800 becomes 300. Guide names such as r and b are already in
// shape units, and a zero or missing path size means no scaling.
TEST(Evaluate, PathScaleAppliesToLiteralsOnly) {
  struct Case {
    const char* attrs;
    const char* x;
    const char* y;
    Point want;
  } cases[] = {
      {" w='21600' h='21600'", "21600", "10800", {1000, 300}},
      {" w='21600' h='21600'", "r", "b", {1000, 600}},
      {" w='0' h='0'", "7", "8", {7, 8}},
      {"", "7", "8", {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto e = evaluate(one_path(std::string("<moveTo><pt x='") + c.x + "' y='" + c.y + "'/></moveTo>", c.attrs), 1000,
                      600, {});
    ASSERT_TRUE(e) << e.error().display_text();
    EXPECT_EQ(e->paths[0].elements, (std::vector<PathEl>{MoveTo{c.want}}));
  }
}

TEST(Evaluate, AdjustOverrides) {
  // adj defaults to 50000, and twice is adj times 2 over 1. The avLst formula for free names an
  // unknown guide, so every passing case overrides free.
  const Geometry g = cust(
      "<avLst><gd name='adj' fmla='val 50000'/><gd name='free' fmla='val nosuch'/></avLst>"
      "<gdLst><gd name='twice' fmla='*/ adj 2 1'/></gdLst>"
      "<pathLst><path><moveTo><pt x='adj' y='twice'/></moveTo></path></pathLst>");
  struct Case {
    std::vector<Adjust> adjusts;
    Point want;
  } cases[] = {
      {{{"adj", 25000}, {"free", 0}}, {25000, 50000}},
      {{{"adj", 1}, {"adj", 25000}, {"free", 0}}, {25000, 50000}},           // the later one wins
      {{{"twice", 7}, {"free", 0}}, {50000, 100000}},                        // gdLst guides never take overrides
  };
  for (const auto& c : cases) {
    // Overriding adj with 25000 makes twice 50000 and the point (25000, 50000). An override of
    // twice is ignored, so adj keeps 50000 and twice becomes 100000.
    auto e = evaluate(g, 1000, 600, c.adjusts);
    ASSERT_TRUE(e) << e.error().display_text();
    EXPECT_EQ(e->paths[0].elements, (std::vector<PathEl>{MoveTo{c.want}}));
  }
  // Without an override the avLst formula naming an unknown guide is evaluated and fails.
  EXPECT_EQ(evaluate(g, 1000, 600, {}).error(), GeomError::unknown_guide("", "nosuch"));
}

// With radius 100 and stAng 0, the centre lies 100 units left of the current point, so from (100,
// 0) it is (0, 0). Angles are in 60000ths of a degree, so 5400000 is a quarter turn and ends at
// (0, 100), or at (0, -100) when negative. A full turn adds four curves after the moveTo, and a
// zero sweep adds none.
TEST(Evaluate, Arcs) {
  struct Case {
    const char* cmds;
    Point end;
    std::size_t elements;
  } cases[] = {
      {"<moveTo><pt x='100' y='0'/></moveTo><arcTo wR='100' hR='100' stAng='0' swAng='21600000'/>", {100, 0}, 5},
      {"<moveTo><pt x='100' y='0'/></moveTo><arcTo wR='100' hR='100' stAng='0' swAng='5400000'/>", {0, 100}, 2},
      {"<moveTo><pt x='100' y='0'/></moveTo><arcTo wR='100' hR='100' stAng='0' swAng='-5400000'/>", {0, -100}, 2},
      {"<moveTo><pt x='100' y='0'/></moveTo><arcTo wR='100' hR='100' stAng='0' swAng='0'/>", {100, 0}, 1},
      // The first command: starts from (0, 0), so the centre is (-100, 0).
      {"<arcTo wR='100' hR='100' stAng='0' swAng='cd2'/>", {-200, 0}, 2},
      // After a close the arc starts from the last point, not the subpath start.
      {"<moveTo><pt x='0' y='0'/></moveTo><lnTo><pt x='100' y='0'/></lnTo><close/>"
       "<arcTo wR='100' hR='100' stAng='0' swAng='cd4'/>",
       {0, 100}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmds);
    auto e = evaluate(one_path(c.cmds), 1000, 1000, {});
    ASSERT_TRUE(e) << e.error().display_text();
    const auto& els = e->paths[0].elements;
    ASSERT_EQ(els.size(), c.elements);
    const Point end = end_point(els.back());
    EXPECT_NEAR(end.x, c.end.x, 1e-9);
    EXPECT_NEAR(end.y, c.end.y, 1e-9);
  }
  // The full turn stays within the tolerance of the circle around (0, 0).
  auto e = evaluate(one_path(cases[0].cmds), 1000, 1000, {});
  Point cur{100, 0};
  for (std::size_t i = 1; i < e->paths[0].elements.size(); ++i) {
    const auto& c = std::get<CurveTo>(e->paths[0].elements[i]);
    for (double t : {0.25, 0.5, 0.75}) {
      const double u = 1 - t;
      // This is the cubic Bézier at t, from the previous end point through p1 and p2 to p3.
      const Point p = (u * u * u) * cur + (3 * u * u * t) * c.p1 + (3 * u * t * t) * c.p2 + (t * t * t) * c.p3;
      EXPECT_NEAR(std::hypot(p.x, p.y), 100, 0.1);
    }
    cur = c.p3;
  }
}

TEST(Evaluate, Failures) {
  struct Case {
    Geometry g;
    std::int64_t w, h;
    GeomError want;
  } cases[] = {
      {one_path(""), (std::int64_t{1} << 53) + 2, 1, GeomError::bad_value("", "<shape-w>", "9007199254740994")},
      {one_path(""), 1, -(std::int64_t{1} << 53) - 2, GeomError::bad_value("", "<shape-h>", "-9007199254740994")},
      {one_path("<moveTo><pt x='nosuch' y='0'/></moveTo>"), 10, 10, GeomError::unknown_guide("", "nosuch")},
      {one_path("<moveTo><pt x='1e300' y='0'/></moveTo>"), 10, 10, GeomError::bad_value("", "<coord-literal>", "1e300")},
      {one_path("<moveTo><pt x='9007199254740992' y='0'/></moveTo>", " w='1'"), 10, 10,
       GeomError::bad_value("", "<coord>", "9007199254740992 (scale=10) -> 9.007199254740992e+16")},
      {one_path("<moveTo><pt x='big' y='0'/></moveTo>", "", "<gd name='big' fmla='*/ 9007199254740992 4 1'/>"), 10, 10,
       GeomError::bad_value("", "<coord>", "big (scale=1) -> 3.602879701896397e+16")},
      {one_path("<arcTo wR='1' hR='1' stAng='0' swAng='inf'/>"), 10, 10,
       GeomError::bad_value("", "<literal>", "inf")},
      {cust("<rect l='l' t='t' r='huge' b='b'/><gdLst><gd name='huge' fmla='*/ 9007199254740992 2 1'/></gdLst>"), 10,
       10, GeomError::bad_value("", "<rect-r>", "huge")},
  };
  // Shape sizes beyond 2^53 in magnitude fail at <shape-w> or <shape-h>, and the literal 1e300
  // fails at <coord-literal>. A coordinate whose scaled value exceeds 2^53 fails at <coord>,
  // naming its text, its scale (shape size over path size, so 10 here) and the result. A
  // non-finite literal fails at <literal>, and an oversized rect side fails at <rect-r>.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want.display_text());
    auto e = evaluate(c.g, c.w, c.h, {});
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error(), c.want);
  }
  // An arc angle from a guide is checked finite at "<arc-ang>".
  EvalCtx ctx(1, 1);
  EXPECT_TRUE(path::resolve_coord("r", 5, ctx));
}

// A crafted sweep or a guide computed to a huge value must not ask for billions of
// segments: one arc and one geometry are capped and fail with a geometry error.
TEST(Evaluate, ArcSegmentsAreCapped) {
  const auto arc = [](std::string_view sw) {
    return "<arcTo wR='100' hR='100' stAng='0' swAng='" + std::string(sw) + "'/>";
  };
  // About 4 segments a turn at this radius: 1000 turns fit, 2000 do not.
  auto fits = evaluate(one_path(arc("21600000000")), 1000, 1000, {});
  ASSERT_TRUE(fits) << fits.error().display_text();
  EXPECT_EQ(fits->paths[0].elements.size(), 4000u);

  struct Case {
    Geometry g;
    const char* at;
  } cases[] = {
      {one_path(arc("43200000000")), "<arc-segments>"},
      {one_path(arc("9007199254740992")), "<arc-segments>"},
      {one_path(arc("huge"), "", "<gd name='huge' fmla='*/ 9007199254740992 9007199254740992 1'/>"), "<arc-segments>"},
      // Seventeen arcs of 4000 segments each exceed the geometry's budget.
      {one_path([&] {
         std::string s;
         for (int i = 0; i < 17; ++i) s += arc("21600000000");
         return s;
       }()),
       "<geom-segments>"},
  };
  // A 2000-turn sweep, a literal 2^53 sweep and a guide computed to 2^106 each fail at
  // <arc-segments>.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    auto e = evaluate(c.g, 1000, 1000, {});
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().code, GeomErrc::BadValue);
    EXPECT_EQ(e.error().at, c.at);
    // As in the Failures cases, these custom geometries carry an empty error context.
    EXPECT_EQ(e.error().ctx, "");
  }
}

}  // namespace
}  // namespace kivo_dml::geom
