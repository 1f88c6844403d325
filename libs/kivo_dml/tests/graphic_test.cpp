/*
 * Tests parse_graphic, which reads an a:graphic element of a parsed XmlTree into a
 * Node<GraphicData>. The node's kind comes from the graphicData uri together with its first child,
 * and picture, Word shape and group payloads are read further into typed values. Children the
 * reader does not consume go to kept as (position, node id) pairs, and unread attributes go to
 * attrs. The helper graphic() returns the tree beside the node so the NodeIds the node holds still
 * refer to live tree nodes, and with_data wraps a payload in graphic/graphicData with the kNs
 * declarations.
 */
#include <string>

#include <gtest/gtest.h>

#include "kivo_dml/model/graphic.h"

namespace kivo_dml::model {
namespace {

using kivo_xmltree::node::QName;
using sp_pr::FillKind;

// Declares the a, pic, wps, wpg and r prefixes on the a:graphic element, so a graphic node built
// from these strings records five namespace declarations.
constexpr const char* kNs =
    " xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main'"
    " xmlns:pic='http://schemas.openxmlformats.org/drawingml/2006/picture'"
    " xmlns:wps='http://schemas.microsoft.com/office/word/2010/wordprocessingShape'"
    " xmlns:wpg='http://schemas.microsoft.com/office/word/2010/wordprocessingGroup'"
    " xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'";

// Keeps the tree and the node together, because node ids such as data_node and kept entries index
// into this tree.
struct Parsed {
  kivo_xmltree::XmlTree tree;
  Node<GraphicData> node;
};

// Parses `xml` and reads its root as an a:graphic.
Parsed graphic(const std::string& xml) {
  auto tree = kivo_xmltree::XmlTree::parse(xml);
  EXPECT_TRUE(tree) << xml;
  // The root itself is read as the a:graphic, so in these strings the graphic has id 0,
  // graphicData id 1 and graphicData's first child id 2.
  auto node = parse_graphic(*tree, *tree->root());
  return {std::move(*tree), std::move(node)};
}

std::string with_data(std::string_view uri, std::string_view content) {
  return fmt::format("<a:graphic{}><a:graphicData uri='{}'>{}</a:graphicData></a:graphic>", kNs, uri, content);
}

// Both accessors report a null payload through EXPECT_NE, so a test can name the case before
// dereferencing.
const Node<pic::Pic>& pic_of(const Parsed& p) {
  EXPECT_NE(p.node.value.pic(), nullptr);
  return *p.node.value.pic();
}
const Node<shape::Shape>& shape_of(const Parsed& p) {
  EXPECT_NE(p.node.value.shape(), nullptr);
  return *p.node.value.shape();
}

// The kind depends on both the uri and the first child of graphicData; a uri alone, or a child
// under a different uri, leaves the kind Other carrying the uri text.
TEST(Graphic, KindByUriAndFirstChild) {
  {
    auto p = graphic(fmt::format("<a:graphic{}/>", kNs));
    EXPECT_EQ(p.node.value.kind, GraphicData::Kind(GraphicData::Other{}));
    // With no graphicData child, data_node falls back to the graphic's own id and nothing is kept.
    EXPECT_EQ(p.node.value.data_node, p.node.id);
    EXPECT_TRUE(p.node.kept.empty());
  }
  struct Case {
    std::string xml;
    GraphicData::Kind want;
  } cases[] = {
      {fmt::format("<a:graphic{}><a:graphicData/></a:graphic>", kNs), GraphicData::Other{}},
      {with_data(kUriPicture, "<mc:AlternateContent/><pic:pic/>"), GraphicData::Other{std::string(kUriPicture)}},
      {with_data(kUriChart, ""), GraphicData::Other{std::string(kUriChart)}},
      {with_data(kUriChart, "<c:chart r:id='rId5'/>"), GraphicData::Chart{{2}}},
      {with_data(kUriDiagram, "<dgm:relIds/><x/>"), GraphicData::Diagram{{2}}},
      {with_data(kUriWordShape, "<wpg:wgp/>"), GraphicData::Other{std::string(kUriWordShape)}},
      {with_data("http://schemas.openxmlformats.org/drawingml/2006/Picture", "<pic:pic/>"),
       GraphicData::Other{"http://schemas.openxmlformats.org/drawingml/2006/Picture"}},
  };
  // Worked cases: the picture uri with mc:AlternateContent first stays Other, because only the
  // first child is looked at. c:chart is node 2 (graphic 0, graphicData 1), hence Chart{{2}}. The
  // wpg:wgp child under the Word shape uri stays Other. The capitalised Picture uri also stays
  // Other, because the uri is compared by exact text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(graphic(c.xml).node.value.kind, c.want);
  }
  // When the uri matches its expected first child, the matching accessor returns a payload.
  EXPECT_NE(graphic(with_data(kUriPicture, "<pic:pic/>")).node.value.pic(), nullptr);
  EXPECT_NE(graphic(with_data(kUriWordShape, "<wps:wsp/>")).node.value.shape(), nullptr);
  EXPECT_NE(graphic(with_data(kUriWordGroup, "<wpg:wgp/>")).node.value.group(), nullptr);
  // Any prefix, or none, on graphicData.
  auto p = graphic(fmt::format("<a:graphic{}><graphicData uri='{}'><pic:pic/></graphicData></a:graphic>", kNs,
                               kUriPicture));
  EXPECT_NE(p.node.value.pic(), nullptr);
}

// Puts the graphic under another root so that scope and node numbering start above it.
TEST(Graphic, KeptChildrenAttributesAndScopes) {
  auto tree = kivo_xmltree::XmlTree::parse(fmt::format(
      "<w:root xmlns:x='urn:x'><a:graphic{} g='1'>\n<a:graphicData uri='u' foo='1' x:bar='2'/>"
      "<a:graphicData uri='v'/></a:graphic></w:root>",
      kNs));
  ASSERT_TRUE(tree);
  // Ids follow document order from 0: w:root is 0, a:graphic 1, the first graphicData 2, the
  // second 3.
  const NodeId graphic_id{1};
  auto node = parse_graphic(*tree, graphic_id);
  EXPECT_EQ(node.value.kind, GraphicData::Kind(GraphicData::Other{"u"}));
  // The first graphicData is the data node and the second one is kept; its position is 1, so the
  // leading newline text is not counted as a child.
  EXPECT_EQ(node.value.data_node, (NodeId{2}));
  ASSERT_EQ(node.kept.size(), 1u);
  EXPECT_EQ(node.kept[0], (KeptChild{1, NodeId{3}}));
  // Attributes left over from both the graphic and the chosen graphicData land here in document
  // order; the consumed uri does not.
  ASSERT_EQ(node.attrs.size(), 3u);
  EXPECT_EQ(node.attrs[0].name.local, "g");
  EXPECT_EQ(node.attrs[1].name.local, "foo");
  EXPECT_EQ(node.attrs[1].value, "1");
  // x is declared only on an ancestor of the graphic: not in scope.
  EXPECT_EQ(node.attrs[2].name, (QName{"", "bar", "x"}));
  // Only the five kNs declarations on the graphic are recorded, not the xmlns:x on w:root.
  EXPECT_EQ(node.xmlns_decls.size(), 5u);

  // An id outside the tree gives a node with id kNoNode and a kind of Other with no uri, instead
  // of failing.
  auto unreadable = parse_graphic(*tree, NodeId{99});
  EXPECT_EQ(unreadable.id, kNoNode);
  EXPECT_EQ(unreadable.value.kind, GraphicData::Kind(GraphicData::Other{}));
}

// Checks how blipFill and spPr of a pic:pic are read.
TEST(Picture, BlipFillAndCrop) {
  {
    // nvPicPr is kept at position 0, while blipFill and spPr are consumed; a blipFill with only
    // a:stretch sets no embed, link or source rectangle.
    auto p = graphic(with_data(kUriPicture,
                               "<pic:pic><pic:nvPicPr/><pic:blipFill><a:stretch/></pic:blipFill>"
                               "<pic:spPr><a:xfrm><a:ext cx='10' cy='20'/></a:xfrm></pic:spPr></pic:pic>"));
    const auto& pic = pic_of(p);
    EXPECT_FALSE(pic.value.embed);
    EXPECT_FALSE(pic.value.link);
    EXPECT_FALSE(pic.value.src_rect);
    ASSERT_TRUE(pic.value.sp_pr.value.xfrm);
    EXPECT_EQ(pic.value.sp_pr.value.xfrm->value.ext, (xfrm::Extent{10, 20}));
    ASSERT_EQ(pic.kept.size(), 1u);
    EXPECT_EQ(pic.kept[0].first, 0u);
  }
  {
    // A second a:blip replaces the first entirely, so the first one's r:embed does not survive
    // beside the second one's r:link.
    auto p = graphic(with_data(kUriPicture,
                               "<pic:pic><pic:blipFill dpi='96'><a:blip r:embed='rId1' cstate='print'/>"
                               "<a:blip r:link='rId2'/><a:srcRect l='25000' r='-5000' t='x'/></pic:blipFill></pic:pic>"));
    const auto& pic = pic_of(p);
    EXPECT_FALSE(pic.value.embed);
    EXPECT_EQ(pic.value.link, "rId2");
    // srcRect is stored as l, t, r, b: l reads 25000, t='x' is unreadable and gives 0, r reads
    // -5000 and a missing b gives 0.
    EXPECT_EQ(pic.value.src_rect, (std::array<std::int32_t, 4>{25000, 0, -5000, 0}));
    // Without a pic:spPr, the shape-properties node keeps the id kNoNode.
    EXPECT_EQ(pic.value.sp_pr.id, kNoNode);
    // The unread attributes of the replaced blip are still collected.
    ASSERT_EQ(pic.attrs.size(), 2u);  // blipFill's dpi, the first blip's cstate
    EXPECT_EQ(pic.attrs[0].name.local, "dpi");
    EXPECT_EQ(pic.attrs[1].name.local, "cstate");
  }
}

// Checks the text box, body properties and style of a wps:wsp.
TEST(Shape, BodyTextBoxAndStyle) {
  {
    // Ids run graphic 0, graphicData 1, wsp 2, cNvSpPr 3, txbx 4, txbxContent 5, so content points
    // at node 5; a txbx without bodyPr gets a default BodyPr.
    auto p = graphic(with_data(kUriWordShape,
                               "<wps:wsp><wps:cNvSpPr/><wps:txbx><w:txbxContent/></wps:txbx></wps:wsp>"));
    const auto& s = shape_of(p);
    EXPECT_FALSE(s.value.body_pr);
    ASSERT_TRUE(s.value.txbx);
    EXPECT_EQ(s.value.txbx->body_pr, txbx::BodyPr{});
    EXPECT_EQ(s.value.txbx->content, (NodeId{5}));
    EXPECT_EQ(s.kept.size(), 1u);  // cNvSpPr; the txbx is read
  }
  {
    // A txbx whose first child is not txbxContent is not read as a text box; it is kept at
    // position 0 instead.
    auto p = graphic(with_data(kUriWordShape, "<wps:wsp><wps:txbx><a:extLst/></wps:txbx>"
                                              "<wps:bodyPr anchor='t' anchorCtr='0' wrap='square' lIns='x' "
                                              "rot='5'><a:normAutofit fontScale='62500' lnSpcReduction='20000'/>"
                                              "<a:prstTxWarp/></wps:bodyPr></wps:wsp>"));
    const auto& s = shape_of(p);
    EXPECT_FALSE(s.value.txbx);
    ASSERT_EQ(s.kept.size(), 1u);
    EXPECT_EQ(s.kept[0].first, 0u);
    ASSERT_TRUE(s.value.body_pr);
    const auto& b = s.value.body_pr->value;
    EXPECT_EQ(b.anchor, txbx::TextAnchor::T);
    EXPECT_FALSE(b.anchor_ctr);
    EXPECT_TRUE(b.wrap);
    // lIns='x' cannot be read, so the left inset keeps its default of 91440.
    EXPECT_EQ(b.l_ins, 91440);
    EXPECT_EQ(b.autofit, (txbx::Autofit{txbx::AutofitKind::Normal, 62500, 20000}));
    // rot is not a read attribute of bodyPr, and prstTxWarp is kept at position 1 after the
    // consumed normAutofit at position 0.
    ASSERT_EQ(s.value.body_pr->attrs.size(), 1u);  // rot
    ASSERT_EQ(s.value.body_pr->kept.size(), 1u);   // prstTxWarp
    EXPECT_EQ(s.value.body_pr->kept[0].first, 1u);
  }
  {
    // wrap='none' clears wrap, and a fontScale of 500 is replaced by 100000.
    auto p = graphic(with_data(kUriWordShape, "<wps:wsp><wps:bodyPr wrap='none' anchor='ctr'>"
                                              "<a:normAutofit fontScale='500'/></wps:bodyPr></wps:wsp>"));
    const auto& b = shape_of(p).value.body_pr->value;
    EXPECT_FALSE(b.wrap);
    EXPECT_EQ(b.anchor, txbx::TextAnchor::Ctr);
    EXPECT_EQ(b.autofit.font_scale, 100000);
  }
  {
    // Each style reference gives an index and an optional colour: an unreadable idx gives 0, a
    // fontRef idx is kept as text, and an unread attribute on fontRef is recorded on the shape
    // node.
    auto p = graphic(with_data(kUriWordShape,
                               "<wps:wsp><wps:style><a:lnRef idx='x'><a:schemeClr val='accent1'/></a:lnRef>"
                               "<a:fillRef idx='1'/><a:effectRef idx='2'><a:srgbClr val='FF0000'/></a:effectRef>"
                               "<a:fontRef idx='minor' extra='e'><a:schemeClr val='tx1'/></a:fontRef>"
                               "</wps:style></wps:wsp>"));
    const auto& st = *shape_of(p).value.style;
    EXPECT_EQ(st.ln_idx, 0u);
    EXPECT_EQ(st.ln_color->base.slot, theme::color::SchemeSlot::Accent1);
    EXPECT_EQ(st.fill_idx, 1u);
    EXPECT_FALSE(st.fill_color);
    EXPECT_EQ(st.effect_idx, 2u);
    EXPECT_EQ(st.font_idx, "minor");
    EXPECT_EQ(st.font_color->base.slot, theme::color::SchemeSlot::Tx1);
    ASSERT_EQ(shape_of(p).attrs.size(), 1u);
    EXPECT_EQ(shape_of(p).attrs[0].name.local, "extra");
  }
}

// Builds 33 nested grpSp elements (one empty innermost plus 32 wrappers) inside a wgp that also
// carries a frame, a shape and a picture.
TEST(Group, NestingLimitAndFrames) {
  std::string nested = "<wpg:grpSp/>";
  for (int i = 0; i < 32; ++i) nested = "<wpg:grpSp>" + nested + "</wpg:grpSp>";
  auto p = graphic(with_data(kUriWordGroup,
                             "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr bwMode='auto'><a:xfrm><a:chOff x='1' y='2'/>"
                             "</a:xfrm></wpg:grpSpPr><wpg:graphicFrame/><wps:wsp/><pic:pic/>" +
                                 nested + "</wpg:wgp>"));
  const auto* g = p.node.value.group();
  ASSERT_NE(g, nullptr);
  // cNvGrpSpPr is kept, and bwMode is the one unread attribute on grpSpPr.
  EXPECT_EQ(g->kept.size(), 1u);
  EXPECT_EQ(g->attrs.size(), 1u);
  ASSERT_TRUE(g->value.xfrm);
  EXPECT_EQ(g->value.xfrm->value.ch_off, (xfrm::Offset{1, 2}));
  // graphicFrame, wsp, pic and the outer grpSp make four children; the frame is not read and
  // becomes OtherChild.
  ASSERT_EQ(g->value.children.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<group::OtherChild>(g->value.children[0].kind));
  // Depth 0 is the wgp; groups at depths 1..31 are read, the one at depth 32 is not.
  const group::GraphicChild* child = &g->value.children[3];
  int depth = 0;
  // Follows the single child of each read group down the nesting and counts how many levels are
  // read as groups.
  while (auto* box = std::get_if<Box<Node<group::Group>>>(&child->kind)) {
    ++depth;
    ASSERT_EQ((*box)->value.children.size(), 1u);
    child = &(*box)->value.children[0];
  }
  EXPECT_EQ(depth, 31);
  EXPECT_TRUE(std::holds_alternative<group::OtherChild>(child->kind));
  // Copies are deep.
  const Node<GraphicData> copy = p.node;
  EXPECT_EQ(copy, p.node);
  EXPECT_NE(copy.value.group(), p.node.value.group());
}

// Checks transform, geometry, fill and outline read from pic:spPr.
TEST(SpPr, TransformGeometryFillAndOutline) {
  // Places a spPr body inside a picture graphic, so pic_of always finds a payload.
  auto sp = [](std::string_view body) {
    return graphic(with_data(kUriPicture, fmt::format("<pic:pic><pic:spPr>{}</pic:spPr></pic:pic>", body)));
  };
  {
    auto p = sp("<a:xfrm rot='5400000' flipH='1'><a:off x='5' y='-6'/><a:ext cx='-5' cy='7'/></a:xfrm>");
    const auto& x = pic_of(p).value.sp_pr.value.xfrm->value;
    EXPECT_EQ(x.rot, 5400000);
    EXPECT_TRUE(x.flip_h);
    EXPECT_FALSE(x.flip_v);
    EXPECT_EQ(x.off, (xfrm::Offset{5, -6}));
    // A negative cx becomes 0 while a negative y offset is kept.
    EXPECT_EQ(x.ext, (xfrm::Extent{0, 7}));
    EXPECT_FALSE(x.ch_off);
    EXPECT_FALSE(x.ch_ext);
  }
  {
    auto p = sp(
        "<a:prstGeom prst='roundRect' z='1'><a:avLst><a:gd name='adj' fmla='val 16667'/>"
        "<a:gd name='big' fmla='val 3000000000'/><a:gd name='frac' fmla='val 1.5'/><a:gd name='none' fmla='val'/>"
        "<a:gd name='sign' fmla='val -'/><a:gd name='op' fmla='*/ 1 2 3'/><a:gd name='neg' fmla='val -2147483648 x'/>"
        "</a:avLst></a:prstGeom>");
    const auto& props = pic_of(p).value.sp_pr;
    const auto& geom = std::get<sp_pr::PresetGeom>(*props.value.geom);
    EXPECT_EQ(geom.prst, "roundRect");
    // Only adj and neg survive: 3000000000, 1.5, a bare val, a lone minus and a non-val operator
    // are dropped, while -2147483648 is kept with its trailing token ignored.
    EXPECT_EQ(geom.av, (std::vector<geom::Adjust>{{"adj", 16667}, {"neg", -2147483648LL}}));
    ASSERT_EQ(props.attrs.size(), 1u);
    EXPECT_EQ(props.attrs[0].name.local, "z");
  }
  // A prstGeom with no prst attribute still gives a PresetGeom, with an empty name.
  EXPECT_EQ(std::get<sp_pr::PresetGeom>(*pic_of(sp("<a:prstGeom/>")).value.sp_pr.value.geom).prst, "");
  {
    // A custGeom whose lnTo has no point fails to read; geom then ends up absent even though a
    // prstGeom came first, and the custGeom is kept at position 1.
    auto p = sp("<a:prstGeom prst='rect'/><a:custGeom><a:pathLst><a:path><a:lnTo></a:lnTo></a:path></a:pathLst>"
                "</a:custGeom>");
    const auto& props = pic_of(p).value.sp_pr;
    EXPECT_FALSE(props.value.geom);
    ASSERT_EQ(props.kept.size(), 1u);
    EXPECT_EQ(props.kept[0].first, 1u);
  }
  {
    auto p = sp("<a:custGeom><a:pathLst><a:path w='10' h='10'><a:moveTo><a:pt x='1' y='2'/></a:moveTo></a:path>"
                "</a:pathLst></a:custGeom>");
    const auto& g = std::get<sp_pr::CustomGeom>(*pic_of(p).value.sp_pr.value.geom).geometry;
    ASSERT_EQ(g.path_lst.size(), 1u);
    EXPECT_EQ(g.path_lst[0].w, 10);
  }
  // A solidFill whose colour is scrgbClr is classed as Other, not Solid.
  EXPECT_EQ(pic_of(sp("<a:solidFill><a:scrgbClr r='0' g='0' b='0'/></a:solidFill>")).value.sp_pr.value.fill.kind,
            FillKind::Other);
  // When several fill elements appear, the last one decides the kind.
  EXPECT_EQ(pic_of(sp("<a:noFill/><a:solidFill><a:srgbClr val='000000'/></a:solidFill>")).value.sp_pr.value.fill.kind,
            FillKind::Solid);
  EXPECT_EQ(pic_of(sp("<a:solidFill><a:srgbClr val='000000'/></a:solidFill><a:noFill/>")).value.sp_pr.value.fill.kind,
            FillKind::None);
  {
    // effectLst is kept. Inside ln, round is kept at position 2 after solidFill and prstDash, and
    // the unread w attribute of tailEnd goes to ln's attrs.
    auto p = sp("<a:effectLst/><a:ln w='12700' cap='rnd'><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill>"
                "<a:prstDash val='dash'/><a:round/><a:tailEnd type='triangle' w='med'/></a:ln>");
    const auto& props = pic_of(p).value.sp_pr;
    ASSERT_EQ(props.kept.size(), 1u);  // effectLst
    const auto& ln = *props.value.ln;
    EXPECT_EQ(ln.value.w, 12700);
    EXPECT_EQ(ln.value.cap, "rnd");
    EXPECT_EQ(ln.value.fill.kind, FillKind::Solid);
    EXPECT_EQ(ln.value.prst_dash, "dash");
    EXPECT_EQ(ln.value.tail_end, "triangle");
    EXPECT_FALSE(ln.value.head_end);
    ASSERT_EQ(ln.kept.size(), 1u);
    EXPECT_EQ(ln.kept[0].first, 2u);
    ASSERT_EQ(ln.attrs.size(), 1u);  // tailEnd's w
    EXPECT_EQ(ln.attrs[0].name.local, "w");
  }
  // A negative line width reads as absent.
  EXPECT_FALSE(pic_of(sp("<a:ln w='-1'/>")).value.sp_pr.value.ln->value.w);
}

}  // namespace
}  // namespace kivo_dml::model
