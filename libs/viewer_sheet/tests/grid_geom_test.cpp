/*
 * Checks grid_geom_for and its helpers against hand-worked numbers: default column widths from
 * measured and estimated digit widths, and the lookup under a font's compatible family. It also
 * covers column records, including one spanning every column, row heights, frozen panes and the
 * merge limit. The `seven` stub fixes the metrics where a test must not depend on the measured
 * table.
 */
#include "viewer_sheet/grid_geom.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace viewer::ui::sheet {
namespace {

using kivo_sml::FontInfo;
using kivo_sml::Sheet;

// Returns 7 px digits and 20 px rows for any font and size.
std::optional<std::pair<std::uint32_t, std::uint32_t>> seven(std::string_view, double) {
  return std::pair<std::uint32_t, std::uint32_t>{7, 20};
}

TEST(GridGeomFor, DefaultColumnWidths) {
  const Sheet plain;
  // Calibri 11 measured as 7 px digits.
  EXPECT_EQ(default_col_chars(plain, 7), 2230.0 / 256);
  EXPECT_EQ(col_px(2230.0 / 256, 7), 61);
  const std::vector<FontInfo> calibri{FontInfo{}};
  EXPECT_EQ(grid_geom_for(plain, calibri, seven).cols.default_size, 61);
  // The table measures Calibri 11 at 6 px digits and 15 px rows.
  const kivo_ui::grid::GridGeom g = grid_geom_for(plain, calibri);
  // With 6 px digits: pad 5, (5 + 48)/6·256 = 2261.33, giving 2261/256. col_px then gives (21 +
  // 2261)·6/256 = 53.48, so 53 px.
  EXPECT_EQ(default_col_chars(plain, 6), 2261.0 / 256);
  EXPECT_EQ(g.cols.default_size, 53);
  EXPECT_EQ(g.rows.default_size, 15);
  EXPECT_EQ(g.cols.count, 16'384u);
  EXPECT_EQ(g.rows.count, 1'048'576u);
  // Without fonts the normal font is Calibri 11 too.
  EXPECT_EQ(grid_geom_for(plain, {}).cols.default_size, 53);

  struct Case {
    const char* name;
    std::optional<double> default_width;
    std::optional<std::uint32_t> base;
    FontInfo font;
    float want_px;
  };
  // 300 clamps to 255 chars, giving (21 + 65280)·6/256 = 1530. Base 10 gives (5 + 60)/6·256 =
  // 2773, then 65 px. The 10 pt estimate has 5 px digits: 2252/256 chars, then (25 + 2252)·5/256 =
  // 44. A NaN size takes the fixed 6 px / 15 px fallback, hence 53.
  const Case cases[] = {
      {"defaultColWidth 10", 10.0, std::nullopt, FontInfo{}, 60},
      {"defaultColWidth beyond 255", 300.0, std::nullopt, FontInfo{}, 1530},
      {"baseColWidth 0 counts as absent", std::nullopt, 0u, FontInfo{}, 53},
      {"baseColWidth 10", std::nullopt, 10u, FontInfo{}, 65},
      // An unmeasured font: digits round(size / 2), clamped to 4..64.
      {"unmeasured 10 pt", std::nullopt, std::nullopt, FontInfo{"Unknown Sans", 10, std::nullopt}, 44},
      {"unmeasured NaN size", std::nullopt, std::nullopt,
       FontInfo{"Unknown Sans", std::numeric_limits<double>::quiet_NaN(), std::nullopt}, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    s.default_col_width = c.default_width;
    s.base_col_width = c.base;
    const std::vector<FontInfo> fonts{c.font};
    EXPECT_EQ(grid_geom_for(s, fonts).cols.default_size, c.want_px);
  }
}

TEST(GridGeomFor, MetricsFollowTheLinuxFamily) {
  // "CALIBRI" gets 15 px rows, unlike Carlito's 14, so it resolves to the Calibri entry itself
  // rather than through the alias.
  EXPECT_EQ(measured_metrics("CALIBRI", 11), (std::pair<std::uint32_t, std::uint32_t>{6, 15}));
  EXPECT_EQ(measured_metrics("Carlito", 11), (std::pair<std::uint32_t, std::uint32_t>{6, 14}));
  // Liberation Sans is what Arial is drawn with; the table knows Arial 10 only.
  EXPECT_EQ(measured_metrics("Unknown Sans", 11), std::nullopt);
}

// Expected widths with 6 px digits: 10 chars gives (21 + 2560)·6/256 = 60, and 20 chars gives 120.
// The record ending at 20000 stops at column 16,383, giving 16,377 overrides; columns 1, 2 and 4
// add 3 more.
TEST(GridGeomFor, ColumnRecords) {
  Sheet s;
  s.cols = {{1, 2, 10.0, std::nullopt, false},
            {4, 4, std::nullopt, std::nullopt, true},
            {5, 5, std::nullopt, std::nullopt, false},  // neither width nor hidden: skipped
            {7, 20000, 20.0, std::nullopt, false}};
  const std::vector<FontInfo> fonts{FontInfo{}};
  const auto g = grid_geom_for(s, fonts);
  EXPECT_EQ(g.cols.size(0), 53);
  EXPECT_EQ(g.cols.size(1), 60);
  EXPECT_EQ(g.cols.size(2), 60);
  EXPECT_EQ(g.cols.size(4), 4);
  EXPECT_EQ(g.cols.size(5), 53);
  EXPECT_EQ(g.cols.size(16'383), 120);
  EXPECT_EQ(g.cols.overrides.size(), 3u + 16'377u);

  // A record over every column replaces the default, dropping earlier overrides.
  s.cols = {{3, 3, 5.0, std::nullopt, false}, {0, 16'383, 12.0, std::nullopt, false}, {2, 2, 1.0, std::nullopt, false}};
  // 12 chars gives (21 + 3072)·6/256 = 72.49, so 72. The record for column 3 is wiped by the
  // whole-sheet record, so only column 2's override remains.
  const auto whole = grid_geom_for(s, fonts);
  EXPECT_EQ(whole.cols.default_size, 72);
  ASSERT_EQ(whole.cols.overrides.size(), 1u);
  EXPECT_EQ(whole.cols.overrides[0].index, 2u);
}

// An 18 pt default gives 24 px and 30 pt gives 40. 600 pt clamps to 409, giving 545. Row 0 has an
// element but no properties, so it gets the font's 15 px as an override because 15 differs from
// 24.
TEST(GridGeomFor, Rows) {
  Sheet s;
  const kivo_xmltree::NodeId node{};
  for (std::uint32_t r : {0u, 1u, 2u, 3u}) s.row_elems.emplace(r, node);
  s.rows[1] = {30.0, std::nullopt, false};
  s.rows[2] = {std::nullopt, std::nullopt, true};
  s.rows[3] = {600.0, std::nullopt, false};
  s.rows[9] = {30.0, std::nullopt, false};  // no row element: not read
  s.custom_height = true;
  s.default_row_height = 18;
  const std::vector<FontInfo> fonts{FontInfo{}};
  const auto g = grid_geom_for(s, fonts);
  EXPECT_EQ(g.rows.default_size, 24);
  EXPECT_EQ(g.rows.size(0), 15);  // a row element without height: the font's row
  EXPECT_EQ(g.rows.size(1), 40);
  EXPECT_EQ(g.rows.size(2), 4);
  EXPECT_EQ(g.rows.size(3), 545);
  EXPECT_EQ(g.rows.size(9), 24);
  // Without a custom height the font's row is the default: no override.
  s.custom_height = false;
  EXPECT_EQ(grid_geom_for(s, fonts).rows.size(0), 15);
  // With the default equal to the font's 15 px, only rows 1, 2 and 3 keep overrides.
  EXPECT_EQ(grid_geom_for(s, fonts).rows.overrides.size(), 3u);
}

TEST(GridGeomFor, PanesAndMerges) {
  struct Case {
    const char* state;
    double x, y;
    std::uint32_t cols, rows;
  };
  // "split" freezes nothing. 2.7 truncates to 2. -3 clamps to 0 and 2e9 to the row count. A NaN
  // split becomes 0.
  const Case cases[] = {
      {"split", 2, 3, 0, 0},
      {"frozen", 2.7, 1, 2, 1},
      {"frozenSplit", 0, 4, 0, 4},
      {"frozen", -3, 2e9, 0, 1'048'576},
      {"frozen", std::numeric_limits<double>::quiet_NaN(), 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Sheet s;
    s.pane = kivo_sml::sheet::Pane{c.state, c.x, c.y, std::nullopt};
    const auto g = grid_geom_for(s, {});
    EXPECT_EQ(g.frozen_cols, c.cols);
    EXPECT_EQ(g.frozen_rows, c.rows);
  }

  Sheet s;
  s.merges.push_back({{5, 5}, {5, 5}});  // one cell: no merge
  // The 70,000 two-cell ranges fill the 65,536 slots, and the remaining 4,464 are counted as
  // dropped. The single-cell range before them is skipped without using a slot.
  for (std::uint32_t k = 0; k < 70'000; ++k) s.merges.push_back({{k, 2}, {k, 0}});
  const auto g = grid_geom_for(s, {});
  EXPECT_EQ(g.merges.spans.size(), 65'536u);
  EXPECT_EQ(g.merges.dropped, 4'464u);
  EXPECT_EQ(g.merges.spans[1], (kivo_ui::grid::MergeSpan{0, 1, 2, 1}));
}

}  // namespace
}  // namespace viewer::ui::sheet
