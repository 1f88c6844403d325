// Every .docx of the test corpus: the main part's model, every body paragraph
// regenerated and spliced back, read again to the same model with the same kept bytes.
#include <gtest/gtest.h>

#include "kivo_opc/package.h"
#include "kivo_test_corpus.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/serialize/slots.h"
#include "kivo_xmltree/nsverify.h"
#include "model_dump.h"

namespace kivo_wml::testing {
namespace {

/// The main document part's name from the package relationships.
std::optional<std::string> main_part_name(const kivo_opc::package::Package& pkg) {
  auto rels = pkg.relationships("_rels/.rels");
  if (!rels) return std::nullopt;
  for (const auto& rel : *rels)
    if (rel.rel_type.ends_with("/officeDocument") && !rel.external) {
      std::string target = rel.target;
      if (target.starts_with("/")) target.erase(0, 1);
      return target;
    }
  return std::nullopt;
}

/// Every body paragraph regenerated and spliced into the part.
std::string regenerate_paragraphs(const XmlTree& tree, const m::Node<m::Document>& doc) {
  kivo_xmltree::PatchMap patches;
  if (doc.value.body)
    for (const auto& [pos, item] : doc.value.body->value.items)
      if (const auto* p = std::get_if<m::Node<m::Paragraph>>(&item)) {
        std::string bytes;
        kivo_wml::serialize::regen_paragraph(tree, *p, bytes);
        patches.emplace(p->id, std::move(bytes));
      }
  return tree.serialize_patched(patches);
}

TEST(Corpus, RegeneratedParagraphsReadBackToTheSameModel) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  int checked = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto pkg = kivo_opc::package::Package::parse(kivo_test::read_file(path));
    ASSERT_TRUE(pkg) << pkg.error().display_text();
    const auto name = main_part_name(*pkg);
    ASSERT_TRUE(name);
    auto bytes = pkg->part_bytes(*name);
    ASSERT_TRUE(bytes) << bytes.error().display_text();
    auto tree = XmlTree::parse(std::move(*bytes));
    ASSERT_TRUE(tree) << tree.error().display_text();
    auto doc = m::Document::build(*tree);
    if (!doc) {
      // Only a Strict document may be refused: its root is in another namespace.
      EXPECT_EQ(doc.error().code, kivo_xmltree::XmlErrc::NotWmlDocument);
      EXPECT_NE(doc.error().found.find("purl.oclc.org/ooxml/wordprocessingml/main"), std::string::npos)
          << doc.error().display_text();
      continue;
    }
    const std::string saved = regenerate_paragraphs(*tree, *doc);
    EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(saved), std::nullopt);
    auto tree2 = XmlTree::parse(saved);
    ASSERT_TRUE(tree2) << tree2.error().display_text();
    auto doc2 = m::Document::build(*tree2);
    ASSERT_TRUE(doc2) << doc2.error().display_text();
    EXPECT_EQ(ModelDump(*tree).document(*doc), ModelDump(*tree2).document(*doc2));
    // Regenerating the regenerated part changes nothing more.
    EXPECT_EQ(regenerate_paragraphs(*tree2, *doc2), saved);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kivo_wml::testing
