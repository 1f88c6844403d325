// The single-line text model works from the text on every keystroke: cluster
// boundaries and word spans are recomputed, never cached. These measure one
// keystroke, one caret motion and one segmentation on a short field and on a
// line at the length cap, and one frame's hit test over many entries.
#include <string>

#include <benchmark/benchmark.h>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/textline/cluster.h"
#include "kivo_ui/textline/text_line.h"

namespace {

using namespace kivo_textline;

// Vietnamese with decomposed marks, an emoji sequence and a conjunct, repeated.
std::string mixed_text(std::size_t chars) {
  const std::string unit = "Tie\u0302\u0301ng Vie\u0323\u0302t \U0001F468\u200D\U0001F469 \u0915\u094D\u0937 ok. ";
  const std::uint32_t unit_chars = char_count(unit);
  std::string s;
  for (std::size_t n = 0; n + unit_chars <= chars; n += unit_chars) s += unit;
  return s;
}

void BM_ClusterBoundaries(benchmark::State& state) {
  const std::string text = mixed_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(cluster::boundaries(text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * char_count(text));
}
BENCHMARK(BM_ClusterBoundaries)->Arg(64)->Arg(HARD_CAP);

void BM_TypeOneCharacter(benchmark::State& state) {
  TextLine line(mixed_text(static_cast<std::size_t>(state.range(0))));
  line.set_caret(char_count(line.text) / 2, false);
  std::uint64_t t = 0;
  for (auto _ : state) {
    line.insert_at("a", t += 100);  // merges into one typing group
    line.delete_backward(false);
  }
}
BENCHMARK(BM_TypeOneCharacter)->Arg(64)->Arg(HARD_CAP - 10);

void BM_WordRight(benchmark::State& state) {
  TextLine line(mixed_text(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    line.move_caret(Motion::Home, false);
    line.move_caret(Motion::WordRight, false);
  }
}
BENCHMARK(BM_WordRight)->Arg(64)->Arg(HARD_CAP);

void BM_HitTest(benchmark::State& state) {
  using namespace kivo_ui::frame;
  Frame f({0, 0, 1920, 1080});
  for (std::uint16_t i = 0; i < 2000; ++i) {
    const float x = static_cast<float>(i % 40) * 48, y = static_cast<float>(i / 40) * 20;
    f.hit_area({x, y, x + 40, y + 18}, WidgetId{ids::wid::Recent{i}});
  }
  for (auto _ : state) benchmark::DoNotOptimize(f.hit(5, 5));
}
BENCHMARK(BM_HitTest);

}  // namespace

BENCHMARK_MAIN();
