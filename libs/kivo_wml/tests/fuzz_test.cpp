// Mutated documents: building and regenerating never crash, and whatever builds
// is written back as XML that parses.
#include <random>

#include <gtest/gtest.h>

#include "kivo_wml/model/document.h"
#include "kivo_wml/numbering_part.h"
#include "kivo_wml/serialize/slots.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

using NodeIdOf = kivo_xmltree::NodeId;

/// A few random edits drawn from `alphabet`.
void mutate(std::string& doc, std::mt19937& rng, std::string_view alphabet) {
  const int edits = 1 + static_cast<int>(rng() % 3);
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = rng() % doc.size();
    const char c = alphabet[rng() % alphabet.size()];
    switch (rng() % 3) {
      case 0: doc[at] = c; break;
      case 1: doc.insert(doc.begin() + static_cast<std::ptrdiff_t>(at), c); break;
      default: doc.erase(at, 1 + rng() % 8); break;
    }
  }
}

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
      R"(<mc:Choice Requires="w"><w:r/></mc:Choice><mc:Fallback/></mc:AlternateContent>)"
      R"(<w:sdt xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"><w:sdtPr><w14:checkbox><w14:checked w14:val="1"/>)"
      R"(<w14:checkedState w14:val="2612"/><w14:uncheckedState w14:val="2610"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:t>x</w:t></w:r></w:sdtContent></w:sdt>)"
      R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:checkBox><w:default w:val="0"/></w:checkBox></w:ffData></w:fldChar></w:r>)"
      R"(<w:r><w:instrText>FORMCHECKBOX</w:instrText></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)"
      R"(<w:tbl><w:tblPr><w:tblStyle w:val="T"/><w:tblW w:w="1" w:type="pct"/><w:tblBorders><w:top w:val="single"/></w:tblBorders>)"
      R"(<w:tblLook w:val="04A0"/></w:tblPr><w:tblGrid><w:gridCol w:w="1"/></w:tblGrid><w:tr><w:trPr><w:trHeight w:val="3"/></w:trPr>)"
      R"(<w:tc><w:tcPr><w:gridSpan w:val="2"/><w:vMerge/><w:tcMar><w:top w:w="0"/></w:tcMar></w:tcPr><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/></w:tc></w:tr></w:tbl>)"
      R"(<w:sectPr><w:pgSz w:w="1"/><w:cols/></w:sectPr>)");
  const char alphabet[] = "<>/=\"' :&;wxmlnsrp#1aAtbPr";
  std::mt19937 rng(1234);
  int built_count = 0;
  for (int iter = 0; iter < 2000; ++iter) {
    std::string doc = base;
    mutate(doc, rng, std::string_view(alphabet, sizeof(alphabet) - 1));
    auto tree = XmlTree::parse(doc);
    if (!tree) continue;
    auto model = m::Document::build(*tree);
    if (!model || !model->value.body) continue;
    ++built_count;
    kivo_xmltree::PatchMap patches;
    for (auto& [pos, item] : model->value.body->value.items) {
      NodeIdOf id;
      if (auto* p = std::get_if<m::Node<m::Paragraph>>(&item)) {
        // Toggled checkboxes take the replacement path of the writer.
        for (auto& [ipos, pi] : p->value.items) {
          if (auto* box = std::get_if<m::SdtCheckbox>(&pi)) box->state = !box->state;
          if (auto* box = std::get_if<m::FieldCheckbox>(&pi)) box->state = !box->state;
        }
        id = p->id;
      } else if (const auto* t = std::get_if<m::Node<m::Table>>(&item)) {
        id = t->id;
      } else {
        continue;
      }
      std::string bytes;
      serialize::emit_slots(*tree, {serialize::EmitSlot{0, serialize::EmitSlotKind::BodyEntry, &item, {}, {}}}, bytes);
      patches.emplace(id, std::move(bytes));
    }
    const std::string saved = tree->serialize_patched(patches);
    auto again = XmlTree::parse(saved);
    EXPECT_TRUE(again) << doc << "\n→ " << saved;
  }
  EXPECT_GT(built_count, 100);
}

TEST(Fuzz, MutatedNumberingPartsBuildAndRegenerate) {
  const std::string base =
      R"(<?xml version="1.0"?><w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
      R"(xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml"><w:abstractNum w:abstractNumId="0" w15:restartNumberingAfterBreak="0">)"
      R"(<w:nsid w:val="1"/><w:name w:val="n"/><w:lvl w:ilvl="0" w:tplc="1"><w:start w:val="1"/><w:numFmt w:val="decimal"/>)"
      R"(<w:lvlText w:val="%1."/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720"/></w:pPr><w:rPr><w:b/></w:rPr></w:lvl></w:abstractNum>)"
      R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="2"/>)"
      R"(<w:lvl w:ilvl="0"><w:start w:val="3"/></w:lvl></w:lvlOverride></w:num></w:numbering>)";
  const char alphabet[] = "<>/=\"' :&;wxmlnsvi#01aLbPr";
  std::mt19937 rng(4321);
  int built_count = 0;
  for (int iter = 0; iter < 1500; ++iter) {
    std::string doc = base;
    mutate(doc, rng, std::string_view(alphabet, sizeof(alphabet) - 1));
    auto part = kivo_wml::numbering_part::NumberingPart::parse(doc);
    if (!part) continue;
    ++built_count;
    const std::string saved = part->serialize();
    auto again = kivo_wml::numbering_part::NumberingPart::parse(saved);
    EXPECT_TRUE(again) << doc << "\n→ " << saved;
  }
  EXPECT_GT(built_count, 100);
}

}  // namespace
}  // namespace kivo_wml::testing
