// The editing core's hot paths: one keystroke (insert_text, then take_dirty as the
// relayout does) in documents of different sizes, typing over a long selection and
// undoing it, and saving a large main part with one edited paragraph against the
// cost of copying its bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "kivo_doc/edit_doc.h"

namespace {

constexpr std::string_view kRoot =
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";

/// A main part of `n` paragraphs of one run each, about 120 bytes per paragraph.
std::string make_part(std::size_t n) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  xml += kRoot;
  for (std::size_t i = 0; i < n; ++i) {
    xml += R"(<w:p><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Paragraph )";
    xml += std::to_string(i);
    xml += " lorem ipsum dolor sit amet, consectetur.</w:t></w:r></w:p>";
  }
  xml += "<w:sectPr/></w:body></w:document>";
  return xml;
}

kivo_doc::EditDoc open(std::size_t n) {
  auto doc = kivo_doc::EditDoc::create(make_part(n));
  if (!doc) throw std::runtime_error(doc.error().display_text());
  return std::move(*doc);
}

void BM_Keystroke(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  auto doc = open(n);
  (void)doc.word_stats();  // the status bar keeps the word-count cache alive
  const std::uint64_t p = n - 1;  // the last paragraph: the longest walk over the slots
  std::size_t pending = 0;
  for (auto _ : state) {
    bool ok = doc.insert_text(p, 10, "x");
    auto dirty = doc.take_dirty();
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(dirty);
    if (++pending == 1000) {
      // Keep the paragraph and the history from growing without bound.
      state.PauseTiming();
      while (pending > 0 && doc.undo()) --pending;
      (void)doc.take_dirty();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Keystroke)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Typing over a selection of 1,000 paragraphs in a 10,000-paragraph document, with
// the dirty range taken as the relayout does; undo between rounds is not timed.
void BM_ReplaceSelection1000(benchmark::State& state) {
  auto doc = open(10000);
  (void)doc.word_stats();  // the status bar keeps the word-count cache alive
  for (auto _ : state) {
    bool ok = doc.replace_selection(4000, 5, 4999, 10, "x");
    auto dirty = doc.take_dirty();
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(dirty);
    state.PauseTiming();
    if (!ok || !doc.undo()) state.SkipWithError("the selection was refused");
    (void)doc.take_dirty();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceSelection1000)->Unit(benchmark::kMillisecond);

// Undoing that replacement; the replacement itself is not timed.
void BM_UndoReplaceSelection1000(benchmark::State& state) {
  auto doc = open(10000);
  (void)doc.word_stats();
  for (auto _ : state) {
    state.PauseTiming();
    if (!doc.replace_selection(4000, 5, 4999, 10, "x")) state.SkipWithError("the selection was refused");
    (void)doc.take_dirty();
    state.ResumeTiming();
    bool ok = doc.undo();
    auto dirty = doc.take_dirty();
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(dirty);
  }
}
BENCHMARK(BM_UndoReplaceSelection1000)->Unit(benchmark::kMillisecond);

constexpr std::size_t kLargeParas = 160000;  // about 20 MB

void BM_CopyLargePart(benchmark::State& state) {
  const std::string part = make_part(kLargeParas);
  for (auto _ : state) {
    std::string copy = part;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * part.size()));
}
BENCHMARK(BM_CopyLargePart)->Unit(benchmark::kMillisecond);

void BM_SerializeLargePartOneEdit(benchmark::State& state) {
  auto doc = open(kLargeParas);
  const std::size_t size = doc.tree().source().size();
  doc.insert_text(kLargeParas / 2, 0, "x");
  for (auto _ : state) {
    std::string out = doc.serialize();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_SerializeLargePartOneEdit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
