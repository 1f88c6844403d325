/*
 * Tests parse_custom_geometry, which reads custGeom XML into a Geometry whose guides, paths,
 * handles, connection sites and text rectangle are kept as formula text. It also tests
 * parse_preset_definitions, which reads a whole definitions document into a library keyed by
 * element name. Failures come back as GeomError values compared exactly, with a context and a
 * detail. Prefixed and unprefixed element names are read alike throughout.
 */
#include <string>

#include <gtest/gtest.h>

#include "print.h"

#include "kivo_dml/geom/preset.h"

namespace kivo_dml::geom {
namespace {

std::string cust(std::string_view body) { return "<a:custGeom>" + std::string(body) + "</a:custGeom>"; }

// attrs is pasted directly after the path tag name, so it must begin with a space.
std::string one_path(std::string_view cmds, std::string_view attrs = "") {
  return cust("<a:pathLst><a:path" + std::string(attrs) + ">" + std::string(cmds) + "</a:path></a:pathLst>");
}

// Records a failed parse and returns an empty Geometry, so the checks after it fail instead of
// dereferencing an error.
Geometry ok(const std::string& xml) {
  auto g = parse_custom_geometry(xml);
  EXPECT_TRUE(g) << xml << "\n" << (g ? "" : g.error().display_text());
  return g ? *g : Geometry{};
}

// Each malformed fragment must give exactly the listed error; a gd with a name but a missing or
// unknown formula reports its name as the detail, and the case of a formula operator matters.
TEST(Reader, FailuresCarryTheirMessage) {
  struct Case {
    std::string xml;
    GeomError want;
  } cases[] = {
      {"<foo/>", GeomError::bad_formula("custGeom", "EOF som trong custGeom element")},
      {"<a:custGeom><a:pathLst><a:path>", GeomError::bad_formula("custGeom", "EOF som trong path")},
      {one_path("<a:moveTo><a:pt x='1' y='2'></a:pt></a:moveTo>"), GeomError::bad_formula("custGeom", "moveTo thieu pt")},
      {one_path("<a:quadBezTo><a:pt/><a:pt/><a:pt/></a:quadBezTo>"),
       GeomError::bad_formula("custGeom", "quadBezTo can 2 pt, co 3")},
      {one_path("<a:cubicBezTo><a:pt/></a:cubicBezTo>"), GeomError::bad_formula("custGeom", "cubicBezTo can 3 pt, co 1")},
      {cust("<cxnLst><cxn ang='0'></cxn></cxnLst>"), GeomError::bad_formula("custGeom", "cxn thieu pos")},
      {cust("<ahLst><ahXY><pos x='1' y='1'></pos></ahXY></ahLst>"), GeomError::bad_formula("custGeom", "ahXY thieu pos")},
      {cust("<gdLst><gd fmla='val 1'/></gdLst>"), GeomError::bad_formula("custGeom", "gd thieu attr name")},
      {cust("<gdLst><gd name='g7'/></gdLst>"), GeomError::bad_formula("custGeom", "g7")},
      {cust("<gdLst><gd name='g8' fmla='VAL 1'/></gdLst>"), GeomError::bad_formula("custGeom", "g8")},
      {"<a:custGeom><avLst>", GeomError::bad_formula("custGeom", "EOF som trong avLst")},
      {"<a:custGeom><foo><bar>", GeomError::bad_formula("custGeom", "EOF som trong skip_subtree")},
      {one_path("", " w='1e300'"), GeomError::bad_value("custGeom", "w", "1e300")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    auto g = parse_custom_geometry(c.xml);
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error(), c.want);
  }
  // Mismatched tags are reported as BadFormula, with a detail starting with the XML error prefix.
  auto bad_xml = parse_custom_geometry("<custGeom><a></b></custGeom>");
  ASSERT_FALSE(bad_xml);
  EXPECT_EQ(bad_xml.error().code, GeomErrc::BadFormula);
  EXPECT_TRUE(bad_xml.error().detail.starts_with("loi xml: ")) << bad_xml.error().detail;
  // display_text joins ctx, a fixed phrase and the detail into one line.
  EXPECT_EQ(GeomError::bad_formula("custGeom", "EOF som trong path").display_text(),
            "custGeom: công thức hỏng ở guide EOF som trong path");
}

TEST(Reader, PathCommands) {
  const Geometry g = ok(one_path(
      "<moveTo/>"                                            // empty moveTo: no command
      "<a:moveTo><a:pt x='1' y='2'/><a:pt x='9' y='9'/></a:moveTo>"  // keeps the first point
      "<lnTo><pt x='l' y='b'/></lnTo>"
      "<arcTo/>"                                             // all four "0"
      "<arcTo wR='w' hR='h' stAng='0' swAng='cd4'></arcTo>"  // start+end tags: skipped
      "<close></close>"                                      // skipped
      "<close/>"
      "<quadBezTo><pt x='1' y='1'/><pt x='2' y='2'/></quadBezTo>"
      "<unknown><moveTo><pt/></moveTo></unknown>"));
  ASSERT_EQ(g.path_lst.size(), 1u);
  // Only five commands survive; the empty moveTo, the arcTo and close written with start and end
  // tags, and the whole unknown subtree produce nothing.
  const std::vector<PathCmd> want = {
      PathMoveTo{{"1", "2"}}, PathLnTo{{"l", "b"}}, PathArcTo{"0", "0", "0", "0"}, PathClose{},
      PathQuadBezTo{{"1", "1"}, {"2", "2"}},
  };
  EXPECT_EQ(g.path_lst[0].cmds, want);
  // Prefixed and unprefixed names read alike.
  EXPECT_EQ(ok(one_path("<a:moveTo><a:pt x='3' y='4'/></a:moveTo>")).path_lst[0].cmds,
            ok(one_path("<moveTo><pt x='3' y='4'/></moveTo>")).path_lst[0].cmds);
}

// A fractional w rounds half away from zero (12.5 to 13, -12.5 to -13), and text that is not a
// number leaves w absent.
TEST(Reader, PathAttributes) {
  struct Case {
    const char* attrs;
    std::optional<std::int64_t> w;
    bool fill, stroke, extrusion_ok;
  } cases[] = {
      {"", {}, true, true, true},
      {" w='12.5'", 13, true, true, true},
      {" w='-12.5'", -13, true, true, true},
      {" w='abc'", {}, true, true, true},
      {" fill='none'", {}, false, true, true},
      {" fill='darken'", {}, true, true, true},
      {" fill='None'", {}, true, true, true},
      {" stroke='0'", {}, true, false, true},
      {" stroke='TRUE'", {}, true, false, true},
      {" stroke='1' extrusionOk='false'", {}, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attrs);
    const Geometry g = ok(one_path("", c.attrs));
    ASSERT_EQ(g.path_lst.size(), 1u);
    EXPECT_EQ(g.path_lst[0].w, c.w);
    EXPECT_EQ(g.path_lst[0].fill, c.fill);
    EXPECT_EQ(g.path_lst[0].stroke, c.stroke);
    EXPECT_EQ(g.path_lst[0].extrusion_ok, c.extrusion_ok);
  }
}

TEST(Reader, ListsRectHandlesAndSites) {
  const Geometry g = ok(cust(
      "<avLst><gd name='a' fmla='val 1'/></avLst>"
      "<avLst><gd name='b' fmla='val 2'/><ext><gd name='c' fmla='val 3'></gd></ext></avLst>"
      "<gdLst/>"
      "<rect/>"
      "<ahLst><ahXY gdRefX='adj' minX='0'><pos x='1' y='2'/></ahXY><ahXY/>"
      "<ahPolar gdRefAng='a2'><pos x='3' y='4'/><pos x='5' y='6'/></ahPolar></ahLst>"
      "<cxnLst><cxn ang='cd4'/><cxn><pos x='hc' y='b'/></cxn></cxnLst>"
      "<extLst><gdLst><gd name='hidden' fmla='val 9'/></gdLst></extLst>"));
  ASSERT_EQ(g.av_lst.size(), 2u);  // the second avLst replaces the first; a gd inside <ext> counts
  EXPECT_EQ(g.av_lst[0].name, "b");
  EXPECT_EQ(g.av_lst[1].name, "c");
  EXPECT_TRUE(g.gd_lst.empty());  // an empty gdLst, and the one inside extLst is skipped
  // A rect with no attributes defaults to l, t, r, b.
  EXPECT_EQ(g.rect, (TextRect{"l", "t", "r", "b"}));
  // Three handles are written but the second ahXY has no pos, so two remain; the polar handle with
  // two pos elements keeps the last one, unlike moveTo, which keeps its first point.
  ASSERT_EQ(g.ah_lst.size(), 2u);
  const auto& xy = std::get<AdjustHandleXy>(g.ah_lst[0]);
  EXPECT_EQ(xy.gd_ref_x, "adj");
  EXPECT_EQ(xy.min_x, "0");
  EXPECT_FALSE(xy.max_x);
  EXPECT_EQ(xy.pos, (PtText{"1", "2"}));
  EXPECT_EQ(std::get<AdjustHandlePolar>(g.ah_lst[1]).pos, (PtText{"5", "6"}));
  ASSERT_EQ(g.cxn_lst.size(), 2u);
  EXPECT_EQ(g.cxn_lst[0], (CxnSite{"cd4", {"l", "t"}}));
  // A cxn with no ang gets "0", and one with no pos gets l, t.
  EXPECT_EQ(g.cxn_lst[1], (CxnSite{"0", {"hc", "b"}}));

  // An empty custGeom equals a default Geometry, and an empty avLst gives no adjust values.
  EXPECT_EQ(ok("<custGeom/>"), Geometry{});
  EXPECT_EQ(ok(cust("<avLst/>")).av_lst.size(), 0u);
}

// Entities are decoded before use: &amp; gives '&', &#9; is a tab that splits arguments and &#x35;
// is '5'.
TEST(Reader, AttributeValuesAreDecoded) {
  const Geometry g = ok(cust("<gdLst><gd name='a&amp;b' fmla='val&#9;&#x35;'/>"
                             "<gd name='x' name='y' fmla='+-\n1\r\n2 3'/></gdLst>"));
  ASSERT_EQ(g.gd_lst.size(), 2u);
  EXPECT_EQ(g.gd_lst[0].name, "a&b");
  EXPECT_EQ(g.gd_lst[0].fmla.args[0], "5");
  // Of two name attributes the first is used, and newlines and CRLF split formula arguments, so
  // the args are 1, 2, 3.
  EXPECT_EQ(g.gd_lst[1].name, "x");
  EXPECT_EQ(g.gd_lst[1].fmla.args[2], "3");
  // A value that does not decode counts as absent.
  EXPECT_EQ(parse_custom_geometry(cust("<gdLst><gd name='&nbsp;' fmla='val 1'/></gdLst>")).error(),
            GeomError::bad_formula("custGeom", "gd thieu attr name"));
}

// Each child of the document root is a definition keyed by its element name; a repeated name
// replaces the earlier definition, and an empty element gives an empty Geometry.
TEST(Reader, DefinitionsLibrary) {
  auto lib = parse_preset_definitions(
      "<?xml version='1.0'?><presetShapeDefinitons>"
      "<one><gdLst><gd name='a' fmla='val 1'/></gdLst></one>"
      "<two/>"
      "<one><gdLst><gd name='b' fmla='val 2'/></gdLst></one>"
      "</presetShapeDefinitons>");
  ASSERT_TRUE(lib);
  ASSERT_EQ(lib->shapes.size(), 2u);
  EXPECT_EQ(lib->get("one")->gd_lst[0].name, "b");  // a later definition replaces the earlier
  EXPECT_EQ(*lib->get("two"), Geometry{});
  EXPECT_EQ(lib->get("One"), nullptr);

  auto broken = parse_preset_definitions("<presetShapeDefinitons><x><gdLst><gd/></gdLst></x></presetShapeDefinitons>");
  ASSERT_FALSE(broken);
  // Errors inside a definition use that definition's name as ctx, while an XML error in the
  // document itself uses <root>.
  EXPECT_EQ(broken.error(), GeomError::bad_formula("x", "gd thieu attr name"));
  auto bad_xml = parse_preset_definitions("<presetShapeDefinitons></other>");
  ASSERT_FALSE(bad_xml);
  EXPECT_EQ(bad_xml.error().ctx, "<root>");
}

}  // namespace
}  // namespace kivo_dml::geom
