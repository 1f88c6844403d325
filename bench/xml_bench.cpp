// XML tree: parse and write back a large generated document part, side by side
// with pugixml on the same bytes.
#include <malloc.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "kivo_xmlpull/pull.h"
#include "kivo_xmltree/tree.h"

namespace {

/// A WordprocessingML-like main document part of at least `min_bytes`: paragraphs
/// with properties, runs with formatting, text with references, bookmarks and
/// small tables, in the proportions of an ordinary long document.
std::string make_document(std::size_t min_bytes) {
  std::mt19937 rng(7);
  const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                         "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "&amp;",
                         "magna", "aliqua", "Vi\xE1\xBB\x87t", "&lt;x&gt;"};
  std::string s;
  s.reserve(min_bytes + 4096);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  s += "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
       "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
       "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" mc:Ignorable=\"w14\"><w:body>";
  auto text = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) {
      if (i) t += ' ';
      t += words[rng() % (sizeof(words) / sizeof(words[0]))];
    }
    return t;
  };
  auto paragraph = [&] {
    s += "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00D4E5F6\" w14:paraId=\"1A2B3C4D\"><w:pPr>"
         "<w:pStyle w:val=\"BodyText\"/><w:spacing w:before=\"120\" w:after=\"240\" w:line=\"276\" "
         "w:lineRule=\"auto\"/><w:jc w:val=\"both\"/></w:pPr>";
    int runs = 1 + static_cast<int>(rng() % 5);
    for (int r = 0; r < runs; ++r) {
      s += "<w:r w:rsidRPr=\"00123456\"><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>";
      if (rng() % 3 == 0) s += "<w:b/><w:bCs/>";
      s += "<w:sz w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">" + text(3 + static_cast<int>(rng() % 12)) +
           " </w:t></w:r>";
      if (rng() % 10 == 0) s += "<w:bookmarkStart w:id=\"1\" w:name=\"_Toc1\"/><w:bookmarkEnd w:id=\"1\"/>";
    }
    s += "</w:p>";
  };
  while (s.size() < min_bytes) {
    if (rng() % 40 == 0) {
      s += "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4500\"/>"
           "<w:gridCol w:w=\"4500\"/></w:tblGrid>";
      for (int row = 0; row < 3; ++row) {
        s += "<w:tr>";
        for (int col = 0; col < 2; ++col) {
          s += "<w:tc><w:tcPr><w:tcW w:w=\"4500\" w:type=\"dxa\"/></w:tcPr>";
          paragraph();
          s += "</w:tc>";
        }
        s += "</w:tr>";
      }
      s += "</w:tbl>";
    } else {
      paragraph();
    }
  }
  s += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
  return s;
}

const std::string& document() {
  static const std::string doc = make_document(24u << 20);
  return doc;
}

void BM_TreeParse(benchmark::State& state) {
  const std::string& doc = document();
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
  const std::string& doc = document();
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
  const std::string& doc = document();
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

BENCHMARK(BM_TreeParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiParseDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiParseMinimal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);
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
