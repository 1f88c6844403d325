// XML tree: parse and write back a large generated document part, side by side
// with pugixml on the same bytes. The parse benchmarks run over three documents:
// argument 0 is our own mixed document (24 MB), 1 and 2 are written the way
// python-docx writes them (3.3 MB and 33 MB: many small runs of w:p/w:r/w:t).
#include <malloc.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "support/generated_document.h"
#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tree.h"

namespace {

using kivo_bench::make_document;
using kivo_bench::make_python_docx_document;

const std::string& document() {
  static const std::string doc = make_document(24u << 20);
  return doc;
}

const std::string& document(std::int64_t kind) {
  static const std::string small = make_python_docx_document(3'300'000);
  static const std::string large = make_python_docx_document(33'000'000);
  switch (kind) {
    case 1: return small;
    case 2: return large;
    default: return document();
  }
}

void BM_TreeParse(benchmark::State& state) {
  const std::string& doc = document(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = doc;
    state.ResumeTiming();
    auto tree = kivo_xmltree::XmlTree::parse(std::move(copy));
    if (!tree) state.SkipWithError(tree.error().display_text().c_str());
    benchmark::DoNotOptimize(tree);
    state.PauseTiming();
    tree = std::unexpected(kivo_xmltree::XmlError{});  // free outside the timed part, as pugixml's below
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

void BM_Tokenize(benchmark::State& state) {
  const std::string& doc = document(state.range(0));
  for (auto _ : state) {
    kivo_xmlpull::Reader reader(doc);
    std::size_t events = 0;
    for (;;) {
      auto ev = reader.next();
      if (!ev || ev->kind == kivo_xmlpull::EventKind::End) break;
      ++events;
    }
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

void BM_TreeSerialize(benchmark::State& state) {
  auto tree = kivo_xmltree::XmlTree::parse(document());
  for (auto _ : state) {
    std::string out = tree->serialize();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

// One replaced element: every element is visited and the patch map consulted.
void BM_TreeSerializePatched(benchmark::State& state) {
  auto tree = kivo_xmltree::XmlTree::parse(document());
  kivo_xmltree::PatchMap patches{{kivo_xmltree::NodeId{static_cast<std::uint32_t>(tree->elems().size() / 2)},
                                  "<w:p><w:r><w:t>edited</w:t></w:r></w:p>"}};
  for (auto _ : state) {
    std::string out = tree->serialize_patched(patches);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

// A caller-supplied lookup cannot be skipped: every element is visited and asked.
void BM_TreeWriteAllVisited(benchmark::State& state) {
  auto tree = kivo_xmltree::XmlTree::parse(document());
  auto lookup = [](kivo_xmltree::NodeId) -> std::optional<std::string_view> { return std::nullopt; };
  for (auto _ : state) {
    std::string out;
    out.reserve(document().size());
    for (const kivo_xmltree::Child& c : tree->top()) tree->write_child(c, out, lookup);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

// Every start tag lexed once, as a model build does.
void BM_TreeReadAllTags(benchmark::State& state) {
  auto tree = kivo_xmltree::XmlTree::parse(document());
  for (auto _ : state) {
    std::size_t attrs = 0;
    for (std::uint32_t i = 0; i < tree->elems().size(); ++i) attrs += tree->read_tag({i})->attrs.size();
    benchmark::DoNotOptimize(attrs);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void pugi_parse(benchmark::State& state, unsigned options) {
  const std::string& doc = document(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    pugi::xml_document xml;
    std::string copy = doc;
    state.ResumeTiming();
    auto result = xml.load_buffer_inplace(copy.data(), copy.size(), options, pugi::encoding_utf8);
    if (!result) state.SkipWithError(result.description());
    benchmark::DoNotOptimize(xml);
    state.PauseTiming();
    xml.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

void BM_PugiParseDefault(benchmark::State& state) { pugi_parse(state, pugi::parse_default); }
void BM_PugiParseMinimal(benchmark::State& state) { pugi_parse(state, pugi::parse_minimal); }

BENCHMARK(BM_TreeParse)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiParseDefault)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiParseMinimal)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeSerializePatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeWriteAllVisited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeReadAllTags)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory in the heap: otherwise every iteration maps fresh pages for
  // its records, and on virtual machines the page faults cost more than the
  // parse itself, hiding the parsers' own speed for both contenders alike.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 256 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
