/*
 * Exercises table placement and layout. place_table flows rows across pages from a FlowState,
 * draw_row_borders emits border rectangles, layout_table_virtual measures rows with nesting
 * limits, layout_row lays cell content, and measure_columns sizes grid columns. Tables are written
 * as WML strings by the helpers below, parsed through test::Doc and found with first_table;
 * from_wml and geo_x supply geometry where a test needs it. The place_table tests start Laid with
 * one page and read back cells, carets and the moved cursor.
 */
#include "viewer_layout/table_flow.h"

#include <string>

#include <gtest/gtest.h>

#include "layout_fixture.h"

namespace viewer::layout {
namespace {

using namespace table_flow;
using test::Doc;
namespace model = kivo_wml::model;

// Returns the first table among the body items and throws when there is none; the reference points
// into d, which must outlive it.
const model::Table& first_table(const Doc& d) {
  for (const auto& [pos, item] : d.doc.value.body->value.items)
    if (const auto* t = std::get_if<kivo_xmltree::node::Node<model::Table>>(&item)) return t->value;
  throw std::runtime_error("no table");
}

// A row of empty cells (no content, no margins) with an exact height.
std::string exact_row(int height, int cells = 1, const std::string& tc_pr = "") {
  // Cells hold no paragraph, and the exact rule makes the row exactly the given height in twips,
  // so the tests can predict each row's top and bottom.
  std::string r = "<w:tr><w:trPr><w:trHeight w:val=\"" + std::to_string(height) + "\" w:hRule=\"exact\"/></w:trPr>";
  for (int i = 0; i < cells; ++i) r += "<w:tc>" + tc_pr + "</w:tc>";
  return r + "</w:tr>";
}

// The grid has columns of 2000 and 3000, so every table here is 5000 wide; tbl_pr goes before the
// grid.
std::string table(const std::string& rows, const std::string& tbl_pr = "") {
  return "<w:tbl>" + tbl_pr + R"(<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="3000"/></w:tblGrid>)" + rows +
         "</w:tbl>";
}

// The cursor starts on a page whose bottom is `bottom` and is then moved to y. at_top is true only
// at y 0, so a too-tall row starting there overflows instead of moving on. Text starts at 1000 and
// is 9000 wide.
cursor_page::FlowState flow_at(float y, float bottom) {
  cursor_page::FlowState f;
  f.cursor = cursor_page::Cursor::start(0.0f, bottom);
  f.cursor.y = y;
  f.cursor.at_top = y <= 0.0f;
  f.text_left = 1000.0f;
  f.text_width = 9000.0f;
  return f;
}

TEST(PlaceTable, RowsMoveWholeToTheNextPage) {
  struct Case {
    const char* name;
    float start_y;
    std::vector<int> heights;
    std::vector<std::pair<std::uint64_t, float>> want;  // page and top of each row
    std::size_t pages;
  };
  // With a page bottom of 1000, three 400 rows would end at 400, 800 and 1200, so the third starts
  // page 1 at 0. A 1500 row at the top stays and overflows, pushing the next row to page 1.
  // Starting at 900, a 400 row would end at 1300, so it moves down.
  const Case cases[] = {
      {"third row moves down", 0, {400, 400, 400}, {{0, 0}, {0, 400}, {1, 0}}, 2},
      {"a row taller than the page overflows at the top", 0, {1500, 300}, {{0, 0}, {1, 0}}, 2},
      {"first row below text starts the next page", 900, {400, 400}, {{1, 0}, {1, 400}}, 2},
      {"everything fits", 0, {500, 500}, {{0, 0}, {0, 500}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rows;
    for (int h : c.heights) rows += exact_row(h);
    const Doc d(table(rows));
    Engine engine;
    auto flow = flow_at(c.start_y, 1000.0f);
    Laid out;
    out.pages.resize(1);
    // Table index 7 is stamped on every cell, and with no paragraph map no cell gets a paragraph
    // range.
    place_table(engine, *d.tree, first_table(d), 7, nullptr, flow, out);
    ASSERT_EQ(out.cells.size(), c.want.size());
    for (std::size_t k = 0; k < c.want.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(out.cells[k].page, c.want[k].first);
      EXPECT_FLOAT_EQ(out.cells[k].y0, c.want[k].second);
      EXPECT_FLOAT_EQ(out.cells[k].y1, c.want[k].second + c.heights[k]);
      EXPECT_EQ(out.cells[k].table, 7u);
      EXPECT_EQ(out.cells[k].row, k);
      EXPECT_FALSE(out.cells[k].paras.has_value());
    }
    EXPECT_EQ(out.pages.size(), c.pages);
    // The cursor ends at the bottom of the last row, on that row's page.
    EXPECT_FLOAT_EQ(flow.cursor.y, c.want.back().second + c.heights.back());
  }
}

// The 240 of spacing pending from a previous paragraph moves the row from 500 to 740, so it ends
// at 1040, and the pending gap is cleared back to PendGap{}.
TEST(PlaceTable, SpacingBeforeTheTableIsAllocatedAndReset) {
  const Doc d(table(exact_row(300)));
  Engine engine;
  auto flow = flow_at(500.0f, 5000.0f);
  flow.pend_gap.after = 240.0f;
  flow.pend_gap.has_prev = true;
  flow.pend_gap.style_id = "Normal";
  Laid out;
  out.pages.resize(1);
  place_table(engine, *d.tree, first_table(d), 0, nullptr, flow, out);
  ASSERT_EQ(out.cells.size(), 1u);
  EXPECT_FLOAT_EQ(out.cells[0].y0, 740.0f);
  EXPECT_EQ(flow.pend_gap, PendGap{});
  EXPECT_FLOAT_EQ(flow.cursor.y, 1040.0f);
}

TEST(PlaceTable, VerticalMergeGroups) {
  KIVO_NEED_FONTS();
  const std::string restart = R"(<w:tcPr><w:vMerge w:val="restart"/></w:tcPr>)";
  const std::string cont = R"(<w:tcPr><w:vMerge/></w:tcPr>)";
  auto row = [](const std::string& a, const std::string& b, const char* text) {
    return std::string("<w:tr><w:tc>") + a + "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p></w:tc><w:tc>" + b +
           "<w:p/></w:tc></w:tr>";
  };
  // Column 0 merges rows 0-2; column 1 has a Continue in row 0 with nothing above.
  const Doc d(table(row(restart, cont, "a") + row(cont, "", "b") + row(cont, "", "c") + row("", "", "d")));
  const model::Table& t = first_table(d);

  // Every source paragraph of the cells stands for itself, with flat indices 10, 11, ...
  std::vector<std::vector<kivo_xmltree::node::Node<model::Paragraph>>> lists;
  // Each paragraph is copied into its own one-element list. All the lists are built before the map
  // is filled, so no later push_back can move what the map points to.
  for (const auto& [rp, r] : t.rows)
    for (const auto& [cp, c] : r.value.cells)
      for (const auto& [ip, item] : c.value.items)
        if (const auto* p = std::get_if<kivo_xmltree::node::Node<model::Paragraph>>(&item)) lists.push_back({*p});
  ParaMap map;
  std::size_t n = 0;
  for (const auto& [rp, r] : t.rows)
    for (const auto& [cp, c] : r.value.cells)
      for (const auto& [ip, item] : c.value.items)
        if (const auto* p = std::get_if<kivo_xmltree::node::Node<model::Paragraph>>(&item)) {
          // Flat indices follow row and cell order: "a" is 10, the empty paragraph beside it 11,
          // "b" 12, and so on up to 17.
          map[p->id.value] = kivo_doc::ParaMapEntry{10 + n, &lists[n]};
          ++n;
        }

  Engine engine;
  auto flow = flow_at(0.0f, 20000.0f);
  Laid out;
  out.pages.resize(1);
  place_table(engine, *d.tree, t, 3, &map, flow, out);
  ASSERT_EQ(out.cells.size(), 8u);
  struct Want {
    std::uint64_t row, row_span, col;
    bool paras;
  };
  // Row 0 holds the merge start, spanning 3 and owning only paragraph 10. The Continue in column 1
  // with nothing above becomes a one-row cell without paragraphs. Continuation cells in rows 1 and
  // 2 report row 0 with span 3 and no paragraphs of their own.
  const Want want[] = {{0, 3, 0, true}, {0, 1, 1, false}, {0, 3, 0, false}, {1, 1, 1, true},
                       {0, 3, 0, false}, {2, 1, 1, true}, {3, 1, 0, true},  {3, 1, 1, true}};
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out.cells[i].row, want[i].row);
    EXPECT_EQ(out.cells[i].row_span, want[i].row_span);
    EXPECT_EQ(out.cells[i].col, want[i].col);
    EXPECT_EQ(out.cells[i].paras.has_value(), want[i].paras);
  }
  EXPECT_EQ(out.cells[0].paras, (std::pair<std::uint64_t, std::uint64_t>{10, 10}));
  // The first cell starts at the text left of 1000, and column 1 ends at 1000 + 2000 + 3000.
  EXPECT_FLOAT_EQ(out.cells[0].x0, 1000.0f);
  EXPECT_FLOAT_EQ(out.cells[1].x1, 6000.0f);
  // Caret lines carry the page and the row's position; continuation cells add none.
  for (const CaretLine& line : out.carets) EXPECT_EQ(line.page, 0u);
  EXPECT_EQ(out.carets.size(), 5u);  // one line for each laid cell paragraph
}

TEST(RowBorders, LinesOfARow) {
  kivo_layout::table::TableIn t;
  t.border_left = 10;
  t.border_right = 10;
  t.border_inside_v = 4;
  t.border_h = 6;
  t.grid = {2000, 3000};
  t.rows = {kivo_layout::table::RowIn{{{}, {}}}};
  t.rows[0].cells[1].v_merge = kivo_layout::table::VMerge::Continue;
  // The row's borders are laid out from x 995 on a 9000-wide line.
  const auto geo = kivo_layout::table::geo_x(t, 995, 9000);
  Page page;
  draw_row_borders(page, t, geo, 0, 100, 500, false);
  ASSERT_EQ(page.rects.size(), 4u);  // left, inner (through the continuation), right, top line
  // The vertical lines run the full row height of 500 from y 100. The 6-wide top line starts at
  // 97, half of it above the row top, and spans from 995 to the outer edge of the right border at
  // 6005.
  EXPECT_EQ(page.rects[0], (RectTw{std::nullopt, 995, 100, 10, 500, 0}));
  EXPECT_EQ(page.rects[1], (RectTw{std::nullopt, 2998, 100, 4, 500, 0}));
  EXPECT_EQ(page.rects[2], (RectTw{std::nullopt, 5995, 100, 10, 500, 0}));
  EXPECT_EQ(page.rects[3], (RectTw{std::nullopt, 995, 97, 5010, 6, 0}));
  page.rects.clear();
  // The last argument adds a bottom line, centred on the row's bottom edge: 100 + 500 - 3 = 597.
  draw_row_borders(page, t, geo, 0, 100, 500, true);
  ASSERT_EQ(page.rects.size(), 5u);
  EXPECT_FLOAT_EQ(page.rects[4].y, 597);
  page.rects.clear();
  // t has only row 0, so row index 1 draws nothing.
  draw_row_borders(page, t, geo, 1, 100, 500, true);
  EXPECT_TRUE(page.rects.empty());
  t.border_h = 0;
  draw_row_borders(page, t, geo, 0, 100, 500, true);
  EXPECT_EQ(page.rects.size(), 3u);  // no horizontal lines without horizontal borders
}

// The first row is 200 high by its rule and holds a nested table with one exact 500 row; the
// second row is exactly 100. The top border of size 8 counts as 20. atLeast and auto grow to the
// nested 500, while exact keeps 200.
TEST(TableVirtual, HeightsRulesAndNesting) {
  const std::string nested = "<w:tbl>" + exact_row(500) + "</w:tbl>";
  auto doc_with_rule = [&](const char* rule) {
    return table(std::string("<w:tr><w:trPr><w:trHeight w:val=\"200\" w:hRule=\"") + rule + "\"/></w:trPr><w:tc>" +
                     nested + "</w:tc></w:tr>" + exact_row(100),
                 R"(<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="8"/></w:tblBorders></w:tblPr>)");
  };
  Engine engine;
  kivo_numbering::Counters counters;
  struct Case {
    const char* rule;
    float want;  // the border width (20) is added to every row
  };
  const Case cases[] = {
      {"atLeast", 500 + 20 + 100 + 20},  // grows to its nested table
      {"exact", 200 + 20 + 100 + 20},    // keeps its height; the content is not clipped
      {"auto", 500 + 20 + 100 + 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const Doc d(doc_with_rule(c.rule));
    Page page;
    std::vector<CaretLine> carets;
    EXPECT_FLOAT_EQ(layout_table_virtual(engine, *d.tree, first_table(d), 5000, page, nullptr, carets, counters),
                    c.want);
  }
  {
    // At depth kMaxDepth the nested table is skipped, so even atLeast keeps 200. One level deeper
    // the table itself is not laid and measures 0.
    SCOPED_TRACE("a nested table past the depth limit is not laid");
    const Doc d(doc_with_rule("atLeast"));
    Page page;
    std::vector<CaretLine> carets;
    EXPECT_FLOAT_EQ(
        layout_table_virtual(engine, *d.tree, first_table(d), 5000, page, nullptr, carets, counters, kMaxDepth),
        200 + 20 + 100 + 20);
    EXPECT_FLOAT_EQ(
        layout_table_virtual(engine, *d.tree, first_table(d), 5000, page, nullptr, carets, counters, kMaxDepth + 1),
        0);
  }
}

// Sixty levels of nesting; the only check is that layout returns a non-negative height.
TEST(TableVirtual, DeeplyNestedTablesEnd) {
  // Far deeper than the model types: the deepest levels stay kept and the layout ends.
  std::string xml = "<w:p/>";
  for (int i = 0; i < 60; ++i) xml = "<w:tbl><w:tr><w:tc>" + xml + "</w:tc></w:tr></w:tbl>";
  const Doc d(xml);
  Engine engine;
  kivo_numbering::Counters counters;
  Page page;
  std::vector<CaretLine> carets;
  EXPECT_GE(layout_table_virtual(engine, *d.tree, first_table(d), 5000, page, nullptr, carets, counters), 0.0f);
}


TEST(LayoutRow, CellContent) {
  KIVO_NEED_FONTS();
  // Cell margins are 40 on top and 60 below. The three cells are empty, hold one empty paragraph,
  // and hold a nested table whose single paragraph is in the map at index 4.
  const Doc d(R"(<w:tbl><w:tblPr><w:tblCellMar><w:top w:w="40" w:type="dxa"/><w:bottom w:w="60" w:type="dxa"/></w:tblCellMar></w:tblPr>
      <w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>
      <w:tr><w:tc/><w:tc><w:p/></w:tc><w:tc><w:tbl><w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl>)");
  const model::Table& t = first_table(d);
  // Only the nested paragraph is in the map.
  const auto& nested_items = t.rows[0].second.value.cells[2].second.value.items;
  const auto& nested = std::get<kivo_xmltree::node::Node<model::Table>>(nested_items[0].second).value;
  const auto& nested_para =
      std::get<kivo_xmltree::node::Node<model::Paragraph>>(nested.rows[0].second.value.cells[0].second.value.items[0].second);
  const std::vector<kivo_xmltree::node::Node<model::Paragraph>> live{nested_para};
  ParaMap map{{nested_para.id.value, kivo_doc::ParaMapEntry{4, &live}}};

  Engine engine;
  kivo_numbering::Counters counters;
  // from_wml turns the model table into layout input using the engine's styles, and geo_x places
  // it from x 0 across 9000.
  const auto in = kivo_layout::table::from_wml_bridge::from_wml(*d.tree, t, &engine.styles);
  const auto geo = kivo_layout::table::geo_x(in, 0, 9000);
  const LaidRow row = layout_row(engine, *d.tree, t.rows[0].second.value.cells, geo.rows[0], &map, counters);
  ASSERT_EQ(row.para_ranges.size(), 3u);
  EXPECT_EQ(row.has_table, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(row.para_ranges[1].has_value());  // not in the map: placed without an index
  EXPECT_FALSE(row.para_ranges[2].has_value());  // nested tables do not count
  ASSERT_EQ(row.carets.size(), 1u);              // the nested table's line reaches the row
  // The nested paragraph's caret line keeps its map index when it is lifted into the outer row.
  EXPECT_EQ(row.carets[0].para, 4u);
  EXPECT_GT(row.carets[0].col_left, geo.rows[0].cells[2].content_x);
  EXPECT_FLOAT_EQ(row.carets[0].top, 40.0f);  // the outer top margin; the nested table has none
  EXPECT_GT(row.height, 100.0f);  // margins of both tables plus a line

  // An empty cell alone is as high as its margins.
  const auto first_only = kivo_layout::table::RowGeo{{geo.rows[0].cells[0]}};
  // Laid with only the first cell's geometry, the row is as high as that cell's margins: 40 + 60.
  EXPECT_FLOAT_EQ(layout_row(engine, *d.tree, t.rows[0].second.value.cells, first_only, &map, counters).height, 100.0f);
}

TEST(MeasureColumns, LinesAndSpans) {
  KIVO_NEED_FONTS();
  // Row 0 holds "aaaa", a break and "aa" in column 0, and "wide" spanning columns 1 and 2. Row 1
  // holds "aa aa", an empty paragraph and a cell with nothing in it.
  const Doc d(R"(<w:tbl><w:tr>
      <w:tc><w:p><w:r><w:t>aaaa</w:t><w:br/><w:t>aa</w:t></w:r></w:p></w:tc>
      <w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr><w:p><w:r><w:t>wide</w:t></w:r></w:p></w:tc></w:tr>
      <w:tr><w:tc><w:p><w:r><w:t>aa aa</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc><w:tc/></w:tr></w:tbl>)");
  const model::Table& t = first_table(d);
  Engine engine;
  const auto in = kivo_layout::table::from_wml_bridge::from_wml(*d.tree, t, &engine.styles);
  // Each column gets a pair. For column 0, first follows the longest line, "aa aa", and second
  // follows the widest word, "aaaa".
  const auto cols = measure_columns(engine, *d.tree, t.rows, in.rows, nullptr);
  ASSERT_EQ(cols.size(), 3u);
  // "aaaa" is the longest line and the widest word; "aa aa" is longer than "aaaa" by a space.
  EXPECT_GT(cols[0].first, cols[0].second);
  EXPECT_GT(cols[0].second, 0.0f);
  EXPECT_LT(cols[0].first, 1.45f * cols[0].second);  // the break ends "aaaa": "aaaaaa" would be 1.5 times
  EXPECT_EQ(cols[1], (kivo_layout::table::ColWidth{0, 0}));  // spanned cell not measured; empty paragraph
  EXPECT_FLOAT_EQ(cols[2].first, 0.0f);
}

}  // namespace
}  // namespace viewer::layout
