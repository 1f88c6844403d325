// Mutated documents: building and regenerating never crash, and whatever builds
// is written back as XML that parses.
#include <random>

#include <gtest/gtest.h>

#include "kivo_wml/model/document.h"
#include "kivo_wml/serialize/slots.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

TEST(Fuzz, MutatedDocumentsBuildAndRegenerate) {
  const std::string base = wrap_body(
      R"(<w:p w:rsidR="1"><w:pPr><w:pStyle w:val="a"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)"
      R"(<w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs><w:pBdr><w:top w:val="single"/></w:pBdr>)"
      R"(<w:spacing w:after="1"/><w:ind w:left="2"/><w:jc w:val="left"/><w:rPr><w:b/></w:rPr>)"
      R"(<w:sectPr><w:pgSz w:w="1"/><w:pgMar w:top="2"/></w:sectPr></w:pPr>)"
      R"(<w:r><w:rPr><w:rFonts w:ascii="A"/><w:i w:val="0"/><w:color w:val="F"/><w:sz w:val="2"/><w:shd w:fill="1"/>)"
      R"(<w:highlight w:val="red"/></w:rPr><w:t xml:space="preserve"> x &amp; y </w:t><w:br w:type="page"/><w:tab/></w:r>)"
      R"(<w:hyperlink r:id="rId1" w:anchor="a"><w:r><w:t>l</w:t></w:r></w:hyperlink>)"
      R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
      R"(<mc:Choice Requires="w"><w:r/></mc:Choice><mc:Fallback/></mc:AlternateContent></w:p>)"
      R"(<w:sectPr><w:pgSz w:w="1"/><w:cols/></w:sectPr>)");
  const char alphabet[] = "<>/=\"' :&;wxmlnsrp#1aAtbPr";
  std::mt19937 rng(1234);
  int built_count = 0;
  for (int iter = 0; iter < 2000; ++iter) {
    std::string doc = base;
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % doc.size();
      const char c = alphabet[rng() % (sizeof(alphabet) - 1)];
      switch (rng() % 3) {
        case 0: doc[at] = c; break;
        case 1: doc.insert(doc.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        default: doc.erase(at, 1 + rng() % 8); break;
      }
    }
    auto tree = XmlTree::parse(doc);
    if (!tree) continue;
    auto model = m::Document::build(*tree);
    if (!model || !model->value.body) continue;
    ++built_count;
    kivo_xmltree::PatchMap patches;
    for (const auto& [pos, item] : model->value.body->value.items)
      if (const auto* p = std::get_if<m::Node<m::Paragraph>>(&item)) {
        std::string bytes;
        serialize::regen_paragraph(*tree, *p, bytes);
        patches.emplace(p->id, std::move(bytes));
      }
    const std::string saved = tree->serialize_patched(patches);
    auto again = XmlTree::parse(saved);
    EXPECT_TRUE(again) << doc << "\n→ " << saved;
  }
  EXPECT_GT(built_count, 100);
}

}  // namespace
}  // namespace kivo_wml::testing
