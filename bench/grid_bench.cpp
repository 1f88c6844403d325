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
  g.frozen_cols = 1;
  g.frozen_rows = 1;
  g.scroll_y = 500'000;
  kivo_ui::grid::CellTable table;
  table.cells.resize(30'000);
  for (std::uint32_t r = 20'000; r < 30'000; ++r)
    for (std::uint32_t c = 0; c < 20; ++c) {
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
BENCHMARK(BM_PlaceScreen);

}  // namespace

BENCHMARK_MAIN();
