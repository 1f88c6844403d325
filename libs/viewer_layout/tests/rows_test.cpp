/*
 * Checks how RowCursor cuts one text row into segments around floating boxes. load_row reads the
 * geometry, row index, y and probe height set beforehand, then fills segments as start and width
 * relative to origin_x. When a float leaves no text on the row, it sets jump and moves y below the
 * float. Row 0 uses first_x and first_width; later rows start at 0 with rest_width.
 */
#include "viewer_layout/line/rows.h"

#include <gtest/gtest.h>

#include "viewer_layout/floats.h"
#include "viewer_layout/line/break.h"

namespace viewer::layout::line::rows {
namespace {

// Builds a float whose exclusion and drawing rectangles coincide, given as left, top, right,
// bottom page coordinates.
floats::FloatBox square(float l, float t, float r, float b, std::uint8_t wrap) {
  floats::FloatBox f;
  f.exclusion = {l, t, r, b};
  f.drawing = {l, t, r, b};
  f.wrap_side = wrap;
  return f;
}

TEST(RowCursor, SegmentsAroundFloats) {
  // want holds {start, width} pairs: a float over page x 4000..5000 is 3000..4000 relative to
  // origin 1000, leaving {0, 3000} and {4000, 5000} up to 9000.
  struct Case {
    const char* name;
    std::vector<floats::FloatBox> boxes;
    std::uint64_t row;
    std::vector<Segment> want;
    std::optional<float> jump_y;
  };
  // Text area from page x 1000, rows 9000 wide (first row 8000 at 500), row at y 2000, 240 high.
  const Case cases[] = {
      {"no floats", {}, 1, {{0, 9000}}, std::nullopt},
      {"first row keeps its offset", {}, 0, {{500, 8000}}, std::nullopt},
      {"float in the middle", {square(4000, 1900, 5000, 2500, 1)}, 1, {{0, 3000}, {4000, 5000}}, std::nullopt},
      {"both sides from the edge", {square(1000, 1900, 4000, 2500, 1)}, 1, {{3000, 6000}}, std::nullopt},
      {"right side only", {square(1000, 1900, 4000, 2500, 3)}, 1, {{3000, 6000}}, std::nullopt},
      {"left side only leaves nothing", {square(1000, 1900, 4000, 2500, 2)}, 1, {{0, 9000}}, 2500},
      {"largest side: right", {square(3000, 1900, 6000, 2500, 4)}, 1, {{5000, 4000}}, std::nullopt},
      {"largest side: equal keeps left", {square(5000, 1900, 6000, 2500, 4)}, 1, {{0, 4000}}, std::nullopt},
      {"top and bottom jumps below", {square(3000, 1900, 6000, 2500, 5)}, 1, {{0, 9000}}, 2500},
      {"no wrap ignored", {square(3000, 1900, 6000, 2500, 0)}, 1, {{0, 9000}}, std::nullopt},
      {"float above the row", {square(3000, 100, 6000, 1999, 1)}, 1, {{0, 9000}}, std::nullopt},
  };
  // Under largest side, a float at relative 2000..5000 leaves 2000 left and 4000 right, so the
  // right wins. At 4000..5000 both sides hold 4000 and the left is kept. A float ending at 1999
  // lies above the band 2000..2240 and is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    floats::FloatCtx ctx;
    for (const auto& b : c.boxes) ctx.push(b);
    LineGeom g;
    g.floats = &ctx;
    g.origin_x = 1000;
    g.first_x = 500;
    g.first_width = 8000;
    g.rest_width = 9000;
    RowCursor cur;
    cur.geom = &g;
    cur.row = c.row;
    cur.y = 2000;
    cur.probe_height = 240;
    cur.load_row();
    EXPECT_EQ(cur.segments, c.want);
    EXPECT_EQ(cur.jump.has_value(), c.jump_y.has_value());
    if (c.jump_y) {
      EXPECT_FLOAT_EQ(cur.y, *c.jump_y);
    }
  }
}

TEST(RowCursor, IgnoringFloatsAndPolygons) {
  floats::FloatCtx ctx;
  floats::FloatBox poly = square(3000, 1000, 7000, 4000, 2);
  // The polygon, not the 3000..7000 rectangle, bounds the text. Its edge runs from x 4000 at y
  // 1000 to 5000 at y 4000, so across the band 1000..1300 it shifts by 1000 × 300 / 3000 = 100.
  poly.wrap_side = 1;
  poly.polygon = std::vector<floats::Point>{{4000, 1000}, {5000, 4000}};
  poly.side_dist = {100, 100};
  ctx.push(poly);
  LineGeom g;
  g.floats = &ctx;
  g.origin_x = 0;
  g.rest_width = 9000;
  g.first_width = 9000;
  RowCursor cur;
  cur.geom = &g;
  cur.row = 1;
  cur.y = 1000;
  cur.probe_height = 300;
  cur.load_row();
  // The edge crosses x 4000..4100 within the band; 100 kept on each side.
  EXPECT_EQ(cur.segments, (std::vector<Segment>{{0, 3900}, {4200, 4800}}));
  // With ignore_floats set, reloading the same row gives the full 9000 width back.
  cur.ignore_floats = true;
  cur.load_row();
  EXPECT_EQ(cur.segments, (std::vector<Segment>{{0, 9000}}));
}

}  // namespace
}  // namespace viewer::layout::line::rows
