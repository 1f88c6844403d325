// Page rendering on the CPU: one full page of prose rasterised at 144 dpi, and
// the same page with the dark-paper ink policy.
#include <benchmark/benchmark.h>

#include "kivo_ui/paper.h"
#include "kivo_ui/theme/theme.h"
#include "kivo_wml/model/document.h"
#include "support/generated_document.h"
#include "viewer_layout/page_flow.h"
#include "viewer_paint/render.h"

namespace {

// Keeps the face map that layout_with_engine returns beside the layout, because render_page_with
// takes both.
struct Laid {
  viewer::layout::Laid laid;
  viewer::render::FaceMap faces;
};

const Laid& laid_prose() {
  // Built once on first use and shared by the light and dark runs, so parsing and layout stay
  // outside the timed loop.
  static const Laid laid = [] {
    auto tree = kivo_xmltree::XmlTree::parse(kivo_bench::make_document(200000));
    auto doc = kivo_wml::model::Document::build(*tree);
    auto [l, f] = viewer::layout::layout_with_engine(doc->value, *tree, std::nullopt, std::nullopt, std::nullopt,
                                                     std::nullopt, {}, std::nullopt);
    return Laid{std::move(l), std::move(f)};
  }();
  return laid;
}

void BM_RenderPage144Dpi(benchmark::State& state) {
  const Laid& l = laid_prose();
  // The second page when layout gave more than one, otherwise the first.
  const std::size_t page = l.laid.pages.size() > 1 ? 1 : 0;
  const bool dark = state.range(0) != 0;
  const auto policy = kivo_ui::paper::InkPolicy::from_theme(kivo_ui::theme::Theme::light(), dark);
  for (auto _ : state) {
    // With layout in twips (1440 an inch), a scale of 0.1 gives 144 pixels an inch, matching 144
    // dpi; the paper is opaque white.
    auto p = viewer::render::render_page_with(l.laid, page, l.faces, 0.1f, {1, 1, 1, 1}, policy);
    benchmark::DoNotOptimize(p.px.data());
  }
  // The glyph count of the rendered page, to compare timings across documents.
  state.counters["glyphs"] = static_cast<double>(l.laid.pages[page].glyphs.size());
}
BENCHMARK(BM_RenderPage144Dpi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
