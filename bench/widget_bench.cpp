// The widgets lay their text out again on every frame, and the document
// painter asks the dark-paper policy once per glyph. These measure one frame of
// a wrapped text field and of a single-row field at the length cap, the ink and
// fill answers, and the first build of the icon outlines.
#include <string>

#include <benchmark/benchmark.h>

#include "kivo_ui/icon_outline.h"
#include "kivo_ui/paper.h"
#include "kivo_ui/text_field.h"

namespace {

using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;

std::string words(std::size_t chars) {
  std::string s;
  while (s.size() + 6 <= chars) s += "words ";
  return s;
}

void BM_WrappedFieldFrame(benchmark::State& state) {
  const kivo_textline::TextLine line(words(static_cast<std::size_t>(state.range(0))));
  const kivo_ui::measure::FixedMeasure measure(7, 1);
  const kivo_ui::text_field::TextField field(line, 3);
  const RectPx rect{0, 0, 300, 70};
  for (auto _ : state) {
    Frame f(rect);
    benchmark::DoNotOptimize(field.draw(f, rect, {"", true, true}, measure));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WrappedFieldFrame)->Arg(100)->Arg(10000)->Arg(100000);

void BM_SingleRowFieldFrame(benchmark::State& state) {
  const kivo_textline::TextLine line(words(static_cast<std::size_t>(state.range(0))));
  const kivo_ui::measure::FixedMeasure measure(7, 1);
  const kivo_ui::text_field::TextField field(line);
  const RectPx rect{0, 0, 300, 30};
  for (auto _ : state) {
    Frame f(rect);
    benchmark::DoNotOptimize(field.draw(f, rect, {"", true, true}, measure));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SingleRowFieldFrame)->Arg(100)->Arg(100000);

void BM_InkFor(benchmark::State& state) {
  const kivo_ui::paper::InkPolicy policy{true, {0xE7, 0xE7, 0xEB}, {0x1B, 0x1B, 0x1F}};
  // Mostly black text, some coloured runs that need moving, some on highlights.
  const kivo_ui::paper::Rgb inks[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {26, 0, 0}, {0, 0, 160}, {200, 30, 90}};
  const kivo_ui::paper::Rgb backs[] = {policy.page, policy.page, {255, 255, 0}};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kivo_ui::paper::ink_for(policy, inks[i % 6], backs[i % 3]));
    ++i;
  }
}
BENCHMARK(BM_InkFor);

void BM_FillFor(benchmark::State& state) {
  const kivo_ui::paper::InkPolicy policy{true, {0xE7, 0xE7, 0xEB}, {0x1B, 0x1B, 0x1F}};
  const kivo_ui::paper::Rgb fills[] = {{255, 255, 255}, {255, 255, 0}, {232, 232, 232}, {40, 90, 200}};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(kivo_ui::paper::fill_for(policy, fills[i++ % 4]));
}
BENCHMARK(BM_FillFor);

// Reading every icon document as the first call of path_of does.
void BM_ParseAllIcons(benchmark::State& state) {
  for (auto _ : state) {
    for (kivo_ui::icon::IconId id : kivo_ui::icon::ALL) {
      const auto doc = kivo_ui::icon::extract_svg(kivo_ui::icon::svg_source(id));
      benchmark::DoNotOptimize(kivo_ui::icon::path_data::parse_svg_path(doc->first, doc->second));
    }
  }
}
BENCHMARK(BM_ParseAllIcons);

}  // namespace

BENCHMARK_MAIN();
