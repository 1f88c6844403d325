// The element writer: paragraphs, runs and hyperlinks regenerated, kept children
// copied, names and prefixes as the part has them.
#include <gtest/gtest.h>

#include "kivo_base/panic.h"
#include "kivo_wml/serialize/slots.h"
#include "kivo_wml/serialize/tags.h"
#include "kivo_xmltree/nsverify.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

namespace ser = kivo_wml::serialize;
namespace ri = m::run_item;
const std::string kWUri(ns::W);
const std::string kRUri(ns::R);

std::string regen_para(const Built& built, std::size_t i = 0) {
  std::string out;
  ser::regen_paragraph(built.tree, built.para(i), out);
  return out;
}

/// The paragraph written back from its model, for paragraphs the writer must
/// reproduce exactly (no whitespace between children, canonical forms).
TEST(Writer, ParagraphsThatComeBackUnchanged) {
  const std::string cases[] = {
      "<w:p/>",
      R"(<w:p xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" w:rsidR="00A1" w14:paraId="1"/>)",
      "<w:p><w:pPr/></w:p>",
      "<w:p><w:r/></w:p>",
      R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>a &amp; &lt;b&gt; "c"</w:t></w:r></w:p>)",
      R"(<w:p><w:r><w:t xml:space="preserve"> lead</w:t><w:t/><w:t xml:space="preserve"></w:t></w:r></w:p>)",
      R"(<w:p><w:r><w:br w:type="page" w:clear="all"/><w:cr/><w:tab/><w:continuationSeparator/></w:r></w:p>)",
      R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/><w:drawing><wp:inline xmlns:wp="urn:wp"/></w:drawing></w:r></w:p>)",
      R"(<w:p><w:hyperlink r:id="rId1" w:anchor="a&quot;b" w:history="1"/></w:p>)",
      R"(<w:p><w:hyperlink w:anchor="x" w:tooltip="t"><w:r><w:t>x</w:t></w:r><w:proofErr w:type="spellStart"/></w:hyperlink></w:p>)",
      R"(<w:p><w:bookmarkStart w:id="0" w:name="b"/><w:r><w:footnoteReference w:id="2"/></w:r><w:bookmarkEnd w:id="0"/></w:p>)",
      R"(<x:p xmlns:x="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><x:r><x:t>y</x:t></x:r></x:p>)",
      R"(<w:p><mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Fallback/></mc:AlternateContent></w:p>)",
  };
  for (const auto& xml : cases) {
    SCOPED_TRACE(xml);
    EXPECT_EQ(regen_para(build_body(xml)), xml);
  }
}

TEST(Writer, CanonicalForms) {
  struct Case {
    std::string source;
    std::string written;
  };
  const Case cases[] = {
      // Whitespace between children is not written; properties come first.
      {"<w:p>\n  <w:proofErr/>\n  <w:pPr/>\n  <w:r> <w:t>a</w:t> </w:r>\n</w:p>",
       "<w:p><w:pPr/><w:proofErr/><w:r><w:t>a</w:t></w:r></w:p>"},
      // Declarations are written before attributes.
      {R"(<w:p w:rsidR="1" xmlns:v="urn:v"/>)", R"(<w:p xmlns:v="urn:v" w:rsidR="1"/>)"},
      // Text with leading or trailing white space keeps it in other programs.
      {"<w:p><w:r><w:t> a</w:t><w:t>b\t</w:t><w:t>c d</w:t></w:r></w:p>",
       "<w:p><w:r><w:t xml:space=\"preserve\"> a</w:t><w:t xml:space=\"preserve\">b\t</w:t><w:t>c d</w:t></w:r></w:p>"},
      // Entity and character references are written as the characters they stand for.
      {"<w:p><w:r><w:t>&#x41;&apos;</w:t></w:r></w:p>", "<w:p><w:r><w:t>A'</w:t></w:r></w:p>"},
      {R"(<w:p><w:hyperlink w:history="true"/></w:p>)", R"(<w:p><w:hyperlink w:history="1"/></w:p>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(regen_para(build_body(c.source)), c.written);
  }
}

TEST(Writer, EditedText) {
  auto built = build_body("<w:p><w:r><w:t>x</w:t></w:r></w:p>");
  auto& run = std::get<m::Node<m::Run>>(built.para_mut().value.items[0].second);
  auto& text = std::get<ri::Text>(run.value.items[0].second);
  const std::pair<std::string, std::string> cases[] = {
      {"", "<w:t/>"},
      {"a&b<c>", "<w:t>a&amp;b&lt;c&gt;</w:t>"},
      {"  two", R"(<w:t xml:space="preserve">  two</w:t>)"},
      {"end\n", "<w:t xml:space=\"preserve\">end\n</w:t>"},
  };
  for (const auto& [value, written] : cases) {
    SCOPED_TRACE(value);
    text.text = value;
    EXPECT_EQ(regen_para(built), "<w:p><w:r>" + written + "</w:r></w:p>");
  }
}

TEST(Writer, RelationshipIdTakesThePrefixInScope) {
  struct Case {
    std::string name;
    std::string part;
    std::string written;
  };
  const std::string w = "xmlns:w=\"" + kWUri + "\"";
  const Case cases[] = {
      {"r on the root", wrap_body(R"(<w:p><w:hyperlink r:id="rId1"/></w:p>)"),
       R"(<w:p><w:hyperlink r:id="rId1"/></w:p>)"},
      {"another prefix on the root",
       "<w:document " + w + " xmlns:rel=\"" + kRUri + R"("><w:body><w:p><w:hyperlink rel:id="rId1"/></w:p></w:body></w:document>)",
       R"(<w:p><w:hyperlink rel:id="rId1"/></w:p>)"},
      {"declared on the hyperlink itself",
       "<w:document " + w + R"(><w:body><w:p><w:hyperlink xmlns:q=")" + kRUri + R"(" q:id="rId1"/></w:p></w:body></w:document>)",
       R"(<w:p><w:hyperlink xmlns:q=")" + kRUri + R"(" q:id="rId1"/></w:p>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = build_part(c.part);
    const std::string out = regen_para(built);
    EXPECT_EQ(out, c.written);
  }
}

TEST(Writer, RelationshipPrefixDeclaredOnAnAncestorDeepDown) {
  // The prefix is bound on a table far above the paragraph, between other elements.
  const std::string part = "<w:document xmlns:w=\"" + kWUri + R"("><w:body><w:p/><w:tbl xmlns:q=")" + kRUri +
                           R"("><w:tr><w:tc><w:p/></w:tc><w:tc><w:p/><w:p><w:hyperlink q:id="rId4"/></w:p></w:tc></w:tr>)"
                           R"(</w:tbl><w:p/></w:body></w:document>)";
  auto built = build_part(part);
  // Build the nested paragraph with every ancestor's scope in force.
  auto nth_elem = [&](kivo_xmltree::NodeId id, std::size_t n) {
    for (const auto& c : built.tree.children(id))
      if (c.is_elem() && n-- == 0) return c.node();
    throw std::out_of_range("no such child");
  };
  auto ctx = m::Ctx::over(built.tree);
  kivo_xmltree::NodeId at = built.doc.id;
  ASSERT_TRUE(m::open(ctx, at));
  for (std::size_t n : {0u, 1u, 0u, 1u}) {  // body, tbl, tr, second tc
    at = nth_elem(at, n);
    ASSERT_TRUE(m::open(ctx, at));
  }
  const auto para_id = nth_elem(at, 1);
  auto opened = m::open(ctx, para_id);
  ASSERT_TRUE(opened);
  const auto para = m::build_paragraph(ctx, para_id, std::move(opened->attrs));
  ASSERT_EQ(para.value.items.size(), 1u);
  std::string out;
  ser::regen_paragraph(built.tree, para, out);
  EXPECT_EQ(out, R"(<w:p><w:hyperlink q:id="rId4"/></w:p>)");
}

TEST(Writer, RelationshipPrefixDeclaredWhenNoneIsInScope) {
  const std::string w = "xmlns:w=\"" + kWUri + "\"";
  struct Case {
    std::string name;
    std::string root_extra;
    std::string written;
  };
  const Case cases[] = {
      {"nothing bound", "", R"(<w:p><w:hyperlink xmlns:r=")" + kRUri + R"(" r:id="rId9"/></w:p>)"},
      {"r bound to something else", R"(xmlns:r="urn:other")",
       R"(<w:p><w:hyperlink xmlns:r1=")" + kRUri + R"(" r1:id="rId9"/></w:p>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = build_part("<w:document " + w + " " + c.root_extra +
                            R"(><w:body><w:p><w:hyperlink w:anchor="a"/></w:p></w:body></w:document>)");
    auto& link = std::get<m::Node<m::Hyperlink>>(built.para_mut().value.items[0].second);
    link.value.anchor.reset();
    link.value.r_id = "rId9";
    const std::string out = regen_para(built);
    EXPECT_EQ(out, c.written);
    // Spliced into the part, the result names only declared prefixes.
    kivo_xmltree::PatchMap patches{{built.para().id, out}};
    EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(built.tree.serialize_patched(patches)), std::nullopt);
  }
}

TEST(Writer, ElementsMadeByTheEditor) {
  auto built = build_body("<w:p/>");
  m::Node<m::Paragraph> p;
  p.id = kivo_xmltree::NodeId{UINT32_MAX};
  m::Node<m::Hyperlink> link;
  link.id = p.id;
  link.value.r_id = "rId3";
  m::Node<m::Run> run;
  run.id = p.id;
  run.value.items.emplace_back(0, ri::Text{"hi", false});
  link.value.items.emplace_back(0, m::ParaItem{run});
  p.value.items.emplace_back(0, m::ParaItem{std::move(link)});
  p.value.p_pr = m::Node<m::PPr>{};
  p.value.p_pr->id = p.id;
  p.value.p_pr->value.jc = "center";
  std::string out;
  ser::regen_paragraph(built.tree, p, out);
  EXPECT_EQ(out,
            R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:hyperlink r:id="rId3"><w:r><w:t>hi</w:t></w:r></w:hyperlink></w:p>)");
}

TEST(Writer, UnprefixedPartsGetUnprefixedChildren) {
  const std::string part = "<document xmlns=\"" + kWUri + "\" xmlns:r=\"" + kRUri +
                           R"("><body><p><r><t>a</t></r><hyperlink r:id="rId1"><r><t>b</t></r></hyperlink></p></body></document>)";
  auto built = build_part(part);
  auto& para = built.para_mut();
  auto& run = std::get<m::Node<m::Run>>(para.value.items[0].second);
  run.value.items.emplace_back(9, ri::Br{"page", {}});
  run.value.items.emplace_back(10, ri::Tab{});
  run.value.r_pr = m::Node<m::RPr>{};
  run.value.r_pr->id = kivo_xmltree::NodeId{UINT32_MAX};
  run.value.r_pr->value.b = true;
  auto& link = std::get<m::Node<m::Hyperlink>>(para.value.items[1].second);
  link.value.anchor = "top";
  const std::string out = regen_para(built);
  const std::string w_decl = "xmlns:w=\"" + kWUri + "\"";
  EXPECT_EQ(out, "<p><r><rPr><b/></rPr><t>a</t><br " + w_decl + R"( w:type="page"/><tab/></r>)" +
                     "<hyperlink " + w_decl + R"( r:id="rId1" w:anchor="top"><r><t>b</t></r></hyperlink></p>)");
  kivo_xmltree::PatchMap patches{{built.para().id, out}};
  const std::string saved = built.tree.serialize_patched(patches);
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(saved), std::nullopt) << saved;
  EXPECT_EQ(saved.find("<:"), std::string::npos);
}

TEST(Writer, KeptChildrenAndTypedItemsInSourceOrder) {
  auto built = build_body(R"(<w:p><w:r><w:t>a</w:t></w:r><w:proofErr/></w:p>)");
  auto& para = built.para_mut();
  // A typed item and a kept child at the same position: the typed item first.
  para.value.items[0].first = 1;
  EXPECT_EQ(regen_para(built), "<w:p><w:r><w:t>a</w:t></w:r><w:proofErr/></w:p>");
  para.value.items[0].first = 2;
  EXPECT_EQ(regen_para(built), "<w:p><w:proofErr/><w:r><w:t>a</w:t></w:r></w:p>");
}

TEST(Writer, EmitSlotsIsStableByPosition) {
  auto built = build_body("<w:p><w:proofErr w:type=\"a\"/><w:proofErr w:type=\"b\"/></w:p>");
  const auto& kept = built.para().kept;
  std::vector<ser::EmitSlot> slots;
  slots.push_back({5, ser::EmitSlotKind::KeptEntry, {}, kept[1].second, {}});
  slots.push_back({3, ser::EmitSlotKind::KeptEntry, {}, kept[0].second, {}});
  slots.push_back({5, ser::EmitSlotKind::KeptEntry, {}, kept[0].second, {}});
  std::string out;
  ser::emit_slots(built.tree, slots, out);
  EXPECT_EQ(out, R"(<w:proofErr w:type="a"/><w:proofErr w:type="b"/><w:proofErr w:type="a"/>)");
}

TEST(Writer, PushNode) {
  auto built = build_body("<w:p><x:k xmlns:x=\"urn:x\">\xC3\xA9\xFF</x:k></w:p>");
  std::string out;
  ser::push_node(built.tree, built.para().kept.at(0).second, out);
  EXPECT_EQ(out, "<x:k xmlns:x=\"urn:x\">\xC3\xA9\xEF\xBF\xBD</x:k>");
  EXPECT_THROW(ser::push_node(built.tree, kivo_xmltree::NodeId{999999}, out), kivo::ContractViolation);
}

TEST(Tags, NamesAndStartTags) {
  auto built = build_body("<w:p/>");
  EXPECT_EQ(ser::tag_name(built.tree, built.para().id, "w:p"), "w:p");
  EXPECT_EQ(ser::tag_name(built.tree, kivo_xmltree::NodeId{12345}, "w:tbl"), "w:tbl");
  m::Node<m::Run> run;
  run.id = kivo_xmltree::NodeId{12345};
  run.xmlns_decls = {{"", "urn:d"}, {"w14", "urn:w14"}};
  run.attrs = {{{"", "x", ""}, "a<&\""}, {{"urn:w15", "y", "w15"}, "b"}};
  std::string out;
  const std::string name = ser::open_tag(built.tree, run, /*self_close=*/true, out);
  EXPECT_EQ(name, "w:r");
  EXPECT_EQ(out, R"(<w:r xmlns="urn:d" xmlns:w14="urn:w14" x="a&lt;&amp;&quot;" w15:y="b"/>)");
  out.clear();
  ser::close_tag("x:p", out);
  EXPECT_EQ(out, "</x:p>");
}

TEST(Tags, Leaf) {
  std::string out;
  ser::leaf("w", "tab", {}, out);
  ser::leaf("", "tab", {}, out);
  const ser::TypedAttr attrs[] = {{"w:val", "\"q\""}};
  ser::leaf("x", "jc", attrs, out);
  EXPECT_EQ(out, R"(<w:tab/><tab/><x:jc w:val="&quot;q&quot;"/>)");
}

}  // namespace
}  // namespace kivo_wml::testing
