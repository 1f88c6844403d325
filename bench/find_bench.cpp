// Find and replace over a large main part: finding every occurrence of a common
// word (with and without diacritic folding) and replacing all of them. The part is
// generated here; KIVO_BENCH_DOCX names a .docx whose main part is used instead,
// and KIVO_BENCH_WORD the word to look for.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "kivo_doc/edit_doc.h"
#include "kivo_opc/package.h"
#include "support/generated_document.h"

namespace {

std::string main_part() {
  const char* path = std::getenv("KIVO_BENCH_DOCX");
  if (path == nullptr) return kivo_bench::make_document(20u << 20);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  auto pkg = kivo_opc::package::Package::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  if (!pkg) throw std::runtime_error(pkg.error().display_text());
  auto part = pkg->part_bytes("word/document.xml");
  if (!part) throw std::runtime_error(part.error().display_text());
  return std::move(*part);
}

std::string word() {
  const char* w = std::getenv("KIVO_BENCH_WORD");
  return w != nullptr ? w : "dolor";
}

kivo_doc::EditDoc open_large() {
  auto doc = kivo_doc::EditDoc::create(main_part());
  if (!doc) throw std::runtime_error(doc.error().display_text());
  return std::move(*doc);
}

void BM_FindAll(benchmark::State& state) {
  static auto doc = open_large();
  const kivo_doc::find::FindQuery query{word(), false, false, state.range(0) != 0};
  std::size_t hits = 0;
  for (auto _ : state) {
    auto r = doc.find_all(query);
    hits = r.hits.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_FindAll)->Arg(0)->Arg(1)->ArgName("ignore_diacritics")->Unit(benchmark::kMillisecond);

// One pass over the paragraph texts alone, the floor that find_all is measured against.
void BM_ParaTexts(benchmark::State& state) {
  static auto doc = open_large();
  for (auto _ : state) {
    auto texts = doc.para_texts(0, doc.para_count() - 1);
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_ParaTexts)->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State& state) {
  auto doc = open_large();
  const kivo_doc::find::FindQuery query{word(), false, false, false};
  for (auto _ : state) {
    state.PauseTiming();
    auto found = doc.find_all(query);
    state.ResumeTiming();
    auto r = doc.replace_all(found, "pain", false);
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    doc.undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
