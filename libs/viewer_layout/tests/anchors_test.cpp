// Anchored pictures and shapes: EMU rounding, positions in their reference
// ranges, wrap regions and polygons, text wrapping around floats of each wrap
// kind, float rewinds, and shapes evaluated to outlines with their colours and
// text boxes.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "kivo_base/utf8.h"
#include "layout_fixture.h"
#include "viewer_layout/anchors.h"
#include "viewer_layout/float_place.h"
#include "viewer_layout/page_flow.h"
#include "viewer_layout/run_props.h"
#include "viewer_layout/shape_eval.h"

namespace viewer::layout {
namespace {

namespace dr = kivo_wml::model::drawing;
using floats::FloatBox;
using floats::place::emu_to_twips;
using floats::place::twips_to_emu;
using floats::shape::PathOp;
using test::Doc;

constexpr std::int64_t kEmu = 635;  // one twip

// One anchored drawing. The graphic is a picture of image "rIdImg" unless a
// shape body is given.
struct AnchorXml {
  // By default, both offsets are 0 from the column and the paragraph, so the box sits at the
  // frame's column x and paragraph top.
  std::string pos_h = R"(<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>)";
  std::string pos_v = R"(<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>)";
  // The default extent is 1000 × 500 twips.
  std::int64_t cx = 1000 * kEmu, cy = 500 * kEmu;
  std::string wrap = "<wp:wrapSquare/>";
  std::string dists = R"(distT="0" distB="0" distL="0" distR="0")";
  std::string behind = "0";
  std::string effect;       // an effectExtent element
  std::string shape;        // the inside of wps:wsp; empty for a picture
  // Tests read this value back as the drawing's z order.
  std::string rel_height = "251659264";

  // The wrap element follows the extent and the optional effectExtent, in the order the anchor
  // element expects. The graphic is a picture of rIdImg when shape is empty, and a wps:wsp around
  // shape otherwise.
  std::string xml() const {
    std::string graphic;
    if (shape.empty())
      graphic = R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>)"
                R"(<pic:nvPicPr><pic:cNvPr id="1" name="p"/><pic:cNvPicPr/></pic:nvPicPr>)"
                R"(<pic:blipFill><a:blip r:embed="rIdImg"/></pic:blipFill>)"
                R"(<pic:spPr><a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData>)";
    else
      graphic = R"(<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">)"
                R"(<wps:wsp xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">)" +
                shape + "</wps:wsp></a:graphicData>";
    return "<w:r><w:drawing><wp:anchor " + dists + R"( simplePos="0" relativeHeight=")" +
           rel_height + R"(" behindDoc=")" + behind +
           R"(" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>)" + pos_h + pos_v + R"(<wp:extent cx=")" + std::to_string(cx) +
           R"(" cy=")" + std::to_string(cy) + R"("/>)" + effect + wrap +
           R"(<wp:docPr id="1" name="d"/><a:graphic>)" + graphic + "</a:graphic></wp:anchor></w:drawing></w:r>";
  }
};

std::string text_run(std::string_view text) { return "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>"; }

// Joins n copies of "word" with single spaces, so words(3) is "word word word". Counting "word"
// items later checks that no text is lost.
std::string words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? " word" : "word";
  return s;
}

// The anchored drawings of paragraph i.
std::vector<dr::Drawing> anchors_of(const Doc& d, Engine& engine, std::size_t i = 0) {
  // Anchors are read from the paragraph's tokens with no paragraph style applied.
  return run_props::tokens_refs_anchors_of_para(engine, *d.tree, std::nullopt, d.para(i)).anchors;
}

const sect::SectGeo kSection;

// A fixed frame: the column runs 1440..10466, the paragraph top is 3000, the anchor line top is
// 3100 at x 5000, and the line pitch is 276. FloatBox cases are worked from these numbers.
floats::place::AnchorFrame frame() {
  floats::place::AnchorFrame f;
  f.page = 0;
  f.para_top = 3000.0f;
  f.line_top = 3100.0f;
  f.anchor_x = 5000.0f;
  f.line_pitch = 276.0f;
  f.col_x = 1440.0f;
  f.col_width = 9026.0f;
  f.section = &kSection;
  return f;
}

// 317 EMU is under half a twip and gives 0, while 318 is just over and gives 1. Likewise 952 gives
// 1 and 953 gives 2, and negative values mirror this. Values beyond the int32 range saturate. In
// the other direction, 0.5 twip is 317.5 EMU, which rounds away from zero to 318; NaN gives 0, and
// huge values saturate to the int64 limits.
TEST(EmuToTwips, RoundsHalfAwayFromZeroAndSaturates) {
  struct Case {
    std::int64_t emu;
    std::int32_t twips;
  };
  const Case cases[] = {
      {0, 0},       {317, 0},     {318, 1},      {-317, 0},      {-318, -1},     {635, 1},   {952, 1},
      {953, 2},     {-953, -2},   {1270000, 2000}, {914400, 1440},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max()},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emu);
    EXPECT_EQ(emu_to_twips(c.emu), c.twips);
  }
  EXPECT_EQ(twips_to_emu(1.0f), 635);
  EXPECT_EQ(twips_to_emu(0.5f), 318);
  EXPECT_EQ(twips_to_emu(-0.5f), -318);
  EXPECT_EQ(twips_to_emu(std::nanf("")), 0);
  EXPECT_EQ(twips_to_emu(1e30f), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(twips_to_emu(-1e30f), std::numeric_limits<std::int64_t>::min());
}

// The range is 0..11906 for a 1000-wide item. Centre gives (11906 − 1000) / 2 = 5453, and the
// far-end words give 10906. Align words are case-sensitive, so "Center" falls to 0 like no
// specification at all. An offset of 318 EMU is 1 twip and wins over any align.
TEST(PlaceIn, OffsetAlignWordsAndNoSpec) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> offset;
    std::optional<std::string> align;
    float want;
  };
  const Case cases[] = {
      {"centre of a page", std::nullopt, "center", 5453.0f},
      {"right", std::nullopt, "right", 10906.0f},
      {"bottom", std::nullopt, "bottom", 10906.0f},
      {"outside", std::nullopt, "outside", 10906.0f},
      {"left", std::nullopt, "left", 0.0f},
      {"inside", std::nullopt, "inside", 0.0f},
      {"unknown word", std::nullopt, "Center", 0.0f},
      {"offset", 318, std::nullopt, 1.0f},
      {"offset wins over align", -635 * 10, "center", -10.0f},
      {"nothing", std::nullopt, std::nullopt, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dr::AnchorPos pos{dr::RelativeFrom::Page, c.offset, c.align};
    EXPECT_FLOAT_EQ(floats::place::place_in(0.0f, 11906.0f, 1000.0f, pos), c.want);
  }
}

TEST(FloatBox, PositionsInEachReferenceFrame) {
  struct Case {
    const char* name;
    const char* pos_h;
    const char* pos_v;
    float x, y;
  };
  // "relativeFrom|inner XML" as a positionH or positionV element.
  const auto pos = [](std::string_view axis, std::string_view desc) {
    const std::size_t bar = desc.find('|');
    return "<wp:position" + std::string(axis) + R"( relativeFrom=")" + std::string(desc.substr(0, bar)) + "\">" +
           std::string(desc.substr(bar + 1)) + "</wp:position" + std::string(axis) + ">";
  };
  // Worked examples: a column offset of 635000 EMU is 1000 twips past 1440, giving 2440. Character
  // right is 5000 − 1000 = 4000. Line bottom is 3100 + 276 − 500 = 2876. A character vertical
  // offset of −1 twip lands at 3000 − 1, which is measured from the paragraph top here. An align
  // word under paragraph places the box at the paragraph top.
  const Case cases[] = {
      // Picture 1000 × 500; column 1440..10466; paragraph top 3000; anchor at (5000, 3100), pitch 276.
      {"column offset", "column|<wp:posOffset>635000</wp:posOffset>", "paragraph|<wp:posOffset>0</wp:posOffset>", 2440, 3000},
      {"column centre", "column|<wp:align>center</wp:align>", "paragraph|<wp:align>top</wp:align>", 5453, 3000},
      {"page centre", "page|<wp:align>center</wp:align>", "page|<wp:posOffset>635000</wp:posOffset>", 5453, 1000},
      {"margin right, margin bottom", "margin|<wp:align>right</wp:align>", "margin|<wp:align>bottom</wp:align>", 9466, 14898},
      {"left margin", "leftMargin|<wp:align>left</wp:align>", "topMargin|<wp:align>center</wp:align>", 0, 470},
      {"inside margin", "insideMargin|<wp:align>inside</wp:align>", "insideMargin|<wp:align>top</wp:align>", 0, 0},
      {"right margin", "rightMargin|<wp:posOffset>0</wp:posOffset>", "bottomMargin|<wp:align>top</wp:align>", 10466, 15398},
      {"outside margin", "outsideMargin|<wp:align>outside</wp:align>", "outsideMargin|<wp:align>bottom</wp:align>", 10906, 16338},
      {"character offset", "character|<wp:posOffset>635</wp:posOffset>", "line|<wp:posOffset>0</wp:posOffset>", 5001, 3100},
      {"character right", "character|<wp:align>right</wp:align>", "line|<wp:align>bottom</wp:align>", 4000, 2876},
      {"character centre", "character|<wp:align>center</wp:align>", "character|<wp:posOffset>-635</wp:posOffset>", 4500, 2999},
      {"character left", "character|<wp:align>left</wp:align>", "paragraph|<wp:align>center</wp:align>", 5000, 3000},
  };
  Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnchorXml a;
    a.pos_h = pos("H", c.pos_h);
    a.pos_v = pos("V", c.pos_v);
    Doc d("<w:p>" + a.xml() + "</w:p>");
    const auto anchors = anchors_of(d, engine);
    ASSERT_EQ(anchors.size(), 1u);
    const auto box = floats::place::float_box(*d.tree, anchors[0], frame());
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->drawing[0], c.x);
    EXPECT_FLOAT_EQ(box->drawing[1], c.y);
    EXPECT_FLOAT_EQ(box->drawing[2], c.x + 1000.0f);
    EXPECT_FLOAT_EQ(box->drawing[3], c.y + 500.0f);
    // The box is identified by the anchor's drawing node.
    EXPECT_EQ(box->id, anchors[0].node.value);
  }
}

// The side codes are 0 for no wrap or behind the text, 1 for both sides, 2 for left, 3 for right,
// 4 for largest and 5 for top and bottom. Tight and through map like square, and behindDoc wins
// over any wrap element.
TEST(FloatBox, WrapSidesDistancesAndTinyDrawings) {
  struct Case {
    const char* name;
    const char* wrap;
    const char* behind;
    std::uint8_t side;
  };
  const Case cases[] = {
      {"no wrap element", "", "0", 0},
      {"none", "<wp:wrapNone/>", "0", 0},
      {"square", "<wp:wrapSquare wrapText=\"bothSides\"/>", "0", 1},
      {"square left", "<wp:wrapSquare wrapText=\"left\"/>", "0", 2},
      {"square right", "<wp:wrapSquare wrapText=\"right\"/>", "0", 3},
      {"square largest", "<wp:wrapSquare wrapText=\"largest\"/>", "0", 4},
      {"tight", "<wp:wrapTight/>", "0", 1},
      {"through right", "<wp:wrapThrough wrapText=\"right\"/>", "0", 3},
      {"top and bottom", "<wp:wrapTopAndBottom/>", "0", 5},
      {"behind the text", "<wp:wrapSquare/>", "1", 0},
  };
  Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnchorXml a;
    a.wrap = c.wrap;
    a.behind = c.behind;
    Doc d("<w:p>" + a.xml() + "</w:p>");
    const auto anchors = anchors_of(d, engine);
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(floats::place::wrap_side_of(*anchors[0].anchor), c.side);
  }

  // The larger of the anchor's and the wrap element's distance on each side,
  // plus the effect extent (negative counts as 0).
  AnchorXml a;
  a.dists = R"(distT="0" distB="0" distL="114300" distR="0")";
  a.wrap = R"(<wp:wrapSquare distT="63500" distB="0" distL="0" distR="6350"/>)";
  a.effect = R"(<wp:effectExtent l="-6350" t="0" r="6350" b="12700"/>)";
  Doc d("<w:p>" + a.xml() + "</w:p>");
  const auto box = floats::place::float_box(*d.tree, anchors_of(d, engine)[0], frame());
  ASSERT_TRUE(box);
  // In twips: left max(180, 0) = 180 and top max(0, 100) = 100. Right is max(0, 10) plus an effect
  // of 10, giving 20, and bottom is 0 plus an effect of 20, giving 20. The negative left effect
  // counts as 0, so the exclusion is 1260, 2900, 2460, 3520.
  EXPECT_EQ(box->exclusion, (floats::Box4{1440.0f - 180.0f, 3000.0f - 100.0f, 2440.0f + 20.0f, 3500.0f + 20.0f}));
  EXPECT_EQ(box->side_dist, (std::array<float, 2>{180.0f, 20.0f}));
  EXPECT_FALSE(box->polygon);

  // Smaller than a twip both ways: not placed at all; one way is enough to place it.
  AnchorXml tiny;
  // 300 EMU rounds to 0 twips, so the drawing has no size; raising cy to 1000 EMU gives 2 twips in
  // one direction, which is enough for it to be placed.
  tiny.cx = 300;
  tiny.cy = 300;
  Doc t("<w:p>" + tiny.xml() + "</w:p>");
  EXPECT_FALSE(floats::place::float_box(*t.tree, anchors_of(t, engine)[0], frame()));
  tiny.cy = 1000;
  Doc t2("<w:p>" + tiny.xml() + "</w:p>");
  EXPECT_TRUE(floats::place::float_box(*t2.tree, anchors_of(t2, engine)[0], frame()));
}

std::string polygon_wrap(std::string_view kind, std::string_view points) {
  return "<wp:" + std::string(kind) + R"(><wp:wrapPolygon edited="0">)" + std::string(points) + "</wp:wrapPolygon></wp:" +
         std::string(kind) + ">";
}

std::string point(std::string_view el, std::int64_t x, std::int64_t y) {
  return "<wp:" + std::string(el) + R"( x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) + R"("/>)";
}

// The polygon's 21600-unit space is stretched over the 1000 × 500 box at (1440, 3000), so the
// corner (21600, 21600) lands at (2440, 3500). A closing copy of the first point makes 5 points.
TEST(WrapPolygon, ClosedScaledOntoTheBoxAndBounded) {
  Engine engine;
  const auto polygon_of = [&](const std::string& wrap) {
    AnchorXml a;
    a.wrap = wrap;
    Doc d("<w:p>" + a.xml() + "</w:p>");
    return floats::place::float_box(*d.tree, anchors_of(d, engine)[0], frame())->polygon;
  };
  // The four corners of the 21600 space cover the drawing's box exactly; the ring is closed.
  const std::string square = point("start", 0, 0) + point("lineTo", 21600, 0) + point("lineTo", 21600, 21600) +
                             point("lineTo", 0, 21600);
  const auto p = polygon_of(polygon_wrap("wrapTight", square));
  ASSERT_TRUE(p);
  ASSERT_EQ(p->size(), 5u);
  EXPECT_EQ((*p)[0], (floats::Point{1440.0f, 3000.0f}));
  EXPECT_EQ((*p)[2], (floats::Point{2440.0f, 3500.0f}));
  EXPECT_EQ(p->back(), p->front());
  EXPECT_TRUE(polygon_of(polygon_wrap("wrapThrough", square)));
  // Square wraps keep no polygon; unreadable points are skipped; one point is no
  // polygon, while two are closed into a (flat) ring of three.
  EXPECT_FALSE(polygon_of("<wp:wrapSquare/>"));
  const auto skipped = polygon_of(polygon_wrap(
      "wrapTight", square + R"(<wp:lineTo x="abc" y="0"/><wp:lineTo x="0"/><wp:lineTo x="30000000000000" y="0"/>)"));
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->size(), 5u);
  EXPECT_FALSE(polygon_of(polygon_wrap("wrapTight", point("start", 100, 100))));
  EXPECT_EQ(polygon_of(polygon_wrap("wrapTight", point("start", 0, 0) + point("lineTo", 100, 100)))->size(), 3u);
  // Only the first 4096 points of a long polygon are read (then closed).
  std::string many;
  // 5000 points zig-zag across the space; only kMaxPolygonPoints are kept, plus the closing point.
  for (int i = 0; i < 5000; ++i) many += point(i ? "lineTo" : "start", i, i % 2 ? 21600 : 0);
  const auto long_one = polygon_of(polygon_wrap("wrapTight", many));
  ASSERT_TRUE(long_one);
  EXPECT_EQ(long_one->size(), floats::place::kMaxPolygonPoints + 1);
}

// Text items of a caret line that are not blank: (left, right).
std::vector<std::pair<float, float>> ink(const CaretLine& l) {
  std::vector<std::pair<float, float>> out;
  for (const CaretItem& it : l.items)
    if (!kivo::utf8::trim_white_space(it.text).empty()) out.emplace_back(it.x, it.x + it.width);
  return out;
}

// A full layout of the document with empty header and footer parts.
Laid lay(const Doc& d, Engine& engine) {
  return cursor_page::layout_inner(d.doc.value, *d.tree, engine, hf_parts::HfParts{}, std::nullopt);
}

// An image table with a three-byte body under rIdImg, the id that AnchorXml pictures embed.
std::shared_ptr<const drawing::ImageTable> image_table() {
  auto t = std::make_shared<drawing::ImageTable>();
  (*t)["rIdImg"] = drawing::ImageRef{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3})};
  return t;
}

TEST(TextWrap, EachWrapKindAroundAFloat) {
  KIVO_NEED_FONTS();
  // A 2000-twip square picture 3000 twips into the 1440..10466 column, at the top
  // of a long paragraph: 3000 twips free on its left, 4026 on its right.
  enum class Want { Across, BothSides, LeftOnly, RightOnly, Below, Narrowed };
  struct Case {
    const char* name;
    std::string wrap;
    Want want;
  };
  const std::string left_half = point("start", 0, 0) + point("lineTo", 10800, 0) + point("lineTo", 10800, 21600) +
                                point("lineTo", 0, 21600);
  const Case cases[] = {
      {"none", "<wp:wrapNone/>", Want::Across},
      {"square", R"(<wp:wrapSquare wrapText="bothSides"/>)", Want::BothSides},
      {"square left", R"(<wp:wrapSquare wrapText="left"/>)", Want::LeftOnly},
      {"square right", R"(<wp:wrapSquare wrapText="right"/>)", Want::RightOnly},
      {"square largest", R"(<wp:wrapSquare wrapText="largest"/>)", Want::RightOnly},
      {"top and bottom", "<wp:wrapTopAndBottom/>", Want::Below},
      {"tight around the left half", polygon_wrap("wrapTight", left_half), Want::Narrowed},
      {"through the left half", polygon_wrap("wrapThrough", left_half), Want::Narrowed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnchorXml a;
    // 1905000 EMU is 3000 twips, so the square runs from x 4440 to 6440. The checks expect it
    // between y 1440 and 3440.
    a.pos_h = R"(<wp:positionH relativeFrom="column"><wp:posOffset>1905000</wp:posOffset></wp:positionH>)";
    a.cx = a.cy = 2000 * kEmu;
    a.wrap = c.wrap;
    Doc d("<w:p>" + a.xml() + text_run(words(300)) + "</w:p>");
    Engine engine;
    const Laid laid = lay(d, engine);
    const float fl = 4440.0f, fr = 6440.0f, ft = 1440.0f, fb = 3440.0f;
    std::size_t band = 0, left = 0, right = 0, across = 0, inside_box = 0;
    // Each non-blank item on a page-0 line that overlaps the float's band is classed as left of,
    // right of, across or inside the box, with a half-twip tolerance. "largest" is expected to
    // choose the right side, which is the wider at 4026 versus 3000.
    for (const CaretLine& l : laid.carets) {
      if (l.page != 0 || l.top >= fb || l.top + l.height <= ft) continue;
      ++band;
      for (const auto& [x0, x1] : ink(l)) {
        if (x1 <= fl + 0.5f) ++left;
        else if (x0 >= fr - 0.5f) ++right;
        else if (x0 < fl && x1 > fr) ++across;
        else ++inside_box;
      }
    }
    switch (c.want) {
      case Want::Across:
        EXPECT_GT(across + inside_box, 0u);
        break;
      case Want::BothSides:
        EXPECT_GT(left, 0u);
        EXPECT_GT(right, 0u);
        EXPECT_EQ(across + inside_box, 0u);
        break;
      case Want::LeftOnly:
        EXPECT_GT(left, 0u);
        EXPECT_EQ(right + across + inside_box, 0u);
        break;
      case Want::RightOnly:
        EXPECT_GT(right, 0u);
        EXPECT_EQ(left + across + inside_box, 0u);
        break;
      case Want::Below:
        EXPECT_EQ(band, 0u);
        break;
      case Want::Narrowed:
        // Text comes into the right half of the box, never over the left half.
        EXPECT_GT(inside_box, 0u);
        EXPECT_EQ(across, 0u);
        for (const CaretLine& l : laid.carets) {
          if (l.page != 0 || l.top >= fb || l.top + l.height <= ft) continue;
          // The left half of the polygon covers x 4440..5440, so no ink may overlap it.
          for (const auto& [x0, x1] : ink(l)) EXPECT_FALSE(x0 < 5440.0f && x1 > fl) << x0 << ".." << x1;
        }
        break;
    }
    // The engine has no image table in these cases, so the picture itself is never drawn.
    EXPECT_TRUE(laid.pages[0].images.empty()) << "the engine holds no image";
  }
}

// The float sits at the column's left edge, 1440..3440, and at the top of the third paragraph.
// That paragraph's lines beside it must start at or past 3440, and no checkpoint may hold a float
// marked for rewind.
TEST(TextWrap, FloatAtTheParagraphTopWrapsItsOwnLinesWithoutRewind) {
  KIVO_NEED_FONTS();
  AnchorXml a;
  a.cx = a.cy = 2000 * kEmu;
  const std::string body = "<w:p>" + text_run(words(60)) + "</w:p><w:p>" + text_run(words(60)) + "</w:p><w:p>" +
                           a.xml() + text_run(words(80)) + "</w:p>";
  Doc d(body);
  Engine engine;
  engine.images = image_table();
  const Laid laid = lay(d, engine);
  ASSERT_EQ(laid.pages[0].images.size(), 1u);
  const ImageTw& img = laid.pages[0].images[0];
  EXPECT_EQ(img.z_order, 251659264u);
  EXPECT_FLOAT_EQ(img.x, 1440.0f);
  EXPECT_FLOAT_EQ(img.w, 2000.0f);
  // It starts at the third paragraph's top, which its own lines flow beside.
  float third_top = -1.0f;
  for (const CaretLine& l : laid.carets) {
    if (l.para != 2) continue;
    if (third_top < 0.0f) third_top = l.top;
    if (l.top >= img.y + img.h) continue;
    for (const auto& [x0, x1] : ink(l)) EXPECT_GE(x0, 3440.0f - 0.5f);
  }
  EXPECT_FLOAT_EQ(img.y, third_top);
  for (const auto& ck : laid.checkpoints)
    for (const FloatBox& f : ck.state.floats.boxes()) EXPECT_FALSE(f.rewind);
}

TEST(TextWrap, NegativeOffsetAnchorRewindsThePageOnce) {
  KIVO_NEED_FONTS();
  AnchorXml a;
  a.cx = a.cy = 2000 * kEmu;
  // −1905000 EMU places the float 3000 twips above its paragraph, over text that has already been
  // laid on the page.
  a.pos_v = R"(<wp:positionV relativeFrom="paragraph"><wp:posOffset>-1905000</wp:posOffset></wp:positionV>)";
  const std::string body = "<w:p>" + text_run(words(60)) + "</w:p><w:p>" + text_run(words(60)) + "</w:p><w:p>" +
                           a.xml() + text_run(words(20)) + "</w:p>";
  Doc d(body);
  Engine engine;
  engine.images = image_table();

  // Stepping by hand: the third paragraph asks for a rewind with its float.
  const auto items = cursor_page::items_of(d.doc.value);
  {
    const cursor_page::FlowEnv env =
        cursor_page::env_build(engine, *d.tree, items, nullptr, hf_parts::HfParts{}, std::nullopt, true);
    cursor_page::Flow flow(env);
    EXPECT_FALSE(flow.step(engine, *d.tree, env, 0, items[0]));
    EXPECT_FALSE(flow.step(engine, *d.tree, env, 1, items[1]));
    // Stepping by hand, the first two paragraphs ask for nothing. The third returns a request for
    // page 0 with side 1 (both sides), and the request is not yet marked as a rewind.
    const para_flow::FloatRequest req = flow.step(engine, *d.tree, env, 2, items[2]);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->page, 0u);
    EXPECT_EQ(req->wrap_side, 1u);
    EXPECT_FALSE(req->rewind);
  }

  // The full layout lays the page again with the float known: the earlier
  // paragraphs wrap around it, the float is drawn once and asks no more.
  const Laid laid = lay(d, engine);
  ASSERT_EQ(laid.pages[0].images.size(), 1u);
  const ImageTw& img = laid.pages[0].images[0];
  // After the rewind, the second checkpoint holds the float with its rewind mark. Lines of the
  // other paragraphs in its vertical band must start at or past its right edge.
  ASSERT_EQ(laid.checkpoints.size(), 3u);
  const auto& held = laid.checkpoints[1].state.floats.boxes();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(held[0].rewind);
  std::size_t wrapped = 0;
  for (const CaretLine& l : laid.carets) {
    if (l.para == 2 || l.top >= img.y + img.h || l.top + l.height <= img.y) continue;
    ++wrapped;
    for (const auto& [x0, x1] : ink(l)) EXPECT_GE(x0, img.x + img.w - 0.5f);
  }
  EXPECT_GT(wrapped, 0u);
}

TEST(PlaceAnchors, KnownFloatAsksNothingAndTheOldestOfManyIsForgotten) {
  KIVO_NEED_FONTS();
  AnchorXml a;
  // −635000 EMU is 1000 twips above the paragraph top of 3000, so the box top is at 2000.
  a.pos_v = R"(<wp:positionV relativeFrom="paragraph"><wp:posOffset>-635000</wp:posOffset></wp:positionV>)";
  Doc d("<w:p>" + a.xml() + "</w:p>");
  Engine engine;
  const auto anchors = anchors_of(d, engine);
  const anchors::ParaSpot spot{0, 3000.0f, 276.0f, 1440.0f, 9026.0f, &kSection};
  std::vector<Page> pages(1);
  floats::FloatCtx ctx;
  const anchors::Outcome first = anchors::place_anchors(engine, *d.tree, anchors, {}, spot, pages, ctx);
  EXPECT_TRUE(first.rebreak);
  ASSERT_TRUE(first.rewind);
  EXPECT_FLOAT_EQ(first.rewind->drawing[1], 2000.0f);
  // As after the rewind: the box is held with its mark set, and is taken as it is.
  FloatBox marked = *first.rewind;
  // The held box has its mark set and a different y. place_anchors must keep that y, clear the
  // mark and request nothing more.
  marked.rewind = true;
  marked.drawing[1] = 1234.0f;
  floats::FloatCtx again;
  again.push(marked);
  const anchors::Outcome second = anchors::place_anchors(engine, *d.tree, anchors, {}, spot, pages, again);
  EXPECT_FALSE(second.rebreak);
  EXPECT_FALSE(second.rewind);
  ASSERT_EQ(again.boxes().size(), 1u);
  EXPECT_FALSE(again.boxes()[0].rewind);
  EXPECT_FLOAT_EQ(again.boxes()[0].drawing[1], 1234.0f);

  // 257 wrapping drawings in one paragraph: the first no longer wraps anything.
  std::string many;
  // 257 default anchors, each wrapping square. The context holds at most kMaxBoxes, dropping the
  // oldest, so the front is the second anchor and the back is the last.
  for (int i = 0; i < 257; ++i) many += AnchorXml{}.xml();
  Doc m("<w:p>" + many + "</w:p>");
  const auto all = anchors_of(m, engine);
  ASSERT_EQ(all.size(), 257u);
  floats::FloatCtx full;
  anchors::place_anchors(engine, *m.tree, all, {}, spot, pages, full);
  ASSERT_EQ(full.boxes().size(), floats::FloatCtx::kMaxBoxes);
  EXPECT_EQ(full.boxes().front().id, all[1].node.value);
  EXPECT_EQ(full.boxes().back().id, all[256].node.value);
}

// Splits a 0xRRGGBB value into its bytes, the same way builtin_scheme does.
constexpr Rgb rgb(std::uint32_t hex) {
  return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>((hex >> 8) & 0xFF),
          static_cast<std::uint8_t>(hex & 0xFF)};
}

floats::Point pt(float x, float y) { return {x, y}; }

TEST(ShapePath, PresetAndCustomGeometryInPageTwips) {
  namespace sp = kivo_dml::model::sp_pr;
  // A 1000 × 500 rectangle at (100, 200) is a move, three lines and a close, with its corners
  // running clockwise from the origin.
  const auto rect = floats::shape::path_of(sp::PresetGeom{"rect", {}}, 1000.0f, 500.0f, 100.0f, 200.0f);
  ASSERT_TRUE(rect);
  ASSERT_EQ(rect->size(), 5u);
  const PathOp ops[] = {PathOp::Move, PathOp::Line, PathOp::Line, PathOp::Line, PathOp::Close};
  const floats::Point at[] = {pt(100, 200), pt(1100, 200), pt(1100, 700), pt(100, 700)};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ((*rect)[i].op, ops[i]);
    if (i < 4) {
      EXPECT_EQ((*rect)[i].pts[0], at[i]);
    }
  }
  // An ellipse is cubic curves inside its box; an unknown name has no outline.
  const auto ellipse = floats::shape::path_of(sp::PresetGeom{"ellipse", {}}, 1000.0f, 500.0f, 100.0f, 200.0f);
  ASSERT_TRUE(ellipse);
  std::size_t cubics = 0;
  for (const auto& el : *ellipse) {
    if (el.op != PathOp::Cubic) continue;
    ++cubics;
    // Every cubic's end point must lie within the box, whose centre is (600, 450).
    EXPECT_NEAR(el.pts[2].first, 600.0f, 500.5f);
    EXPECT_NEAR(el.pts[2].second, 450.0f, 250.5f);
  }
  EXPECT_GE(cubics, 4u);
  EXPECT_FALSE(floats::shape::path_of(sp::PresetGeom{"noSuchShape", {}}, 1000.0f, 500.0f, 0.0f, 0.0f));
  // Adjust values reach the preset: a rounded rectangle without rounding starts at its corner.
  const auto square = floats::shape::path_of(sp::PresetGeom{"roundRect", {{"adj", 0}}}, 1000.0f, 500.0f, 0.0f, 0.0f);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->front().pts[0], pt(0, 0));

  // A custom triangle in a 100 × 100 path space; a path neither filled nor stroked is left out.
  kivo_dml::geom::Geometry tri;
  kivo_dml::geom::PathSpec p;
  p.w = 100;
  p.h = 100;
  p.cmds = {kivo_dml::geom::PathMoveTo{{"0", "0"}}, kivo_dml::geom::PathLnTo{{"100", "0"}},
            kivo_dml::geom::PathLnTo{{"0", "100"}}, kivo_dml::geom::PathClose{}};
  tri.path_lst.push_back(p);
  p.fill = p.stroke = false;
  tri.path_lst.push_back(p);
  const auto custom = floats::shape::path_of(sp::CustomGeom{tri}, 1000.0f, 500.0f, 10.0f, 20.0f);
  ASSERT_TRUE(custom);
  ASSERT_EQ(custom->size(), 4u);
  // The triangle's 100-unit space scales to 1000 × 500 at (10, 20): (100, 0) becomes (1010, 20)
  // and (0, 100) becomes (10, 520). The unpainted second path adds nothing.
  EXPECT_EQ((*custom)[1].pts[0], pt(1010, 20));
  EXPECT_EQ((*custom)[2].pts[0], pt(10, 520));
  kivo_dml::geom::Geometry hidden;
  hidden.path_lst.push_back(p);
  EXPECT_FALSE(floats::shape::path_of(sp::CustomGeom{hidden}, 1000.0f, 500.0f, 0.0f, 0.0f));
}

std::string sp_pr(std::string_view fill_and_line) {
  return R"(<wps:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)" + std::string(fill_and_line) + "</wps:spPr>";
}

// The line reference has index 2 with accent1, the fill reference index 1 with accent2, and the
// effect reference index 0.
constexpr std::string_view kStyle =
    R"(<wps:style><a:lnRef idx="2"><a:schemeClr val="accent1"/></a:lnRef>)"
    R"(<a:fillRef idx="1"><a:schemeClr val="accent2"/></a:fillRef>)"
    R"(<a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef>)"
    R"(<a:fontRef idx="minor"><a:schemeClr val="lt1"/></a:fontRef></wps:style>)";

TEST(ShapePaint, FillAndOutlineFromTheShapeOrItsStyle) {
  using Line = std::optional<std::pair<Rgb, float>>;
  struct Case {
    const char* name;
    std::string shape;
    std::optional<Rgb> fill;
    Line line;
  };
  // Widths: 25400 EMU is 40 twips, a missing w falls back to 15, and 12700 is 20. noFill overrides
  // the style, while an empty spPr or a gradient takes the style's colours. Scheme colours resolve
  // against the built-in scheme because no theme is passed.
  const Case cases[] = {
      {"own colours and width",
       sp_pr(R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)"
             R"(<a:ln w="25400"><a:solidFill><a:srgbClr val="00FF00"/></a:solidFill></a:ln>)"),
       rgb(0xFF0000), Line{{rgb(0x00FF00), 40.0f}}},
      {"a line without width strokes 15 twips",
       sp_pr(R"(<a:ln><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln>)"), std::nullopt,
       Line{{rgb(0x000000), 15.0f}}},
      {"scheme colour without a theme", sp_pr(R"(<a:solidFill><a:schemeClr val="accent1"/></a:solidFill>)"),
       rgb(0x4472C4), std::nullopt},
      {"no fill, no line", sp_pr("<a:noFill/><a:ln><a:noFill/></a:ln>") + std::string(kStyle), std::nullopt,
       std::nullopt},
      {"style references", sp_pr("") + std::string(kStyle), rgb(0xED7D31), Line{{rgb(0x4472C4), 15.0f}}},
      {"style line with the shape's width", sp_pr(R"(<a:gradFill/><a:ln w="12700"/>)") + std::string(kStyle),
       rgb(0xED7D31), Line{{rgb(0x4472C4), 20.0f}}},
      {"nothing at all", sp_pr(""), std::nullopt, std::nullopt},
  };
  Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnchorXml a;
    a.shape = c.shape;
    Doc d("<w:p>" + a.xml() + "</w:p>");
    const auto anchors = anchors_of(d, engine);
    ASSERT_EQ(anchors.size(), 1u);
    ASSERT_TRUE(anchors[0].graphic && anchors[0].graphic->value.shape());
    const auto paint = floats::shape::paint_of(anchors[0].graphic->value.shape()->value, nullptr);
    EXPECT_EQ(paint.fill, c.fill);
    EXPECT_EQ(paint.line, c.line);
  }
  // A theme's scheme replaces the built-in one.
  kivo_dml::theme::color::ClrScheme theme = floats::shape::builtin_scheme();
  // Slot 4 of colors is the one accent1 resolves to, so replacing it changes only the themed
  // result.
  theme.colors[4] = {0x11, 0x22, 0x33};
  kivo_dml::theme::color::ColorSpec accent1;
  accent1.base.kind = kivo_dml::theme::color::ColorBaseKind::Scheme;
  accent1.base.slot = kivo_dml::theme::color::SchemeSlot::Accent1;
  EXPECT_EQ(floats::shape::rgb_of(accent1, &theme), rgb(0x112233));
  EXPECT_EQ(floats::shape::rgb_of(accent1, nullptr), rgb(0x4472C4));
  accent1.base.slot = kivo_dml::theme::color::SchemeSlot::Tx1;
  EXPECT_EQ(floats::shape::rgb_of(accent1, nullptr), rgb(0x000000));
}

std::string text_box(std::string_view text, std::string_view body_pr) {
  return R"(<wps:txbx><w:txbxContent><w:p><w:r><w:t xml:space="preserve">)" + std::string(text) +
         "</w:t></w:r></w:p></w:txbxContent></wps:txbx>" + std::string(body_pr);
}

const ShapeTw* first_shape(const Laid& laid) {
  for (const Page& p : laid.pages)
    if (!p.shapes.empty()) return &p.shapes.front();
  return nullptr;
}

// Shapes are drawn with their own glyphs and caret lines. Those carets carry kNoIndex and are kept
// out of the body's caret lines.
TEST(ShapeDraw, TextBoxesOutlinesAndStacking) {
  KIVO_NEED_FONTS();
  const std::string filled = sp_pr(R"(<a:solidFill><a:srgbClr val="FFFFFF"/></a:solidFill>)"
                                   R"(<a:ln w="9525"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln>)");
  const auto draw = [](const AnchorXml& a) {
    Doc d("<w:p>" + a.xml() + "</w:p>");
    Engine engine;
    return lay(d, engine);
  };
  {
    SCOPED_TRACE("a text box that wraps its text");
    AnchorXml a;
    a.cx = 3000 * kEmu;
    a.cy = 1000 * kEmu;
    a.shape = filled + text_box("Datum plane", R"(<wps:bodyPr wrap="square"><a:spAutoFit/></wps:bodyPr>)");
    const Laid laid = draw(a);
    const ShapeTw* s = first_shape(laid);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fill, rgb(0xFFFFFF));
    // The ln w of 9525 EMU strokes at 15 twips, and the rectangle outline has 5 elements.
    EXPECT_EQ(s->line, (std::optional<std::pair<Rgb, float>>{{rgb(0), 15.0f}}));
    EXPECT_EQ(s->path.size(), 5u);
    EXPECT_EQ(s->z_order, 251659264u);
    EXPECT_FALSE(s->behind_text);
    ASSERT_EQ(s->carets.size(), 1u);
    const CaretLine& l = s->carets[0];
    EXPECT_EQ(l.para, kNoIndex);
    std::string text;
    for (const CaretItem& it : l.items) text += it.text;
    EXPECT_EQ(text, "Datum plane");
    EXPECT_FLOAT_EQ(l.top, s->box[1] + 72.0f + 9.0f);  // the default top inset is 45720 EMU
    // The text starts 144 twips inside the box's left edge.
    EXPECT_FLOAT_EQ(l.col_left, s->box[0] + 144.0f);
    EXPECT_FALSE(s->glyphs.empty());
    for (const Placed& g : s->glyphs) {
      EXPECT_GT(g.x, s->box[0]);
      EXPECT_LT(g.x, s->box[2]);
    }
    EXPECT_FLOAT_EQ(s->box[3] - s->box[1], 1000.0f) << "the text fits: no growth";
    for (const CaretLine& body : laid.carets)
      EXPECT_TRUE(ink(body).empty()) << "text-box lines are kept with the shape";
  }
  {
    SCOPED_TRACE("a text box that does not wrap widens to its text");
    AnchorXml a;
    a.cx = 1000 * kEmu;
    // wrap="none" with zero left and right insets keeps the twelve words on one line. The box's
    // right edge becomes the text's end plus 22, and the outline is drawn to the widened box.
    a.shape = filled + text_box(words(12), R"(<wps:bodyPr wrap="none" lIns="0" rIns="0"/>)");
    const Laid laid1 = draw(a);
    const ShapeTw* s = first_shape(laid1);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->carets.size(), 1u) << "one line, not wrapped";
    float end = 0.0f;
    for (const CaretItem& it : s->carets[0].items)
      if (!kivo::utf8::trim_white_space(it.text).empty()) end = std::max(end, it.x + it.width);
    EXPECT_GT(end - s->box[0], 1000.0f);
    EXPECT_NEAR(s->box[2], end + 22.0f, 0.01f);
    EXPECT_EQ(s->path[1].pts[0].first, s->box[2]) << "the outline follows the wider box";
  }
  {
    SCOPED_TRACE("a shape that grows with its text, and centred text");
    AnchorXml a;
    a.cx = 3000 * kEmu;
    // A 100-twip box with spAutoFit grows to its top inset, plus the line, plus 22, plus its
    // bottom inset.
    a.cy = 100 * kEmu;
    a.shape = filled + text_box("Grown", R"(<wps:bodyPr><a:spAutoFit/></wps:bodyPr>)");
    const Laid laid2 = draw(a);
    const ShapeTw* s = first_shape(laid2);
    ASSERT_NE(s, nullptr);
    const CaretLine& l = s->carets.at(0);
    EXPECT_NEAR(s->box[3] - s->box[1], 72.0f + l.height + 22.0f + 72.0f, 0.5f);
    a.cy = 3000 * kEmu;
    a.shape = filled + text_box("Centred", R"(<wps:bodyPr anchor="ctr"/>)");
    const Laid laid3 = draw(a);
    const ShapeTw* c = first_shape(laid3);
    ASSERT_NE(c, nullptr);
    const CaretLine& cl = c->carets.at(0);
    const float inner = 3000.0f - 72.0f - 72.0f;
    // anchor="ctr" centres the text block within the 2856-twip space between the insets.
    EXPECT_NEAR(cl.top, c->box[1] + 72.0f + (inner - cl.height - 22.0f) / 2.0f + 9.0f, 0.5f);
    a.shape = filled + text_box("Upright", R"(<wps:bodyPr vert="vert"/>)");
    const Laid laid4 = draw(a);
    const ShapeTw* v = first_shape(laid4);
    ASSERT_NE(v, nullptr);
    // vert="vert" text gets no caret lines.
    EXPECT_TRUE(v->carets.empty()) << "vertical text is not laid";
  }
  {
    SCOPED_TRACE("neither fill nor outline");
    AnchorXml a;
    a.shape = sp_pr("<a:noFill/><a:ln><a:noFill/></a:ln>");
    // Without fill, outline or text, nothing is drawn. With text, the shape is kept with an empty
    // path, drawn behind the text, and a relativeHeight of 4294967295 is held as 2147483647.
    EXPECT_EQ(first_shape(draw(a)), nullptr);
    a.shape = sp_pr("<a:noFill/><a:ln><a:noFill/></a:ln>") + text_box("Only text", "<wps:bodyPr/>");
    a.behind = "1";
    a.rel_height = "4294967295";
    const Laid laid5 = draw(a);
    const ShapeTw* s = first_shape(laid5);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->path.empty());
    EXPECT_FALSE(s->fill);
    EXPECT_FALSE(s->line);
    EXPECT_TRUE(s->behind_text);
    EXPECT_EQ(s->z_order, 2147483647u);
  }
}

TEST(TextWrap, ExtremeDrawingsLayOutWithoutLosingText) {
  KIVO_NEED_FONTS();
  struct Case {
    const char* name;
    std::int64_t cx, cy;
    std::string pos_v;
    std::string wrap;
    bool shape;
  };
  // Vertical offsets at the int32 extremes, relative to the page or the paragraph.
  const std::string far_down = R"(<wp:positionV relativeFrom="page"><wp:posOffset>2147483647</wp:posOffset></wp:positionV>)";
  const std::string far_up = R"(<wp:positionV relativeFrom="paragraph"><wp:posOffset>-2147483648</wp:posOffset></wp:positionV>)";
  const Case cases[] = {
      {"largest extent, top and bottom", dr::kMaxPositiveCoordinate, dr::kMaxPositiveCoordinate, far_down,
       "<wp:wrapTopAndBottom/>", false},
      {"largest extent shape", dr::kMaxPositiveCoordinate, dr::kMaxPositiveCoordinate, far_up, "<wp:wrapSquare/>", true},
      {"taller than the page, as wide as the column", 9026 * kEmu, 20000 * kEmu, "", "<wp:wrapSquare/>", false},
      {"wider than the page on the text", 20000 * kEmu, 2000 * kEmu, "", "<wp:wrapSquare wrapText=\"left\"/>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnchorXml a;
    a.cx = c.cx;
    a.cy = c.cy;
    if (!c.pos_v.empty()) a.pos_v = c.pos_v;
    a.wrap = c.wrap;
    if (c.shape)
      a.shape = sp_pr(R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)") +
                text_box(words(30), R"(<wps:bodyPr wrap="none"><a:spAutoFit/></wps:bodyPr>)");
    Doc d("<w:p>" + text_run(words(10)) + "</w:p><w:p>" + a.xml() + text_run(words(200)) + "</w:p><w:p>" +
          text_run(words(10)) + "</w:p>");
    Engine engine;
    const Laid laid = lay(d, engine);
    ASSERT_FALSE(laid.pages.empty());
    std::size_t words_laid = 0;
    for (const CaretLine& l : laid.carets) {
      ASSERT_LT(l.page, laid.pages.size());
      for (const CaretItem& it : l.items) words_laid += it.text == "word" ? 1 : 0;
    }
    // The body holds 10 + 200 + 10 words. The shape's text-box words sit in the shape's own caret
    // lines, so exactly 220 must reach valid pages.
    EXPECT_EQ(words_laid, 220u) << "no text is lost";
  }
}

}  // namespace
}  // namespace viewer::layout
