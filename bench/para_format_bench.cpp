// Paragraph formatting over large selections: a repeated click on the active
// alignment (the no-change test over every selected paragraph, nothing recorded),
// an alignment applied and undone, tab stops resolved through a style chain, and
// the style sheet read and written back with one change.
#include <benchmark/benchmark.h>

#include <string>

#include "kivo_doc/edit_doc.h"

namespace {

constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

/// A body of `n` paragraphs in a three-level style chain.
std::string make_part(std::size_t n) {
  // Every paragraph names style S2 and sets spacing directly but has no tabs of its own, so its
  // tab stops come only through the style chain.
  std::string xml = "<w:document xmlns:w=\"" + std::string(kW) + "\"><w:body>";
  for (std::size_t i = 0; i < n; ++i) {
    xml += "<w:p><w:pPr><w:pStyle w:val=\"S2\"/><w:spacing w:after=\"120\"/></w:pPr><w:r><w:t>Paragraph ";
    xml += std::to_string(i);
    xml += " lorem ipsum dolor sit amet.</w:t></w:r></w:p>";
  }
  xml += "<w:sectPr/></w:body></w:document>";
  return xml;
}

/// A style sheet of `n` styles besides the chain S0 <- S1 <- S2 with tab stops.
std::string make_styles(std::size_t n) {
  std::string xml = "<w:styles xmlns:w=\"" + std::string(kW) + "\"><w:docDefaults/>";
  // S0 sets stops at 720 and 1440; S1 clears 720, so a paragraph in S2, which adds nothing,
  // inherits only the 1440 stop.
  xml += "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"S0\"><w:name w:val=\"Normal\"/><w:pPr><w:tabs>"
         "<w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"left\" w:pos=\"1440\"/></w:tabs></w:pPr></w:style>";
  xml += "<w:style w:type=\"paragraph\" w:styleId=\"S1\"><w:basedOn w:val=\"S0\"/><w:pPr><w:tabs>"
         "<w:tab w:val=\"clear\" w:pos=\"720\"/></w:tabs></w:pPr></w:style>";
  xml += "<w:style w:type=\"paragraph\" w:styleId=\"S2\"><w:basedOn w:val=\"S1\"/></w:style>";
  // Bold character styles named "c 0", "c 1", …, which only make the sheet larger; open() adds 300
  // of them.
  for (std::size_t i = 0; i < n; ++i)
    xml += "<w:style w:type=\"character\" w:styleId=\"C" + std::to_string(i) + "\"><w:name w:val=\"c " +
           std::to_string(i) + "\"/><w:rPr><w:b/></w:rPr></w:style>";
  xml += "</w:styles>";
  return xml;
}

kivo_doc::EditDoc open(std::size_t n) {
  auto doc = kivo_doc::EditDoc::create(make_part(n));
  if (!doc) throw std::runtime_error(doc.error().display_text());
  // Failure is counted both when no value comes back and when the value is false.
  if (!doc->attach_styles(make_styles(300)).value_or(false)) throw std::runtime_error("styles");
  return std::move(*doc);
}

void BM_RepeatActiveAlignment(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  auto doc = open(n);
  kivo_doc::para_attrs::ParaAttrs center;
  center.jc = kivo_doc::marks::Jc::Center;
  // Centres every paragraph once before timing, so each timed call asks for the alignment the
  // paragraphs already have.
  if (!doc.apply_para_attrs(0, 0, n - 1, 0, center, std::nullopt)) throw std::runtime_error("apply");
  for (auto _ : state) {
    bool changed = doc.apply_para_attrs(0, 0, n - 1, 0, center, std::nullopt);
    benchmark::DoNotOptimize(changed);
  }
  // Items are paragraphs: for example 100 iterations over 20,000 paragraphs report 2,000,000
  // items, so the rate is paragraphs a second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_RepeatActiveAlignment)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_AlignAndUndo(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  auto doc = open(n);
  kivo_doc::para_attrs::ParaAttrs right;
  right.jc = kivo_doc::marks::Jc::Right;
  for (auto _ : state) {
    // Here the undo is inside the timed region, unlike the bold benchmark, so each time covers
    // apply plus undo and every iteration starts from the original alignment.
    bool changed = doc.apply_para_attrs(0, 0, n - 1, 0, right, std::nullopt);
    bool undone = doc.undo();
    benchmark::DoNotOptimize(changed);
    benchmark::DoNotOptimize(undone);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_AlignAndUndo)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SetTabsThroughStyleChain(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  auto doc = open(n);
  for (auto _ : state) {
    // One centre stop at 2880 twips over the whole selection, set against stops each paragraph
    // gets from S2 through S1 and S0; undone in the same timed step.
    bool changed = doc.set_tabs(0, 0, n - 1, 0, {{kivo_doc::tabs::TabStopKind::Center, 2880, std::nullopt}});
    bool undone = doc.undo();
    benchmark::DoNotOptimize(changed);
    benchmark::DoNotOptimize(undone);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_SetTabsThroughStyleChain)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_StylesParseAndWrite(benchmark::State& state) {
  const std::string bytes = make_styles(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The sheet is parsed anew each iteration, given the single edit ensure_table_normal, and
    // serialised, so the time covers the whole read and write.
    auto part = kivo_doc::styles::StylesPart::parse(bytes);
    auto& sheet = **part;
    sheet.ensure_table_normal();
    std::string out = sheet.serialize();
    benchmark::DoNotOptimize(out);
  }
  // Bytes are the size of the input sheet times the iterations.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// 300 and 3,000 extra character styles show how the time grows with the size of the sheet.
BENCHMARK(BM_StylesParseAndWrite)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
