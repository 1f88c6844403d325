/*
 * Tests icon outlines. Each icon's SVG is reduced to path data plus a view box, parsed into move,
 * line, cubic and close elements, and fitted into the unit square; anything unreadable becomes a
 * placeholder path. Parsing only shifts points so the view box corner is the origin, and
 * fit_unit_square does the scaling. The test also covers path grammar, view box parsing and
 * extraction failures.
 */
#include "kivo_ui/icon_outline.h"

#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace kivo_ui::icon {
namespace {

using path_data::parse_svg_path;
using path_data::parse_view_box;

constexpr ViewBox kBox{0, 0, 24, 24};

// Wraps a path body in a minimal svg root with the given view box.
std::string doc(std::string_view body, std::string_view view_box = "0 0 24 24") {
  return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="{}">{}</svg>)",
                     view_box, body);
}

// Every fitted point must lie in the unit square within 0.01, and each outline must start with a
// move.
TEST(Icons, EveryIconParses) {
  for (IconId id : ALL) {
    SCOPED_TRACE(name(id));
    const Path& p = path_of(id);
    EXPECT_FALSE(is_placeholder(p));
    ASSERT_FALSE(p.elements.empty());
    EXPECT_EQ(p.elements.front().verb, PathVerb::Move);
    for (const Element& e : p.elements)
      for (const Point& pt : e.pts) {
        EXPECT_GE(pt.x, -0.01f);
        EXPECT_LE(pt.x, 1.01f);
        EXPECT_GE(pt.y, -0.01f);
        EXPECT_LE(pt.y, 1.01f);
      }
    EXPECT_EQ(bez_path_of(id).elements.size(), p.elements.size());
    // Both calls return one stored Path, so path_of hands out a reference to a shared entry
    // instead of rebuilding it.
    EXPECT_EQ(&path_of(id), &path_of(id));  // shared
  }
}

// SidebarRight reuses SidebarLeft's source and is its horizontal mirror: x becomes 1 minus x, y is
// unchanged. Close elements are skipped.
TEST(Icons, SidebarRightMirrorsSidebarLeft) {
  EXPECT_EQ(svg_source(IconId::SidebarRight), svg_source(IconId::SidebarLeft));
  const Path& left = path_of(IconId::SidebarLeft);
  const Path& right = path_of(IconId::SidebarRight);
  ASSERT_EQ(left.elements.size(), right.elements.size());
  for (std::size_t i = 0; i < left.elements.size(); ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      if (left.elements[i].verb == PathVerb::Close) continue;
      EXPECT_FLOAT_EQ(right.elements[i].pts[k].x, 1 - left.elements[i].pts[k].x);
      EXPECT_FLOAT_EQ(right.elements[i].pts[k].y, left.elements[i].pts[k].y);
    }
}

TEST(Icons, ArcsBecomeCubics) {
  // The print icon's circle is not part of its outline.
  const auto print = extract_svg(svg_source(IconId::Print));
  ASSERT_TRUE(print);
  EXPECT_EQ(print->first.find("circle"), std::string::npos);
  // Settings, Save and Bold must each contain at least one cubic element.
  for (IconId id : {IconId::Settings, IconId::Save, IconId::Bold}) {
    SCOPED_TRACE(name(id));
    bool cubic = false;
    for (const Element& e : path_of(id).elements) cubic |= e.verb == PathVerb::Cubic;
    EXPECT_TRUE(cubic);
  }
  // A half circle of radius 10 stays within 0.1 of the circle.
  const auto half = parse_svg_path("M0 10 A10 10 0 0 1 20 10", ViewBox{0, 0, 20, 20});
  ASSERT_TRUE(half);
  // Only cubic end points are checked against the radius. The last one lands exactly on the target
  // {20,10}, in view-box units because this box starts at the origin.
  for (const Element& e : half->elements) {
    if (e.verb != PathVerb::Cubic) continue;
    const Point end = e.pts[2];
    EXPECT_NEAR(std::hypot(end.x - 10, end.y - 10), 10, 0.1);
  }
  EXPECT_EQ(half->elements.back().pts[2], (Point{20, 10}));
  // A zero radius draws a line.
  const auto flat = parse_svg_path("M0 0a0 5 0 0 0 10 10", kBox);
  ASSERT_TRUE(flat);
  // An arc with a zero radius becomes a Line.
  EXPECT_EQ(flat->elements[1].verb, PathVerb::Line);
}

TEST(Icons, PathGrammar) {
  // Run-together numbers and flags: "a.5.5 0 0 0-.61-.22".
  const auto packed = parse_svg_path("M1 1a.5.5 0 0 0-.61-.22L3,3h2v2H1V1zm1 1 2 2", kBox);
  ASSERT_TRUE(packed);
  const Element& last = packed->elements.back();
  EXPECT_EQ(last.verb, PathVerb::Line);  // repeated pairs after a move are lines
  EXPECT_EQ(last.pts[0], (Point{4, 4}));
  const auto smooth = parse_svg_path("M0 0C1 0 2 1 2 2S3 4 4 4Q5 5 6 4T8 4Z L1 1", kBox);
  ASSERT_TRUE(smooth);
  // S reflects the previous control point (2,1) about the end (2,2), giving (2,3). T reflects Q's
  // control (5,5) about (6,4), giving (7,3).
  EXPECT_EQ(smooth->elements[2].pts[0], (Point{2, 3}));  // reflected control point
  EXPECT_EQ(smooth->elements[4].pts[0], (Point{7, 3}));
  // Drawing after a close starts at the closed sub-path's first point.
  EXPECT_EQ(smooth->elements[6].verb, PathVerb::Move);
  EXPECT_EQ(smooth->elements[6].pts[0], (Point{0, 0}));
  // Moved so the view box corner is the origin.
  EXPECT_EQ(parse_svg_path("M5 6L7 8", ViewBox{5, 5, 10, 10})->elements[0].pts[0], (Point{0, 1}));

  // Rejected: empty input, a start with a line, an unknown command, a lone move, moves only, a
  // missing coordinate, an overflowing number, and stray numbers after a close.
  for (const char* bad : {"", "L1 1", "M1 1 L2 2 X3", "M1 1", "M1 1 M2 2", "M1 1L2", "M 1e999 1 L 2 2", "M1 1 L2 2 z 3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_svg_path(bad, kBox));
  }
  // A zero-width view box fails even for valid path data.
  EXPECT_FALSE(parse_svg_path("M1 1L2 2", ViewBox{0, 0, 0, 24}));
}

TEST(Icons, ViewBoxes) {
  EXPECT_EQ(parse_view_box("0 0 24 24"), (ViewBox{0, 0, 24, 24}));
  // Separators may be whitespace or commas, and exponents are accepted.
  EXPECT_EQ(parse_view_box(" -1,2.5 ,10 1e1 "), (ViewBox{-1, 2.5, 10, 10}));
  // Rejected: the wrong count of numbers, a non-positive size, sizes too small or too large, and
  // non-numbers.
  for (const char* bad : {"0 0 24", "0 0 0 24", "0 0 24 -1", "0 0 1e-50 24", "0 0 1e50 24", "a b c d", "0 0 24 24 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_view_box(bad));
  }
}

TEST(Icons, ExtractSvg) {
  // The character reference in d is decoded, so the path data comes back as "M1 1L2 2".
  const auto ok = extract_svg(doc(R"(<path fill-rule="evenodd" d="M1 1&#x4C;2 2"/>)"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->first, "M1 1L2 2");
  EXPECT_EQ(ok->second, kBox);
  // Namespace-prefixed elements and attributes are read like plain ones.
  const auto prefixed = extract_svg(R"(<s:svg xmlns:s="http://www.w3.org/2000/svg" s:viewBox="0 0 48 24"><s:path d="M0 0L1 1"/></s:svg>)");
  ASSERT_TRUE(prefixed);
  EXPECT_EQ(prefixed->second, (ViewBox{0, 0, 48, 24}));
  struct Case {
    const char* name;
    std::string text;
  } bad[] = {
      {"no view box", R"(<svg><path d="M0 0L1 1"/></svg>)"},
      {"malformed", R"(<svg viewBox="0 0 24 24"><path d=M0/></svg>)"},
      {"bad reference", doc(R"(<path d="M0 0&bogus;"/>)")},
      {"two view boxes", R"(<svg viewBox="0 0 24 24"><svg viewBox="0 0 24 24"><path d="M0 0L1 1"/></svg></svg>)"},
  };
  // Failures: no view box, an unquoted attribute, an unknown entity reference, and a nested svg
  // with a second view box.
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(extract_svg(c.text));
  }
}

TEST(Icons, WideViewBoxIsCentred) {
  const auto wide = extract_svg(doc(R"(<path d="M0 0L48 24"/>)", "0 0 48 24"));
  ASSERT_TRUE(wide);
  const auto parsed = parse_svg_path(wide->first, wide->second);
  ASSERT_TRUE(parsed);
  // The larger side sets the scale, and the other axis is centred: with a 48 by 24 box the scale
  // is 1/48, so the height spans 0.5 and is offset 0.25. (0,0) maps to (0,0.25), and (48,24) maps
  // to (1,0.75).
  const Path fitted = fit_unit_square(*parsed, wide->second);
  EXPECT_EQ(fitted.elements[0].pts[0], (Point{0, 0.25f}));
  EXPECT_EQ(fitted.elements[1].pts[0], (Point{1, 0.75f}));
}

TEST(Icons, Placeholder) {
  // Any document or path data that cannot be read shows the placeholder.
  struct Case {
    const char* name;
    std::string svg;
  } cases[] = {
      {"two paths", doc(R"(<path d="M0 0L1 1"/><path d="M0 0L2 2"/>)")},
      {"path without d", doc(R"(<path fill="red"/>)")},
      {"unclosed element", R"(<svg viewBox="0 0 24 24"><path d="M0 0L1 1"/>)"},
      {"zero-width view box", doc(R"(<path d="M0 0L1 1"/>)", "0 0 0 24")},
      {"starts with a line", doc(R"(<path d="L1 1L2 2"/>)")},
      {"no command after valid segments", doc(R"(<path d="M1 1L2 2K3 3"/>)")},
      {"a single move", doc(R"(<path d="M1 1"/>)")},
  };
  // outline_from_svg turns every extraction or parse failure into the placeholder, including a
  // document with more than one path element.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(is_placeholder(outline_from_svg(c.svg)));
  }
  EXPECT_FALSE(is_placeholder(outline_from_svg(doc(R"(<path d="M1 1L2 2"/>)"))));

  // The placeholder has ten elements: an outline starting at 0.05, a second sub-path starting at
  // 0.15 at element 5, and a close at the end.
  const Path p = placeholder_path();
  ASSERT_EQ(p.elements.size(), 10u);
  EXPECT_EQ(p.elements[0].pts[0], (Point{0.05f, 0.05f}));
  EXPECT_EQ(p.elements[1].pts[0], (Point{0.95f, 0.05f}));
  EXPECT_EQ(p.elements[5].pts[0], (Point{0.15f, 0.15f}));
  EXPECT_EQ(p.elements[9].verb, PathVerb::Close);
}

}  // namespace
}  // namespace kivo_ui::icon
