// Placing generated tables on A4 pages: content measuring, cell paragraphs,
// borders and page breaks between rows.
#include <string>

#include <benchmark/benchmark.h>

#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/table_flow.h"

namespace {

namespace model = kivo_wml::model;

// A table of `rows` rows by four cells, each cell one paragraph long enough to wrap, with borders
// on top, left and between rows and columns. With grid, the columns are fixed at 1500 + 3 × 2500 =
// 9000 twips; without it, widths come from measuring the content.
std::string table_xml(int rows, bool grid) {
  std::string xml =
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:tbl>)"
      R"(<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4"/><w:left w:val="single" w:sz="4"/>)"
      R"(<w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders></w:tblPr>)";
  if (grid) xml += R"(<w:tblGrid><w:gridCol w:w="1500"/><w:gridCol w:w="2500"/><w:gridCol w:w="2500"/><w:gridCol w:w="2500"/></w:tblGrid>)";
  for (int r = 0; r < rows; ++r) {
    xml += "<w:tr>";
    for (int c = 0; c < 4; ++c)
      xml += "<w:tc><w:p><w:r><w:t>Row " + std::to_string(r) +
             " holds a few words of prose that wrap inside the cell now and then</w:t></w:r></w:p></w:tc>";
    xml += "</w:tr>";
  }
  return xml + "</w:tbl></w:body></w:document>";
}

void place(benchmark::State& state, bool grid) {
  // Parsed and modelled once outside the timed loop; both results are assumed to succeed.
  auto tree = *kivo_xmltree::XmlTree::parse(table_xml(static_cast<int>(state.range(0)), grid));
  auto doc = *model::Document::build(tree);
  // The table is the body's first item; std::get throws if it is not.
  const auto& table = std::get<kivo_xmltree::node::Node<model::Table>>(doc.value.body->value.items[0].second).value;
  viewer::layout::Engine engine;
  for (auto _ : state) {
    // Fresh flow state and output on each pass, so every iteration places the table from the top
    // of an empty first page.
    viewer::layout::cursor_page::FlowState flow;
    // A4 in twips with 1440 margins: the cursor runs from 1440 down to 15398, and the text width
    // is 11906 − 2880 = 9026.
    flow.cursor = viewer::layout::cursor_page::Cursor::start(1440, 16838 - 1440);
    flow.text_left = 1440;
    flow.text_width = 11906 - 2 * 1440;
    viewer::layout::Laid out;
    out.pages.resize(1);
    viewer::layout::table_flow::place_table(engine, tree, table, 0, nullptr, flow, out);
    benchmark::DoNotOptimize(out.cells.data());
    // Overwritten on every pass, so it reports the page count of the last one.
    state.counters["pages"] = static_cast<double>(out.pages.size());
  }
}

void BM_PlaceTableMeasured(benchmark::State& state) { place(state, false); }
void BM_PlaceTableGrid(benchmark::State& state) { place(state, true); }

}  // namespace

// 300 rows, with measured column widths compared against a fixed grid.
BENCHMARK(BM_PlaceTableMeasured)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceTableGrid)->Arg(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
