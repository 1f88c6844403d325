/*
 * Tests the conversion from WordprocessingML to TableIn and the horizontal geometry. TableDoc
 * wraps a body fragment in a document, parses it and builds the typed model; from_wml then reads
 * kept elements back through the same tree, so the tree lives beside the model. Table-driven cases
 * cover widths, borders, cell properties, margins and number parsing, while the geo_x cases build
 * TableIn values directly and check numbers traced through content_fit and geo_x.
 */
#include "kivo_layout/table.h"

#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "kivo_style/sheet.h"
#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"

namespace kivo_layout::table {
namespace {

using from_wml_bridge::from_wml;
namespace model = kivo_wml::model;

// The first table of a body, built through the typed model.
struct TableDoc {
  // from_wml looks up the model's kept NodeIds in this tree, so it must live as long as doc.
  std::unique_ptr<kivo_xmltree::XmlTree> tree;
  kivo_xmltree::node::Node<model::Document> doc;

  explicit TableDoc(const std::string& body) {
    auto parsed = kivo_xmltree::XmlTree::parse(
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" + body +
        "</w:body></w:document>");
    if (!parsed) throw std::runtime_error("body does not parse");
    tree = std::make_unique<kivo_xmltree::XmlTree>(std::move(*parsed));
    doc = std::move(*model::Document::build(*tree));
  }
  const model::Table& table() const {
    // Returns the first table among the body items; a body without one throws.
    for (const auto& [pos, item] : doc.value.body->value.items)
      if (const auto* t = std::get_if<kivo_xmltree::node::Node<model::Table>>(&item)) return t->value;
    throw std::runtime_error("no table");
  }
  TableIn in(const kivo_style::StyleSheet* styles = nullptr) const { return from_wml(*tree, table(), styles); }
};

// Builds a one-row table; the grid, when given, sits between tblPr and the row.
std::string tbl(const std::string& tbl_pr, const std::string& cells, const std::string& grid = "") {
  return "<w:tbl>" + tbl_pr + grid + "<w:tr>" + cells + "</w:tr></w:tbl>";
}

TEST(FromWml, TableWidthsAndBorders) {
  struct Case {
    const char* name;
    std::string tbl_pr;
    WidthKind kind;
    float width;
    float border_left, border_h;
  };
  // The width is stored even when the kind falls back to Auto: 250000 is past the dxa limit and a
  // missing type gives Auto. Border widths are sz times 2.5, tripled for double; a val without sz
  // gives 0, and insideH sz 12 (30) beats top's 10.
  const Case cases[] = {
      {"pct full width", R"(<w:tblPr><w:tblW w:w="5000" w:type="pct"/></w:tblPr>)", WidthKind::Pct, 5000, 0, 0},
      {"zero width", R"(<w:tblPr><w:tblW w:w="0" w:type="pct"/></w:tblPr>)", WidthKind::Auto, 0, 0, 0},
      {"dxa too wide", R"(<w:tblPr><w:tblW w:w="250000" w:type="dxa"/></w:tblPr>)", WidthKind::Auto, 250000, 0, 0},
      {"no type", R"(<w:tblPr><w:tblW w:w="3000"/></w:tblPr>)", WidthKind::Auto, 3000, 0, 0},
      {"dxa", R"(<w:tblPr><w:tblW w:w="3000" w:type="dxa"/></w:tblPr>)", WidthKind::Dxa, 3000, 0, 0},
      {"single border", R"(<w:tblPr><w:tblBorders><w:left w:val="single" w:sz="4"/></w:tblBorders></w:tblPr>)",
       WidthKind::Auto, 0, 10, 0},
      {"double border", R"(<w:tblPr><w:tblBorders><w:left w:val="double" w:sz="4"/></w:tblBorders></w:tblPr>)",
       WidthKind::Auto, 0, 30, 0},
      {"none border", R"(<w:tblPr><w:tblBorders><w:left w:val="none" w:sz="4"/></w:tblBorders></w:tblPr>)",
       WidthKind::Auto, 0, 0, 0},
      {"nil border", R"(<w:tblPr><w:tblBorders><w:left w:val="nil" w:sz="4"/></w:tblBorders></w:tblPr>)",
       WidthKind::Auto, 0, 0, 0},
      {"val without sz", R"(<w:tblPr><w:tblBorders><w:left w:val="single"/></w:tblBorders></w:tblPr>)",
       WidthKind::Auto, 0, 0, 0},
      {"widest horizontal",
       R"(<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4"/><w:insideH w:val="single" w:sz="12"/></w:tblBorders></w:tblPr>)",
       WidthKind::Auto, 0, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableIn t = TableDoc(tbl(c.tbl_pr, "<w:tc><w:p/></w:tc>")).in();
    EXPECT_EQ(t.width_kind, c.kind);
    EXPECT_FLOAT_EQ(t.width, c.width);
    EXPECT_FLOAT_EQ(t.border_left, c.border_left);
    EXPECT_FLOAT_EQ(t.border_h, c.border_h);
  }
}

TEST(FromWml, CellProperties) {
  struct Case {
    const char* name;
    std::string tc_pr;
    std::optional<float> width;
    std::uint32_t span;
    VMerge v_merge;
  };
  // Only positive dxa cell widths survive. The span cases show the effective span: 0, negative or
  // a word give 1, a leading plus is accepted and 100 is capped at 63. vMerge words are case
  // sensitive, so "Restart" is not a restart.
  const Case cases[] = {
      {"pct cell width", R"(<w:tcW w:w="2500" w:type="pct"/>)", std::nullopt, 1, VMerge::None},
      {"zero dxa width", R"(<w:tcW w:w="0" w:type="dxa"/>)", std::nullopt, 1, VMerge::None},
      {"dxa width", R"(<w:tcW w:w="2400" w:type="dxa"/>)", 2400.0f, 1, VMerge::None},
      {"span zero", R"(<w:gridSpan w:val="0"/>)", std::nullopt, 1, VMerge::None},
      {"span one is a plain cell", R"(<w:gridSpan w:val="1"/>)", std::nullopt, 1, VMerge::None},
      {"span capped", R"(<w:gridSpan w:val="100"/>)", std::nullopt, 63, VMerge::None},
      {"span with plus", R"(<w:gridSpan w:val="+2"/>)", std::nullopt, 2, VMerge::None},
      {"span negative", R"(<w:gridSpan w:val="-2"/>)", std::nullopt, 1, VMerge::None},
      {"span word", R"(<w:gridSpan w:val="two"/>)", std::nullopt, 1, VMerge::None},
      {"merge restart", R"(<w:vMerge w:val="restart"/>)", std::nullopt, 1, VMerge::Restart},
      {"merge bare", R"(<w:vMerge/>)", std::nullopt, 1, VMerge::Continue},
      {"merge continue", R"(<w:vMerge w:val="continue"/>)", std::nullopt, 1, VMerge::Continue},
      {"merge other word", R"(<w:vMerge w:val="Restart"/>)", std::nullopt, 1, VMerge::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableIn t = TableDoc(tbl("", "<w:tc><w:tcPr>" + c.tc_pr + "</w:tcPr><w:p/></w:tc>")).in();
    ASSERT_EQ(t.rows.size(), 1u);
    ASSERT_EQ(t.rows[0].cells.size(), 1u);
    const CellIn& cell = t.rows[0].cells[0];
    EXPECT_EQ(cell.width, c.width);
    EXPECT_EQ(cell.grid_span, c.span);
    EXPECT_EQ(cell.v_merge, c.v_merge);
  }
}

TEST(FromWml, MarginsRowsAndCellBorders) {
  // The tblCellMar sets only left, so right stays absent for a later fallback. Row 0's bottom
  // border sz 8 gives a row border_h of 20.
  const TableIn t = TableDoc(R"(<w:tbl><w:tblPr><w:tblCellMar><w:left w:w="50" w:type="dxa"/></w:tblCellMar></w:tblPr>
      <w:tr><w:trPr><w:trHeight w:val="400" w:hRule="exact"/></w:trPr>
        <w:tc><w:tcPr><w:tcMar><w:left w:w="100" w:type="dxa"/><w:left w:w="-20" w:type="dxa"/><w:top w:w="5" w:type="pct"/><w:bottom w:w="7" w:type="nil"/></w:tcMar>
          <w:tcBorders><w:left w:val="single" w:sz="0"/><w:bottom w:val="single" w:sz="8"/></w:tcBorders></w:tcPr><w:p/></w:tc></w:tr>
      <w:tr><w:trPr><w:trHeight w:val="300"/></w:trPr><w:tc><w:p/></w:tc></w:tr>
      <w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>)")
                         .in();
  EXPECT_EQ(t.cell_mar.left, 50.0f);
  EXPECT_FALSE(t.cell_mar.right.has_value());
  ASSERT_EQ(t.rows.size(), 3u);
  const CellIn& c = t.rows[0].cells[0];
  EXPECT_EQ(c.mar.left, -20.0f);  // the later child wins; negative accepted
  // pct and nil margin types make the margin absent, not zero.
  EXPECT_FALSE(c.mar.top.has_value());
  EXPECT_FALSE(c.mar.bottom.has_value());
  EXPECT_EQ(c.border_left, 0.0f);  // present even at width 0
  EXPECT_FLOAT_EQ(t.rows[0].border_h, 20.0f);
  EXPECT_EQ(t.rows[0].height_rule, HeightRule::Exact);
  EXPECT_FLOAT_EQ(t.rows[0].height, 400.0f);
  // A trHeight without hRule is AtLeast; a row without trHeight keeps Auto and height 0.
  EXPECT_EQ(t.rows[1].height_rule, HeightRule::AtLeast);
  EXPECT_EQ(t.rows[2].height_rule, HeightRule::Auto);
  EXPECT_FLOAT_EQ(t.rows[2].height, 0.0f);
}

TEST(FromWml, GridKeepsSourceOrder) {
  // A gridCol with an unknown attribute is kept by the model; it still counts, in place.
  const TableIn t = TableDoc(tbl("", "<w:tc><w:p/></w:tc>",
                                 R"(<w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="2000" w:foo="1"/><w:gridCol w:w="3000"/></w:tblGrid>)"))
                        .in();
  // The middle column arrives through the kept list after the typed ones; sorting by position puts
  // it back between them.
  EXPECT_EQ(t.grid, (std::vector<float>{1000, 2000, 3000}));

  // A width past the float range counts as unreadable.
  const TableIn huge = TableDoc(tbl("", "<w:tc><w:p/></w:tc>", R"(<w:tblGrid><w:gridCol w:w="1e300"/></w:tblGrid>)")).in();
  // The unreadable column stays as a 0 column instead of vanishing.
  EXPECT_EQ(huge.grid, (std::vector<float>{0}));
}

TEST(FromWml, StyleSheetFillsOnlyMissingSideMargins) {
  // The default table style sets top 11, left 108 and right 109.
  const std::string styles =
      R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:tblPr><w:tblCellMar>)"
      R"(<w:top w:w="11" w:type="dxa"/><w:left w:w="108" w:type="dxa"/><w:right w:w="109" w:type="dxa"/>)"
      R"(</w:tblCellMar></w:tblPr></w:style></w:styles>)";
  const kivo_style::StyleSheet sheet = kivo_style::StyleSheet::parse_with_theme_lang(styles, std::nullopt, std::nullopt);
  {
    SCOPED_TRACE("no tblPr");
    const TableIn t = TableDoc(tbl("", "<w:tc><w:p/></w:tc>")).in(&sheet);
    EXPECT_EQ(t.cell_mar.left, 108.0f);
    EXPECT_EQ(t.cell_mar.right, 109.0f);
  }
  {
    SCOPED_TRACE("own left only");
    const TableIn t =
        TableDoc(tbl(R"(<w:tblPr><w:tblCellMar><w:left w:w="0" w:type="dxa"/></w:tblCellMar></w:tblPr>)",
                     "<w:tc><w:p/></w:tc>"))
            .in(&sheet);
    // A present 0 left is kept; only the missing right comes from the style, and top is never
    // filled from it.
    EXPECT_EQ(t.cell_mar.left, 0.0f);
    EXPECT_EQ(t.cell_mar.right, 109.0f);
    EXPECT_FALSE(t.cell_mar.top.has_value());
  }
}

TEST(ParseNumber, PlainDecimalsOnly) {
  EXPECT_EQ(parse_number("12.5"), 12.5);
  EXPECT_EQ(parse_number("-3"), -3.0);
  EXPECT_EQ(parse_number("+4e1"), 40.0);
  // "12pt" and "50%" fail on trailing text, "0x10" after its leading 0, "1e999" as out of range
  // and "+-1" on the second sign.
  for (const char* bad : {"", " 1", "1 ", "12pt", "50%", "inf", "nan", "1e999", "+-1", "0x10"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_number(bad).has_value());
  }
}

CellIn cell(std::optional<float> width = std::nullopt, std::uint32_t span = 1) {
  CellIn c;
  c.width = width;
  c.grid_span = span;
  return c;
}

TEST(GeoX, ColumnWidths) {
  {
    SCOPED_TRACE("content fit, auto width");
    TableIn t;
    t.rows = {RowIn{{cell(), cell()}}};
    t.measured = std::vector<ColWidth>{{1000, 100}, {3000, 200}};
    // pad 20 gives p = 1020, 3020 and m = 120, 220; Auto makes T = min(10000, 4040) = G, so no
    // extra space and the preferred widths stand.
    const TableGeo g = geo_x(t, 0, 10000);
    ASSERT_EQ(g.rows[0].cells.size(), 2u);
    EXPECT_FLOAT_EQ(g.rows[0].cells[0].width, 1020);
    EXPECT_FLOAT_EQ(g.rows[0].cells[1].width, 3020);
    EXPECT_FLOAT_EQ(g.width, 4040);
  }
  {
    SCOPED_TRACE("content fit, slack covers the excess");
    TableIn t;
    t.rows = {RowIn{{cell(), cell()}}};
    t.measured = std::vector<ColWidth>{{6000, 980}, {6000, 1980}};
    // The Auto target 10000 is below G = 12040 and the slack 9040 covers the excess 2040, so each
    // column loses its slack share.
    const TableGeo g = geo_x(t, 0, 10000);
    // p = 6020, 6020; m = 1000, 2000; excess 2040 over slack 9040.
    EXPECT_NEAR(g.rows[0].cells[0].width, 6020 - 5020.0f * 2040 / 9040, 0.01);
    EXPECT_NEAR(g.rows[0].cells[1].width, 6020 - 4020.0f * 2040 / 9040, 0.01);
  }
  {
    SCOPED_TRACE("content fit, minimums scaled");
    TableIn t;
    t.rows = {RowIn{{cell(), cell()}}};
    t.measured = std::vector<ColWidth>{{3000, 2960}, {3000, 2960}};
    // m = 2980 each, H = 5960 above the 4000 available: slack 80 cannot cover 2040.
    const TableGeo g = geo_x(t, 0, 4000);
    // 2980 * 4000 / 5960 = 2000.
    EXPECT_FLOAT_EQ(g.rows[0].cells[0].width, 2000);
  }
  {
    SCOPED_TRACE("dxa wider than fixed columns shares by p / G");
    TableIn t;
    t.width_kind = WidthKind::Dxa;
    t.width = 6000;
    t.rows = {RowIn{{cell(1000), cell(2000)}}};
    t.measured = std::vector<ColWidth>{{0, 0}, {0, 0}};
    // Both columns are pinned, so the 3000 extra over G = 3000 goes by p / G: 1000 + 1000 and 2000
    // + 2000.
    const TableGeo g = geo_x(t, 0, 10000);
    EXPECT_FLOAT_EQ(g.rows[0].cells[0].width, 2000);
    EXPECT_FLOAT_EQ(g.rows[0].cells[1].width, 4000);
  }
  {
    SCOPED_TRACE("a grid is used as is");
    TableIn t;
    t.grid = {1500, 2500, 3000};
    t.rows = {RowIn{{cell(), cell()}}};
    t.measured = std::vector<ColWidth>{{9000, 9000}, {9000, 9000}, {0, 0}};
    // A grid with a positive sum turns content fitting off, so the large measured widths are
    // ignored.
    const TableGeo g = geo_x(t, 0, 10000);
    EXPECT_FLOAT_EQ(g.rows[0].cells[1].width, 2500);
    EXPECT_FLOAT_EQ(g.width, 4000);  // only the two columns the first row covers
  }
  {
    SCOPED_TRACE("fixed pct scales first-row widths");
    TableIn t;
    t.fixed = true;
    t.width_kind = WidthKind::Pct;
    t.width = 2500;
    t.rows = {RowIn{{cell(2000), cell(2000)}}};
    // 2500 * 9000 / 5000 = 4500 over 4000 of cell widths gives k = 1.125, so 2000 becomes 2250.
    EXPECT_FLOAT_EQ(geo_x(t, 0, 9000).rows[0].cells[1].width, 2250);
    t.rows[0].cells[1].width.reset();
    t.grid = {2000, 2000};
    // With one width missing k stays 1 and the first cell keeps its own 2000.
    EXPECT_FLOAT_EQ(geo_x(t, 0, 9000).rows[0].cells[0].width, 2000);
  }
  {
    SCOPED_TRACE("a span adds its columns; columns past the grid add nothing");
    TableIn t;
    t.grid = {1000, 2000};
    t.rows = {RowIn{{cell(std::nullopt, 2)}}, RowIn{{cell(), cell(std::nullopt, 5)}}};
    // Row 1's second cell starts at column 1 and spans 5, but only column 1, 2000 wide, exists.
    const TableGeo g = geo_x(t, 0, 10000);
    EXPECT_FLOAT_EQ(g.rows[0].cells[0].width, 3000);
    EXPECT_FLOAT_EQ(g.rows[1].cells[1].width, 2000);
    EXPECT_EQ(g.rows[1].cells[1].col, 1u);
    EXPECT_EQ(g.rows[1].cells[1].span, 5u);
  }
}

TEST(GeoX, EdgesAndInsets) {
  TableIn t;
  t.grid = {3000, 3000};
  t.rows = {RowIn{{cell(), cell()}}};
  t.align = TableAlign::Center;
  t.border_left = 10;
  // W = 6000, so Center gives (9000 - 6000) / 2 = 1500 plus half the 10 border.
  EXPECT_FLOAT_EQ(geo_x(t, 0, 9000).x, 1505);
  t.align = TableAlign::Right;
  t.indent = 500;  // the indent counts only for Left
  // 100 + 9000 - 6000 = 3100, plus 5; the 500 indent is ignored.
  EXPECT_FLOAT_EQ(geo_x(t, 100, 9000).x, 3105);
  t.align = TableAlign::Left;
  // 100 + 500 indent + 5.
  EXPECT_FLOAT_EQ(geo_x(t, 100, 9000).x, 605);

  struct Case {
    const char* name;
    std::optional<float> right_margin;
    float inside_v;
    std::optional<float> own_left_border;
    float want_content_x, want_content_width;
  };
  // Cell 0's left inset is max(10, 0) = 10, the table having no left border; its right inset is
  // max(108 + 10 - 10, 10) = 108, then max(0 + 10 - 10, 10) = 10, and just 108 with no border. In
  // the last case cell 1's own 0 border replaces the 400 inner one, so its content starts 10 past
  // its x of 3000.
  const Case cases[] = {
      {"border 20, margin 108", 108.0f, 20, std::nullopt, 10, 3000 - 10 - 108},
      {"border 20, margin 0", 0.0f, 20, std::nullopt, 10, 3000 - 10 - 10},
      {"no border", 108.0f, 0, std::nullopt, 10, 3000 - 10 - 108},
      {"own left border 0 beats wide inner border", 0.0f, 400, 0.0f, 3000 + 10, 3000 - 10 - 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableIn u;
    u.grid = {3000, 3000};
    u.rows = {RowIn{{cell(), cell()}}};
    u.border_inside_v = c.inside_v;
    u.rows[0].cells[0].mar.right = c.right_margin;
    u.rows[0].cells[1].border_left = c.own_left_border;
    const TableGeo g = geo_x(u, 0, 9000);
    if (c.own_left_border) {
      EXPECT_FLOAT_EQ(g.rows[0].cells[1].content_x, c.want_content_x);
    } else {
      EXPECT_FLOAT_EQ(g.rows[0].cells[0].content_x, c.want_content_x);
      EXPECT_FLOAT_EQ(g.rows[0].cells[0].content_width, c.want_content_width);
    }
  }
}

}  // namespace
}  // namespace kivo_layout::table
