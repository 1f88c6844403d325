// Layout engine set-up and shaping: the font scan of the system font folders,
// making an engine for a real document, and shaping throughput of ordinary prose.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kivo_font/font_store.h"
#include "kivo_opc/raw.h"
#include "viewer_layout/engine.h"

namespace {

// One listing of every system font folder, as the first engine of a process does it.
void BM_FontScanSystem(benchmark::State& state) {
  const auto dirs = kivo_font::default_font_dirs();
  std::size_t faces = 0;
  for (auto _ : state) {
    auto store = kivo_font::FontStore::scan(dirs);
    faces = store.faces().size();
    benchmark::DoNotOptimize(store);
  }
  state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_FontScanSystem)->Unit(benchmark::kMillisecond)->Iterations(5);

struct DocParts {
  std::optional<std::string> styles, theme, numbering, settings;
};

DocParts read_parts(const std::filesystem::path& path) {
  DocParts out;
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto zip = kivo_opc::raw::RawZip::parse(std::move(bytes));
  if (!zip) return out;
  for (const auto& e : zip->entries()) {
    auto take = [&](std::optional<std::string>& slot) {
      if (auto b = zip->entry_bytes(e.index)) slot = std::move(*b);
    };
    if (e.name == "word/styles.xml") take(out.styles);
    else if (e.name == "word/theme/theme1.xml") take(out.theme);
    else if (e.name == "word/numbering.xml") take(out.numbering);
    else if (e.name == "word/settings.xml") take(out.settings);
  }
  return out;
}

std::filesystem::path corpus_doc() {
  const char* dir = std::getenv("KIVO_CORPUS");
  std::filesystem::path root = dir && *dir ? dir : KIVO_BENCH_CORPUS_DIR;
  return root / "docx" / "python-docx" / "tbl-having-applied-style.docx";
}

// An engine for a corpus document: parts read, font listing shared with earlier engines.
void BM_EngineConstruction(benchmark::State& state) {
  const DocParts parts = read_parts(corpus_doc());
  if (!parts.styles) {
    state.SkipWithError("corpus document missing");
    return;
  }
  { viewer::layout::Engine warm; }  // the process-wide font listing is made once
  for (auto _ : state) {
    viewer::layout::Engine engine(parts.styles, parts.theme, parts.numbering, parts.settings);
    benchmark::DoNotOptimize(engine);
  }
}
BENCHMARK(BM_EngineConstruction)->Unit(benchmark::kMillisecond);

// 100,000 words of prose shaped word by word, as the line breaker measures them.
void BM_ShapeWords(benchmark::State& state) {
  viewer::layout::Engine engine;
  viewer::layout::Props props;
  props.family = "Times New Roman";
  props.size = props.nominal_size = 24;
  const kivo_text::FaceShaper* shaper = engine.shaper(props);
  if (!shaper) {
    state.SkipWithError("no face");
    return;
  }
  const char* words[] = {"the", "layout", "engine", "breaks", "ordinary", "prose", "into", "lines", "of",
                         "measured", "width", "quickly", "and", "without", "surprises"};
  constexpr std::size_t kWords = 100000;
  for (auto _ : state) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < kWords; ++i) total += shaper->shape(words[i % std::size(words)], 24).total_advance;
    benchmark::DoNotOptimize(total);
  }
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(kWords), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ShapeWords)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
