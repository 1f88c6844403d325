// Every workbook of the shared corpus shown as a grid: its geometry, its model
// over the recalculated values and one screen painted at the start and at the
// end of the used range.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "kivo_sml/calc/engine.h"
#include "kivo_test_corpus.h"
#include "kivo_ui_grid/view.h"
#include "viewer_sheet/grid_geom.h"
#include "viewer_sheet/grid_model.h"

namespace viewer::ui::sheet {
namespace {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;

TEST(Corpus, EveryWorkbookShowsAsAGrid) {
  // Only .xlsx and .xlsm files are taken; with none found the test is skipped instead of failing.
  const auto files = kivo_test::corpus_files({".xlsx", ".xlsm"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  const kivo_ui::measure::FixedMeasure measure(7, 1);
  const RectPx rect{0, 0, 1280, 720};
  std::size_t shown = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    auto parsed = kivo_sml::Workbook::parse(kivo_test::read_file(path));
    if (!parsed) continue;  // refusals are the model's own tests
    const auto wb = std::make_shared<const kivo_sml::Workbook>(std::move(*parsed));
    auto values = std::make_shared<ValueMap>();
    // If recalculation gives no result the map stays empty, and formula cells show their stored
    // values.
    if (const auto results = kivo_sml::calc::kivo::engine::KivoEngine{45'000}.recalc(*wb))
      for (const auto& c : results->cells) (*values)[ValueKey{c.sheet, c.addr.row, c.addr.col}] = c.value;
    for (std::size_t si = 0; si < wb->sheets.size(); ++si) {
      const kivo_sml::Sheet& sh = wb->sheets[si];
      // The default metrics callback is used, so this checks the real measured-font table on every
      // sheet.
      kivo_ui::grid::GridGeom geom = grid_geom_for(sh, wb->styles.fonts);
      EXPECT_LE(geom.merges.spans.size(), kMaxMerges);
      EXPECT_LE(geom.frozen_cols, geom.cols.count);
      EXPECT_LE(geom.frozen_rows, geom.rows.count);
      // The offset past the last column is the sheet's total width; it must be finite and positive
      // whatever the column records hold.
      const float width = geom.cols.offset(geom.cols.count);
      EXPECT_TRUE(std::isfinite(width) && width > 0);
      const WorkbookGridModel model(wb, values, si);
      std::size_t n = 0;
      for (const auto& [addr, cell] : sh.cells) {
        // At most 20,000 cells per sheet are read, which bounds the run time on large sheets.
        if (++n > 20'000) break;
        if (const auto t = model.cell(addr.col, addr.row)) {
          EXPECT_LT(t->text.size(), 1u << 21);
        }
        (void)model.border(addr.col, addr.row);
      }
      const auto used = sh.used_range();
      kivo_ui::grid::GridView view{std::nullopt, model, {}, geom, {}, {48, 24}, {width, 0},
                                   kivo_ui::grid::ScrollerStyle::Legacy, false, sh.show_grid_lines};
      // The first pass paints the top-left screen. The second scrolls the geometry until the last
      // used cell is visible, and is skipped for a sheet with no used range.
      for (bool at_end : {false, true}) {
        if (at_end && used) {
          const RectPx cells{48, 24, 1270, 710};
          geom.ensure_visible(cells, used->last.col, used->last.row);
        }
        Frame frame(rect);
        const RectPx v = view.place(frame, rect, measure);
        EXPECT_FALSE(v.is_empty());
        // The command count is bounded so that a sheet with many columns, rows or merges cannot
        // blow up a single frame.
        EXPECT_LT(frame.cmds.size(), 200'000u);
      }
      ++shown;
    }
  }
  // At least one sheet must have been shown, so a corpus whose files all fail to parse does not
  // pass.
  EXPECT_GT(shown, 0u);
}

}  // namespace
}  // namespace viewer::ui::sheet
