// Character formatting over a long selection: bold over 1,000 paragraphs of a
// 10,000-paragraph document (then undone), the toolbar state of that selection,
// and the toolbar state read for a caret move.
#include <benchmark/benchmark.h>

#include <string>

#include "kivo_doc/edit_doc.h"

namespace {

/// A main part of `n` paragraphs with a few formatted runs each.
std::string make_part(std::size_t n) {
  // Each paragraph is justified and holds two runs: an italic size-22 run starting with "Paragraph
  // " and its index, then a run coloured through the theme's accent1 with the same text in every
  // paragraph.
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  xml += R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
  for (std::size_t i = 0; i < n; ++i) {
    xml += R"(<w:p><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:rPr><w:i/><w:sz w:val="22"/></w:rPr><w:t>Paragraph )";
    xml += std::to_string(i);
    xml += R"( lorem ipsum </w:t></w:r><w:r><w:rPr><w:color w:val="1F3864" w:themeColor="accent1"/></w:rPr>)"
           R"(<w:t>dolor sit amet, consectetur.</w:t></w:r></w:p>)";
  }
  xml += "<w:sectPr/></w:body></w:document>";
  return xml;
}

// Reads only the run's own properties and ignores the first argument; a run without rPr, or
// without b or i, reports false, and the colour is copied as given, so formatting that comes only
// from a style does not show here.
kivo_doc::marks::state::RunFacts facts(std::optional<std::string_view>,
                                       const kivo_xmltree::node::Node<kivo_wml::model::Run>& run) {
  kivo_doc::marks::state::RunFacts f;
  if (run.value.r_pr) {
    f.bold = run.value.r_pr->value.b.value_or(false);
    f.italic = run.value.r_pr->value.i.value_or(false);
    f.color = run.value.r_pr->value.color;
  }
  return f;
}

// The selection is paragraphs 4500 to 5499 inclusive, exactly 1,000 paragraphs from the middle of
// the 10,000.
constexpr std::size_t kParas = 10000;
constexpr std::uint64_t kFirst = 4500;
constexpr std::uint64_t kLast = kFirst + 999;

void BM_BoldOver1000Paragraphs(benchmark::State& state) {
  auto doc = *kivo_doc::EditDoc::create(make_part(kParas));
  kivo_doc::marks::RunMarks bold;
  bold.bold = true;
  for (auto _ : state) {
    // Only the apply is timed; the undo and the dropped take_dirty run with timing paused, so
    // every iteration bolds the same unbolded range of a freshly restored document.
    bool ok = doc.apply_run_marks(kFirst, 3, kLast, 20, bold);
    benchmark::DoNotOptimize(ok);
    state.PauseTiming();
    doc.undo();
    (void)doc.take_dirty();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BoldOver1000Paragraphs)->Unit(benchmark::kMillisecond);

void BM_MarksInOver1000Paragraphs(benchmark::State& state) {
  auto doc = *kivo_doc::EditDoc::create(make_part(kParas));
  const kivo_doc::marks::state::FactsFn fn = facts;
  for (auto _ : state) {
    // A read over the same range as the bold benchmark; nothing changes, so no undo is needed
    // between iterations.
    auto s = doc.marks_in(kFirst, 3, kLast, 20, fn);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_MarksInOver1000Paragraphs)->Unit(benchmark::kMillisecond);

void BM_MarksInCaret(benchmark::State& state) {
  auto doc = *kivo_doc::EditDoc::create(make_part(kParas));
  const kivo_doc::marks::state::FactsFn fn = facts;
  std::uint64_t p = 0;
  for (auto _ : state) {
    auto s = doc.marks_in(p, 5, p, 5, fn);
    benchmark::DoNotOptimize(s);
    // 997 and 10,000 share no factor, so p goes 0, 997, 1994, … and reaches all 10,000 paragraphs
    // before repeating, with each read a collapsed selection at offset 5.
    p = (p + 997) % kParas;
  }
}
BENCHMARK(BM_MarksInCaret)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
