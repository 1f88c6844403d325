// Every .docx of the test corpus: the main part's model, every body paragraph and
// table regenerated and spliced back, read again to the same model with the same
// kept bytes; the numbering part built, written again whole and read back alike.
#include <gtest/gtest.h>

#include "kivo_opc/package.h"
#include "kivo_test_corpus.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/numbering_part.h"
#include "kivo_wml/serialize/numbering.h"
#include "kivo_wml/serialize/slots.h"
#include "kivo_xmltree/nsverify.h"
#include "model_dump.h"
#include "numbering_dump.h"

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

/// Every body paragraph and table regenerated and spliced into the part.
std::string regenerate_blocks(const XmlTree& tree, const m::Node<m::Document>& doc) {
  kivo_xmltree::PatchMap patches;
  if (doc.value.body)
    for (const auto& [pos, item] : doc.value.body->value.items) {
      std::string bytes;
      if (const auto* p = std::get_if<m::Node<m::Paragraph>>(&item)) {
        kivo_wml::serialize::regen_paragraph(tree, *p, bytes);
        patches.emplace(p->id, std::move(bytes));
      } else if (const auto* t = std::get_if<m::Node<m::Table>>(&item)) {
        using kivo_wml::serialize::EmitSlot;
        kivo_wml::serialize::emit_slots(tree, {EmitSlot{0, kivo_wml::serialize::EmitSlotKind::BodyEntry, &item, {}, {}}},
                                        bytes);
        patches.emplace(t->id, std::move(bytes));
      }
    }
  return tree.serialize_patched(patches);
}

/// The package's part of the given relationship type from the main part, if any.
std::optional<std::string> related_part(const kivo_opc::package::Package& pkg, const std::string& main,
                                        std::string_view type_suffix) {
  const auto slash = main.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : main.substr(0, slash + 1);
  auto rels = pkg.relationships(dir + "_rels/" + main.substr(slash + 1) + ".rels");
  if (!rels) return std::nullopt;
  for (const auto& rel : *rels)
    if (rel.rel_type.ends_with(type_suffix) && !rel.external)
      return rel.target.starts_with("/") ? rel.target.substr(1) : dir + rel.target;
  return std::nullopt;
}

TEST(Corpus, RegeneratedParagraphsAndTablesReadBackToTheSameModel) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  int checked = 0;
  int tables = 0;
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
    if (doc->value.body)
      for (const auto& [pos, item] : doc->value.body->value.items) tables += std::holds_alternative<m::Node<m::Table>>(item);
    const std::string saved = regenerate_blocks(*tree, *doc);
    EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(saved), std::nullopt);
    auto tree2 = XmlTree::parse(saved);
    ASSERT_TRUE(tree2) << tree2.error().display_text();
    auto doc2 = m::Document::build(*tree2);
    ASSERT_TRUE(doc2) << doc2.error().display_text();
    EXPECT_EQ(ModelDump(*tree).document(*doc), ModelDump(*tree2).document(*doc2));
    // Regenerating the regenerated part changes nothing more.
    EXPECT_EQ(regenerate_blocks(*tree2, *doc2), saved);
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_GT(tables, 0);
}

TEST(Corpus, NumberingPartWrittenAgainReadsBackToTheSameModel) {
  namespace mn = m::numbering;
  int checked = 0;
  for (const auto& path : kivo_test::corpus_files({".docx"})) {
    SCOPED_TRACE(path.string());
    auto pkg = kivo_opc::package::Package::parse(kivo_test::read_file(path));
    ASSERT_TRUE(pkg) << pkg.error().display_text();
    const auto main = main_part_name(*pkg);
    ASSERT_TRUE(main);
    const auto name = related_part(*pkg, *main, "/numbering");
    if (!name) continue;
    auto bytes = pkg->part_bytes(*name);
    ASSERT_TRUE(bytes) << bytes.error().display_text();
    auto part = kivo_wml::numbering_part::NumberingPart::parse(std::move(*bytes));
    if (!part) {
      EXPECT_EQ(part.error().code, kivo_xmltree::XmlErrc::NotWmlDocument);
      continue;
    }
    const std::string saved = part->serialize();
    EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(saved), std::nullopt);
    auto again = kivo_wml::numbering_part::NumberingPart::parse(saved);
    ASSERT_TRUE(again) << again.error().display_text();
    // Positions change where whitespace inside the root went; everything else stays.
    EXPECT_EQ(numbering_dump(*part), numbering_dump(*again));
    EXPECT_EQ(again->serialize(), saved);
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no numbering part in the corpus";
}

}  // namespace
}  // namespace kivo_wml::testing
