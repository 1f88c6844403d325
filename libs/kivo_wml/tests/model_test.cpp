// The document, paragraph and run model: what is typed, what is kept, and where.
#include <gtest/gtest.h>

#include "kivo_wml/model/document.h"
#include "kivo_wml/ns.h"
#include "kivo_wml/serialize/slots.h"
#include "kivo_wml/wml_part.h"
#include "model_dump.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

using kivo_xmltree::XmlErrc;
namespace ri = m::run_item;

constexpr std::string_view kW = ns::W;

std::string w_decl() { return fmt::format(R"(xmlns:w="{}")", kW); }

TEST(DocumentBuild, RootErrors) {
  struct Case {
    std::string xml;
    XmlErrc code;
    std::string text;
  };
  const Case cases[] = {
      {"", XmlErrc::NotWmlDocument, "root is not w:document (found (no root element))"},
      {"<!-- only a comment -->", XmlErrc::NotWmlDocument, "root is not w:document (found (no root element))"},
      {R"(<x:document xmlns:x="urn:other"/>)", XmlErrc::NotWmlDocument,
       "root is not w:document (found {urn:other}document)"},
      {"<w:document/>", XmlErrc::NotWmlDocument, "root is not w:document (found {}document)"},
      {R"(<w:document xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main"><w:body/></w:document>)",
       XmlErrc::NotWmlDocument,
       "root is not w:document (found {http://purl.oclc.org/ooxml/wordprocessingml/main}document)"},
      {fmt::format(R"(<w:workbook {}/>)", w_decl()), XmlErrc::NotWmlDocument,
       fmt::format("root is not w:document (found {{{}}}workbook)", kW)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    auto tree = XmlTree::parse(c.xml);
    ASSERT_TRUE(tree);
    auto doc = m::Document::build(*tree);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().code, c.code);
    EXPECT_EQ(doc.error().display_text(), c.text);
  }
}

TEST(DocumentBuild, ScanErrorComesBeforeTheRootCheck) {
  // The markup-compatibility reader refuses a binding of the xmlns prefix; the root
  // is wrong as well, but the scan error is reported.
  auto tree = XmlTree::parse(R"(<x:other xmlns:x="urn:x"><y xmlns:xmlns="urn:bad"/></x:other>)");
  ASSERT_TRUE(tree);
  auto doc = m::Document::build(*tree);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().code, XmlErrc::Mce);
  EXPECT_TRUE(doc.error().display_text().starts_with("mce error: xml error at ")) << doc.error().display_text();
}

TEST(DocumentBuild, UnprefixedRootWithDefaultNamespace) {
  auto built = build_part(fmt::format(R"(<document xmlns="{}"><body><p><r><t>x</t></r></p></body></document>)", kW));
  ASSERT_TRUE(built.doc.value.body);
  EXPECT_EQ(built.para().value.text(), "x");
}

TEST(DocumentBuild, BodiesAndPositions) {
  {
    auto built = build_part(fmt::format(R"(<w:document {}><w:background/></w:document>)", w_decl()));
    EXPECT_FALSE(built.doc.value.body);
    EXPECT_EQ(built.doc.kept.size(), 1u);
  }
  {
    auto built = build_part(fmt::format(R"(<w:document {}><w:body/><w:body><w:p/></w:body></w:document>)", w_decl()));
    ASSERT_TRUE(built.doc.value.body);
    EXPECT_TRUE(built.body().items.empty());
    ASSERT_EQ(built.doc.kept.size(), 1u);
    EXPECT_EQ(built.doc.kept[0].first, 1u);
  }
  // Whitespace, a paragraph, a comment and a table: the text and comment count.
  auto built = build_body("\n<w:p/><!-- c --><w:tbl/><w:bookmarkStart/>");
  ASSERT_EQ(built.body().items.size(), 2u);
  EXPECT_EQ(built.body().items[0].first, 1u);
  EXPECT_EQ(built.body().items[1].first, 3u);
  EXPECT_TRUE(std::holds_alternative<m::Node<m::Table>>(built.body().items[1].second));
  ASSERT_EQ(built.doc.value.body->kept.size(), 1u);
  EXPECT_EQ(built.doc.value.body->kept[0].first, 4u);
}

TEST(DocumentBuild, SectPrAtBodyLevelWhereverItStands) {
  auto built = build_body("<w:sectPr/><w:p/><w:sectPr><w:pgSz w:w=\"1\"/></w:sectPr>");
  ASSERT_EQ(built.body().items.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<m::Node<m::SectPr>>(built.body().items[0].second));
  EXPECT_TRUE(std::holds_alternative<m::Node<m::SectPr>>(built.body().items[2].second));
}

TEST(DocumentBuild, AlternateContentChoices) {
  const std::string mc = std::string(ns::MC);
  auto block = [&](std::string_view requires_uri, bool fallback) {
    return fmt::format(R"(<mc:AlternateContent xmlns:mc="{}" xmlns:x="{}"><mc:Choice Requires="x"><w:p/></mc:Choice>{}</mc:AlternateContent>)",
                       mc, requires_uri, fallback ? "<mc:Fallback><w:p/></mc:Fallback>" : "");
  };
  struct Case {
    std::string body;
    kivo_mce::Chosen::Kind kind;
    std::size_t branches;
    bool has_fallback;
  };
  const Case cases[] = {
      {block(ns::WPS, true), kivo_mce::Chosen::Kind::Choice, 1, true},
      {block("urn:unknown", true), kivo_mce::Chosen::Kind::Fallback, 1, true},
      {block("urn:unknown", false), kivo_mce::Chosen::Kind::Nothing, 1, false},
      {fmt::format(R"(<mc:AlternateContent xmlns:mc="{}"/>)", mc), kivo_mce::Chosen::Kind::Nothing, 0, false},
  };
  for (const auto& c : cases) {
    for (std::string_view bom : {"", "\xEF\xBB\xBF"}) {
      SCOPED_TRACE(c.body + (bom.empty() ? "" : " with BOM"));
      auto built = build_part(std::string(bom) + wrap_body(c.body));
      ASSERT_EQ(built.body().items.size(), 1u);
      const auto* alt = std::get_if<m::AltContent>(&built.body().items[0].second);
      ASSERT_NE(alt, nullptr);
      EXPECT_EQ(alt->chosen.kind, c.kind);
      EXPECT_EQ(alt->chosen.index, 0u);
      EXPECT_EQ(alt->branch_count, c.branches);
      EXPECT_EQ(alt->has_fallback, c.has_fallback);
    }
  }
}

TEST(DocumentBuild, UnknownAndForeignContentIsKept) {
  auto built = build_body(
      R"(<w:customXml><w:p/></w:customXml><x:foo xmlns:x="urn:x"/><w:p><w:bookmarkStart w:id="0"/>)"
      R"(<w:r><w:t>a</w:t></w:r><w:ins><w:r><w:t>hidden</w:t></w:r></w:ins><m:oMath xmlns:m="urn:m"/></w:p>)");
  EXPECT_EQ(built.doc.value.body->kept.size(), 2u);
  const auto& p = built.para();
  EXPECT_EQ(p.value.items.size(), 1u);
  EXPECT_EQ(p.kept.size(), 3u);
  EXPECT_EQ(p.value.text(), "a");
}

TEST(WmlPart, ParseDocumentSerialize) {
  const std::string xml = wrap_body("<w:p><w:r><w:t>hi</w:t></w:r></w:p>");
  auto part = WmlPart::parse(xml);
  ASSERT_TRUE(part);
  auto doc = part->document();
  ASSERT_TRUE(doc);
  EXPECT_EQ(part->serialize(), xml);
  EXPECT_FALSE(WmlPart::parse("<a>"));
}

TEST(Paragraph, PropertiesAndKeptChildren) {
  {
    auto built = build_body("<w:p/>");
    const auto& p = built.para();
    EXPECT_TRUE(p.value.items.empty());
    EXPECT_FALSE(p.value.p_pr);
    EXPECT_TRUE(p.kept.empty());
  }
  auto built = build_body(R"(<w:p><w:pPr><w:jc w:val="left"/></w:pPr><w:pPr/><w:r/></w:p>)");
  const auto& p = built.para();
  ASSERT_TRUE(p.value.p_pr);
  EXPECT_EQ(p.value.p_pr->value.jc, "left");
  ASSERT_EQ(p.kept.size(), 1u);
  EXPECT_EQ(p.kept[0].first, 1u);
  ASSERT_EQ(p.value.items.size(), 1u);
  EXPECT_EQ(p.value.items[0].first, 2u);
}

/// One run child: typed as `expect` (a dump line), or kept when `expect` is empty.
TEST(Run, ContentTypedOrKept) {
  struct Case {
    std::string child;
    std::string expect;  // dump of the item; empty: kept
  };
  const Case cases[] = {
      {R"(<w:t xml:space="preserve">  a  </w:t>)", R"(t preserve=true "  a  ")"},
      {"<w:t>b</w:t>", R"(t preserve=false "b")"},
      {"<w:t/>", R"(t preserve=false "")"},
      {"<w:t>&amp;&#x41;</w:t>", R"(t preserve=false "&A")"},
      {"<w:t>a&nbsp;b</w:t>", ""},
      {"<w:t>a<!--c-->b</w:t>", ""},
      {"<w:t>x<![CDATA[<&]]>y</w:t>", R"(t preserve=false "x<&y")"},
      {R"(<w:t w:foo="1">c</w:t>)", ""},
      {fmt::format(R"(<w:t xmlns:w="{}">c</w:t>)", kW), ""},
      {R"(<w:br w:type="page" w:clear="all"/>)", R"(br "page" "all")"},
      {R"(<w:br w:type="sideways"/>)", R"(br "sideways" -)"},
      {R"(<w:br w:foo="1"/>)", ""},
      {"<w:cr/>", "cr"},
      {"<w:tab/>", "tab"},
      {R"(<w:tab w:val="left"/>)", ""},
      {"<w:continuationSeparator/>", "continuationSeparator"},
      {R"(<w:footnoteReference w:id="+12"/>)", R"(footnoteReference 12 <w:footnoteReference w:id="+12"/>)"},
      {R"(<w:footnoteReference w:id="-3"/>)", R"(footnoteReference -3 <w:footnoteReference w:id="-3"/>)"},
      {R"(<w:footnoteReference w:id="1a"/>)", R"(footnoteReference - <w:footnoteReference w:id="1a"/>)"},
      {R"(<w:footnoteReference w:id=""/>)", R"(footnoteReference - <w:footnoteReference w:id=""/>)"},
      {R"(<w:footnoteReference w:id="99999999999999999999"/>)",
       R"(footnoteReference - <w:footnoteReference w:id="99999999999999999999"/>)"},
      {R"(<w:drawing><wp:inline xmlns:wp="urn:wp"><wp:extent cx="5" cy="7"/></wp:inline></w:drawing>)",
       R"(drawing <w:drawing><wp:inline xmlns:wp="urn:wp"><wp:extent cx="5" cy="7"/></wp:inline></w:drawing>)"},
      {R"(<w:fldChar w:fldCharType="begin"/>)", ""},
      {"<w:instrText>PAGE</w:instrText>", ""},
      {"<w:lastRenderedPageBreak/>", ""},
      {R"(<x:t xmlns:x="urn:x">t</x:t>)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    auto built = build_body("<w:p><w:r>" + c.child + "</w:r></w:p>");
    const auto& run = built.run();
    if (c.expect.empty()) {
      EXPECT_TRUE(run.value.items.empty());
      EXPECT_EQ(run.kept.size(), 1u);
      continue;
    }
    ASSERT_EQ(run.value.items.size(), 1u);
    EXPECT_TRUE(run.kept.empty());
    ModelDump dump(built.tree);
    const std::string text = dump.paragraph_only(built.para());
    EXPECT_NE(text.find("\n    " + c.expect + "\n"), std::string::npos) << text;
  }
}

TEST(Run, LineEndsInTextAndAttributes) {
  // Raw CR LF and lone CR read as LF in text and in attribute values; &#13; stays a CR;
  // the part is written back byte for byte.
  struct Case {
    std::string raw;
    std::string text;
  };
  const Case cases[] = {
      {"Handle\r\nBars", "Handle\nBars"},
      {"a\rb\r", "a\nb\n"},
      {"a\r\r\nb", "a\n\nb"},
      {"a&#13;b", "a\rb"},
      {"a&#13;&#10;b", "a\r\nb"},
      {"a\r&#10;b", "a\n\nb"},
      {"<![CDATA[a\r\nb]]>\r\nc", "a\nb\nc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    const bool cdata = c.raw.starts_with("<!");
    const std::string anchor = cdata ? "" : R"( w:anchor=")" + c.raw + R"(")";
    const std::string xml =
        wrap_body("<w:p><w:hyperlink" + anchor + "><w:r><w:t>" + c.raw + "</w:t></w:r></w:hyperlink></w:p>");
    auto built = build_part(xml);
    const auto* link = std::get_if<m::Node<m::Hyperlink>>(&built.para().value.items.at(0).second);
    ASSERT_NE(link, nullptr);
    if (!cdata) {
      EXPECT_EQ(link->value.anchor, c.text);
    }
    const auto* run = std::get_if<m::Node<m::Run>>(&link->value.items.at(0).second);
    ASSERT_NE(run, nullptr);
    const auto* t = std::get_if<ri::Text>(&run->value.items.at(0).second);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, c.text);
    auto part = WmlPart::parse(xml);
    ASSERT_TRUE(part);
    ASSERT_TRUE(part->document());
    EXPECT_EQ(part->serialize(), xml);
  }
}

TEST(Run, SecondRPrIsKept) {
  auto built = build_body(R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:rPr><w:i/></w:rPr></w:r></w:p>)");
  const auto& run = built.run();
  ASSERT_TRUE(run.value.r_pr);
  EXPECT_EQ(run.value.r_pr->value.b, true);
  EXPECT_EQ(run.kept.size(), 1u);
}

TEST(Paragraph, PlainText) {
  auto built = build_body(
      R"(<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br w:type="page"/><w:t>c</w:t></w:r>)"
      R"(<w:hyperlink r:id="rId1"><w:r><w:t>-link</w:t></w:r><w:hyperlink><w:r><w:t>-inner</w:t></w:r></w:hyperlink></w:hyperlink>)"
      R"(<w:r><w:cr/><w:continuationSeparator/><w:instrText>x</w:instrText></w:r><w:ins><w:r><w:t>no</w:t></w:r></w:ins></w:p>)");
  EXPECT_EQ(built.para().value.text(), "a\tb\nc-link-inner\n\n");
}

TEST(Hyperlink, Attributes) {
  struct Case {
    std::string attrs;
    std::optional<std::string> r_id, anchor;
    std::optional<bool> history;
    std::size_t left;  // uninterpreted attributes
  };
  const Case cases[] = {
      {R"(r:id="rId5" w:anchor="a&quot;b" w:history="1")", "rId5", "a\"b", true, 0},
      {R"(w:history="off" w:tooltip="tip")", std::nullopt, std::nullopt, false, 1},
      {R"(w:history="maybe")", std::nullopt, std::nullopt, std::nullopt, 0},
      {R"(rel:id="rId7" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships")", "rId7",
       std::nullopt, std::nullopt, 0},
      {R"(id="x")", std::nullopt, std::nullopt, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto built = build_body("<w:p><w:hyperlink " + c.attrs + "/></w:p>");
    const auto* link = std::get_if<m::Node<m::Hyperlink>>(&built.para().value.items.at(0).second);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->value.r_id, c.r_id);
    EXPECT_EQ(link->value.anchor, c.anchor);
    EXPECT_EQ(link->value.history, c.history);
    EXPECT_EQ(link->attrs.size(), c.left);
  }
}

TEST(Paragraph, FieldRunsStayOrdinaryRuns) {
  auto built = build_body(
      R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>)"
      R"(<w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)");
  const auto& p = built.para();
  ASSERT_EQ(p.value.items.size(), 3u);
  for (const auto& [pos, item] : p.value.items) {
    const auto* run = std::get_if<m::Node<m::Run>>(&item);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->kept.size(), 1u);
  }
}

TEST(Paragraph, DeeplyNestedHyperlinksBuildAndRegenerate) {
  // Nesting close to the tree's limit: the builders and writers recurse once per level.
  const int depth = 740;
  std::string body = "<w:p>";
  for (int i = 0; i < depth; ++i) body += "<w:hyperlink>";
  body += "<w:r><w:t>deep</w:t></w:r>";
  for (int i = 0; i < depth; ++i) body += "</w:hyperlink>";
  body += "</w:p>";
  auto built = build_body(body);
  EXPECT_EQ(built.para().value.text(), "deep");
  std::string out;
  kivo_wml::serialize::regen_paragraph(built.tree, built.para(), out);
  EXPECT_EQ(out, body);
}

}  // namespace
}  // namespace kivo_wml::testing
