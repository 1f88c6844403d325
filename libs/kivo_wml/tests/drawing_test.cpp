// Drawings: placements, wrapping and position read from wp:inline and wp:anchor,
// drawings inside AlternateContent, text-box paragraphs, and the writer's copy.
#include <random>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "kivo_opc/package.h"
#include "kivo_test_corpus.h"
#include "kivo_wml/model/drawing.h"
#include "kivo_wml/model/txbx.h"
#include "kivo_wml/serialize/slots.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

namespace d = kivo_wml::model::drawing;
using d::RelativeFrom;
using kivo_xmltree::NodeId;
using d::WrapText;

// Namespace declarations for the wp, a, pic, wps and mc prefixes used by the placements below;
// drawing_doc splices them into the document's root start tag, and each begins with a space so it
// stays apart from whatever comes before it.
constexpr std::string_view kDrawingNs =
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";

// A picture graphic: the graphicData uri names the picture kind and holds a pic:pic, which is what
// makes graphic->value.pic() non-null in the tests that use it.
constexpr std::string_view kPicGraphic =
    R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
    R"(<pic:pic><pic:blipFill><a:blip r:embed="rId5"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>)";

/// A document whose body is `body`, with the drawing namespaces declared on the root.
std::string drawing_doc(std::string_view body) {
  // Takes the document that wrap_body builds around the body.
  std::string xml = wrap_body(body);
  // The declarations go in just before the first '>' of that text, so they land on the first start
  // tag.
  xml.insert(xml.find('>'), kDrawingNs);
  return xml;
}

/// A paragraph holding one run holding one w:drawing with `placement` inside.
std::string drawing_para(std::string_view placement) {
  return fmt::format("<w:p><w:r><w:drawing>{}</w:drawing></w:r></w:p>", placement);
}

/// An anchor placement with the given attributes and children.
std::string anchor(std::string_view attrs, std::string_view children) {
  return fmt::format("<wp:anchor {}>{}</wp:anchor>", attrs, children);
}

/// The drawing of the first run item of `built`'s first paragraph.
const d::Drawing& first_drawing(const Built& built) {
  // Walks the run items in order and returns the first drawing; get_if gives a pointer to the Box,
  // and the second dereference reaches the Drawing inside it.
  for (const auto& [pos, item] : built.run().value.items)
    if (const auto* box = std::get_if<m::Box<d::Drawing>>(&item)) return **box;
  // Throws rather than returning anything, so a test whose markup yields no drawing fails at once
  // instead of reading a bad reference.
  throw std::out_of_range("no drawing");
}

/// Parses one drawing placed in a document.
struct OneDrawing {
  // Declared before drawing so it is built first: the initializer of drawing reads built, and
  // members are initialized in declaration order.
  Built built;
  // Held by value, so it is a copy of the drawing found in the model of built.
  d::Drawing drawing;

  explicit OneDrawing(std::string_view placement)
      : built(build_part(drawing_doc(drawing_para(placement)))), drawing(first_drawing(built)) {}
};

// An inline placement keeps its extent, docPr name and picture graphic. Its node is the w:drawing
// element, not the wp:inline inside it.
TEST(Drawing, InlinePlacementKeepsExtentNameAndGraphic) {
  const OneDrawing one(fmt::format(
      R"(<wp:inline distT="5"><wp:extent cx="914400" cy="457200"/><wp:effectExtent l="9" t="9" r="9" b="9"/>)"
      R"(<wp:wrapSquare wrapText="left"/><wp:docPr id="1" name="Picture 1"/>{}</wp:inline>)",
      kPicGraphic));
  const auto& dr = one.drawing;
  EXPECT_TRUE(dr.is_inline);
  // wrapSquare and effectExtent belong to anchors only, so no anchor data comes from an inline.
  EXPECT_FALSE(dr.anchor);  // anchor-only children under an inline are not read
  EXPECT_EQ(dr.cx, 914400);
  EXPECT_EQ(dr.cy, 457200);
  EXPECT_EQ(dr.doc_pr_name, "Picture 1");
  ASSERT_TRUE(dr.graphic);
  EXPECT_NE(dr.graphic->value.pic(), nullptr);
  EXPECT_EQ(one.built.tree.read_tag(dr.node)->name, "w:drawing");
  // The plain text of a drawing is empty.
  EXPECT_EQ(one.built.para().value.text(), "");
}

// Only the first wp:inline or wp:anchor child of w:drawing is read. With no such child, the
// drawing is neither inline nor anchored, has cx 0 and no graphic, yet it still records a node.
TEST(Drawing, PlacementIsTheFirstInlineOrAnchorChild) {
  struct Case {
    std::string_view children;
    bool is_inline, anchored;
    std::int64_t cx;
  } cases[] = {
      {R"(<wp:other/><wp:extent cx="5" cy="5"/>)", false, false, 0},
      {"", false, false, 0},
      {R"(<wp:inline><wp:extent cx="7" cy="1"/></wp:inline><wp:anchor><wp:extent cx="8" cy="1"/></wp:anchor>)", true,
       false, 7},
      {R"(<wp:anchor><wp:extent cx="8" cy="1"/></wp:anchor><wp:inline><wp:extent cx="7" cy="1"/></wp:inline>)", false,
       true, 8},
      // Any prefix, no namespace test: the local name decides.
      {R"(<x:anchor xmlns:x="urn:other"><x:extent cx="9" cy="1"/></x:anchor>)", false, true, 9},
  };
  // SCOPED_TRACE names the failing case's markup in gtest output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    const OneDrawing one(c.children);
    EXPECT_EQ(one.drawing.is_inline, c.is_inline);
    EXPECT_EQ(one.drawing.anchor.has_value(), c.anchored);
    EXPECT_EQ(one.drawing.cx, c.cx);
    EXPECT_FALSE(one.drawing.graphic);
    EXPECT_NE(one.drawing.node, (NodeId{}));
  }
}

// Boolean attributes take only the xsd:boolean words: "true" and "1" read as true, while "0",
// "false" and any other word read as false. Each dist* value must fit in 32 unsigned bits. So -5
// and 4294967296, which is one past the largest such value, read as 0, while 4294967295 is kept.
TEST(Drawing, AnchorAttributes) {
  const OneDrawing one(anchor(R"(behindDoc="on" locked="true" layoutInCell="1" allowOverlap="0" hidden="false")"
                              R"( relativeHeight="251658240" distT="-5" distB="4294967296" distL="114300")"
                              R"( distR="4294967295" simplePos="1")",
                              ""));
  ASSERT_TRUE(one.drawing.anchor);
  const auto& a = *one.drawing.anchor;
  EXPECT_FALSE(a.behind_doc);  // "on" is no xsd:boolean
  EXPECT_TRUE(a.locked);
  EXPECT_TRUE(a.layout_in_cell);
  EXPECT_FALSE(a.allow_overlap);
  EXPECT_FALSE(a.hidden);
  EXPECT_EQ(a.relative_height, 251658240u);
  EXPECT_EQ(a.dist_t, 0u);
  EXPECT_EQ(a.dist_b, 0u);
  EXPECT_EQ(a.dist_l, 114300u);
  EXPECT_EQ(a.dist_r, 4294967295u);
  // Defaults of the children.
  EXPECT_EQ(a.wrap, d::Wrap{d::wrap::None{}});
  EXPECT_EQ(a.effect_extent, d::EffectExtent{});
  EXPECT_EQ(a.position_h, (d::AnchorPos{RelativeFrom::Column, {}, {}}));
  EXPECT_EQ(a.position_v, (d::AnchorPos{RelativeFrom::Paragraph, {}, {}}));
}

// The extent and effect extent are range-checked per attribute. cx and cy run from 0 to
// 27273042316900, and any value outside that range or not a plain integer reads as 0; the case "
// 12 " shows surrounding spaces are accepted and "1e3" shows exponents are not. Effect extents
// accept a signed range: l at -27273042329600 is kept while t one below it drops to 0, and r at
// 27273042316900 is kept while b one above it drops to 0. A leading '+' is accepted.
TEST(Drawing, ExtentsOutsideTheirRangesReadAsZero) {
  struct Case {
    std::string_view child;
    std::int64_t cx, cy;
    d::EffectExtent effect;
  } cases[] = {
      {R"(<wp:extent cx="-1" cy="27273042316900"/>)", 0, 27273042316900, {}},
      {R"(<wp:extent cx="27273042316901" cy=" 12 "/>)", 0, 12, {}},
      {R"(<wp:extent cx="1e3" cy="99999999999999999999999"/>)", 0, 0, {}},
      {R"(<wp:extent/>)", 0, 0, {}},
      {R"(<wp:effectExtent l="-27273042329600" t="-27273042329601" r="27273042316900" b="27273042316901"/>)", 0, 0,
       {-27273042329600, 0, 27273042316900, 0}},
      {R"(<wp:effectExtent l="x" t="+3" r="-4"/>)", 0, 0, {0, 3, -4, 0}},
  };
  // Every case is an anchor, so the anchor is present and the effect_extent dereference holds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    const OneDrawing one(anchor("", c.child));
    EXPECT_EQ(one.drawing.cx, c.cx);
    EXPECT_EQ(one.drawing.cy, c.cy);
    EXPECT_EQ(one.drawing.anchor->effect_extent, c.effect);
  }
}

// Each case lists the anchor's children and the wrap expected. The last recognized wrap element
// wins, as the two orderings of wrapSquare and wrapNone show. Unknown or wrongly cased names such
// as wrapsquare are skipped. A wrapText that is not one of the exact words falls back to both
// sides, and a negative distance reads as 0. Tight and Through keep only distL and distR, so
// distT="9" is dropped. TopAndBottom keeps only distT and distB.
TEST(Drawing, WrapElements) {
  using namespace d::wrap;
  struct Case {
    std::string_view children;
    d::Wrap wrap;
  } cases[] = {
      {"", None{}},
      {"<wp:wrapNone/>", None{}},
      {R"(<wp:wrapSquare wrapText="bothSides" distT="1" distB="2" distL="3" distR="4"/>)",
       Square{WrapText::BothSides, 1, 2, 3, 4}},
      {"<wp:wrapSquare/>", Square{}},
      {R"(<wp:wrapSquare wrapText="Left" distT="-1"/>)", Square{}},
      {R"(<wp:wrapTight wrapText="left" distT="9" distL="5"><wp:wrapPolygon/></wp:wrapTight>)",
       Tight{WrapText::Left, 5, 0}},
      {R"(<wp:wrapThrough wrapText="right" distR="6"/>)", Through{WrapText::Right, 0, 6}},
      {R"(<wp:wrapTopAndBottom distT="7" distB="8" distL="1"/>)", TopAndBottom{7, 8}},
      {R"(<wp:wrapSquare wrapText="largest"/><wp:wrapNone/>)", None{}},
      {R"(<wp:wrapNone/><wp:wrapSquare wrapText="largest"/>)", Square{WrapText::Largest, 0, 0, 0, 0}},
      // Unknown and misspelled wrap elements are passed over.
      {R"(<wp:wrapTight/><wp:wrapWeird/><wp:wrapsquare/>)", Tight{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    const OneDrawing one(anchor("", c.children));
    EXPECT_EQ(one.drawing.anchor->wrap, c.wrap);
  }
}

// relativeFrom is matched case-sensitively, so "Page" and "nowhere" leave the defaults of column
// and paragraph. posOffset takes a signed 32-bit integer with surrounding whitespace trimmed, the
// no-break space included in the case here; INT32_MIN fits, while 2147483648, a value with a
// space, an empty value and "1x" leave the offset absent. align is trimmed, and an empty wp:align
// gives an empty string, which is not the same as an absent align. With two posOffsets, the later
// "-" leaves the offset absent even though the earlier one reads 1.
TEST(Drawing, Positions) {
  struct Case {
    std::string_view children;
    d::AnchorPos h, v;
  } cases[] = {
      {R"(<wp:positionH relativeFrom="page"><wp:posOffset>+12</wp:posOffset></wp:positionH>)"
       R"(<wp:positionV relativeFrom="topMargin"><wp:align> center </wp:align></wp:positionV>)",
       {RelativeFrom::Page, 12, {}}, {RelativeFrom::TopMargin, {}, "center"}},
      {R"(<wp:positionH relativeFrom="Page"/><wp:positionV relativeFrom="nowhere"/>)",
       {RelativeFrom::Column, {}, {}}, {RelativeFrom::Paragraph, {}, {}}},
      {R"(<wp:positionH relativeFrom="character"><wp:posOffset>)"
       "\n\t 12 \u00A0</wp:posOffset></wp:positionH>"
       R"(<wp:positionV relativeFrom="line"><wp:posOffset>-2147483648</wp:posOffset></wp:positionV>)",
       {RelativeFrom::Character, 12, {}}, {RelativeFrom::Line, INT32_MIN, {}}},
      {R"(<wp:positionH><wp:posOffset>2147483648</wp:posOffset><wp:align/></wp:positionH>)"
       R"(<wp:positionV relativeFrom="bottomMargin"><wp:posOffset>1</wp:posOffset><wp:posOffset>-</wp:posOffset></wp:positionV>)",
       {RelativeFrom::Column, {}, ""}, {RelativeFrom::BottomMargin, {}, {}}},
      // Both offset and align may be present; markup and references inside are raw text.
      {R"(<wp:positionH relativeFrom="insideMargin"><wp:align>a&amp;<b/></wp:align><wp:posOffset>7</wp:posOffset>)"
       R"(</wp:positionH><wp:positionV relativeFrom="margin"><wp:posOffset>1 2</wp:posOffset></wp:positionV>)",
       {RelativeFrom::InsideMargin, 7, "a&amp;<b/>"}, {RelativeFrom::Margin, {}, {}}},
      {R"(<wp:positionH relativeFrom="outsideMargin"><wp:posOffset></wp:posOffset></wp:positionH>)"
       R"(<wp:positionV relativeFrom="rightMargin"><wp:posOffset>1x</wp:posOffset></wp:positionV>)",
       {RelativeFrom::OutsideMargin, {}, {}}, {RelativeFrom::RightMargin, {}, {}}},
  };
  // Each case holds a positionH and a positionV, or neither in the fallback cases, and both
  // positions are compared whole.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    const OneDrawing one(anchor("", c.children));
    EXPECT_EQ(one.drawing.anchor->position_h, c.h);
    EXPECT_EQ(one.drawing.anchor->position_v, c.v);
  }
}

// parse_pos is called directly on a positionH root with column as the fallback. Text that is not
// valid UTF-8, the \xFF byte in align here, reads as absent while the sibling posOffset still
// gives 5.
TEST(Drawing, PositionTextThatIsNotUtf8OrWasReplacedIsAbsent) {
  auto tree = XmlTree::parse(
      "<wp:positionH xmlns:wp=\"x\" relativeFrom=\"leftMargin\"><wp:align>\xFF</wp:align>"
      "<wp:posOffset>5</wp:posOffset></wp:positionH>");
  ASSERT_TRUE(tree);
  const NodeId root = *tree->root();
  const auto tag = *tree->read_tag(root);
  auto pos = d::parse_pos(*tree, root, tag, RelativeFrom::Column);
  EXPECT_EQ(pos, (d::AnchorPos{RelativeFrom::LeftMargin, 5, {}}));
  // An edited posOffset has no source text any more.
  const NodeId offset = tree->children(root)[1].node();
  // Replacing the start tag marks the node as edited, and parse_pos then finds no source text, so
  // the offset that read 5 becomes absent.
  tree->set_start_tag(offset, "<wp:posOffset>");
  pos = d::parse_pos(*tree, root, tag, RelativeFrom::Column);
  EXPECT_EQ(pos.offset, std::nullopt);
}

TEST(Drawing, WrapTextWords) {
  // A missing wrapText means both sides, and so does any word other than the four exact ones.
  EXPECT_EQ(d::parse_wrap_text(std::nullopt), WrapText::BothSides);
  EXPECT_EQ(d::parse_wrap_text("bothSides"), WrapText::BothSides);
  EXPECT_EQ(d::parse_wrap_text("left"), WrapText::Left);
  EXPECT_EQ(d::parse_wrap_text("right"), WrapText::Right);
  EXPECT_EQ(d::parse_wrap_text("largest"), WrapText::Largest);
  // No trimming: the leading space makes " left" unknown, so it falls back to both sides.
  EXPECT_EQ(d::parse_wrap_text(" left"), WrapText::BothSides);
}

// A run item is made only for a drawing element in the main namespace. An extra attribute and
// extra namespace declaration on w:drawing do not stop it from being read. The x:drawing bound to
// another namespace is not an item; it lands in the run's kept list instead. This differs from
// placement children, where any prefix is accepted.
TEST(Drawing, OnlyAMainNamespaceDrawingIsARunItem) {
  const auto built = build_part(drawing_doc(
      R"(<w:p><w:r><w:drawing w:foo="1" xmlns:q="urn:q"><wp:inline/></w:drawing>)"
      R"(<x:drawing xmlns:x="urn:other"><wp:inline/></x:drawing></w:r></w:p>)"));
  const auto& run = built.run();
  ASSERT_EQ(run.value.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<m::Box<d::Drawing>>(run.value.items[0].second));
  EXPECT_EQ(run.kept.size(), 1u);
}

// A paragraph holding text, an anchored drawing and more text is regenerated byte for byte,
// including the &amp; reference in the docPr name.
TEST(Drawing, ParagraphWithADrawingRegeneratesItsSourceBytes) {
  const std::string placement = fmt::format(
      R"(<wp:anchor behindDoc="1" distT="0"><wp:positionH relativeFrom="page"><wp:posOffset>12</wp:posOffset>)"
      R"(</wp:positionH><wp:extent cx="1" cy="2"/><wp:wrapSquare wrapText="left"/><wp:docPr id="1" name="n&amp;"/>)"
      R"({}</wp:anchor>)",
      kPicGraphic);
  const std::string para = fmt::format(R"(<w:p><w:r><w:t>a</w:t><w:drawing>{}</w:drawing><w:t>b</w:t></w:r></w:p>)",
                                       placement);
  auto built = build_part(drawing_doc(para));
  std::string out;
  serialize::regen_paragraph(built.tree, built.para(), out);
  EXPECT_EQ(out, para);
  // A model that no longer matches its source is still written from the source bytes.
  auto& item = built.para_mut().value.items[0].second;
  // The paragraph's first item is the run; in that run, item 0 is the w:t "a" and item 1 is the
  // drawing.
  auto& run = std::get<m::Node<m::Run>>(item);
  // Changing cx in the model does not reach the output below, which still comes from the source
  // bytes.
  std::get<m::Box<d::Drawing>>(run.value.items[1].second)->cx = 99;
  out.clear();
  serialize::regen_paragraph(built.tree, built.para(), out);
  EXPECT_EQ(out, para);
  // The bytes written after the edit build a drawing equal to a fresh parse of the original
  // paragraph.
  const auto again = build_part(drawing_doc(out));
  EXPECT_EQ(first_drawing(again), first_drawing(build_part(drawing_doc(para))));
}

// --- AlternateContent ---------------------------------------------------------

/// A run holding an AlternateContent block with the given branches.
std::string alt_run(std::string_view branches) {
  // Wraps the given Choice and Fallback branches in mc:AlternateContent inside one run of one
  // paragraph.
  return fmt::format("<w:p><w:r><mc:AlternateContent>{}</mc:AlternateContent></w:r></w:p>", branches);
}

// Returns a reference into built's model, so built must outlive the result; it throws when the run
// holds no AlternateContent.
const m::AltContent& first_alt(const Built& built) {
  for (const auto& [pos, item] : built.run().value.items)
    if (const auto* alt = std::get_if<m::AltContent>(&item)) return *alt;
  throw std::out_of_range("no AlternateContent");
}

// Wraps inner in `levels` nested <x> elements, so its outermost element ends up that many levels
// further down.
std::string nested(std::string_view inner, int levels) {
  std::string s(inner);
  for (int i = 0; i < levels; ++i) s = "<x>" + s + "</x>";
  return s;
}

// drawing_in_alt takes the first drawing below the Choice that was chosen. wps is declared on the
// root, so a Choice requiring it is taken. In the second case the first Choice requires zz, a
// prefix declared here but not understood, so the second Choice is taken, and its drawing is found
// inside a w:r. A taken Fallback yields nothing. With 7 <x> wrappers, w:drawing sits 8 levels
// below the Choice and is found; with 8 wrappers it sits 9 levels down and is not.
TEST(DrawingInAlt, TheChosenChoiceGivesItsDrawing) {
  const std::string drawing = R"(<w:drawing><wp:inline><wp:extent cx="3" cy="4"/></wp:inline></w:drawing>)";
  struct Case {
    std::string branches;
    std::optional<std::int64_t> cx;
  } cases[] = {
      {fmt::format(R"(<mc:Choice Requires="wps">{}</mc:Choice><mc:Fallback/>)", drawing), 3},
      // The second Choice is chosen: the index counts Choice children only.
      {fmt::format(R"(<mc:Choice Requires="zz" xmlns:zz="urn:zz"><w:drawing><wp:inline/></w:drawing></mc:Choice>)"
                   R"(<mc:Choice Requires="wps"><w:r>{}</w:r></mc:Choice>)",
                   drawing),
       3},
      // A Fallback gives nothing even when it holds a drawing.
      {fmt::format(R"(<mc:Choice Requires="zz" xmlns:zz="urn:zz"/><mc:Fallback>{}</mc:Fallback>)", drawing),
       std::nullopt},
      {R"(<mc:Choice Requires="wps"><w:t>x</w:t></mc:Choice>)", std::nullopt},
      // Eight levels below the Choice are searched, not nine.
      {fmt::format(R"(<mc:Choice Requires="wps">{}</mc:Choice>)", nested(drawing, 7)), 3},
      {fmt::format(R"(<mc:Choice Requires="wps">{}</mc:Choice>)", nested(drawing, 8)), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.branches);
    const auto built = build_part(drawing_doc(alt_run(c.branches)));
    const auto dr = d::drawing_in_alt(first_alt(built), built.tree);
    // An ASSERT here stops the case before *c.cx is read when one side is empty.
    ASSERT_EQ(dr.has_value(), c.cx.has_value());
    if (dr) {
      EXPECT_EQ(dr->cx, *c.cx);
    }
  }
}

TEST(DrawingInAlt, NothingChosenGivesNothing) {
  // Without a scan every AlternateContent reads as Chosen::Nothing.
  const auto built = build_part(drawing_doc(alt_run(R"(<mc:Choice Requires="wps"><w:drawing/></mc:Choice>)")));
  // A copy, so its chosen field can be overwritten without touching the built model.
  m::AltContent alt = first_alt(built);
  alt.chosen = kivo_mce::Chosen::nothing();
  EXPECT_FALSE(d::drawing_in_alt(alt, built.tree));
  // Index 5 points past the single Choice child, and it gives nothing rather than reading out of
  // range.
  alt.chosen = kivo_mce::Chosen::choice(5);  // beyond the Choice children
  EXPECT_FALSE(d::drawing_in_alt(alt, built.tree));
}

// find_descendant searches at most `depth` levels below the root for an element named drawing, and
// the root itself does not count, so depth 0 finds nothing. The drawing n=1 is 3 levels down under
// a/b and is reached first in depth-first order. With depth 2 that subtree is cut off before the
// drawing, and the search goes on to the sibling n=2 at level 1.
TEST(FindDescendant, DepthAndOrder) {
  auto tree = XmlTree::parse("<r><a><b><drawing n='1'/></b></a><drawing n='2'/></r>");
  ASSERT_TRUE(tree);
  const NodeId root = *tree->root();
  EXPECT_FALSE(d::find_descendant(*tree, root, 0));
  // Depth first: the deeper drawing under the first child comes before the later sibling.
  auto found = d::find_descendant(*tree, root, 3);
  ASSERT_TRUE(found);
  EXPECT_EQ(tree->read_tag(*found)->attr("n"), "1");
  found = d::find_descendant(*tree, root, 2);
  ASSERT_TRUE(found);
  EXPECT_EQ(tree->read_tag(*found)->attr("n"), "2");
}

// path_between returns the nodes from the first node down to the second, both ends included, if
// the second lies at most the given number of steps below. From r to r takes 0 steps and gives
// [r]. r to d takes 3 steps, so a limit of 2 fails. The child a is not below b, so that path fails
// whatever the limit.
TEST(PathBetween, FromDownTo) {
  auto tree = XmlTree::parse("<r><a/><b><c><d/></c></b></r>");
  ASSERT_TRUE(tree);
  const NodeId r = *tree->root();
  const NodeId b = tree->children(r)[1].node();
  const NodeId c = tree->children(b)[0].node();
  const NodeId dd = tree->children(c)[0].node();
  EXPECT_EQ(d::path_between(*tree, r, r, 0), (std::vector<NodeId>{r}));
  EXPECT_EQ(d::path_between(*tree, r, dd, 3), (std::vector<NodeId>{r, b, c, dd}));
  EXPECT_FALSE(d::path_between(*tree, r, dd, 2));
  EXPECT_FALSE(d::path_between(*tree, b, tree->children(r)[0].node(), 5));  // not below
}

// --- Text boxes ----------------------------------------------------------------

constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

/// A text box inside a wordprocessing shape; `content` holds the txbxContent children.
std::string text_box_para(std::string_view content, std::string_view txbx_attrs = "") {
  // An anchored wordprocessing shape whose txbx holds `content`; txbx_attrs goes straight into the
  // txbxContent start tag, so a caller passes it with a leading space.
  return drawing_para(fmt::format(
      R"(<wp:anchor><wp:extent cx="1" cy="1"/><a:graphic><a:graphicData )"
      R"(uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp><wps:spPr/>)"
      R"(<wps:txbx><w:txbxContent{}>{}</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData>)"
      R"(</a:graphic></wp:anchor>)",
      txbx_attrs, content));
}

// The content node of the drawing's shape text box; it throws when the graphic is no shape or the
// shape has no text box.
NodeId text_box_content(const d::Drawing& dr) {
  const auto* shape = dr.graphic ? dr.graphic->value.shape() : nullptr;
  if (!shape || !shape->value.txbx) throw std::runtime_error("no text box");
  return shape->value.txbx->content;
}

// Only w:p children directly under the text-box content count, in document order. Each table and
// each sdt here wraps a w:p, and w:sectPr sits between the paragraphs, yet exactly two paragraphs
// come back.
TEST(TxbxParagraphs, ParagraphsOnlyInOrder) {
  const auto built = build_part(drawing_doc(text_box_para(
      R"(<w:p><w:r><w:t>one</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>)"
      R"(<w:sectPr/><w:p><w:r><w:t>two</w:t></w:r></w:p><w:sdt><w:sdtContent><w:p/></w:sdtContent></w:sdt>)")));
  const auto& dr = first_drawing(built);
  const auto paras = d::txbx_paragraphs(built.tree, dr.node, text_box_content(dr));
  ASSERT_EQ(paras.size(), 2u);
  EXPECT_EQ(paras[0].value.text(), "one");
  EXPECT_EQ(paras[1].value.text(), "two");
  // From the root as well.
  EXPECT_EQ(d::txbx_paragraphs(built.tree, *built.tree.root(), text_box_content(dr)).size(), 2u);
}

// The w prefix in the text box resolves using the declarations of the tree's root and of the
// elements on the path from `from` down to the content. The root binds w to another namespace, and
// the txbxContent element rebinds it to the main one, so "in" is found.
TEST(TxbxParagraphs, DeclarationsOfTheRootAndThePathAreInScope) {
  // The root binds w elsewhere; the text-box content binds it to the main namespace.
  const std::string body = text_box_para(R"(<w:p><w:r><w:t>in</w:t></w:r></w:p>)",
                                         fmt::format(R"( xmlns:w="{}")", kW));
  std::string xml = fmt::format(R"(<root xmlns:w="urn:not-word"{}><holder>{}</holder></root>)", kDrawingNs, body);
  auto tree = XmlTree::parse(xml);
  ASSERT_TRUE(tree);
  auto ctx = m::Ctx::over(*tree);
  const NodeId holder = tree->children(*tree->root())[0].node();
  const NodeId p = tree->children(holder)[0].node();
  const NodeId r = tree->children(p)[0].node();
  const NodeId drawing_id = tree->children(r)[0].node();
  const auto dr = d::parse(*tree, drawing_id);
  const NodeId content = text_box_content(dr);
  const auto paras = d::txbx_paragraphs(*tree, drawing_id, content);
  ASSERT_EQ(paras.size(), 1u);
  EXPECT_EQ(paras[0].value.text(), "in");

  // A declaration between the root and `from` is not in scope.
  std::string moved = xml;
  // The first occurrence of the main-namespace declaration is the one on txbxContent, since the
  // root and kDrawingNs bind only other URIs; removing it leaves w bound to the root's URI there.
  moved.replace(moved.find(R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"),
                std::string_view(R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")").size(),
                "");
  // Puts the main-namespace binding on holder instead; 8 is the length of "<holder>".
  moved.replace(moved.find("<holder>"), 8, fmt::format(R"(<holder xmlns:w="{}">)", kW));
  auto tree2 = XmlTree::parse(moved);
  ASSERT_TRUE(tree2);
  // The edits change only attributes, and the drawing and content ids taken from the first tree
  // are used on tree2. Holder lies above the drawing, off the path from it, so w stays bound to
  // the root's URI and no paragraph matches.
  EXPECT_TRUE(d::txbx_paragraphs(*tree2, drawing_id, content).empty());
  // ...but it is when `from` is above it.
  EXPECT_EQ(d::txbx_paragraphs(*tree2, holder, content).size(), 1u);
}

// The content sits 17 levels below the root, under 16 <x> wrappers. From the root that takes 17
// steps and yields nothing; from the first <x> it takes 16 steps and the paragraph is found.
// Swapping the arguments asks for a path upward, which yields nothing.
TEST(TxbxParagraphs, TooDeepOrUnreachableGivesNothing) {
  auto tree = XmlTree::parse(fmt::format(R"(<w:root xmlns:w="{}">{}</w:root>)", kW,
                                         nested(R"(<w:txbxContent><w:p/></w:txbxContent>)", 16)));
  ASSERT_TRUE(tree);
  const NodeId root = *tree->root();
  NodeId x = tree->children(root)[0].node();  // level 1
  NodeId content = x;
  for (int i = 0; i < 16; ++i) content = tree->children(content)[0].node();  // level 17
  EXPECT_TRUE(d::txbx_paragraphs(*tree, root, content).empty());
  EXPECT_EQ(d::txbx_paragraphs(*tree, x, content).size(), 1u);
  EXPECT_TRUE(d::txbx_paragraphs(*tree, content, x).empty());

  // Whether an empty input parses is left open; only if it does are the node ids 0 tried, and they
  // must yield nothing.
  auto empty = XmlTree::parse("");
  if (empty) {
    EXPECT_TRUE(d::txbx_paragraphs(*empty, NodeId{0}, NodeId{0}).empty());
  }
}

// --- Hostile drawings ----------------------------------------------------------

TEST(DrawingFuzz, MutatedDrawingsBuildAndRegenerate) {
  // The base document has a fully specified anchored picture paragraph and a paragraph whose run
  // holds an AlternateContent with an inline drawing in its Choice. The mutations below hit every
  // part of both.
  const std::string base = drawing_doc(
      drawing_para(anchor(R"(behindDoc="1" relativeHeight="3" distL="4")",
                          R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>12)"
                          R"(</wp:posOffset></wp:positionH><wp:positionV relativeFrom="line"><wp:align>top</wp:align>)"
                          R"(</wp:positionV><wp:extent cx="10" cy="20"/><wp:effectExtent l="1" t="2" r="3" b="4"/>)"
                          R"(<wp:wrapTight wrapText="left"><wp:wrapPolygon/></wp:wrapTight><wp:docPr name="d"/>)") +
                   std::string(kPicGraphic)) +
      alt_run(R"(<mc:Choice Requires="wps"><w:drawing><wp:inline><wp:extent cx="1" cy="2"/></wp:inline></w:drawing>)"
              R"(</mc:Choice><mc:Fallback/>)"));
  // Characters that make or break markup, references and numbers, plus the letters used by
  // exponents, coordinates and the w prefix.
  const char alphabet[] = "<>/=\"' :&;-0123456789eExyw";
  // A fixed seed keeps the 1500 mutated inputs the same from run to run, so a failure repeats.
  std::mt19937 rng(77);
  int built_count = 0;
  for (int iter = 0; iter < 1500; ++iter) {
    std::string doc = base;
    // Each input starts from the base and gets 1 to 3 edits: overwrite one byte, insert one byte,
    // or erase 1 to 6 bytes, where erase stops at the end of the string.
    for (int e = 0, n = 1 + static_cast<int>(rng() % 3); e < n; ++e) {
      const std::size_t at = rng() % doc.size();
      const char c = alphabet[rng() % (sizeof(alphabet) - 1)];
      switch (rng() % 3) {
        case 0: doc[at] = c; break;
        case 1: doc.insert(doc.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        default: doc.erase(at, 1 + rng() % 6); break;
      }
    }
    auto tree = XmlTree::parse(doc);
    // Inputs that no longer parse or build a body are skipped; the check below only needs the
    // accepted ones to round-trip.
    if (!tree) continue;
    auto model = m::Document::build(*tree);
    if (!model || !model->value.body) continue;
    ++built_count;
    std::string out;
    for (const auto& [pos, item] : model->value.body->value.items)
      if (const auto* p = std::get_if<m::Node<m::Paragraph>>(&item)) {
        serialize::regen_paragraph(*tree, *p, out);
        for (const auto& [ppos, pitem] : p->value.items)
          if (const auto* r = std::get_if<m::Node<m::Run>>(&pitem))
            for (const auto& [rpos, ritem] : r->value.items)
              if (const auto* alt = std::get_if<m::AltContent>(&ritem)) (void)d::drawing_in_alt(*alt, *tree);
      }
    // Every paragraph regenerated from a mutated input must still parse inside a document, and the
    // failing input is printed with the error.
    EXPECT_TRUE(XmlTree::parse(drawing_doc(out))) << doc;
  }
  // Guards against mutations so harsh that almost nothing builds and the loop tests nothing.
  EXPECT_GT(built_count, 100);
}

// --- Corpus --------------------------------------------------------------------

/// The main document part's name from the package relationships.
std::optional<std::string> office_document_part(const kivo_opc::package::Package& pkg) {
  // The package-level relationships; the first internal relationship whose type ends in
  // /officeDocument names the main part, and a leading '/' is dropped from its target.
  auto rels = pkg.relationships("_rels/.rels");
  if (!rels) return std::nullopt;
  for (const auto& rel : *rels)
    if (!rel.external && rel.rel_type.ends_with("/officeDocument"))
      return rel.target.starts_with("/") ? rel.target.substr(1) : rel.target;
  return std::nullopt;
}

/// Every w:p of the part that is not inside another w:p, built with the
/// declarations of its ancestors in scope, in document order.
void collect_paragraphs(m::Ctx& ctx, NodeId id, std::vector<m::Node<m::Paragraph>>& out) {
  // Each element child that opens pushes its declarations and is paired with exactly one
  // scopes.pop() after it is handled, so a subtree's bindings leave scope when the walk leaves it.
  // A w:p is built and not descended into, which is why paragraphs nested in another paragraph are
  // not collected separately.
  for (const auto& c : ctx.tree->children(id)) {
    if (!c.is_elem()) continue;
    auto opened = m::open(ctx, c.node());
    if (!opened) continue;
    if (m::is_w(opened->name, "p"))
      out.push_back(m::build_paragraph(ctx, c.node(), std::move(opened->attrs)));
    else
      collect_paragraphs(ctx, c.node(), out);
    ctx.scopes.pop();
  }
}

std::vector<m::Node<m::Paragraph>> all_paragraphs(const XmlTree& tree) {
  std::vector<m::Node<m::Paragraph>> out;
  auto ctx = m::Ctx::over(tree);
  // The root is opened first so its declarations are in scope for every paragraph; with no root,
  // or a root that fails to open, the result is empty.
  if (!tree.root() || !m::open(ctx, *tree.root())) return out;
  collect_paragraphs(ctx, *tree.root(), out);
  ctx.scopes.pop();
  return out;
}

/// The drawings of the paragraphs' runs (hyperlinks included), in order.
void collect_drawings(const std::vector<m::ParaEntry>& items, std::vector<const d::Drawing*>& out) {
  for (const auto& [pos, item] : items) {
    if (const auto* r = std::get_if<m::Node<m::Run>>(&item)) {
      for (const auto& [rpos, ritem] : r->value.items)
        if (const auto* box = std::get_if<m::Box<d::Drawing>>(&ritem)) out.push_back(&**box);
    } else if (const auto* link = std::get_if<m::Node<m::Hyperlink>>(&item)) {
      collect_drawings(link->value.items, out);
    }
  }
}

/// A drawing as text without node ids: its fields, and its element and graphic as bytes.
std::string describe(const XmlTree& tree, const d::Drawing& dr) {
  // Node ids are left out so that two trees whose numbering differs still compare equal. The wrap
  // kind appears as its variant index, and relativeFrom as its enum value.
  std::string out = fmt::format("inline={} cx={} cy={} name={}", dr.is_inline, dr.cx, dr.cy, dr.doc_pr_name.value_or("-"));
  if (dr.anchor) {
    const auto& a = *dr.anchor;
    out += fmt::format(" anchor {}{}{}{}{} h={} {} {} {} {} wrap={} ext={},{},{},{}", a.behind_doc, a.locked,
                       a.layout_in_cell, a.allow_overlap, a.hidden, a.relative_height, a.dist_t, a.dist_b, a.dist_l,
                       a.dist_r, a.wrap.index(), a.effect_extent.l, a.effect_extent.t, a.effect_extent.r,
                       a.effect_extent.b);
    for (const auto* p : {&a.position_h, &a.position_v})
      out += fmt::format(" pos {} {} {}", static_cast<int>(p->relative_from),
                         p->offset ? std::to_string(*p->offset) : "-", p->align.value_or("-"));
  }
  if (dr.graphic) {
    out += fmt::format(" graphic kind={} ", dr.graphic->value.kind.index());
    // The graphic's bytes are written only when it records a node; kNoNode marks a graphic without
    // one.
    if (dr.graphic->id != kivo_dml::model::kNoNode) serialize::push_node(tree, dr.graphic->id, out);
  }
  out += ' ';
  // The w:drawing element's own bytes come last, so any change to the regenerated markup shows up
  // in the comparison.
  serialize::push_node(tree, dr.node, out);
  return out;
}

/// Number of element children of `id` whose local name is `local`.
std::size_t count_children(const XmlTree& tree, NodeId id, std::string_view local) {
  // Counts by local name through tag->is, so the prefix of each child does not matter.
  std::size_t n = 0;
  for (const auto& c : tree.children(id)) {
    if (!c.is_elem()) continue;
    if (auto tag = tree.read_tag(c.node()); tag && tag->is(local)) ++n;
  }
  return n;
}

/// Whether the drawing is a text box; its paragraphs are every w:p child of its content.
bool check_text_box(const XmlTree& tree, const d::Drawing& dr) {
  // Returns false, with no checks made, for drawings that are not shape text boxes; the caller
  // adds the bool to its text-box count.
  const auto* shape = dr.graphic ? dr.graphic->value.shape() : nullptr;
  if (!shape || !shape->value.txbx) return false;
  const NodeId content = shape->value.txbx->content;
  const auto paras = d::txbx_paragraphs(tree, dr.node, content);
  // From the drawing, every direct p child of the content should be found as a paragraph, and a
  // corpus text box is expected to hold at least one.
  EXPECT_EQ(paras.size(), count_children(tree, content, "p"));
  EXPECT_GT(paras.size(), 0u);
  return true;
}

/// Whether a run of the paragraph holds an AlternateContent item.
bool has_run_alt(const m::Paragraph& p) {
  // Lets the corpus test regenerate paragraphs whose only drawings sit inside AlternateContent.
  for (const auto& [pos, item] : p.items)
    if (const auto* r = std::get_if<m::Node<m::Run>>(&item))
      for (const auto& [rpos, ritem] : r->value.items)
        if (std::holds_alternative<m::AltContent>(ritem)) return true;
  return false;
}

/// The drawings of the chosen branches of the AlternateContent items in the runs
/// of body paragraphs; the choice needs the part's markup-compatibility scan.
std::vector<d::Drawing> alt_drawings(const XmlTree& tree) {
  std::vector<d::Drawing> out;
  // Building the whole document runs the markup-compatibility scan that sets each
  // AlternateContent's chosen branch; only the runs of top-level body paragraphs are searched.
  auto doc = m::Document::build(tree);
  if (!doc || !doc->value.body) return out;
  for (const auto& [pos, item] : doc->value.body->value.items) {
    const auto* p = std::get_if<m::Node<m::Paragraph>>(&item);
    if (!p) continue;
    for (const auto& [ppos, pitem] : p->value.items)
      if (const auto* r = std::get_if<m::Node<m::Run>>(&pitem))
        for (const auto& [rpos, ritem] : r->value.items)
          if (const auto* alt = std::get_if<m::AltContent>(&ritem))
            if (auto dr = d::drawing_in_alt(*alt, tree)) out.push_back(std::move(*dr));
  }
  return out;
}

/// Every drawing of the part, direct and inside AlternateContent, as text.
std::vector<std::string> describe_all(const XmlTree& tree, const std::vector<m::Node<m::Paragraph>>& paras,
                                      const std::vector<d::Drawing>& in_alt) {
  // Direct drawings come first in paragraph order, then the chosen AlternateContent drawings
  // marked "alt", so both trees give lists in the same order.
  std::vector<std::string> out;
  for (const auto& p : paras) {
    std::vector<const d::Drawing*> found;
    collect_drawings(p.value.items, found);
    for (const auto* dr : found) out.push_back(describe(tree, *dr));
  }
  for (const auto& dr : in_alt) out.push_back("alt " + describe(tree, dr));
  return out;
}

// For each corpus .docx, the main part is read, and every paragraph holding a drawing or an
// AlternateContent is regenerated and spliced back by paragraph id. The patched part is then
// parsed again, and its drawings must describe the same as before.
TEST(DrawingCorpus, DrawingsBuildAndTheirParagraphsRegenerate) {
  const auto files = kivo_test::corpus_files({".docx"});
  // Skipped rather than failed when the corpus has no .docx files.
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  std::size_t drawings = 0, in_alt = 0, text_boxes = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto pkg = kivo_opc::package::Package::parse(kivo_test::read_file(path));
    ASSERT_TRUE(pkg) << pkg.error().display_text();
    const auto name = office_document_part(*pkg);
    ASSERT_TRUE(name);
    auto bytes = pkg->part_bytes(*name);
    ASSERT_TRUE(bytes) << bytes.error().display_text();
    auto tree = XmlTree::parse(std::move(*bytes));
    ASSERT_TRUE(tree) << tree.error().display_text();
    // Every paragraph, body or not: the drawing reader itself only looks at local names.
    const auto paras = all_paragraphs(*tree);
    const auto alts = alt_drawings(*tree);
    kivo_xmltree::PatchMap patches;
    for (const auto& p : paras) {
      std::vector<const d::Drawing*> found;
      collect_drawings(p.value.items, found);
      // Paragraphs without drawings or AlternateContent are left unpatched and keep their bytes.
      if (found.empty() && !has_run_alt(p.value)) continue;
      for (const auto* dr : found) text_boxes += check_text_box(*tree, *dr);
      drawings += found.size();
      std::string regen;
      serialize::regen_paragraph(*tree, p, regen);
      // The key is the paragraph's node id; serialize_patched writes this text in place of that
      // element.
      patches.emplace(p.id, std::move(regen));
    }
    for (const auto& dr : alts) text_boxes += check_text_box(*tree, dr);
    in_alt += alts.size();

    // The paragraphs holding drawings, regenerated and spliced, read back to the same drawings.
    const std::string saved = tree->serialize_patched(patches);
    auto tree2 = XmlTree::parse(saved);
    ASSERT_TRUE(tree2) << tree2.error().display_text();
    const auto paras2 = all_paragraphs(*tree2);
    const auto alts2 = alt_drawings(*tree2);
    EXPECT_EQ(describe_all(*tree, paras, alts), describe_all(*tree2, paras2, alts2));
    // Where the element numbering did not move, the models are equal outright.
    for (std::size_t i = 0; i < paras.size() && i < paras2.size(); ++i) {
      std::vector<const d::Drawing*> old, found;
      collect_drawings(paras[i].value.items, old);
      collect_drawings(paras2[i].value.items, found);
      for (std::size_t k = 0; old.size() == found.size() && k < old.size(); ++k) {
        if (old[k]->node == found[k]->node) {
          EXPECT_EQ(*old[k], *found[k]);
        }
      }
    }
  }
  // The counts across all files must be non-zero, so a corpus with documents but no drawings fails
  // this test.
  EXPECT_GT(drawings + in_alt, 0u);
  std::printf("[ corpus   ] %zu drawings, %zu in AlternateContent, %zu text boxes\n", drawings, in_alt, text_boxes);
}

}  // namespace
}  // namespace kivo_wml::testing
