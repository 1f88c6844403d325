// The spreadsheet grid per frame: hit tests on a full-height sheet with many
// sized rows, and drawing one screen of cells with headers.
#include <benchmark/benchmark.h>

#include <string>

#include "kivo_ui_grid/view.h"

namespace {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::grid::GridGeom;

GridGeom sized_sheet() {
  GridGeom g = GridGeom::make(16'384, 1'048'576);
  for (std::uint32_t r = 0; r < 1'048'576; r += 97) g.rows.set(r, 40);
  for (std::uint32_t r = 5; r < 1'048'576; r += 1013) g.rows.set_hidden(r);
  return g;
}

void BM_IndexAtExact(benchmark::State& state) {
  const GridGeom g = sized_sheet();
  const double total = g.rows.offset(g.rows.count);
  double p = 0;
  for (auto _ : state) {
    p += 7919.5;
    if (p >= total) p -= total;
    benchmark::DoNotOptimize(g.rows.index_at_exact(p));
  }
}
BENCHMARK(BM_IndexAtExact);

void BM_PlaceScreen(benchmark::State& state) {
  GridGeom g = sized_sheet();
  // The most merges a sheet keeps: pairs of cells, four a row, from row 20,000 on.
  if (state.range(0) != 0)
    for (std::uint32_t k = 0; k < 65'536; ++k) {
      const std::uint32_t c = 2 * (k % 4), r = 20'000 + k / 4;
      g.merges.spans.push_back(kivo_ui::grid::MergeSpan::of(c, r, c + 1, r));
    }
  g.frozen_cols = 1;
  g.frozen_rows = 1;
  g.scroll_y = g.rows.offset(20'000) - g.rows.offset(1);  // row 20,000 under the frozen row
  kivo_ui::grid::CellTable table;
  table.cells.resize(30'000);
  for (std::uint32_t r = 20'000; r < 30'000; ++r)
    for (std::uint32_t c = 0; c < 20; ++c) {  // texts under and beside the merges
      kivo_ui::grid::CellText t;
      t.text = "cell " + std::to_string(r) + ":" + std::to_string(c);
      table.cells[r].push_back(t);
    }
  const kivo_ui::measure::FixedMeasure measure(8, 1);
  const RectPx rect{0, 0, 1920, 1080};
  kivo_ui::grid::GridView view{std::nullopt, table, {}, g, {}, {48, 24}, {}, kivo_ui::grid::ScrollerStyle::Legacy,
                               false, true};
  for (auto _ : state) {
    Frame frame(rect);
    benchmark::DoNotOptimize(view.place(frame, rect, measure));
    benchmark::DoNotOptimize(frame.cmds.size());
  }
}
BENCHMARK(BM_PlaceScreen)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
