// Themes and canvas textures: the work done at start (reading the built-in
// families), on a theme switch with a new canvas size (one texture), and when a
// family is derived from a colour.
#include <benchmark/benchmark.h>

#include "kivo_ui/theme/builtin.h"
#include "kivo_ui/theme/derive.h"
#include "kivo_ui/theme/file.h"
#include "kivo_ui/theme/registry.h"
#include "kivo_ui/theme/texture/texture.h"

namespace {

using namespace kivo_ui::theme;

void BM_ParseDefaultFamily(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(file::parse_family(builtin::default_family_text()));
}
BENCHMARK(BM_ParseDefaultFamily);

void BM_ScanBuiltinRegistry(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(registry::scan({}));
}
BENCHMARK(BM_ScanBuiltinRegistry);

void BM_DeriveFamily(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(derive::derive_family_with_notes(0xFF00FFFFu, "Vàng Hạ"));
}
BENCHMARK(BM_DeriveFamily);

// One texture for a 1600 x 1000 canvas with a centred page column.
void BM_Texture(benchmark::State& state, const char* name) {
  const auto gen = texture::texture_generator(name);
  for (auto _ : state) benchmark::DoNotOptimize(gen(1600, 1000, 500.0f, 600.0f, 1.0f, 0xFFBEE0EFu));
  state.SetItemsProcessed(state.iterations() * 1600 * 1000);
}
BENCHMARK_CAPTURE(BM_Texture, do_paper, "do-paper")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Texture, ha_long_bay, "ha-long-bay")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Texture, old_quarter, "old-quarter")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Texture, hanoi_autumn, "hanoi-autumn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Texture, lotus, "lotus")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
