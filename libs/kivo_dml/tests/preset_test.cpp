/*
 * Tests the embedded preset shape library. The library must equal the data file byte for byte and
 * hold one geometry per top-level definition name, counted separately with the pull reader. It
 * must also hand the same instance to concurrent first callers, and every preset must evaluate to
 * finite paths over a range of sizes. Worked numbers for roundRect and the 0×0 behaviour of
 * downArrow and rect pin down concrete results.
 */
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "print.h"

#include "kivo_dml/geom/evaluate.h"
#include "kivo_dml/geom/preset.h"
#include "kivo_test_corpus.h"
#include "kivo_xmlpull/pull.h"

namespace kivo_dml::geom {
namespace {

using kivo_geom::CurveTo;
using kivo_geom::MoveTo;
using kivo_geom::Point;

// The names of the root's children in the data file, counted independently of the reader.
std::set<std::string> definition_names_in_data_file() {
  // Counts the names with kivo_xmlpull directly, so a fault in the library's own reader cannot
  // hide a missing definition.
  const std::string xml = kivo_test::read_file(kivo_test::data_dir() / "presetShapeDefinitions.xml");
  std::set<std::string> names;
  kivo_xmlpull::Reader r(xml);
  for (;;) {
    auto ev = r.next();
    // Stops at end of input and also on a failed read.
    if (!ev || ev->kind == kivo_xmlpull::EventKind::End) break;
    const bool tag = ev->kind == kivo_xmlpull::EventKind::StartTag || ev->kind == kivo_xmlpull::EventKind::EmptyTag;
    // The code subtracts one for a StartTag, treating depth() as already counting the element just
    // opened, while an EmptyTag is taken at depth() as is; level 1 is the root's direct children.
    const std::size_t depth_of_tag = r.depth() - (ev->kind == kivo_xmlpull::EventKind::StartTag ? 1 : 0);
    if (tag && depth_of_tag == 1) names.emplace(ev->name);
  }
  return names;
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A result is finite only if every text-rectangle value and every point of every path element is
// finite.
bool all_finite(const Evaluated& e) {
  if (e.text_rect)
    for (double v : *e.text_rect)
      if (!std::isfinite(v)) return false;
  for (const auto& p : e.paths)
    for (const auto& el : p.elements)
      for (Point pt : kivo_geom::element_points(el))
        if (!finite(pt)) return false;
  return true;
}

TEST(PresetLib, EmbedsTheDataFile) {
  EXPECT_EQ(embedded_preset_definitions(),
            kivo_test::read_file(kivo_test::data_dir() / "presetShapeDefinitions.xml"));
  const auto names = definition_names_in_data_file();
  // The data file holds 187 definitions, and the library must have exactly as many entries, each
  // found by its name.
  EXPECT_EQ(names.size(), 187u);
  const auto& lib = PresetLib::embedded();
  EXPECT_EQ(lib.shapes.size(), names.size());
  for (const auto& n : names) EXPECT_NE(lib.get(n), nullptr) << n;
  EXPECT_NE(lib.get("rect"), nullptr);
  // Lookup is by exact, case-sensitive name.
  EXPECT_EQ(lib.get("Rect"), nullptr);
  EXPECT_EQ(lib.get(""), nullptr);
}

TEST(PresetLib, FirstUseFromManyThreadsBuildsOnce) {
  std::vector<const PresetLib*> seen(4);
  std::vector<std::thread> threads;
  // Four threads race on the first call; each records the address it got, and all four must match.
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &PresetLib::embedded(); });
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(PresetLib, EveryPresetEvaluatesToFinitePaths) {
  const auto& lib = PresetLib::embedded();
  struct Size {
    std::int64_t w, h;
  } sizes[] = {{1, 1}, {1000, 600}, {600, 1000}, {914400, 914400}, {12700, 5029200}, {20116800, 635}};
  for (const auto& [name, g] : lib.shapes) {
    SCOPED_TRACE(name);
    for (const auto& s : sizes) {
      auto e = evaluate(g, s.w, s.h, {});
      ASSERT_TRUE(e) << s.w << "x" << s.h << ": " << e.error().display_text();
      EXPECT_TRUE(all_finite(*e)) << s.w << "x" << s.h;
      // Evaluation gives exactly one output path per path definition.
      EXPECT_EQ(e->paths.size(), g.path_lst.size());
    }
    // At 0 × 0 a preset either evaluates to finite paths or reports the guide that
    // divides by a side; it never crashes or yields non-finite points.
    auto zero = evaluate(g, 0, 0, {});
    if (zero) {
      EXPECT_TRUE(all_finite(*zero));
    } else {
      EXPECT_EQ(zero.error().code, GeomErrc::BadValue) << zero.error().display_text();
    }
  }
}

TEST(PresetLib, WorkedExamples) {
  const auto& lib = PresetLib::embedded();
  // At 1000×600 the corner radius is the shorter side times 16667/100000, so 600 × 0.16667 =
  // 100.002 for both the start y and the first curve's end x.
  auto round_rect = evaluate(*lib.get("roundRect"), 1000, 600, {});
  ASSERT_TRUE(round_rect);
  const auto& els = round_rect->paths.at(0).elements;
  const auto& first = std::get<MoveTo>(els.at(0));
  EXPECT_NEAR(first.p.x, 0, 1e-9);
  EXPECT_NEAR(first.p.y, 100.002, 1e-9);
  const auto& corner = std::get<CurveTo>(els.at(1));
  EXPECT_NEAR(corner.p3.x, 100.002, 1e-9);
  EXPECT_NEAR(corner.p3.y, 0, 1e-9);
  const auto rect = *round_rect->text_rect;
  // The text rectangle insets by about 29.29 on each side, giving 1000 - 29.29 = 970.71 and 600 -
  // 29.29 = 570.71.
  const double want[] = {29.29, 29.29, 970.71, 570.71};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], want[i], 0.005) << i;

  struct ZeroCase {
    const char* preset;
    std::optional<std::string> failing_guide;
  } zero_cases[] = {{"downArrow", "maxAdj2"}, {"rect", std::nullopt}};
  for (const auto& c : zero_cases) {
    SCOPED_TRACE(c.preset);
    auto e = evaluate(*lib.get(c.preset), 0, 0, {});
    if (c.failing_guide) {
      ASSERT_FALSE(e);
      EXPECT_EQ(e.error().code, GeomErrc::BadValue);
      EXPECT_EQ(e.error().at, *c.failing_guide);
      // Evaluation errors name the guide in at and leave ctx empty.
      EXPECT_EQ(e.error().ctx, "");
    } else {
      ASSERT_TRUE(e) << e.error().display_text();
      const auto& path = e->paths.at(0).elements;
      std::size_t points = 0;
      for (const auto& el : path)
        for (Point p : kivo_geom::element_points(el)) {
          EXPECT_EQ(p, (Point{0, 0}));
          ++points;
        }
      EXPECT_EQ(points, 4u);
    }
  }
}

}  // namespace
}  // namespace kivo_dml::geom
