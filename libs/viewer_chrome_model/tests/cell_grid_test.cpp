/*
 * Tests the cell-grid helpers block, para_blocks and rects_in against hand-built lists of laid-out
 * cells. The cell builder places each cell on a 100 × 50 px grid from its row and column, so
 * expected rectangles can be worked out by hand. merged_table supplies a table with one wide and
 * one tall cell, which shows how a selected block grows until it holds whole merged cells.
 */
#include "viewer_chrome_model/cell_grid.h"

#include <gtest/gtest.h>

namespace viewer::ui::cell_grid {
namespace {

// Fills geometry from position alone: x0 = col × 100 and y0 = row × 50. A span of 0 is sized as 1,
// so a cell at column 1 with col_span 2 runs from x 100 to 300.
LaidCell cell(std::uint64_t table, std::uint64_t row, std::uint64_t col, std::uint64_t col_span = 1,
              std::uint64_t row_span = 1, std::uint64_t page = 0,
              std::optional<std::pair<std::uint64_t, std::uint64_t>> paras = std::nullopt) {
  LaidCell c;
  c.table = table;
  c.row = row;
  c.col = col;
  c.col_span = col_span;
  c.row_span = row_span;
  c.page = page;
  c.paras = paras;
  c.x0 = static_cast<float>(col * 100);
  c.y0 = static_cast<float>(row * 50);
  c.x1 = c.x0 + 100.0f * static_cast<float>(std::max<std::uint64_t>(col_span, 1));
  c.y1 = c.y0 + 50.0f * static_cast<float>(std::max<std::uint64_t>(row_span, 1));
  return c;
}

// A 3 × 3 table: row 0 has a cell spanning columns 1-2; column 0 has a cell
// spanning rows 1-2.
std::vector<LaidCell> merged_table() {
  // All cells belong to table 7 and each holds a one-paragraph range numbered 1 to 7. The two
  // cells of row 2 sit on page 1 and the rest on page 0, which RectsInPageRange relies on.
  return {
      cell(7, 0, 0, 1, 1, 0, {{1, 1}}), cell(7, 0, 1, 2, 1, 0, {{2, 2}}),
      cell(7, 1, 0, 1, 2, 0, {{3, 3}}), cell(7, 1, 1, 1, 1, 0, {{4, 4}}), cell(7, 1, 2, 1, 1, 0, {{5, 5}}),
      cell(7, 2, 1, 1, 1, 1, {{6, 6}}), cell(7, 2, 2, 1, 1, 1, {{7, 7}}),
  };
}

TEST(CellGrid, BlockGrowsOverMergedCells) {
  const auto cells = merged_table();
  struct Case {
    const char* name;
    LaidCell anchor, focus;
    std::optional<CellBlock> want;
  };
  // A CellBlock here reads as table, top row, bottom row, left column, right column. For example,
  // the merged cell at (0,1) spanning two columns gives {7, 0, 0, 1, 2}.
  const Case cases[] = {
      {"two tables", cell(7, 0, 0), cell(8, 0, 0), std::nullopt},
      {"one plain cell", cells[3], cells[3], CellBlock{7, 1, 1, 1, 1}},
      {"one merged cell", cells[1], cells[1], CellBlock{7, 0, 0, 1, 2}},
      {"cuts the wide cell", cells[0], cells[0], CellBlock{7, 0, 0, 0, 0}},
      // (0,1)..(1,1) cuts the wide cell of row 0, which brings in column 2.
      {"widens sideways", cells[1], cells[3], CellBlock{7, 0, 1, 1, 2}},
      // (1,1)..(0,0) cuts the wide cell (adds column 2) and the tall cell (adds row 2).
      {"both ways", cells[3], cells[0], CellBlock{7, 0, 2, 0, 2}},
      {"span 0 is 1", cell(7, 1, 1, 0, 0), cell(7, 1, 1, 0, 0), CellBlock{7, 1, 1, 1, 1}},
  };
  // SCOPED_TRACE tags any failure with the case name, so one loop can cover the whole table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(block(cells, c.anchor, c.focus), c.want);
  }
}

TEST(CellGrid, LaterWideningBringsInAnEarlierCell) {
  // The tall cell is listed first and only crosses the block once the wide cell
  // has widened it, so a second pass is needed.
  const std::vector<LaidCell> cells = {cell(3, 0, 2, 1, 2), cell(3, 1, 0), cell(3, 1, 1, 2, 1)};
  EXPECT_EQ(block(cells, cells[1], cells[1]), (CellBlock{3, 1, 1, 0, 0}));
  // Trace: (1,0)..(1,1) first covers rows 1–1 and columns 0–1. The wide cell at (1,1) widens the
  // block to column 2, and only then does the tall cell at (0,2) cross it, which adds row 0.
  // Result: rows 0–1, columns 0–2.
  EXPECT_EQ(block(cells, cells[1], cell(3, 1, 1)), (CellBlock{3, 0, 1, 0, 2}));
}

TEST(CellGrid, ParaBlocksSortedAndUnique) {
  std::vector<LaidCell> cells = {cell(1, 1, 0, 1, 1, 0, {{9, 10}}), cell(1, 0, 0, 1, 1, 0, {{3, 4}}),
                                 cell(1, 0, 0, 1, 1, 1, {{3, 4}}), cell(1, 0, 1), cell(2, 0, 0, 1, 1, 0, {{20, 20}})};
  using R = std::pair<std::uint64_t, std::uint64_t>;
  // Block rows 0–1 and columns 0–1 of table 1 hold ranges 9–10 and 3–4, with 3–4 listed twice
  // because that cell appears on two pages. The cell without paragraphs and the table-2 cell add
  // nothing. The result is sorted and holds each range once.
  EXPECT_EQ(para_blocks(cells, {1, 0, 1, 0, 1}), (std::vector<R>{{3, 4}, {9, 10}}));
  EXPECT_TRUE(para_blocks({}, {1, 0, 1, 0, 1}).empty());
  // A block naming a table that no cell belongs to yields nothing.
  EXPECT_TRUE(para_blocks(cells, {5, 0, 1, 0, 1}).empty());
}

TEST(CellGrid, RectsInPageRange) {
  const auto cells = merged_table();
  const CellBlock all{7, 0, 2, 0, 2};
  // Pages 0 through 1 inclusive cover all seven cells of the table.
  EXPECT_EQ(rects_in(cells, all, 0, 1).size(), 7u);
  auto page1 = rects_in(cells, all, 1, 1);
  ASSERT_EQ(page1.size(), 2u);
  // The first page-1 rect is cell (2,1): page 1, x 100, y 100, width 100, height 50, matching the
  // cell builder's grid.
  EXPECT_EQ(page1[0], (CellRect{1, 100, 100, 100, 50}));
  // No cell lies on pages 2–5, and an empty cell list gives nothing for any range.
  EXPECT_TRUE(rects_in(cells, all, 2, 5).empty());
  EXPECT_TRUE(rects_in({}, all, 0, 9).empty());
}

}  // namespace
}  // namespace viewer::ui::cell_grid
