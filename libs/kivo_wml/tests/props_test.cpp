// Paragraph, run and section properties: which children are typed, what the
// writers make of them, and where newly set fields land.
#include <functional>

#include <gtest/gtest.h>

#include "kivo_wml/model/ppr.h"
#include "kivo_wml/model/rpr.h"
#include "kivo_wml/model/sectpr.h"
#include "kivo_wml/serialize/props.h"
#include "kivo_wml/serialize/sectpr.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

namespace props = kivo_wml::serialize::props;
constexpr std::string_view kW = ns::W;

enum class Parent { PPr, RPr, SectPr };

std::string body_for(Parent parent, std::string_view children) {
  switch (parent) {
    case Parent::PPr: return "<w:p><w:pPr>" + std::string(children) + "</w:pPr></w:p>";
    case Parent::RPr: return "<w:p><w:r><w:rPr>" + std::string(children) + "</w:rPr></w:r></w:p>";
    case Parent::SectPr: return "<w:sectPr>" + std::string(children) + "</w:sectPr>";
  }
  return {};
}

const m::Node<m::SectPr>& body_sect_pr(const Built& built) {
  for (const auto& [pos, item] : built.body().items)
    if (const auto* s = std::get_if<m::Node<m::SectPr>>(&item)) return *s;
  throw std::out_of_range("no sectPr");
}

m::Node<m::PPr>& p_pr(Built& b) { return *b.para_mut().value.p_pr; }
m::Node<m::RPr>& r_pr(Built& b) {
  return *std::get<m::Node<m::Run>>(b.para_mut().value.items.at(0).second).value.r_pr;
}
m::Node<m::SectPr>& sect_pr(Built& b) { return const_cast<m::Node<m::SectPr>&>(body_sect_pr(b)); }

/// The element regenerated, and how many children were typed and kept.
struct Result {
  std::string bytes;
  std::size_t typed = 0;
  std::size_t kept = 0;
};

Result regen(Built& b, Parent parent) {
  Result r;
  switch (parent) {
    case Parent::PPr:
      props::regen_p_pr(b.tree, p_pr(b), r.bytes);
      r.typed = p_pr(b).value.order.size();
      r.kept = p_pr(b).kept.size();
      break;
    case Parent::RPr:
      props::regen_r_pr(b.tree, r_pr(b), r.bytes);
      r.typed = r_pr(b).value.order.size();
      r.kept = r_pr(b).kept.size();
      break;
    case Parent::SectPr:
      serialize::regen_sect_pr(b.tree, sect_pr(b), r.bytes);
      r.typed = sect_pr(b).value.order.size();
      r.kept = sect_pr(b).kept.size();
      break;
  }
  return r;
}

std::string_view tag_of(Parent parent) {
  return parent == Parent::PPr ? "w:pPr" : parent == Parent::RPr ? "w:rPr" : "w:sectPr";
}

TEST(Properties, ChildTypedOrKept) {
  struct Case {
    Parent parent;
    std::string child;
    bool typed;
    std::string written;  // the child as written back when typed; empty: as read
  };
  const std::string w14 = R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")";
  const Case cases[] = {
      {Parent::PPr, R"(<w:pStyle w:val="Heading1"/>)", true, ""},
      {Parent::PPr, "<w:pStyle/>", false, ""},
      {Parent::PPr, R"(<w:jc w:val="center"/>)", true, ""},
      {Parent::PPr, R"(<w:jc val="center"/>)", false, ""},
      {Parent::PPr, "<w:jc w:val=\"left\" w14:x=\"1\" " + w14 + "/>", false, ""},
      {Parent::PPr, "<w:spacing/>", true, ""},
      {Parent::PPr, R"(<w:spacing w:after="200" w:before="100" w:line="276" w:lineRule="auto" w:beforeLines="5"/>)",
       true, R"(<w:spacing w:beforeLines="5" w:before="100" w:after="200" w:line="276" w:lineRule="auto"/>)"},
      {Parent::PPr, R"(<w:ind w:left="720" w:hanging="360" w:firstLineChars="1"/>)", true,
       R"(<w:ind w:left="720" w:firstLineChars="1" w:hanging="360"/>)"},
      {Parent::PPr, R"(<w:ind w:start="720"/>)", false, ""},
      {Parent::PPr, R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr>)", true, ""},
      {Parent::PPr, R"(<w:numPr><w:numId w:val="3"/></w:numPr>)", true, ""},
      {Parent::PPr, R"(<w:numPr><w:numId w:val="3"/><w:ilvl w:val="0"/></w:numPr>)", false, ""},
      {Parent::PPr, R"(<w:numPr><w:ilvl w:val="1"/><w:ins w:id="1" w:author="a"/></w:numPr>)", true, ""},
      {Parent::PPr, R"(<w:numPr><w:ilvl/></w:numPr>)", false, ""},
      {Parent::PPr, "<w:numPr/>", true, "<w:numPr></w:numPr>"},
      {Parent::PPr, R"(<w:tabs><w:tab w:val="left" w:pos="720" w:leader="dot"/></w:tabs>)", true,
       R"(<w:tabs><w:tab w:val="left" w:leader="dot" w:pos="720"/></w:tabs>)"},
      {Parent::PPr, R"(<w:tabs><w:tab w:val="left"/></w:tabs>)", false, ""},
      {Parent::PPr, "<w:tabs/>", true, "<w:tabs></w:tabs>"},
      {Parent::PPr, R"(<w:pBdr><w:bottom w:val="single" w:sz="4" w:space="1" w:color="auto"/><w:top w:val="none"/></w:pBdr>)",
       true, ""},
      {Parent::PPr, R"(<w:pBdr><w:start w:val="single"/></w:pBdr>)", false, ""},
      {Parent::PPr, R"(<w:pBdr><w:top w:val="single"/><w:top w:val="single"/></w:pBdr>)", false, ""},
      {Parent::PPr, R"(<w:pBdr><w:top w:sz="4"/></w:pBdr>)", false, ""},
      {Parent::PPr, "<w:pBdr/>", true, ""},
      {Parent::PPr, "<w:keepNext/>", false, ""},
      {Parent::PPr, R"(<w:shd w:val="clear" w:fill="FF0000"/>)", false, ""},
      {Parent::PPr, "<w:rPr><w:b/></w:rPr>", true, ""},
      {Parent::PPr, R"(<w:sectPr><w:pgSz w:w="1"/></w:sectPr>)", true, ""},
      {Parent::PPr, R"(<x:jc xmlns:x="urn:x" x:val="1"/>)", false, ""},
      {Parent::PPr, R"(<s:jc xmlns:s="http://purl.oclc.org/ooxml/wordprocessingml/main" s:val="center"/>)", false, ""},
      {Parent::RPr, "<w:b/>", true, ""},
      {Parent::RPr, R"(<w:b w:val="0"/>)", true, ""},
      {Parent::RPr, R"(<w:b w:val="false"/>)", true, R"(<w:b w:val="0"/>)"},
      {Parent::RPr, R"(<w:b w:val="off"/>)", true, R"(<w:b w:val="0"/>)"},
      {Parent::RPr, R"(<w:b w:val="true"/>)", true, "<w:b/>"},
      {Parent::RPr, R"(<w:i w:val="on"/>)", true, "<w:i/>"},
      {Parent::RPr, R"(<w:b w:val="yes"/>)", false, ""},
      {Parent::RPr, R"(<w:b w:val="TRUE"/>)", false, ""},
      {Parent::RPr, R"(<w:b val="0"/>)", false, ""},
      {Parent::RPr, fmt::format(R"(<w:b xmlns:w="{}"/>)", kW), false, ""},
      {Parent::RPr, "<w:strike/>", true, ""},
      {Parent::RPr, "<w:sz/>", false, ""},
      {Parent::RPr, R"(<w:sz w:val="abc"/>)", true, ""},
      {Parent::RPr, R"(<w:szCs w:val="24"/>)", true, ""},
      {Parent::RPr, R"(<w:color w:val="FF0000"/>)", true, ""},
      {Parent::RPr, R"(<w:color w:val="FF0000" w:themeColor="accent1"/>)", false, ""},
      {Parent::RPr, R"(<w:u w:val="single"/>)", true, ""},
      {Parent::RPr, R"(<w:vertAlign w:val="superscript"/>)", true, ""},
      {Parent::RPr, R"(<w:highlight w:val="yellow"/>)", true, ""},
      {Parent::RPr, R"(<w:rFonts w:ascii="A" w:hAnsi="H" w:eastAsia="E" w:cs="C" w:hint="eastAsia"/>)", true,
       R"(<w:rFonts w:ascii="A" w:eastAsia="E" w:hAnsi="H" w:cs="C" w:hint="eastAsia"/>)"},
      {Parent::RPr, "<w:rFonts/>", true, ""},
      {Parent::RPr, R"(<w:rFonts w:asciiTheme="minorHAnsi"/>)", false, ""},
      {Parent::RPr, R"(<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>)", true, ""},
      {Parent::RPr, R"(<w:shd w:val="clear" w:themeFill="accent1"/>)", false, ""},
      {Parent::RPr, R"(<w:rStyle w:val="Strong"/>)", false, ""},
      {Parent::RPr, "<w14:glow " + w14 + " w14:rad=\"1\"/>", false, ""},
      {Parent::SectPr, R"(<w:pgSz w:w="12240" w:h="15840"/>)", true, ""},
      {Parent::SectPr, R"(<w:pgSz w:code="9" w:orient="landscape" w:h="1" w:w="2"/>)", true,
       R"(<w:pgSz w:w="2" w:h="1" w:orient="landscape" w:code="9"/>)"},
      {Parent::SectPr, "<w:pgSz/>", true, ""},
      {Parent::SectPr, R"(<w:pgSz w:w="1" r:foo="1"/>)", false, ""},
      {Parent::SectPr,
       R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>)",
       true, ""},
      {Parent::SectPr, R"(<w:cols w:space="720"/>)", false, ""},
      {Parent::SectPr, R"(<w:headerReference w:type="default" r:id="rId1"/>)", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    auto built = build_body(body_for(c.parent, c.child));
    const Result r = regen(built, c.parent);
    EXPECT_EQ(r.typed, c.typed ? 1u : 0u);
    EXPECT_EQ(r.kept, c.typed ? 0u : 1u);
    const std::string tag(tag_of(c.parent));
    EXPECT_EQ(r.bytes, "<" + tag + ">" + (c.written.empty() ? c.child : c.written) + "</" + tag + ">");
  }
}

TEST(Properties, SourcePositionsCountEveryChild) {
  auto built = build_body(body_for(Parent::PPr, "\n<w:pStyle w:val=\"a\"/>\n<w:jc w:val=\"b\"/>\n<w:ind/>\n"));
  const auto& order = p_pr(built).value.order;
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], std::make_pair(1u, m::PPrKind::PStyle));
  EXPECT_EQ(order[1], std::make_pair(3u, m::PPrKind::Jc));
  EXPECT_EQ(order[2], std::make_pair(5u, m::PPrKind::Ind));
}

TEST(Properties, RepeatedAndUnknownChildrenKeepTheirPlaces) {
  struct Case {
    Parent parent;
    std::string children;
    std::string written;
  };
  const Case cases[] = {
      {Parent::PPr, "<w:jc w:val=\"a\"/>\n<w:keepNext/><w:jc w:val=\"b\"/>",
       R"(<w:pPr><w:jc w:val="a"/><w:keepNext/><w:jc w:val="b"/></w:pPr>)"},
      {Parent::RPr, R"(<w:color w:val="1"/><!-- c --><w:color w:val="2"/>)",
       R"(<w:rPr><w:color w:val="1"/><w:color w:val="2"/></w:rPr>)"},
      {Parent::SectPr,
       "\n<w:headerReference w:type=\"default\" r:id=\"rId1\"/>\n<w:footerReference w:type=\"default\" r:id=\"rId2\"/>"
       "\n<w:pgSz w:w=\"1\"/>\n<w:pgMar w:top=\"2\"/>\n<w:cols/>\n<w:docGrid/>\n",
       R"(<w:sectPr><w:headerReference w:type="default" r:id="rId1"/><w:footerReference w:type="default" r:id="rId2"/>)"
       R"(<w:pgSz w:w="1"/><w:pgMar w:top="2"/><w:cols/><w:docGrid/></w:sectPr>)"},
      {Parent::SectPr,
       R"(<s:pgSz xmlns:s="http://purl.oclc.org/ooxml/wordprocessingml/main" s:w="1"/><s:cols xmlns:s="http://purl.oclc.org/ooxml/wordprocessingml/main"/>)",
       R"(<w:sectPr><s:pgSz xmlns:s="http://purl.oclc.org/ooxml/wordprocessingml/main" s:w="1"/><s:cols xmlns:s="http://purl.oclc.org/ooxml/wordprocessingml/main"/></w:sectPr>)"},
      {Parent::PPr, "", "<w:pPr/>"},
      {Parent::RPr, "", "<w:rPr/>"},
      {Parent::SectPr, "", "<w:sectPr/>"},
      {Parent::PPr, "<w:keepNext/>\n<w:widowControl/>", "<w:pPr><w:keepNext/><w:widowControl/></w:pPr>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    auto built = build_body(body_for(c.parent, c.children));
    EXPECT_EQ(regen(built, c.parent).bytes, c.written);
  }
}

TEST(Properties, StartTagKeepsNameDeclarationsAndAttributes) {
  auto built = build_body(R"(<w:p><w:pPr w14:x="1" xmlns:w14="urn:w14" foo="bar"/></w:p>)");
  EXPECT_EQ(regen(built, Parent::PPr).bytes, R"(<w:pPr xmlns:w14="urn:w14" w14:x="1" foo="bar"/>)");
}

/// A property element read from `children`, edited, and its expected bytes.
struct EditCase {
  std::string name;
  Parent parent;
  std::string children;
  std::function<void(Built&)> edit;
  std::string written;
};

template <std::size_t N>
void run_edit_cases(const EditCase (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = build_body(body_for(c.parent, c.children));
    c.edit(built);
    EXPECT_EQ(regen(built, c.parent).bytes, c.written);
  }
}

/// Fields set by editing (no order entry) and fields cleared: exact bytes.
TEST(Properties, NewlySetFields) {
  using Case = EditCase;
  auto set_jc = [](std::string v) { return [v](Built& b) { p_pr(b).value.jc = v; }; };
  const Case cases[] = {
      {"jc between spacing and rPr", Parent::PPr, R"(<w:spacing w:after="1"/><w:rPr><w:b/></w:rPr>)", set_jc("center"),
       R"(<w:pPr><w:spacing w:after="1"/><w:jc w:val="center"/><w:rPr><w:b/></w:rPr></w:pPr>)"},
      {"pStyle first and jc last around kept children", Parent::PPr, "<w:keepNext/><w:widowControl/>",
       [](Built& b) {
         p_pr(b).value.p_style = "Title";
         p_pr(b).value.jc = "right";
       },
       R"(<w:pPr><w:pStyle w:val="Title"/><w:keepNext/><w:widowControl/><w:jc w:val="right"/></w:pPr>)"},
      {"after an unknown extension element", Parent::PPr, R"(<x:ext xmlns:x="urn:x"/>)", set_jc("both"),
       R"(<w:pPr><x:ext xmlns:x="urn:x"/><w:jc w:val="both"/></w:pPr>)"},
      {"every kind at once, in schema order, the section break included", Parent::PPr, "",
       [](Built& b) {
         auto& p = p_pr(b).value;
         p.jc = "left";
         p.r_pr = m::Node<m::RPr>{};
         p.r_pr->id = kivo_xmltree::NodeId{UINT32_MAX};
         p.sect_pr = m::Node<m::SectPr>{};
         p.sect_pr->id = kivo_xmltree::NodeId{UINT32_MAX};
         p.sect_pr->value.page_sz = m::PageSz{"11906", "16838", {}, {}};
         p.ind = m::Ind{};
         p.ind->first_line = "720";
         p.spacing = m::Spacing{};
         p.tabs = m::Tabs{{0, m::TabStop{"center", "4680", {}}}};
         p.p_bdr = m::PBdr{};
         p.p_bdr->bottom = m::Border{};
         p.p_bdr->bottom->val = "single";
         p.num_pr = m::numbering::NumPr{};
         p.num_pr->num_id = "1";
         p.p_style = "S";
       },
       R"(<w:pPr><w:pStyle w:val="S"/><w:numPr><w:numId w:val="1"/></w:numPr><w:pBdr><w:bottom w:val="single"/></w:pBdr>)"
       R"(<w:tabs><w:tab w:val="center" w:pos="4680"/></w:tabs><w:spacing/><w:ind w:firstLine="720"/><w:jc w:val="left"/>)"
       R"(<w:rPr/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:pPr>)"},
      {"a cleared field disappears, neighbours keep their order", Parent::PPr,
       R"(<w:pStyle w:val="a"/><w:jc w:val="b"/><w:ind w:left="1"/>)", [](Built& b) { p_pr(b).value.jc.reset(); },
       R"(<w:pPr><w:pStyle w:val="a"/><w:ind w:left="1"/></w:pPr>)"},
      {"a section break set by editing is written at its schema place", Parent::PPr,
       R"(<w:jc w:val="left"/><w:pPrChange/>)",
       [](Built& b) {
         auto& sect = p_pr(b).value.sect_pr.emplace();
         sect.id = kivo_xmltree::NodeId{UINT32_MAX};
         sect.value.page_mar = m::PageMar{"1", {}, {}, {}, {}, {}, {}};
       },
       R"(<w:pPr><w:jc w:val="left"/><w:sectPr><w:pgMar w:top="1"/></w:sectPr><w:pPrChange/></w:pPr>)"},
      {"a section break with its order entry stays at its place", Parent::PPr,
       R"(<w:sectPr><w:pgSz w:w="1"/></w:sectPr><w:pPrChange/>)",
       [](Built& b) { p_pr(b).value.sect_pr->value.page_sz->w = "2"; },
       R"(<w:pPr><w:sectPr><w:pgSz w:w="2"/></w:sectPr><w:pPrChange/></w:pPr>)"},
      {"a pBdr that lost every edge", Parent::PPr, R"(<w:pBdr><w:top w:val="single"/></w:pBdr>)",
       [](Built& b) { p_pr(b).value.p_bdr->top.reset(); }, "<w:pPr><w:pBdr/></w:pPr>"},
      {"pBdr: source edges first, then added ones in schema order", Parent::PPr,
       R"(<w:pBdr><w:bottom w:val="a"/><w:top w:val="b"/></w:pBdr>)",
       [](Built& b) {
         auto& bdr = *p_pr(b).value.p_bdr;
         bdr.bar = m::Border{};
         bdr.bar->val = "c";
         bdr.left = m::Border{};
         bdr.left->val = "d";
       },
       R"(<w:pPr><w:pBdr><w:bottom w:val="a"/><w:top w:val="b"/><w:left w:val="d"/><w:bar w:val="c"/></w:pBdr></w:pPr>)"},
      {"values are escaped", Parent::PPr, "", set_jc("a\"&<"), R"(<w:pPr><w:jc w:val="a&quot;&amp;&lt;"/></w:pPr>)"},
      {"b between rStyle and sz", Parent::RPr, R"(<w:rStyle w:val="X"/><w:sz w:val="24"/>)",
       [](Built& b) { r_pr(b).value.b = true; }, R"(<w:rPr><w:rStyle w:val="X"/><w:b/><w:sz w:val="24"/></w:rPr>)"},
      {"highlight before u", Parent::RPr, "",
       [](Built& b) {
         r_pr(b).value.u = "single";
         r_pr(b).value.highlight = "yellow";
       },
       R"(<w:rPr><w:highlight w:val="yellow"/><w:u w:val="single"/></w:rPr>)"},
      {"off is written as val 0", Parent::RPr, "", [](Built& b) { r_pr(b).value.i = false; },
       R"(<w:rPr><w:i w:val="0"/></w:rPr>)"},
      {"after siblings outside the sequence", Parent::RPr, R"(<x:foo xmlns:x="urn:x"/>)",
       [](Built& b) { r_pr(b).value.strike = true; }, R"(<w:rPr><x:foo xmlns:x="urn:x"/><w:strike/></w:rPr>)"},
      {"all fields cleared", Parent::RPr, R"(<w:b/><w:sz w:val="2"/>)",
       [](Built& b) {
         r_pr(b).value.b.reset();
         r_pr(b).value.sz.reset();
       },
       "<w:rPr/>"},
      {"the typed one of two colours edited", Parent::RPr, R"(<w:color w:val="1"/><w:color w:val="2"/>)",
       [](Built& b) { r_pr(b).value.color = "3"; }, R"(<w:rPr><w:color w:val="3"/><w:color w:val="2"/></w:rPr>)"},
      {"pgSz before pgMar", Parent::SectPr, R"(<w:pgMar w:top="1"/>)",
       [](Built& b) { sect_pr(b).value.page_sz = m::PageSz{"5", {}, {}, {}}; },
       R"(<w:sectPr><w:pgSz w:w="5"/><w:pgMar w:top="1"/></w:sectPr>)"},
      {"both before cols, after the header reference", Parent::SectPr,
       R"(<w:headerReference w:type="default" r:id="rId1"/><w:cols/>)",
       [](Built& b) {
         sect_pr(b).value.page_mar = m::PageMar{"1", {}, {}, {}, {}, {}, {}};
         sect_pr(b).value.page_sz = m::PageSz{"5", {}, {}, {}};
       },
       R"(<w:sectPr><w:headerReference w:type="default" r:id="rId1"/><w:pgSz w:w="5"/><w:pgMar w:top="1"/><w:cols/></w:sectPr>)"},
  };
  run_edit_cases(cases);
}

/// A typed value set while a kept child of the same name exists replaces that
/// child instead of writing the element twice.
TEST(Properties, NewValueReplacesKeptTwin) {
  using Case = EditCase;
  const Case cases[] = {
      {"rFonts with theme attributes", Parent::RPr, R"(<w:rStyle w:val="a"/><w:rFonts w:asciiTheme="minorHAnsi"/><w:b/>)",
       [](Built& b) {
         r_pr(b).value.fonts = m::Fonts{};
         r_pr(b).value.fonts->ascii = "Arial";
       },
       R"(<w:rPr><w:rStyle w:val="a"/><w:rFonts w:ascii="Arial"/><w:b/></w:rPr>)"},
      {"shd with a theme fill", Parent::RPr, R"(<w:shd w:val="clear" w:themeFill="accent1"/><w:u w:val="single"/>)",
       [](Built& b) { r_pr(b).value.shd = m::Shd{"clear", "auto", "FF0000"}; },
       R"(<w:rPr><w:shd w:val="clear" w:color="auto" w:fill="FF0000"/><w:u w:val="single"/></w:rPr>)"},
      {"ind with start", Parent::PPr, R"(<w:spacing/><w:ind w:start="720"/><w:jc w:val="left"/>)",
       [](Built& b) {
         p_pr(b).value.ind = m::Ind{};
         p_pr(b).value.ind->left = "360";
       },
       R"(<w:pPr><w:spacing/><w:ind w:left="360"/><w:jc w:val="left"/></w:pPr>)"},
      {"jc with an unprefixed val, twice", Parent::PPr, R"(<w:jc val="center"/><w:keepNext/><w:jc val="left"/>)",
       [](Built& b) { p_pr(b).value.jc = "both"; }, R"(<w:pPr><w:jc w:val="both"/><w:keepNext/></w:pPr>)"},
      {"pgSz with a foreign attribute", Parent::SectPr, R"(<w:pgSz w:w="1" r:foo="x"/><w:pgMar w:top="1"/>)",
       [](Built& b) { sect_pr(b).value.page_sz = m::PageSz{"2", {}, {}, {}}; },
       R"(<w:sectPr><w:pgSz w:w="2"/><w:pgMar w:top="1"/></w:sectPr>)"},
      {"a same-named child of another namespace is no twin", Parent::PPr, R"(<x:jc xmlns:x="urn:x" x:val="1"/>)",
       [](Built& b) { p_pr(b).value.jc = "left"; },
       R"(<w:pPr><x:jc xmlns:x="urn:x" x:val="1"/><w:jc w:val="left"/></w:pPr>)"},
      {"a kept twin stays while the field is unset", Parent::RPr, R"(<w:rFonts w:asciiTheme="minorHAnsi"/>)",
       [](Built& b) { r_pr(b).value.b = true; }, R"(<w:rPr><w:rFonts w:asciiTheme="minorHAnsi"/><w:b/></w:rPr>)"},
  };
  run_edit_cases(cases);
}

/// Generated children take the prefix of the written parent; under an unprefixed
/// parent they are unprefixed and their attributes use a prefix bound to W.
TEST(Properties, NamesOfGeneratedChildren) {
  struct Case {
    std::string name;
    std::string part;
    std::string written;
  };
  const std::string w = std::string(kW);
  const Case cases[] = {
      {"prefix x bound to W", "<x:document xmlns:x=\"" + w + "\"><x:body><x:p><x:pPr/></x:p></x:body></x:document>",
       R"(<x:pPr><x:jc x:val="center"/></x:pPr>)"},
      {"default namespace, w bound as well",
       "<document xmlns=\"" + w + "\" xmlns:w=\"" + w + "\"><body><p><pPr/></p></body></document>",
       R"(<pPr><jc w:val="center"/></pPr>)"},
      {"default namespace only", "<document xmlns=\"" + w + "\"><body><p><pPr/></p></body></document>",
       "<pPr><jc xmlns:w=\"" + w + R"(" w:val="center"/></pPr>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = build_part(c.part);
    p_pr(built).value.jc = "center";
    std::string out;
    props::regen_p_pr(built.tree, p_pr(built), out);
    EXPECT_EQ(out, c.written);
  }
}

TEST(Properties, SectPrMadeByTheEditor) {
  auto built = build_body("");
  m::Node<m::SectPr> s;
  s.id = kivo_xmltree::NodeId{UINT32_MAX};
  s.value.page_sz = m::PageSz{"12240", "15840", {}, {}};
  s.value.page_mar = m::PageMar{"1440", "1440", "1440", "1440", "720", "720", "0"};
  std::string out;
  serialize::regen_sect_pr(built.tree, s, out);
  EXPECT_EQ(out,
            R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" )"
            R"(w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>)");
}

TEST(Properties, SchemaPositions) {
  EXPECT_EQ(props::ppr_schema_pos("pStyle"), 0u);
  EXPECT_EQ(props::ppr_schema_pos("jc"), 26u);
  EXPECT_EQ(props::ppr_schema_pos("pPrChange"), 35u);
  EXPECT_EQ(props::ppr_schema_pos("JC"), std::nullopt);
  EXPECT_EQ(props::rpr_schema_pos("rStyle"), 0u);
  EXPECT_EQ(props::rpr_schema_pos("highlight"), 25u);
  EXPECT_EQ(props::rpr_schema_pos("oMath"), 38u);
  EXPECT_EQ(props::rpr_schema_pos("rPrChange"), std::nullopt);
  EXPECT_EQ(serialize::sectpr_schema_pos("pgSz"), 3u);
  EXPECT_EQ(serialize::sectpr_schema_pos("sectPrChange"), 19u);
  EXPECT_EQ(serialize::sectpr_schema_pos("headerReference"), std::nullopt);
}

TEST(MarkRunProperties, EffectiveMarkRPr) {
  {
    auto built = build_body(body_for(Parent::PPr, R"(<w:rPr><w:b/></w:rPr><w:rPr><w:i/></w:rPr>)"));
    auto mark = m::ppr::effective_mark_rpr(p_pr(built), built.tree);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->value.b, true);
  }
  auto built = build_body(body_for(
      Parent::PPr, R"(<s:rPr xmlns:s="http://purl.oclc.org/ooxml/wordprocessingml/main"><s:b/> <s:sz s:val="30"/>)"
                   R"(<!-- c --><s:rFonts s:ascii="Courier"/></s:rPr>)"));
  ASSERT_FALSE(p_pr(built).value.r_pr);
  auto mark = m::ppr::effective_mark_rpr(p_pr(built), built.tree);
  ASSERT_TRUE(mark);
  EXPECT_TRUE(mark->value.is_empty());
  ASSERT_EQ(mark->kept.size(), 3u);
  EXPECT_EQ(mark->kept[2].first, 2u);
  const auto [size, font] = m::rpr::effective_sz_family(*mark, built.tree);
  EXPECT_EQ(size, 30u);
  EXPECT_EQ(font, "Courier");
  EXPECT_FALSE(m::ppr::effective_mark_rpr(m::Node<m::PPr>{}, built.tree));
}

TEST(MarkRunProperties, EffectiveSize) {
  const std::pair<std::string, std::uint32_t> cases[] = {{"0", 1},     {"24", 24}, {"+24", 24}, {"4000", 3276},
                                                         {" 24", 1},   {"-2", 1},  {"abc", 1}};
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    m::Node<m::RPr> r;
    r.value.sz = text;
    EXPECT_EQ(m::rpr::effective_sz_family(r, XmlTree{}).first, want);
  }
  EXPECT_EQ(m::rpr::effective_sz_family(m::Node<m::RPr>{}, XmlTree{}).first, std::nullopt);
  // A kept rFonts with theme attributes still gives its ascii font.
  auto built = build_body(body_for(Parent::RPr, R"(<w:rFonts w:ascii="Times" w:asciiTheme="minorHAnsi"/>)"));
  EXPECT_EQ(m::rpr::effective_sz_family(r_pr(built), built.tree).second, "Times");
}

TEST(MarkRunProperties, HighlightAndOnOff) {
  EXPECT_EQ(m::rpr::highlight_rgb("darkYellow"), (m::rpr::Rgb{0x80, 0x80, 0x00}));
  EXPECT_EQ(m::rpr::highlight_rgb("lightGray"), (m::rpr::Rgb{0xC0, 0xC0, 0xC0}));
  for (std::string_view none : {"none", "Yellow", ""}) EXPECT_EQ(m::rpr::highlight_rgb(none), std::nullopt);
  EXPECT_EQ(m::parse_on_off("on"), true);
  EXPECT_EQ(m::parse_on_off("false"), false);
  for (std::string_view bad : {"", "On", "yes", " 1"}) EXPECT_EQ(m::parse_on_off(bad), std::nullopt);
}

}  // namespace
}  // namespace kivo_wml::testing
