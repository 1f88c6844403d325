// Lists at the caret: the shell asks for the caret paragraph's list and its gallery
// item on every caret move, and applies a gallery list to a long selection.
#include <benchmark/benchmark.h>

#include <string>

#include "kivo_doc/edit_doc.h"

namespace {

/// A main part of `n` paragraphs, each in list 1 at level n % 3.
std::string make_part(std::size_t n) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  xml += R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
  for (std::size_t i = 0; i < n; ++i) {
    xml += R"(<w:p><w:pPr><w:numPr><w:ilvl w:val=")" + std::to_string(i % 3) +
           R"("/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>Item )" + std::to_string(i) + "</w:t></w:r></w:p>";
  }
  xml += "<w:sectPr/></w:body></w:document>";
  return xml;
}

kivo_doc::EditDoc open(std::size_t n) {
  auto doc = kivo_doc::EditDoc::create(make_part(n));
  if (!doc) throw std::runtime_error(doc.error().display_text());
  // Give the document a numbering part holding one gallery list as list 1.
  if (!doc->apply_numbering(0, 0, 0, 0, kivo_doc::numbering_ops::TemplateId{}, 0))
    throw std::runtime_error("apply_numbering refused");
  return std::move(*doc);
}

// One caret move: the caret paragraph's list and the gallery item it matches.
void BM_CaretListState(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  auto doc = open(n);
  std::uint64_t p = 0;
  for (auto _ : state) {
    auto list = doc.list_of(p);
    auto item = list ? doc.template_of(list->num_id) : std::nullopt;
    benchmark::DoNotOptimize(item);
    p = (p + 7919) % n;
  }
}
BENCHMARK(BM_CaretListState)->Arg(100)->Arg(10000);

// A bullet list applied to the whole document, then undone.
void BM_ApplyToAll(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  auto doc = open(n);
  const kivo_doc::numbering_ops::TemplateId bullet{kivo_doc::numbering_ops::TemplateKind::Bullet, 1};
  for (auto _ : state) {
    bool ok = doc.apply_numbering(0, 0, n - 1, 0, bullet, 0);
    benchmark::DoNotOptimize(ok);
    state.PauseTiming();
    doc.undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ApplyToAll)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
