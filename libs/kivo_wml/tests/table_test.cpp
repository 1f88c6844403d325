// Tables: the reader (typed or kept, positions, nesting limit), the property and
// grid writers, the table writer and the structure walk.
#include <gtest/gtest.h>

#include <functional>

#include "kivo_wml/model/structwalk.h"
#include "kivo_wml/model/table.h"
#include "kivo_wml/serialize/slots.h"
#include "kivo_wml/serialize/table_props.h"
#include "kivo_xmltree/nsverify.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

namespace ser = kivo_wml::serialize;
namespace tp = kivo_wml::serialize::table_props;
namespace sw = kivo_wml::model::structwalk;
using kivo_xmltree::NodeId;

// Scans the body items in order and returns the first one holding a table node; throws
// std::out_of_range when there is none, so a case whose XML yields no table fails loudly instead
// of reading garbage.
const m::Node<m::Table>& first_table(const Built& built) {
  for (const auto& [pos, item] : built.body().items)
    if (const auto* t = std::get_if<m::Node<m::Table>>(&item)) return *t;
  throw std::out_of_range("no table");
}

m::Node<m::Table>& first_table_mut(Built& built) { return const_cast<m::Node<m::Table>&>(first_table(built)); }

// Writes one table through the same slot emitter used for whole bodies: the table is wrapped in a
// BodyItem and passed as a single BodyEntry slot at index 0, so the output is that table's XML
// alone.
std::string regen_table(const XmlTree& tree, const m::Node<m::Table>& table) {
  const m::BodyItem item{table};
  std::string out;
  // The slot holds a pointer to `item`, so `item` must stay alive until emit_slots returns;
  // keeping it a local of this function guarantees that.
  ser::emit_slots(tree, {ser::EmitSlot{0, ser::EmitSlotKind::BodyEntry, &item, {}, {}}}, out);
  return out;
}

/// One table with one row and one cell whose properties are `tc_pr`.
std::string cell_table(std::string_view tc_pr) {
  return "<w:tbl><w:tr><w:tc><w:tcPr>" + std::string(tc_pr) + "</w:tcPr><w:p/></w:tc></w:tr></w:tbl>";
}

const m::TcPr& first_tc_pr(const Built& b) {
  return first_table(b).value.rows.at(0).second.value.cells.at(0).second.value.tc_pr->value;
}

// Positions are child indexes in the source element, whitespace text included: in tbl the leading
// newline is 0, the two tblPr are 1 and 2, tblGrid 3, bookmarkStart 4, the second newline 5, then
// the tr at 6, the stray tc at 7 and the tr at 8.
TEST(TableReader, StructureAndPositions) {
  auto built = build_body(
      "<w:tbl>\n<w:tblPr/><w:tblPr><w:jc w:val=\"x\"/></w:tblPr><w:tblGrid/><w:bookmarkStart w:id=\"1\"/>\n"
      "<w:tr><w:tblPrEx/><w:tblPrEx/><w:trPr/><w:sdt><w:sdtContent><w:tc/></w:sdtContent></w:sdt><w:tc><w:tcPr/></w:tc></w:tr>"
      "<w:tc/><w:tr><w:tc><w:sectPr/><w:p/><w:tcPr/></w:tc></w:tr></w:tbl>");
  const auto& t = first_table(built);
  ASSERT_TRUE(t.value.tbl_pr);
  EXPECT_TRUE(t.value.tbl_pr->value.order.empty());  // the first tblPr is the typed one
  EXPECT_TRUE(t.value.tbl_grid);
  // Whitespace counts: the second tblPr stands at 2, the bookmark at 4, the rows at 6 and 8.
  ASSERT_EQ(t.kept.size(), 3u);
  // The second tblPr is not merged into the first; it is kept at its own index along with its jc.
  EXPECT_EQ(t.kept[0].first, 2u);
  EXPECT_EQ(t.kept[1].first, 4u);
  EXPECT_EQ(t.kept[2].first, 7u);  // a tc directly in tbl
  ASSERT_EQ(t.value.rows.size(), 2u);
  EXPECT_EQ(t.value.rows[0].first, 6u);
  EXPECT_EQ(t.value.rows[1].first, 8u);

  // In the first row the children are tblPrEx 0, tblPrEx 1, trPr 2, sdt 3 and tc 4, so only the
  // first of each properties element is typed and the rest are kept by index.
  const auto& row = t.value.rows[0].second;
  EXPECT_TRUE(row.value.tbl_pr_ex);
  EXPECT_TRUE(row.value.tr_pr);
  ASSERT_EQ(row.value.cells.size(), 1u);  // the cell in the sdt is not one of the row's
  EXPECT_EQ(row.value.cells[0].first, 4u);
  ASSERT_EQ(row.kept.size(), 2u);  // the second tblPrEx and the sdt
  EXPECT_EQ(row.kept[0].first, 1u);
  EXPECT_EQ(row.kept[1].first, 3u);
  const auto& only_props = row.value.cells[0].second;
  EXPECT_TRUE(only_props.value.tc_pr);
  EXPECT_TRUE(only_props.value.items.empty());

  // The second row's cell has sectPr 0, p 1 and tcPr 2: the paragraph becomes the one typed item
  // and the sectPr is kept.
  const auto& cell = t.value.rows[1].second.value.cells.at(0).second;
  EXPECT_TRUE(cell.value.tc_pr);  // a tcPr after the content is still the cell's
  ASSERT_EQ(cell.value.items.size(), 1u);
  ASSERT_EQ(cell.kept.size(), 1u);  // the sectPr
  EXPECT_EQ(cell.kept[0].first, 0u);
}

// With no tblPr or tblGrid children, both optional parts stay empty while the rows are still read.
TEST(TableReader, NoPropertiesAndNoGrid) {
  auto built = build_body("<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>");
  const auto& t = first_table(built);
  EXPECT_FALSE(t.value.tbl_pr);
  EXPECT_FALSE(t.value.tbl_grid);
  EXPECT_EQ(t.value.rows.size(), 1u);
}

// Each case either types the element into a field, leaving nothing kept, or leaves the field empty
// and keeps the element as one raw child. A jc is typed only with a w:val and nothing else: a
// missing val, an extra w14 attribute, an unqualified val or a child element all make it kept, and
// a tblBorders with an unknown child is kept whole.
TEST(TableReader, LeafChildrenTypedOrKept) {
  struct Case {
    std::string xml;  // a whole table
    std::function<bool(const m::Node<m::Table>&)> typed;
    bool kept;  // the element stays a kept child of its properties
  };
  auto tbl_pr = [](std::string_view inner) { return "<w:tbl><w:tblPr>" + std::string(inner) + "</w:tblPr></w:tbl>"; };
  auto tr_pr = [](std::string_view inner) {
    return "<w:tbl><w:tr><w:trPr>" + std::string(inner) + "</w:trPr></w:tr></w:tbl>";
  };
  auto tp_of = [](const m::Node<m::Table>& t) -> const m::TblPr& { return t.value.tbl_pr->value; };
  auto rp_of = [](const m::Node<m::Table>& t) -> const m::TrPr& {
    return t.value.rows.at(0).second.value.tr_pr->value;
  };
  auto cp_of = [](const m::Node<m::Table>& t) -> const m::TcPr& {
    return t.value.rows.at(0).second.value.cells.at(0).second.value.tc_pr->value;
  };
  const std::string w14 = "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"";
  const Case cases[] = {
      {tbl_pr(R"(<w:jc w:val="center"/>)"), [&](auto& t) { return tp_of(t).jc == "center"; }, false},
      {tbl_pr("<w:jc/>"), [&](auto& t) { return !tp_of(t).jc; }, true},
      {tbl_pr(R"(<w:jc w:val="center" w14:x="1" )" + w14 + "/>"), [&](auto& t) { return !tp_of(t).jc; }, true},
      {tbl_pr(R"(<w:jc val="center"/>)"), [&](auto& t) { return !tp_of(t).jc; }, true},
      {tbl_pr(R"(<w:jc w:val="center"><w:x/></w:jc>)"), [&](auto& t) { return !tp_of(t).jc; }, true},
      {tbl_pr(R"(<w:tblLayout w:type="fixed"/>)"), [&](auto& t) { return tp_of(t).tbl_layout == "fixed"; }, false},
      {tbl_pr("<w:tblLook/>"), [&](auto& t) { return tp_of(t).tbl_look == m::TblLook{}; }, false},
      {tbl_pr(R"(<w:tblpPr w:leftFromText="1" w:rightFromText="2" w:bottomFromText="3" w:vertAnchor="text" )"
              R"(w:horzAnchor="page" w:tblpXSpec="center" w:tblpX="4" w:tblpYSpec="top" w:tblpY="5"/>)"),
       [&](auto& t) { return tp_of(t).tblp_pr && tp_of(t).tblp_pr->tblp_y == "5"; }, false},
      {tbl_pr(R"(<w:tblpPr w:topFromText="1" w:tblpX="4"/>)"), [&](auto& t) { return !tp_of(t).tblp_pr; }, true},
      {tbl_pr(R"(<w:tblBorders><w:top w:val="single"/><w:foo/></w:tblBorders>)"),
       [&](auto& t) { return !tp_of(t).tbl_borders; }, true},
      {tr_pr("<w:trHeight/>"), [&](auto& t) { return rp_of(t).tr_height == m::TrHeight{}; }, false},
      {tr_pr("<w:cantSplit/>"), [&](auto& t) { return rp_of(t).cant_split == ""; }, false},
      {tr_pr(R"(<w:tblHeader w:val="0"/>)"), [&](auto& t) { return rp_of(t).tbl_header == "0"; }, false},
      {tr_pr("<w:jc/>"), [&](auto& t) { return !rp_of(t).jc; }, true},
      {tr_pr("<w:cnfStyle w:val=\"1\"/>"), [&](auto& t) { return rp_of(t).order.empty(); }, true},
      {cell_table("<w:vMerge/>"), [&](auto& t) { return cp_of(t).v_merge == ""; }, false},
      {cell_table(R"(<w:noWrap w:val="false"/>)"), [&](auto& t) { return cp_of(t).no_wrap == "false"; }, false},
      {cell_table("<w:hideMark/>"), [&](auto& t) { return cp_of(t).hide_mark == ""; }, false},
      {cell_table("<w:gridSpan/>"), [&](auto& t) { return !cp_of(t).grid_span; }, true},
      {cell_table(R"(<w:tcW w:w="0" w:type="auto"/>)"),
       [&](auto& t) { return cp_of(t).tc_w == m::Measure{"0", "auto"}; }, false},
      {cell_table("<w:hMerge/>"), [&](auto& t) { return cp_of(t).order.empty(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    auto built = build_body(c.xml);
    const auto& t = first_table(built);
    EXPECT_TRUE(c.typed(t));
    // Cases built from tbl_pr have no rows, so row0 is null there.
    const auto& row0 = t.value.rows.empty() ? nullptr : &t.value.rows[0].second;
    // Picks the kept count of whichever properties element the case has: tblPr first, then the
    // first row's trPr, otherwise the first cell's tcPr; the last branch dereferences row0, so
    // every case without tblPr must have a row.
    const std::size_t kept = t.value.tbl_pr                                         ? t.value.tbl_pr->kept.size()
                             : row0 && row0->value.tr_pr                           ? row0->value.tr_pr->kept.size()
                                                                                   : row0->value.cells.at(0).second.value.tc_pr->kept.size();
    EXPECT_EQ(kept, c.kept ? 1u : 0u);
    // Whatever was typed or kept, the table comes back as it was.
    EXPECT_EQ(regen_table(built.tree, t), c.xml);
  }
}

// The repeated jc at index 2 is kept and its value "b" never replaces "a"; order lists only the
// two typed children, jc and tblW.
TEST(TableReader, RepeatedFieldKeepsTheFirst) {
  auto built = build_body(R"(<w:tbl><w:tblPr><w:jc w:val="a"/><w:tblW w:w="1"/><w:jc w:val="b"/></w:tblPr></w:tbl>)");
  const auto& p = *first_table(built).value.tbl_pr;
  EXPECT_EQ(p.value.jc, "a");
  ASSERT_EQ(p.kept.size(), 1u);
  EXPECT_EQ(p.kept[0].first, 2u);
  ASSERT_EQ(p.value.order.size(), 2u);
}

// A gridCol with no w is still a column with an empty width, while a gridCol carrying the extra
// w:x and the gridColChange are the two kept children.
TEST(TableReader, GridColumns) {
  auto built = build_body(
      R"(<w:tbl><w:tblGrid><w:gridCol w:w="10"/><w:gridCol/><w:gridCol w:w="5" w:x="1"/><w:gridColChange/></w:tblGrid></w:tbl>)");
  const auto& g = *first_table(built).value.tbl_grid;
  ASSERT_EQ(g.value.cols.size(), 2u);
  EXPECT_EQ(g.value.cols[0].second.w, "10");
  EXPECT_FALSE(g.value.cols[1].second.w);
  EXPECT_EQ(g.kept.size(), 2u);
}

// The effective span is 1 to 63: an optional single '+' followed by digits is accepted, "0" gives
// 1, "64" is clamped to 63, but a number too large to parse falls back to 1 rather than clamping.
// Any sign other than one '+', spaces, decimals or an absent value also give 1; the free function
// and the member must agree on every case.
TEST(TableReader, GridSpanAndVerticalMerge) {
  const std::pair<std::optional<std::string>, std::uint64_t> spans[] = {
      {"3", 3},  {"+3", 3}, {"0", 1},  {"63", 63}, {"64", 63}, {"99999999999999999999", 1}, {"-1", 1},
      {"", 1},   {"+", 1},  {"-", 1},  {" 2", 1},  {"2 ", 1},  {"2.0", 1}, {"++2", 1},   {std::nullopt, 1}};
  for (const auto& [text, want] : spans) {
    SCOPED_TRACE(text.value_or("(absent)"));
    EXPECT_EQ(m::tc_pr::grid_span_effective(text), want);
    m::TcPr p;
    p.grid_span = text;
    EXPECT_EQ(p.grid_span_effective(), want);
  }
  // Matching is case-sensitive, so "Restart" is not a restart; an empty value, which is what a
  // bare vMerge reads as, means continue, like "continue", and anything else or absence means not
  // merged.
  const std::pair<std::optional<std::string>, m::VMergeKind> merges[] = {
      {"restart", m::VMergeKind::Restart},     {"Restart", m::VMergeKind::NotMerged},
      {"", m::VMergeKind::Continue},           {"continue", m::VMergeKind::Continue},
      {"bogus", m::VMergeKind::NotMerged},     {std::nullopt, m::VMergeKind::NotMerged}};
  for (const auto& [text, want] : merges) {
    m::TcPr p;
    p.v_merge = text;
    EXPECT_EQ(p.v_merge_kind(), want) << text.value_or("(absent)");
  }
}

TEST(TableReader, NestingLimit) {
  // 33 tables, each in the only cell of the one around it.
  std::string xml = "<w:p/>";
  // Each pass wraps the previous XML, so the last table built is the outermost and the paragraph
  // ends up in the 33rd table.
  for (int i = 0; i < 33; ++i) xml = "<w:tbl><w:tr><w:tc>" + xml + "</w:tc></w:tr></w:tbl>";
  auto built = build_body(xml);
  const m::Node<m::Table>* t = &first_table(built);
  // Descends 31 times from the outermost table, leaving `t` on the 32nd table.
  for (int depth = 1; depth < 32; ++depth) {
    const auto& cell = t->value.rows.at(0).second.value.cells.at(0).second;
    ASSERT_EQ(cell.value.items.size(), 1u) << depth;
    t = &std::get<m::Node<m::Table>>(cell.value.items[0].second);
  }
  // Level 32 is typed; the 33rd table is kept whole in its cell.
  const auto& deepest_cell = t->value.rows.at(0).second.value.cells.at(0).second;
  EXPECT_TRUE(deepest_cell.value.items.empty());
  EXPECT_EQ(deepest_cell.kept.size(), 1u);
  // The kept 33rd table is written back from the source tree, so the whole nest still round-trips
  // byte for byte.
  EXPECT_EQ(regen_table(built.tree, first_table(built)), xml);
}

TEST(TableReader, IrregularTablesComeBackUnchanged) {
  // Rows with more cells than the grid, spans and merges out of range, an empty
  // row and an empty table: nothing is interpreted, everything is written back
  // (tables, rows and cells always with start and end tags).
  const std::pair<std::string, std::string> cases[] = {
      {R"(<w:tbl><w:tblGrid><w:gridCol w:w="100"/></w:tblGrid><w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc><w:tc/></w:tr><w:tr/></w:tbl>)",
       R"(<w:tbl><w:tblGrid><w:gridCol w:w="100"/></w:tblGrid><w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc><w:tc></w:tc></w:tr><w:tr></w:tr></w:tbl>)"},
      {R"(<w:tbl><w:tr><w:tc><w:tcPr><w:gridSpan w:val="99999999999999999999"/><w:vMerge w:val="sideways"/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>)",
       ""},
      {R"(<w:tbl><w:tr><w:trPr><w:gridBefore w:val="-4"/><w:gridAfter w:val="x"/></w:trPr><w:tc><w:tcPr><w:gridSpan w:val="0"/><w:vMerge/></w:tcPr></w:tc></w:tr></w:tbl>)",
       ""},
      {"<w:tbl/>", "<w:tbl></w:tbl>"},
  };
  // An empty expected string means the output must equal the input; otherwise self-closed tbl, tr
  // and tc come back as start and end tag pairs.
  for (const auto& [xml, want] : cases) {
    SCOPED_TRACE(xml);
    auto built = build_body(xml);
    EXPECT_EQ(regen_table(built.tree, first_table(built)), want.empty() ? xml : want);
  }
}

// Round-trips a table using many typed properties, and a nested table whose prefix is t rather
// than w; the writer keeps the source prefix and the namespace declaration on the root.
TEST(TableWriter, TablesComeBackUnchanged) {
  const std::string cases[] = {
      R"(<w:tbl><w:tblPr><w:tblStyle w:val="T"/><w:tblW w:w="5000" w:type="pct"/><w:tblBorders><w:top w:val="single" w:sz="4"/><w:insideV w:val="nil"/></w:tblBorders>)"
      R"(<w:tblLayout w:type="fixed"/><w:tblCellMar><w:left w:w="108" w:type="dxa"/></w:tblCellMar><w:tblLook w:val="04A0" w:firstRow="1"/></w:tblPr>)"
      R"(<w:tblGrid><w:gridCol w:w="1"/><w:gridCol/></w:tblGrid><w:tr w:rsidR="1"><w:tblPrEx><w:tblW w:w="0"/></w:tblPrEx><w:trPr><w:trHeight w:hRule="exact" w:val="300"/></w:trPr>)"
      R"(<w:tc><w:tcPr><w:tcW w:w="1" w:type="dxa"/><w:gridSpan w:val="2"/><w:shd w:val="clear" w:color="auto" w:fill="FF0000"/></w:tcPr><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)",
      R"(<t:tbl xmlns:t="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><t:tr><t:tc><t:tbl><t:tr><t:tc><t:p/></t:tc></t:tr></t:tbl><t:p/></t:tc></t:tr></t:tbl>)",
  };
  for (const auto& xml : cases) {
    SCOPED_TRACE(xml);
    auto built = build_body(xml);
    EXPECT_EQ(regen_table(built.tree, first_table(built)), xml);
  }
}

// The properties element is written first in tbl and in tr, and kept children that stood before it
// in the source follow it.
TEST(TableWriter, KeptChildBeforePropertiesIsWrittenAfterThem) {
  auto built = build_body("<w:tbl><w:bookmarkStart/><w:tblPr/><w:tr><w:bookmarkEnd/><w:trPr/></w:tr></w:tbl>");
  EXPECT_EQ(regen_table(built.tree, first_table(built)),
            "<w:tbl><w:tblPr/><w:bookmarkStart/><w:tr><w:trPr/><w:bookmarkEnd/></w:tr></w:tbl>");
}

/// The properties element of the first table written with `edit` applied.
template <typename Edit>
std::string edited_tbl_pr(std::string_view inner, Edit edit) {
  // Builds a table holding only the given tblPr children, applies `edit` to the node taken from
  // the model, then writes it; the tree supplies the source elements the writer reuses for kept
  // and unchanged children.
  auto built = build_body("<w:tbl><w:tblPr>" + std::string(inner) + "</w:tblPr></w:tbl>");
  auto node = *first_table(built).value.tbl_pr;
  edit(node.value);
  std::string out;
  tp::regen_tbl_pr(built.tree, node, out);
  return out;
}

// A newly set field is inserted at its schema place among the children already there: jc lands
// between tblW and tblLook, tblStyle goes first, and tblLayout goes after the foreign x:f but
// before tblLook, so foreign elements keep their relative order.
TEST(TablePropsWriter, NewFieldsAtTheirSchemaPlace) {
  struct Case {
    std::string source;
    std::function<void(m::TblPr&)> edit;
    std::string written;
  };
  const Case cases[] = {
      {R"(<w:tblStyle w:val="S"/><w:tblW w:w="1"/><w:tblLook w:val="1"/>)", [](m::TblPr& p) { p.jc = "center"; },
       R"(<w:tblPr><w:tblStyle w:val="S"/><w:tblW w:w="1"/><w:jc w:val="center"/><w:tblLook w:val="1"/></w:tblPr>)"},
      {R"(<w:tblW w:w="1"/><x:f xmlns:x="urn:x"/><w:tblLook/>)", [](m::TblPr& p) { p.tbl_style = "S"; },
       R"(<w:tblPr><w:tblStyle w:val="S"/><w:tblW w:w="1"/><x:f xmlns:x="urn:x"/><w:tblLook/></w:tblPr>)"},
      {R"(<w:tblW w:w="1"/><x:f xmlns:x="urn:x"/><w:tblLook/>)", [](m::TblPr& p) { p.tbl_layout = "fixed"; },
       R"(<w:tblPr><w:tblW w:w="1"/><x:f xmlns:x="urn:x"/><w:tblLayout w:type="fixed"/><w:tblLook/></w:tblPr>)"},
      {"",
       [](m::TblPr& p) {
         // Only the val and fill members are set, so only those two attributes are written;
         // likewise the border gets just val and sz.
         p.shd = m::TblShd{"clear", {}, "FFFF00", {}, {}, {}};
         p.tbl_borders = m::Borders{};
         p.tbl_borders->top = m::Border{"single", "4", {}, {}, {}, {}, {}, {}, {}};
       },
       R"(<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4"/></w:tblBorders><w:shd w:val="clear" w:fill="FFFF00"/></w:tblPr>)"},
      // A cleared field leaves nothing in its place.
      {R"(<w:jc w:val="left"/><w:tblLayout w:type="fixed"/>)", [](m::TblPr& p) { p.jc.reset(); },
       R"(<w:tblPr><w:tblLayout w:type="fixed"/></w:tblPr>)"},
      // A kept second jc after the typed one stays after it.
      {R"(<w:jc w:val="a"/><w:jc w:val="b"/>)", [](m::TblPr& p) { p.jc = "c"; },
       R"(<w:tblPr><w:jc w:val="c"/><w:jc w:val="b"/></w:tblPr>)"},
      // A new value takes the place of a kept element of the same name instead of doubling it.
      {R"(<w:tblW w:w="1"/><w:jc/><w:tblLook/>)", [](m::TblPr& p) { p.jc = "right"; },
       R"(<w:tblPr><w:tblW w:w="1"/><w:jc w:val="right"/><w:tblLook/></w:tblPr>)"},
      {R"(<w:tblpPr w:tblpX="1"/>)", [](m::TblPr& p) { p.tblp_pr = m::TblpPr{}; },
       R"(<w:tblPr><w:tblpPr/></w:tblPr>)"},
      // Values are escaped.
      {"", [](m::TblPr& p) { p.tbl_style = "a\"<&"; }, R"(<w:tblPr><w:tblStyle w:val="a&quot;&lt;&amp;"/></w:tblPr>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(edited_tbl_pr(c.source, c.edit), c.written);
  }
}

TEST(TablePropsWriter, RowAndCellProperties) {
  {
    // Starts from an empty trPr and a tcPr whose children are out of schema order, to see where
    // new fields are placed.
    auto built = build_body("<w:tbl><w:tr><w:trPr/><w:tc><w:tcPr><w:vAlign w:val=\"top\"/><w:tcW w:w=\"1\"/></w:tcPr></w:tc></w:tr></w:tbl>");
    auto row = first_table(built).value.rows[0].second;
    auto& tr = row.value.tr_pr->value;
    // An empty string sets a flag field that is written as a bare element, as cantSplit shows, and
    // trHeight with only a rule writes just hRule.
    tr.cant_split = "";
    tr.tr_height = m::TrHeight{{}, "auto"};
    std::string out;
    tp::regen_tr_pr(built.tree, *row.value.tr_pr, out);
    EXPECT_EQ(out, R"(<w:trPr><w:cantSplit/><w:trHeight w:hRule="auto"/></w:trPr>)");

    auto cell = row.value.cells[0].second;
    auto& tc = cell.value.tc_pr->value;
    tc.v_merge = "";
    tc.grid_span = "2";
    out.clear();
    tp::regen_tc_pr(built.tree, *cell.value.tc_pr, out);
    // The source order vAlign, tcW is kept; the new fields go before vAlign.
    EXPECT_EQ(out, R"(<w:tcPr><w:gridSpan w:val="2"/><w:vMerge/><w:vAlign w:val="top"/><w:tcW w:w="1"/></w:tcPr>)");
    // Changing vMerge to "restart" writes it with a val, and resetting grid_span removes gridSpan
    // entirely.
    tc.v_merge = "restart";
    tc.grid_span.reset();
    out.clear();
    tp::regen_tc_pr(built.tree, *cell.value.tc_pr, out);
    EXPECT_EQ(out, R"(<w:tcPr><w:vMerge w:val="restart"/><w:vAlign w:val="top"/><w:tcW w:w="1"/></w:tcPr>)");
  }
  {
    // Another prefix bound to W names the generated children; declarations and
    // attributes of an empty element survive.
    auto built = build_body(
        R"(<w:tbl><w:tblPr xmlns:v="urn:v" v:a="1"/><ns0:tr xmlns:ns0="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><ns0:trPr/></ns0:tr></w:tbl>)");
    const auto& t = first_table(built);
    std::string out;
    tp::regen_tbl_pr(built.tree, *t.value.tbl_pr, out);
    // An untouched tblPr with no children keeps its self-closing form, its namespace declaration
    // and its foreign attribute.
    EXPECT_EQ(out, R"(<w:tblPr xmlns:v="urn:v" v:a="1"/>)");
    auto tr = *t.value.rows[0].second.value.tr_pr;
    tr.value.jc = "center";
    out.clear();
    tp::regen_tr_pr(built.tree, tr, out);
    // The new jc takes the ns0 prefix of the trPr it is written into, for both the element and its
    // val attribute.
    EXPECT_EQ(out, R"(<ns0:trPr><ns0:jc ns0:val="center"/></ns0:trPr>)");
  }
}

// Nodes with the id UINT32_MAX, which the tree built from a lone paragraph does not reach, are
// written as fresh elements with the w prefix: empty gives a self-closing tcPr, and set fields are
// written in schema order.
TEST(TablePropsWriter, ElementsMadeByTheEditor) {
  auto built = build_body("<w:p/>");
  m::Node<m::TcPr> tc;
  tc.id = NodeId{UINT32_MAX};
  std::string out;
  tp::regen_tc_pr(built.tree, tc, out);
  EXPECT_EQ(out, "<w:tcPr/>");
  tc.value.tc_w = m::Measure{"2400", "dxa"};
  tc.value.hide_mark = "";
  out.clear();
  tp::regen_tc_pr(built.tree, tc, out);
  EXPECT_EQ(out, R"(<w:tcPr><w:tcW w:w="2400" w:type="dxa"/><w:hideMark/></w:tcPr>)");

  m::Node<m::TblGrid> grid;
  grid.id = NodeId{UINT32_MAX};
  // Each column is a pair of position and GridCol; a column with no width is written as a bare
  // gridCol.
  grid.value.cols = {{0, m::GridCol{"100"}}, {1, m::GridCol{}}};
  out.clear();
  tp::regen_tbl_grid(built.tree, grid, out);
  EXPECT_EQ(out, R"(<w:tblGrid><w:gridCol w:w="100"/><w:gridCol/></w:tblGrid>)");
}

// The unknown gridColChange stays between the two columns, and editing the second column's width
// changes only that element.
TEST(TablePropsWriter, GridKeepsForeignChildrenInPlace) {
  auto built = build_body(R"(<w:tbl><w:tblGrid><w:gridCol w:w="1"/><w:gridColChange/><w:gridCol/></w:tblGrid></w:tbl>)");
  auto grid = *first_table(built).value.tbl_grid;
  grid.value.cols[1].second.w = "7";
  std::string out;
  tp::regen_tbl_grid(built.tree, grid, out);
  EXPECT_EQ(out, R"(<w:tblGrid><w:gridCol w:w="1"/><w:gridColChange/><w:gridCol w:w="7"/></w:tblGrid>)");
}

TEST(TablePropsWriter, SchemaPositions) {
  // A schema position is the index of the child in its parent's schema sequence, which is how
  // inserted fields are placed; the lookup is case-sensitive, so "TcW" is not found.
  EXPECT_EQ(tp::tblpr_schema_pos("tblStyle"), 0u);
  EXPECT_EQ(tp::tblpr_schema_pos("tblPrChange"), 17u);
  EXPECT_EQ(tp::trpr_schema_pos("cantSplit"), 6u);
  EXPECT_EQ(tp::trpr_schema_pos("trHeight"), 7u);
  EXPECT_EQ(tp::tcpr_schema_pos("vMerge"), 4u);
  EXPECT_EQ(tp::tcpr_schema_pos("tcPrChange"), 17u);
  EXPECT_EQ(tp::tcpr_schema_pos("TcW"), std::nullopt);
  std::string out;
  // An empty value writes a bare element; any other value, even "0", is written as a val attribute
  // with the given prefix.
  tp::emit_bare_or_val("w", "noWrap", "", out);
  tp::emit_bare_or_val("w", "noWrap", "0", out);
  EXPECT_EQ(out, R"(<w:noWrap/><w:noWrap w:val="0"/>)");
}

// --- Structure walk ------------------------------------------------------------

struct Nested {
  Built built;
  // Ids of each level, read from the parsed model by nested(); para is the paragraph that stands
  // before the table in the body.
  NodeId outer, outer_row, outer_cell2, inner, inner_row, inner_cell, para;
};

/// A top-level table whose first row's second cell holds a nested table.
Nested nested() {
  // The leading paragraph keeps the table from being the first body item; the trailing braces zero
  // the ids before they are filled in below.
  Nested n{build_body("<w:p/><w:tbl><w:tr><w:tc><w:p/></w:tc><w:tc><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>"
                      "</w:tc></w:tr></w:tbl>"),
           {}, {}, {}, {}, {}, {}, {}};
  const auto& t = first_table(n.built);
  n.outer = t.id;
  n.outer_row = t.value.rows[0].second.id;
  const auto& cell2 = t.value.rows[0].second.value.cells[1].second;
  n.outer_cell2 = cell2.id;
  // std::get throws if the second cell's first item is not a table, so a change to the XML above
  // fails here rather than later.
  const auto& inner = std::get<m::Node<m::Table>>(cell2.value.items[0].second);
  n.inner = inner.id;
  n.inner_row = inner.value.rows[0].second.id;
  n.inner_cell = inner.value.rows[0].second.value.cells[0].second.id;
  n.para = n.built.para().id;
  return n;
}

// Depth counts levels from the top-level table at 1, through row 2 and cell 3, to the inner table
// at 4 and its cell at 6; an id outside every table, like the top paragraph, has no depth, and
// owner lookups for it return nothing.
TEST(StructWalk, Searches) {
  auto n = nested();
  const auto& items = n.built.body().items;
  EXPECT_EQ(sw::nesting_depth(items, n.outer), 1u);
  EXPECT_EQ(sw::nesting_depth(items, n.outer_row), 2u);
  EXPECT_EQ(sw::nesting_depth(items, n.outer_cell2), 3u);
  EXPECT_EQ(sw::nesting_depth(items, n.inner), 4u);
  EXPECT_EQ(sw::nesting_depth(items, n.inner_cell), 6u);
  EXPECT_EQ(sw::nesting_depth(items, n.para), std::nullopt);

  EXPECT_EQ(sw::owner_row_of_cell(items, n.inner_cell), n.inner_row);
  EXPECT_EQ(sw::owner_table_of_row(items, n.inner_row), n.inner);
  EXPECT_EQ(sw::owner_row_of_cell(items, n.outer_cell2), n.outer_row);
  EXPECT_EQ(sw::owner_row_of_cell(items, n.para), std::nullopt);

  ASSERT_NE(sw::find_table(items, n.inner), nullptr);
  EXPECT_EQ(sw::find_table(items, n.inner)->id, n.inner);
  EXPECT_EQ(sw::find_row(items, n.inner_row)->id, n.inner_row);
  EXPECT_EQ(sw::find_cell(items, n.outer_cell2)->id, n.outer_cell2);
  // Each find function returns null when the id belongs to a node of another kind, here a table
  // looked up as a cell.
  EXPECT_EQ(sw::find_cell(items, n.inner), nullptr);
  EXPECT_EQ(sw::find_table(items, n.para), nullptr);

  const NodeId deleted[] = {n.outer};
  // True when an id on the path above the node is in the set; the node's own id does not count,
  // and an empty set is never matched.
  EXPECT_TRUE(sw::has_ancestor_in(items, n.inner_cell, deleted));
  EXPECT_FALSE(sw::has_ancestor_in(items, n.outer, deleted));  // the table itself has an empty path
  EXPECT_FALSE(sw::has_ancestor_in(items, n.inner_cell, {}));

  const auto& outer = first_table(n.built);
  // The table's own id and ids nested at any depth inside it both count as contained.
  EXPECT_TRUE(sw::table_contains(outer, n.outer));
  EXPECT_TRUE(sw::table_contains(outer, n.inner_cell));
  EXPECT_FALSE(sw::table_contains(outer, n.para));
}

// walk_items visits tables, rows and cells in pre-order, never paragraphs, and stops at the first
// callback result that is not nullopt, returning it. The path passed in, here holding one extra
// id, is extended while walking down and handed back unchanged.
TEST(StructWalk, OrderPathAndEditingInPlace) {
  auto n = nested();
  auto& items = n.built.doc.value.body->value.items;
  sw::Path path{NodeId{7}};
  std::vector<std::pair<NodeId, std::size_t>> seen;
  auto none = sw::walk_items(items, path, 0, [&](auto& node, const sw::Path& up, std::uint32_t) -> std::optional<int> {
    seen.emplace_back(node.id, up.size());
    return std::nullopt;
  });
  EXPECT_FALSE(none);
  EXPECT_EQ(path, sw::Path{NodeId{7}});  // handed back as it was passed
  // Sizes start at 1 because of the extra id 7; the first outer cell's id is not captured in
  // Nested, so it is taken from `seen` itself.
  const std::vector<std::pair<NodeId, std::size_t>> want = {
      {n.outer, 1},       {n.outer_row, 2}, {seen[2].first, 3}, {n.outer_cell2, 3},
      {n.inner, 4},       {n.inner_row, 5}, {n.inner_cell, 6}};
  EXPECT_EQ(seen, want);

  // Stopping deep inside also restores the path; the result refers into the model.
  auto* cell = sw::walk_items(items, path, 0, [&](auto& node, const sw::Path&, std::uint32_t) -> std::optional<m::Node<m::Cell>*> {
    // The callback is generic and is called for tables, rows and cells, so only Cell nodes are
    // compared by id.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(node)>, m::Node<m::Cell>>)
      if (node.id == n.inner_cell) return &node;
    return std::nullopt;
  }).value_or(nullptr);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(path.size(), 1u);
  // The pointer returned by the walk refers into the model, so clearing through it is seen by a
  // later find_cell.
  cell->value.items.clear();
  EXPECT_TRUE(sw::find_cell(n.built.body().items, n.inner_cell)->value.items.empty());

  // No tables: nothing offered.
  std::vector<m::BodyEntry> no_tables;
  // With no body entries the callback is never called, so even one that would return 1 yields
  // nullopt.
  EXPECT_FALSE(sw::walk_items(no_tables, path, 0, [](auto&, const sw::Path&, std::uint32_t) -> std::optional<int> {
    return 1;
  }));
}

}  // namespace
}  // namespace kivo_wml::testing
