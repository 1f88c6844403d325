// Borders, widths, cell margins and table shading: all-or-nothing readers and
// their writers.
#include <gtest/gtest.h>

#include "kivo_wml/model/border.h"
#include "kivo_wml/serialize/table_props.h"
#include "kivo_xmltree/tag.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

namespace tp = kivo_wml::serialize::table_props;
namespace bd = kivo_wml::model::border;

/// Opens the first child of the body (a container) and runs `read` on it.
template <typename Read>
auto read_container(std::string_view xml, Read read) {
  // Opens the root and then the body, so that their namespace declarations are in scope before the
  // container is read.
  auto built = build_body(xml);
  auto ctx = m::Ctx::over(built.tree);
  const auto body = built.doc.value.body->id;
  // The root's declarations are in scope, as in a real build.
  EXPECT_TRUE(m::open(ctx, built.doc.id));
  EXPECT_TRUE(m::open(ctx, body));
  // Takes the first element child of the body and skips text and whitespace; with no element
  // child, id stays default-constructed.
  kivo_xmltree::NodeId id{};
  for (const auto& c : built.tree.children(body))
    if (c.is_elem()) {
      id = c.node();
      break;
    }
  auto opened = m::open(ctx, id);
  EXPECT_TRUE(opened);
  auto result = read(ctx, id, opened->attrs);
  // Pops the container's scope. The size check then confirms that read left only the root and body
  // scopes, with nothing pushed that was not popped.
  ctx.scopes.pop();
  EXPECT_EQ(ctx.scopes.scopes.size(), 2u);
  return result;
}

TEST(Borders, TypedOrKept) {
  struct Case {
    std::string xml;
    std::string written;  // empty: not typed
  };
  // Typed output writes edges in source order but attributes in a fixed order: val, sz, space,
  // color, themeColor, themeTint, themeShade, shadow, frame. Whitespace and comments between edges
  // are dropped. The reader refuses five inputs: an edge named start, a repeated edge, a foreign
  // attribute or extra namespace declaration on an edge, an attribute on the container, and an
  // edge element in another namespace.
  const Case cases[] = {
      {"<w:tblBorders/>", "<w:tblBorders/>"},
      {R"(<w:tblBorders><w:bottom/><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders>)",
       R"(<w:tblBorders><w:bottom/><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders>)"},
      {R"(<w:tblBorders><w:top w:frame="1" w:shadow="0" w:themeShade="BF" w:themeTint="99" w:themeColor="text1" w:color="0" w:space="1" w:sz="2" w:val="x"/></w:tblBorders>)",
       R"(<w:tblBorders><w:top w:val="x" w:sz="2" w:space="1" w:color="0" w:themeColor="text1" w:themeTint="99" w:themeShade="BF" w:shadow="0" w:frame="1"/></w:tblBorders>)"},
      {"<w:tblBorders>\n<w:insideH w:val=\"a\"/><!-- c --><w:tr2bl w:val=\"b\"/></w:tblBorders>",
       R"(<w:tblBorders><w:insideH w:val="a"/><w:tr2bl w:val="b"/></w:tblBorders>)"},
      {R"(<w:tblBorders><w:start w:val="single"/></w:tblBorders>)", ""},
      {R"(<w:tblBorders><w:top/><w:top/></w:tblBorders>)", ""},
      {R"(<w:tblBorders><w:top w14:x="1" xmlns:w14="urn:w14"/></w:tblBorders>)", ""},
      {R"(<w:tblBorders><w:top xmlns:v="urn:v"/></w:tblBorders>)", ""},
      {R"(<w:tblBorders r:x="1"><w:top/></w:tblBorders>)", ""},
      {R"(<w:tblBorders><x:top xmlns:x="urn:x"/></w:tblBorders>)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    // A refused read yields no value, and then nothing is written.
    auto borders = read_container(c.xml, bd::take_borders);
    EXPECT_EQ(borders.has_value(), !c.written.empty());
    if (!borders) continue;
    std::string out;
    tp::emit_borders("w", "tblBorders", *borders, out);
    EXPECT_EQ(out, c.written);
  }
}

// Read edges keep their source order (bottom before top), and an edge set later is written after
// them. The prefix argument renames every element and attribute. emit_one_border_edge writes
// nothing for an edge that is absent.
TEST(Borders, EditedEdges) {
  auto borders = read_container(R"(<w:tcBorders><w:bottom w:val="a"/><w:top w:val="b"/></w:tcBorders>)",
                                bd::take_borders);
  ASSERT_TRUE(borders);
  borders->left = m::Border{};
  borders->left->val = "c";
  std::string out;
  tp::emit_borders("w", "tcBorders", *borders, out);
  EXPECT_EQ(out, R"(<w:tcBorders><w:bottom w:val="a"/><w:top w:val="b"/><w:left w:val="c"/></w:tcBorders>)");
  borders->top.reset();
  out.clear();
  tp::emit_borders("x", "tcBorders", *borders, out);
  EXPECT_EQ(out, R"(<x:tcBorders><x:bottom x:val="a"/><x:left x:val="c"/></x:tcBorders>)");
  out.clear();
  tp::emit_one_border_edge("w", bd::BordersEdge::Top, *borders, out);
  EXPECT_EQ(out, "");
}

TEST(CellMargins, TypedOrKept) {
  // Margins keep source order, and an added empty Measure is written as a bare element. A start
  // edge or an unknown attribute makes the reader refuse.
  auto mar = read_container(R"(<w:tblCellMar><w:right w:w="108" w:type="dxa"/><w:left w:w="0"/></w:tblCellMar>)",
                            bd::take_cell_mar);
  ASSERT_TRUE(mar);
  EXPECT_EQ(mar->right, (m::Measure{"108", "dxa"}));
  mar->top = m::Measure{};
  std::string out;
  tp::emit_cell_mar("w", "tblCellMar", *mar, out);
  EXPECT_EQ(out, R"(<w:tblCellMar><w:right w:w="108" w:type="dxa"/><w:left w:w="0"/><w:top/></w:tblCellMar>)");
  EXPECT_FALSE(read_container(R"(<w:tcMar><w:start w:w="1"/></w:tcMar>)", bd::take_cell_mar));
  EXPECT_FALSE(read_container(R"(<w:tcMar><w:top w:w="1" w:x="2"/></w:tcMar>)", bd::take_cell_mar));
}

TEST(TableShading, TypedOrKept) {
  // Shading attributes come out as val, color, fill whatever their source order; a themeColor
  // makes the reader refuse.
  auto shd = read_container(R"(<w:shd w:fill="FF0000" w:color="auto" w:val="clear"/>)",
                            [](m::Ctx&, kivo_xmltree::NodeId, m::SortedAttrs& a) { return bd::take_tbl_shd_attrs(a); });
  ASSERT_TRUE(shd);
  std::string out;
  tp::emit_tbl_shd("w", *shd, out);
  EXPECT_EQ(out, R"(<w:shd w:val="clear" w:color="auto" w:fill="FF0000"/>)");
  EXPECT_FALSE(read_container(R"(<w:shd w:val="clear" w:themeColor="accent1"/>)",
                              [](m::Ctx&, kivo_xmltree::NodeId, m::SortedAttrs& a) { return bd::take_tbl_shd_attrs(a); }));
}

TEST(Measures, Written) {
  std::string out;
  // An absent width or type is left out, so with both absent the element is bare.
  tp::emit_measure("w", "tblW", m::Measure{"5000", {}}, out);
  tp::emit_measure("w", "tcW", m::Measure{}, out);
  EXPECT_EQ(out, R"(<w:tblW w:w="5000"/><w:tcW/>)");
}

TEST(Border, Accessors) {
  struct Case {
    std::optional<std::string> text;
    std::uint32_t sz;
    std::uint32_t space;
  };
  // sz_eighths accepts a leading '+' and caps at 1584 ("2000" gives 1584). space_pt caps at 31
  // ("40" gives 31). Non-numbers, empty, absent, negative or overflowing text all give 0.
  const Case cases[] = {{"4", 4, 4}, {"+12", 12, 12}, {"2000", 1584, 31}, {"31", 31, 31}, {"40", 40, 31},
                        {"x", 0, 0}, {"", 0, 0},      {std::nullopt, 0, 0}, {"-1", 0, 0}, {"99999999999", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    m::Border b;
    b.sz = c.text;
    b.space = c.text;
    EXPECT_EQ(b.sz_eighths(), c.sz);
    EXPECT_EQ(b.space_pt(), c.space);
  }
}

TEST(Border, FromTagMatchesAnyPrefix) {
  kivo_xmltree::ParsedTag tag;
  tag.name = "w:top";
  // Attributes match by local name under any prefix, so "x:sz" fills sz. The "xmlns:color"
  // declaration does not set color, and unknown names such as "w:other" are ignored.
  tag.attrs = {{"w:val", "single"}, {"x:sz", "4"}, {"xmlns:color", "u"}, {"w:other", "1"}};
  const auto b = m::Border::from_tag(tag);
  EXPECT_EQ(b.val, "single");
  EXPECT_EQ(b.sz, "4");
  EXPECT_FALSE(b.color);
}

TEST(ParagraphBorder, IsEmpty) {
  m::PBdr bdr;
  // An order entry alone leaves the borders empty; only a set edge, here bar, makes them
  // non-empty.
  bdr.order.emplace_back(0, bd::PBdrEdge::Top);
  EXPECT_TRUE(bdr.is_empty());
  bdr.bar = m::Border{};
  EXPECT_FALSE(bdr.is_empty());
}

}  // namespace
}  // namespace kivo_wml::testing
