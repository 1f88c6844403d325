/*
 * Tests `GridGeom` hit testing, merges, regions, scroll clamping, scaling and hidden indices on a
 * 400 by 240 view. At the default sizes the view holds four 100 px columns and ten 24 px rows, so
 * every expected rectangle below follows from those two numbers, the frozen counts and the scroll
 * offsets set in each test.
 */
#include "kivo_ui_grid/geom.h"

#include <limits>

#include <gtest/gtest.h>

namespace kivo_ui::grid {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const RectPx kView{0, 0, 400, 240};  // four columns, ten rows at the defaults

TEST(GridGeom, MergesAnswerTheirTopLeftCell) {
  GridGeom g = GridGeom::make(16'384, 1'048'576);
  // `MergeSpan::of` takes the corners in any order and stores them as first column, first row,
  // last column, last row.
  g.merges.spans.push_back(MergeSpan::of(2, 3, 1, 1));  // B2:C4
  EXPECT_EQ(g.merges.spans[0], (MergeSpan{1, 1, 2, 3}));
  // Each probe point lies inside the merge, which spans x 100 to 300 and y 24 to 96.
  for (float x : {105.f, 250.f}) {
    for (float y : {30.f, 90.f}) {
      SCOPED_TRACE(x + y);
      EXPECT_EQ(g.cell_at(kView, x, y), (CellAddr{1, 1}));
      const auto c = g.cell_at(kView, x, y);
      EXPECT_EQ(g.rect_of(kView, c->col, c->row), (RectPx{100, 24, 300, 96}));
    }
  }
  // Asking for a cell inside the merge other than its top-left one also gives the whole merge.
  EXPECT_EQ(g.rect_of(kView, 2, 3), (RectPx{100, 24, 300, 96}));
  EXPECT_EQ(g.cell_at(kView, 50, 30), (CellAddr{0, 1}));
  // A span whose top-left cell is the cell wins over an earlier one holding it.
  g.merges.spans.push_back(MergeSpan::of(2, 3, 3, 4));
  EXPECT_EQ(g.merges.span_of(2, 3), (MergeSpan{2, 3, 3, 4}));
  EXPECT_EQ(g.merges.span_of(2, 2), (MergeSpan{1, 1, 2, 3}));
  EXPECT_EQ(g.merges.visible_in(3, 9, 0, 9).size(), 1u);
}

TEST(GridGeom, RegionsAndViewportEdges) {
  GridGeom g = GridGeom::make(100, 100);
  g.frozen_cols = 1;
  g.frozen_rows = 2;
  struct Case {
    float x, y;
    std::optional<GridRegion> want;
  };
  // One frozen column covers x below 100 and two frozen rows cover y below 48. The boundary point
  // (100, 48) falls in the body. x = 400 and y = 240 lie past the view's edges, and NaN and
  // negative coordinates give no region.
  const Case cases[] = {
      {50, 10, GridRegion::FrozenCorner}, {150, 10, GridRegion::FrozenRows}, {50, 60, GridRegion::FrozenCols},
      {100, 48, GridRegion::Body},        {400, 10, std::nullopt},            {10, 240, std::nullopt},
      {kNaN, 10, std::nullopt},           {-1, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(g.region_at(kView, c.x, c.y), c.want);
  }
}

TEST(GridGeom, ScrollingStopsAtTheEnds) {
  GridGeom g = GridGeom::make(10, 100);
  g.frozen_cols = 2;
  // The largest scroll_x is 1000 px of columns, minus the 200 frozen, minus the 200 px scrolled
  // pane; a negative y clamps to 0.
  g.scroll_by(kView, 1e9f, -50);
  EXPECT_EQ(g.scroll_x, 1000 - 200 - 200);
  EXPECT_EQ(g.scroll_y, 0);
  g.scroll_by(kView, kInf, 30);
  EXPECT_EQ(g.scroll_x, 600);
  EXPECT_EQ(g.scroll_y, 30);
  // NaN leaves scroll_y unchanged instead of clamping it.
  g.scroll_by(kView, -1e9f, kNaN);
  EXPECT_EQ(g.scroll_x, 0);
  EXPECT_EQ(g.scroll_y, 30);
  // A frozen cell keeps its position.
  g.scroll_x = 300;
  // Frozen column 1 stays at x 100 to 200. Row 5 starts at 120 − 30 = 90. Column 2, at 200 − 300,
  // is under the frozen pane.
  EXPECT_EQ(g.rect_of(kView, 1, 5), (RectPx{100, 90, 200, 114}));
  EXPECT_EQ(g.rect_of(kView, 2, 5), std::nullopt);
  g.scroll_x = 0;
  // Showing column 9 needs the maximum scroll of 600. Row 60's bottom edge, 61 × 24, is aligned
  // with the view's bottom at 240.
  g.ensure_visible(kView, 9, 60);
  EXPECT_EQ(g.scroll_x, 600);
  EXPECT_EQ(g.scroll_y, 61 * 24 - 240);
  g.ensure_visible(kView, 10, 0);  // past the end: nothing
  EXPECT_EQ(g.scroll_x, 600);
  const auto [sx, sy] = g.scroll_span(kView);
  EXPECT_EQ(sx, (ScrollSpan{200, 200, 800}));
  EXPECT_EQ(sy, (ScrollSpan{0, 240, 2400}));
}

TEST(GridGeom, ScaleBy) {
  // Factors of 1, 0, a negative number or NaN leave every size as it was.
  for (double f : {1.0, 0.0, -2.0, double(kNaN)}) {
    GridGeom g = GridGeom::make(10, 10);
    g.rows.set(3, 40);
    g.rows.set_hidden(5);
    g.scale_by(f);
    EXPECT_EQ(g.rows.default_size, 24);
    EXPECT_EQ(g.rows.size(3), 40);
  }
  GridGeom g = GridGeom::make(10, 10);
  g.rows.set(3, 40);
  g.rows.set_hidden(5);
  g.cols.set(1, 1900);
  // Doubling gives default 48 and override 80; the hidden row stays 0. The 1900 column override
  // would become 3800 and clamps to 2000.
  g.scale_by(2);
  EXPECT_EQ(g.rows.default_size, 48);
  EXPECT_EQ(g.rows.size(3), 80);
  EXPECT_EQ(g.rows.size(5), 0);
  // Ten rows: eight at 48, row 3 at 80 and hidden row 5 at 0.
  EXPECT_EQ(g.rows.offset(10), 48 * 8 + 80);
  EXPECT_EQ(g.cols.size(1), 2000);
}

TEST(GridGeom, HiddenIndicesShowNothing) {
  GridGeom g = GridGeom::make(10, 10);
  g.cols.set_hidden(1);
  EXPECT_EQ(g.col_view(kView).span(1), std::nullopt);
  // Hidden column 1 has zero width, so x = 100 already falls in column 2.
  EXPECT_EQ(g.cell_at(kView, 100, 5), (CellAddr{2, 0}));
  EXPECT_EQ(g.visible_cols(kView), (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
}

TEST(GridGeom, FullRectCoversAPartlyShownCell) {
  GridGeom g = GridGeom::make(10, 100);
  // Scrolling 12 px cuts row 0 to y 0 to 12, while `full_rect_of` keeps its full height by
  // starting at −12.
  g.scroll_y = 12;
  EXPECT_EQ(g.rect_of(kView, 0, 0), (RectPx{0, 0, 100, 12}));
  EXPECT_EQ(g.full_rect_of(kView, 0, 0), (RectPx{0, -12, 100, 12}));
  EXPECT_EQ(g.full_rect_of(kView, 0, 20), std::nullopt);
}

}  // namespace
}  // namespace kivo_ui::grid
