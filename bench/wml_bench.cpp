// Word document model: build the model of a large generated main document part
// and regenerate all its body paragraphs.
#include <cstdint>
#include <random>
#include <string>
#include <variant>

#include <benchmark/benchmark.h>

#include "support/generated_document.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/serialize/slots.h"
#include "kivo_xmltree/tree.h"

namespace {

namespace m = kivo_wml::model;

using kivo_bench::make_document;

// Parses one generated main document part of about 20 MiB (20u << 20 bytes asked of make_document)
// on the first call only, so the parse is never timed and all three benchmarks share the same
// tree; a failed parse stops the program.
const kivo_xmltree::XmlTree& tree() {
  static const kivo_xmltree::XmlTree t = [] {
    auto parsed = kivo_xmltree::XmlTree::parse(make_document(20u << 20));
    if (!parsed) std::abort();
    return std::move(*parsed);
  }();
  return t;
}

// Appends the regenerated form of each body paragraph to `out`, in body order; body items of any
// other kind are skipped.
void regenerate_all(const kivo_xmltree::XmlTree& t, const m::Node<m::Document>& doc, std::string& out) {
  for (const auto& [pos, item] : doc.value.body->value.items)
    if (const auto* p = std::get_if<m::Node<m::Paragraph>>(&item)) kivo_wml::serialize::regen_paragraph(t, *p, out);
}

void BM_BuildModel(benchmark::State& state) {
  const auto& t = tree();
  for (auto _ : state) {
    auto doc = m::Document::build(t);
    benchmark::DoNotOptimize(doc);
  }
  // Throughput is counted against the whole source part, as in the two benchmarks below, so their
  // rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.source().size()));
}
BENCHMARK(BM_BuildModel)->Unit(benchmark::kMillisecond);

void BM_RegenerateParagraphs(benchmark::State& state) {
  const auto& t = tree();
  // The model is built once, untimed, so only regeneration is measured.
  auto doc = m::Document::build(t);
  if (!doc) std::abort();
  std::string out;
  for (auto _ : state) {
    // Emptied each pass so `out` holds one regeneration, not an accumulation.
    out.clear();
    regenerate_all(t, *doc, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.source().size()));
}
BENCHMARK(BM_RegenerateParagraphs)->Unit(benchmark::kMillisecond);

// Build plus regeneration together: the full cost of one pass from tree to paragraph text.
void BM_BuildAndRegenerate(benchmark::State& state) {
  const auto& t = tree();
  std::string out;
  for (auto _ : state) {
    auto doc = m::Document::build(t);
    out.clear();
    regenerate_all(t, *doc, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.source().size()));
}
BENCHMARK(BM_BuildAndRegenerate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
