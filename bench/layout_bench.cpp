// Layout engine set-up, shaping throughput of ordinary prose and full layouts of
// long documents: the font scan of the system font folders, making an engine for
// a real document, breaking and emitting lines, and whole documents into pages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "kivo_font/font_store.h"
#include "kivo_opc/raw.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/line/break.h"
#include "viewer_layout/line/emit.h"
#include "viewer_layout/page_flow.h"
#include "kivo_wml/model/document.h"
#include "support/report_document.h"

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
  std::optional<std::string> main, styles, theme, numbering, settings;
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
    if (e.name == "word/document.xml") take(out.main);
    else if (e.name == "word/styles.xml") take(out.styles);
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

// Ordinary prose: 10,000 paragraphs of 40 to 120 words, tokenised as the
// paragraph tokens are (words and single spaces, one run).
std::vector<std::vector<viewer::layout::Tok>> prose(std::size_t paragraphs) {
  namespace tok = viewer::layout::props::tok;
  const char* words[] = {"the", "layout", "engine", "breaks", "ordinary", "prose", "into", "lines", "of",
                         "measured", "width", "quickly", "and", "without", "surprises", "paragraph", "a", "document"};
  viewer::layout::Props p;
  p.size = p.nominal_size = 22;
  std::vector<std::vector<viewer::layout::Tok>> out(paragraphs);
  std::uint32_t seed = 12345;
  for (auto& para : out) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t n = 40 + (seed >> 16) % 81;
    std::uint32_t off = 0;
    for (std::size_t i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      std::string w = words[(seed >> 16) % std::size(words)];
      const auto len = static_cast<std::uint32_t>(w.size());
      para.push_back(tok::Text{off, std::move(w), p});
      off += len;
      if (i + 1 < n) para.push_back(tok::Space{off++, " ", p});
    }
  }
  return out;
}

// Breaking and emitting every line of 10,000 paragraphs in a 9026-twip column;
// the share of that time spent shaping is measured by a shaping-only pass.
void BM_BreakAndEmitProse(benchmark::State& state) {
  viewer::layout::Engine engine;
  const auto paras = prose(10000);
  viewer::layout::Props mark;
  mark.size = mark.nominal_size = 22;
  viewer::layout::line::LineGeom geom;
  geom.pitch = [](float h, float) { return h * 1.15f; };
  geom.rest_width = geom.first_width = 9026.0f;
  geom.origin_x = 1440.0f;
  const viewer::layout::line::BreakParams params{{}, 0.0f, 9026.0f, false};
  double shaping_seconds = 0.0;
  double total_seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t lines = 0;
    for (const auto& para : paras) {
      std::vector<viewer::layout::line::AnchorSpot> anchors;
      viewer::layout::Page page;
      const auto out = viewer::layout::line::break_lines(engine, para, geom, mark, params, anchors);
      float y = 1440.0f;
      for (const auto& l : out) {
        viewer::layout::line::emit::emit_line(l, 1440.0f + l.seg_x, l.seg_width, "both", y, page, 1440.0f, 10466.0f, {});
        y += l.height;
      }
      lines += out.size();
      benchmark::DoNotOptimize(page);
    }
    const auto t1 = std::chrono::steady_clock::now();
    // The same words shaped once each, as the breaker measures them.
    const kivo_text::FaceShaper* shaper = engine.shaper(mark);
    std::int64_t sum = 0;
    for (const auto& para : paras)
      for (const auto& t : para) {
        if (const auto* w = std::get_if<viewer::layout::props::tok::Text>(&t)) sum += shaper->shape(w->text, 22).total_advance;
        else if (const auto* s = std::get_if<viewer::layout::props::tok::Space>(&t)) sum += shaper->shape(s->text, 22).total_advance;
      }
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(lines);
    total_seconds += std::chrono::duration<double>(t1 - t0).count();
    shaping_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["paragraphs/s"] =
      benchmark::Counter(static_cast<double>(paras.size()) * static_cast<double>(state.iterations()) / total_seconds);
  state.counters["shaping_share"] = shaping_seconds / total_seconds;
}
BENCHMARK(BM_BreakAndEmitProse)->Unit(benchmark::kMillisecond)->Iterations(3);

std::size_t peak_rss_kb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
  return 0;
}

// Lays out a main part with an engine for the other parts, once per iteration.
void layout_full(benchmark::State& state, const std::string& xml, const DocParts& parts) {
  auto tree = kivo_xmltree::XmlTree::parse(std::string(xml));
  if (!tree) {
    state.SkipWithError("document does not parse");
    return;
  }
  auto doc = kivo_wml::model::Document::build(*tree);
  if (!doc) {
    state.SkipWithError("no model");
    return;
  }
  viewer::layout::Engine engine(parts.styles, parts.theme, parts.numbering, parts.settings);
  std::size_t pages = 0;
  for (auto _ : state) {
    viewer::layout::Laid laid =
        viewer::layout::cursor_page::layout_inner(doc->value, *tree, engine, {}, std::nullopt);
    pages = laid.pages.size();
    benchmark::DoNotOptimize(laid);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["main_part_MB"] = static_cast<double>(xml.size()) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_kb()) / 1024.0;
}

// Full layout of a generated document: 6,000 paragraphs give about 680 pages.
void BM_LayoutFull(benchmark::State& state) {
  DocParts parts;
  parts.numbering = std::string(kivo_bench::kReportNumbering);
  layout_full(state, kivo_bench::report_document(static_cast<std::size_t>(state.range(0))), parts);
}
BENCHMARK(BM_LayoutFull)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayoutFull)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Full layout of a .docx written by another program, named by KIVO_BENCH_DOCX
// (e.g. the output of the shared gen_docx.py: 6,000 paragraphs, or 60,000 for
// the ten times larger one); skipped when unset. Run it alone for its peak memory.
void BM_LayoutDocx(benchmark::State& state) {
  const char* path = std::getenv("KIVO_BENCH_DOCX");
  if (!path || !*path) {
    state.SkipWithError("KIVO_BENCH_DOCX not set");
    return;
  }
  const DocParts parts = read_parts(path);
  if (!parts.main) {
    state.SkipWithError("no main part");
    return;
  }
  layout_full(state, *parts.main, parts);
}
BENCHMARK(BM_LayoutDocx)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
