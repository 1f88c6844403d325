// The open document under editing: one keystroke through the document state (type,
// take the dirty range, incremental relayout) at 10 and at 500 pages, and opening
// the 680-page report (package read, editing model, engine, full layout).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "support/report_package.h"
#include "viewer_doc/doc_state.h"
#include "viewer_layout/page_flow.h"

namespace {

// The report gives about 590 pages for 6,000 paragraphs.
std::size_t paragraphs_for(std::int64_t pages) { return static_cast<std::size_t>(pages) * 6000 / 590; }

viewer::doc_state::DocState open_report(std::string bytes) {
  viewer::doc_load::LoadOptions quiet;
  quiet.warn = [](std::string_view) {};
  auto parts = viewer::doc_load::load_bytes(std::move(bytes), quiet);
  if (!parts) throw std::runtime_error(parts.error().display_text());
  return viewer::doc_state::DocState::open(std::move(*parts), "report.docx",
                                           viewer::doc_state::DocState::Backing::File, 1);
}

// One typed character and the relayout that follows, in the middle part of the
// document; the caret moves on by one paragraph each time so that no paragraph grows long.
void BM_Keystroke(benchmark::State& state) {
  viewer::doc_state::DocState st = open_report(kivo_bench::report_package(paragraphs_for(state.range(0))));
  if (!st.edit) {
    state.SkipWithError("not editable");
    return;
  }
  const std::uint64_t first = st.edit->para_count() / 4;
  const std::uint64_t span = st.edit->para_count() / 2;
  std::uint64_t n = 0;
  std::size_t full = 0;
  for (auto _ : state) {
    st.caret = kivo_doc::DocPos{first + n++ % span, 1};
    if (!st.type_text("a")) {
      state.SkipWithError("typing refused");
      return;
    }
    full += st.relayout().full ? 1 : 0;
  }
  state.counters["pages"] = static_cast<double>(st.laid.pages.size());
  state.counters["full"] = static_cast<double>(full);
}
BENCHMARK(BM_Keystroke)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

// Opening a 680-page report: read, model, engine, full layout.
void BM_OpenAndLayout(benchmark::State& state) {
  const std::string bytes = kivo_bench::report_package(paragraphs_for(680));
  std::size_t pages = 0;
  for (auto _ : state) {
    viewer::doc_state::DocState st = open_report(bytes);
    pages = st.laid.pages.size();
    benchmark::DoNotOptimize(st);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_OpenAndLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
