// The property element rebuilder, document defaults, section margins and page setup.
#include <cmath>

#include "kivo_doc/defaults.h"
#include "kivo_wml/serialize/props.h"
#include "kivo_wml/serialize/sectpr.h"
#include "kivo_xmltree/nsverify.h"
#include "styles_fixture.h"

namespace kivo_doc::testing {
namespace {

using defaults::DocDefaults;
using defaults::PageSetup;
using defaults::rebuild::Leaf;
using defaults::rebuild::Want;
using sect_margins::Margins;

// Builds a leaf with the single attribute "val" and empty remaining fields, the shape the size and
// colour leaves take in the expected bytes below.
Leaf val_leaf(std::string_view local, std::string v) { return Leaf{local, {{"val", std::move(v)}}, {}, {}}; }

// Throws on malformed XML so that a bad case fails at once instead of dereferencing an empty
// result further down.
XmlTree tree_of(std::string xml) {
  auto t = XmlTree::parse(std::move(xml));
  if (!t) throw std::runtime_error("bad test XML");
  return std::move(*t);
}

TEST(Rebuild, Cases) {
  const std::string ns = " xmlns:w=\"" + std::string(kW) + "\"";
  // One leaf and no nested containers, placed by the run-property schema order; the cases show a
  // self-closed rPr being opened to hold it, and only the first of two sz leaves being rewritten.
  Want sz{{val_leaf("sz", "28")}, {}, kivo_wml::serialize::props::rpr_schema_pos};
  struct Case {
    const char* name;
    std::string xml;  // the element to rebuild is the root
    Want want;
    std::string want_bytes;
  };
  // Nests the sz request under an rPr child, with the style schema order; in the third case only
  // the first rPr of the style is rebuilt and the second is copied as it stands.
  Want rpr_in_style{{}, {{"rPr", sz}}, defaults::style_schema_pos};
  // color has a schema place before sz, so it lands ahead of the existing sz; zzz has no known
  // place and goes last, after the unknown foo. The comment and b stay where they are.
  Want placed{{val_leaf("color", "FF0000"), val_leaf("zzz", "1")}, {}, kivo_wml::serialize::props::rpr_schema_pos};
  const Case cases[] = {
      {"self-closed container opens", "<w:rPr" + ns + " w:x=\"1\"/>", sz,
       "<w:rPr" + ns + " w:x=\"1\"><w:sz w:val=\"28\"/></w:rPr>"},
      {"first leaf replaced, repeat dropped", "<w:rPr" + ns + "><w:sz w:val=\"1\"/> <w:sz w:val=\"2\"/></w:rPr>", sz,
       "<w:rPr" + ns + "><w:sz w:val=\"28\"/> </w:rPr>"},
      {"first container rebuilt, second kept", "<w:style" + ns + "><w:rPr/><w:rPr><w:b/></w:rPr></w:style>",
       rpr_in_style, "<w:style" + ns + "><w:rPr><w:sz w:val=\"28\"/></w:rPr><w:rPr><w:b/></w:rPr></w:style>"},
      {"leaves at their schema place", "<w:rPr" + ns + "><w:b/><!--c--><w:sz w:val=\"2\"/><w:foo/></w:rPr>", placed,
       "<w:rPr" + ns + "><w:b/><!--c--><w:color w:val=\"FF0000\"/><w:sz w:val=\"2\"/><w:foo/><w:zzz w:val=\"1\"/></w:rPr>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tree = tree_of(c.xml);
    // Each case rebuilds the root element of its own tree, and the result is compared as bytes.
    EXPECT_EQ(defaults::rebuild::rebuild(tree, tree.root(), "w", "x", c.want), c.want_bytes);
  }
  // A new container in no prefix: leaves in schema order, nothing else.
  const auto empty = tree_of("<a/>");
  // The request lists rFonts after sz, but the output puts rFonts first, following the schema
  // order; with no existing element and an empty prefix, the leaf names carry no prefix.
  Want fresh{{val_leaf("sz", "20"), defaults::font_leaf("F")}, {}, kivo_wml::serialize::props::rpr_schema_pos};
  EXPECT_EQ(defaults::rebuild::rebuild(empty, std::nullopt, "", "rPr", fresh),
            "<rPr><rFonts ascii=\"F\" hAnsi=\"F\" eastAsia=\"F\" cs=\"F\"/><sz val=\"20\"/></rPr>");
}

// Checks how leaf_bytes merges a requested leaf into an existing tag: which old attributes and
// namespace declarations survive, where they go and how values are escaped.
TEST(Rebuild, LeafAttributes) {
  struct Case {
    const char* name;
    std::string tag;
    Leaf leaf;
    std::string want;
  };
  // In the cases, hint and asciiTheme are dropped while w:foo follows the new attributes; xmlns:y
  // goes because no kept name uses it; a single-quoted value comes back double-quoted with &quot;
  // and &amp;.
  const Case cases[] = {
      {"theme and hint dropped, foreign kept after",
       "<w:rFonts xmlns:w=\"W\" w:hint=\"eastAsia\" w:asciiTheme=\"minorHAnsi\" w:foo=\"&amp;\"/>",
       defaults::font_leaf("F"),
       "<w:rFonts xmlns:w=\"W\" w:ascii=\"F\" w:hAnsi=\"F\" w:eastAsia=\"F\" w:cs=\"F\" w:foo=\"&amp;\"/>"},
      {"declarations a kept name needs stay", "<w:rFonts xmlns:x=\"X\" xmlns:y=\"Y\" x:foo=\"1\"/>",
       defaults::font_leaf("F"),
       "<w:rFonts xmlns:x=\"X\" w:ascii=\"F\" w:hAnsi=\"F\" w:eastAsia=\"F\" w:cs=\"F\" x:foo=\"1\"/>"},
      {"own prefix declared on the leaf stays", "<v:sz xmlns:v=\"W\" v:val=\"1\"/>", val_leaf("sz", "2"),
       "<v:sz xmlns:v=\"W\" v:val=\"2\"/>"},
      {"quotes escaped", "<w:sz w:val=\"1\" w:other='a\"b&amp;'/>", val_leaf("sz", "x\"&"),
       "<w:sz w:other=\"a&quot;b&amp;\" w:val=\"x&quot;&amp;\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tree = tree_of(c.tag);
    const auto tag = tree.read_tag(*tree.root());
    // The existing tag is passed by pointer, so leaf_bytes reads its prefixes and attributes while
    // writing the requested prefix "w".
    EXPECT_EQ(defaults::rebuild::leaf_bytes("w", c.leaf, &*tag), c.want);
  }
}

TEST(DocDefaultsLeaves, Values) {
  // Sizes are clamped: 0 becomes "1" in the first leaf, and 5000 becomes "3276" in the second.
  EXPECT_EQ(defaults::sz_leaves(0)[0].attrs[0].second, "1");
  EXPECT_EQ(defaults::sz_leaves(5000)[1].attrs[0].second, "3276");
  DocDefaults d;
  d.line = para_attrs::ParaLine::auto_lines(1.15f);
  d.first_line = 40000;
  const auto leaves = defaults::default_leaves(d);
  ASSERT_TRUE(leaves);
  ASSERT_EQ(leaves->second.size(), 2u);
  // An auto line of 1.15 is written as 1.15 × 240 = 276. A first-line indent of 40000 is clamped
  // to 31680.
  EXPECT_EQ(leaves->second[0].attrs[0].second, "276");
  EXPECT_EQ(leaves->second[1].attrs[0].second, "31680");
  // A NaN line spacing gives no leaves at all, and apply_doc_defaults refuses the same value in
  // DocDefaults.Refusals.
  d.line = para_attrs::ParaLine::auto_lines(std::nanf(""));
  EXPECT_FALSE(defaults::default_leaves(d));
}

// Body-level section properties with an A4 page and 1440 on every side; SectMargins.Reading reads
// it back as {1440, 1440, 1440, 1440}.
const std::string kSect = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                          "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" "
                          "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";

/// A paragraph that ends a section.
std::string one_para_with_sect() {
  return "<w:p><w:pPr><w:sectPr><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\"/>"
         "</w:sectPr></w:pPr><w:r><w:t>s</w:t></w:r></w:p>";
}

PageSetup a4_narrow() {
  PageSetup p;
  p.width = 11906;
  p.height = 16838;
  p.margins = Margins{720, 720, 720, 720};
  return p;
}

// A page request needs a section to write into, an empty request changes nothing, and a font
// request needs a styles part; every refusal must leave the bytes untouched.
TEST(DocDefaults, Refusals) {
  DocDefaults page_only;
  page_only.page = a4_narrow();
  auto no_sect = open_body(paras_xml({"a"}));
  EXPECT_FALSE(no_sect.apply_doc_defaults(page_only, std::nullopt));
  EXPECT_FALSE(no_sect.apply_doc_defaults(DocDefaults{}, std::nullopt));

  DocDefaults font_and_page = page_only;
  font_and_page.font = "Carlito";
  auto no_sheet = open_body(paras_xml({"a"}) + kSect);
  const std::string source = no_sheet.serialize();
  EXPECT_FALSE(no_sheet.apply_doc_defaults(font_and_page, std::nullopt));
  EXPECT_EQ(no_sheet.serialize(), source);
  EXPECT_TRUE(no_sheet.apply_doc_defaults(page_only, std::nullopt));
  EXPECT_EQ(no_sheet.sect_margins(0), (Margins{720, 720, 720, 720}));
  // The margins are already 720, so a second identical request changes nothing and returns false.
  EXPECT_FALSE(no_sheet.apply_doc_defaults(page_only, std::nullopt));  // the same again
  ASSERT_TRUE(no_sheet.undo());
  EXPECT_EQ(no_sheet.serialize(), source);

  DocDefaults nan_line;
  nan_line.line = para_attrs::ParaLine::auto_lines(std::nanf(""));
  auto with_sheet = open_with_styles(paras_xml({"a"}), styles_xml(""));
  EXPECT_FALSE(with_sheet.apply_doc_defaults(nan_line, std::nullopt));
}

// The docDefaults hold a theme font with a hint, a foreign attribute and a lang leaf, and Heading1
// is linked to the character style H1Char; the expectations show which of these the rebuild keeps.
TEST(DocDefaults, AppliedRepeatedAndUndone) {
  const std::string sheet = styles_xml(
      "\n<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:hint=\"eastAsia\" w:foo=\"1\"/>"
      "<w:lang w:val=\"vi\"/></w:rPr></w:rPrDefault></w:docDefaults>\n" +
      para_style("Normal", "<w:name w:val=\"Normal\"/><w:qFormat/>", " w:default=\"1\"") + "\n" +
      para_style("Heading1", "<w:name w:val=\"heading 1\"/><w:link w:val=\"H1Char\"/>"
                             "<w:rPr><w:b/><w:color w:val=\"2F5496\" w:themeColor=\"accent1\"/></w:rPr>") +
      "\n<w:style w:type=\"character\" w:styleId=\"H1Char\"><w:name w:val=\"H1 Char\"/></w:style>\n");
  auto doc = open_with_styles(paras_xml({"a"}) + one_para_with_sect() + paras_xml({"b"}) + kSect, sheet);
  const std::string source = doc.serialize();
  DocDefaults d;
  d.font = "Carlito";
  d.size = 26;
  d.first_line = 40000;
  d.line = para_attrs::ParaLine::auto_lines(1.15f);
  // Level 1 asks only for colour 112233, so the theme colour is replaced; level 2 takes default
  // formatting, which creates the Heading2 and Heading2Char styles.
  d.headings.emplace_back(*para_attrs::HeadingLevel::from(1), defaults::HeadingFmt{{}, "112233", {}});
  d.headings.emplace_back(*para_attrs::HeadingLevel::from(2), defaults::HeadingFmt{});
  d.page = a4_narrow();
  d.page->landscape = true;
  ASSERT_TRUE(doc.apply_doc_defaults(d, 26));
  EXPECT_TRUE(doc.full_relayout());
  // Styles and both sections change under a single undo step.
  EXPECT_EQ(doc.undo_len(), 1u);

  const std::string out = *doc.serialize_styles();
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(out), std::nullopt);
  // Expected: the font keeps w:foo but loses the theme and hint attributes, lang survives after
  // the size leaves, the linked character style gets the colour as well, and DefaultParagraphFont
  // is added.
  for (const char* want : {
           "<w:rFonts w:ascii=\"Carlito\" w:hAnsi=\"Carlito\" w:eastAsia=\"Carlito\" w:cs=\"Carlito\" w:foo=\"1\"/>"
           "<w:sz w:val=\"26\"/><w:szCs w:val=\"26\"/><w:lang w:val=\"vi\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
           "<w:spacing w:line=\"276\" w:lineRule=\"auto\"/><w:ind w:firstLine=\"31680\"/></w:pPr></w:pPrDefault>",
           "<w:name w:val=\"Normal\"/><w:qFormat/><w:pPr><w:spacing w:line=\"276\" w:lineRule=\"auto\"/>",
           "<w:rPr><w:b/><w:color w:val=\"112233\"/></w:rPr>",
           "<w:name w:val=\"H1 Char\"/><w:rPr><w:color w:val=\"112233\"/></w:rPr>",
           "w:styleId=\"Heading2\"", "w:styleId=\"Heading2Char\"", "w:styleId=\"DefaultParagraphFont\""}) {
    EXPECT_NE(out.find(want), std::string::npos) << want;
  }
  // Level 2 at the body size writes no size.
  const auto h2 = out.find("w:styleId=\"Heading2\"");
  ASSERT_NE(h2, std::string::npos);
  // Searches only the Heading2 style element, from its id to its closing tag.
  EXPECT_EQ(out.substr(h2, out.find("</w:style>", h2) - h2).find("<w:sz "), std::string::npos);
  const std::string main = doc.serialize();
  EXPECT_NE(main.find("w:orient=\"landscape\""), std::string::npos);
  EXPECT_EQ(doc.sect_count(), 2u);
  // The page request reaches both sections, the one ending a paragraph and the body one.
  EXPECT_EQ(doc.sect_margins(0), (Margins{720, 720, 720, 720}));
  EXPECT_EQ(doc.sect_margins(1), (Margins{720, 720, 720, 720}));

  // The same request again: every rebuilt byte and section equal, nothing recorded.
  EXPECT_FALSE(doc.apply_doc_defaults(d, 26));
  EXPECT_EQ(doc.undo_len(), 1u);

  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.styles_xml_now(), sheet);
  // After undo the styles text equals the loaded sheet again and serialize_styles gives no bytes.
  EXPECT_EQ(doc.serialize_styles(), std::nullopt);
  EXPECT_EQ(doc.serialize(), source);
  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(doc.serialize_styles(), out);
  EXPECT_EQ(doc.serialize(), main);
}

// The first call creates docDefaults in front of latentStyles; the second must rewrite that same
// element, leaving a single docDefaults with size 28.
TEST(DocDefaults, NewDocDefaultsElementReplacedOnSecondApplication) {
  const std::string sheet = styles_xml("<w:latentStyles/>" + para_style("Normal", ""));
  auto doc = open_with_styles(paras_xml({"a"}), sheet);
  DocDefaults d;
  d.size = 24;
  ASSERT_TRUE(doc.apply_doc_defaults(d, std::nullopt));
  d.size = 28;
  ASSERT_TRUE(doc.apply_doc_defaults(d, std::nullopt));
  EXPECT_EQ(*doc.serialize_styles(),
            styles_xml("<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr>"
                       "</w:rPrDefault></w:docDefaults><w:latentStyles/>" + para_style("Normal", "")));
}

TEST(SectMargins, Reading) {
  struct Case {
    const char* name;
    std::string sect;
    Margins want;
  };
  // A negative value, a fraction and a missing bottom each read as 1440, while 40000 is clamped to
  // 31680; a section with no pgMar reads as all zeros, and so does an index out of range.
  const Case cases[] = {
      {"all four", kSect, {1440, 1440, 1440, 1440}},
      {"odd values", "<w:sectPr><w:pgMar w:top=\"-5\" w:right=\"40000\" w:left=\"1.5\"/></w:sectPr>",
       {1440, 31680, 1440, 1440}},
      {"no pgMar", "<w:sectPr><w:pgSz w:w=\"100\"/></w:sectPr>", {0, 0, 0, 0}},
      {"kept pgMar", "<w:sectPr><w:pgMar w:top=\"100\" w:right=\"200\" w:bottom=\"300\" w:left=\"400\" w:x=\"1\"/></w:sectPr>",
       {100, 200, 300, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(paras_xml({"a"}) + c.sect);
    EXPECT_EQ(doc.sect_count(), 1u);
    EXPECT_EQ(doc.sect_margins(0), c.want);
    EXPECT_EQ(doc.sect_margins(1), Margins{});
  }
}

TEST(SectMargins, Setting) {
  const std::string kept = "<w:sectPr><w:pgMar w:top=\"100\" w:right=\"200\" w:bottom=\"300\" w:left=\"400\" "
                           "w:header=\"1\" w:footer=\"2\" w:gutter=\"3\" w:x=\"1\"/></w:sectPr>";
  auto doc = open_body(paras_xml({"a"}) + kept);
  const std::string source = doc.serialize();
  const Margins m{1134, 1134, 1134, 1701};
  // Index 1 is past the single section, so the call is refused.
  EXPECT_FALSE(doc.set_sect_margins(1, m));
  ASSERT_TRUE(doc.set_sect_margins(0, m));
  EXPECT_TRUE(doc.full_relayout());
  // header, footer and gutter are kept, but the foreign w:x attribute is not in the rewritten
  // pgMar.
  EXPECT_NE(doc.serialize().find("<w:sectPr><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1701\" "
                                 "w:header=\"1\" w:footer=\"2\" w:gutter=\"3\"/></w:sectPr>"),
            std::string::npos);
  // The same margins again give the same texts, so nothing is recorded and the undo length stays
  // 1.
  EXPECT_FALSE(doc.set_sect_margins(0, m));  // the same texts again
  EXPECT_EQ(doc.undo_len(), 1u);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), source);

  // A paragraph section.
  auto two = open_body(one_para_with_sect() + paras_xml({"b"}) + kSect);
  const std::string two_source = two.serialize();
  ASSERT_EQ(two.sect_count(), 2u);
  // Section 0 is the one in the first paragraph's properties; the body section keeps its 1440
  // margins.
  ASSERT_TRUE(two.set_sect_margins(0, Margins{1, 2, 3, 4}));
  EXPECT_EQ(two.sect_margins(0), (Margins{1, 2, 3, 4}));
  EXPECT_EQ(two.sect_margins(1), (Margins{1440, 1440, 1440, 1440}));
  ASSERT_TRUE(two.undo());
  EXPECT_EQ(two.serialize(), two_source);
  ASSERT_TRUE(two.redo());
  EXPECT_EQ(two.sect_margins(0), (Margins{1, 2, 3, 4}));
}

TEST(SectMargins, SetPage) {
  const auto tree = tree_of("<w:document xmlns:w=\"" + std::string(kW) + "\"/>");
  // A bare section node with kNoNode and empty extra fields, built without parsing.
  Node<model::SectPr> sect{model::SectPr{}, kNoNode, {}, {}, {}};
  PageSetup p;
  p.width = 100;
  p.height = 50000;
  const auto out = defaults::set_page(tree, sect, p);
  ASSERT_TRUE(out.value.page_sz);
  // The sizes are clamped: width 100 goes up to 144 and height 50000 down to 31680; code and
  // orient are written only when asked for.
  EXPECT_EQ(out.value.page_sz->w, "144");
  EXPECT_EQ(out.value.page_sz->h, "31680");
  EXPECT_EQ(out.value.page_sz->code, std::nullopt);
  EXPECT_EQ(out.value.page_sz->orient, std::nullopt);
  p.paper_code = 9;
  p.landscape = true;
  const auto coded = defaults::set_page(tree, sect, p);
  EXPECT_EQ(coded.value.page_sz->code, "9");
  EXPECT_EQ(coded.value.page_sz->orient, "landscape");
}

}  // namespace
}  // namespace kivo_doc::testing
