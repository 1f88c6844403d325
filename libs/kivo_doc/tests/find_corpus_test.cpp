// Every .docx of the test corpus: a common word replaced in the body and in the
// headers and footers, the parts still read, nothing of it found again where it was
// replaced, and one undo gives every part back byte for byte.
#include <gtest/gtest.h>

#include "corpus_part.h"
#include "doc_fixture.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

/// (name, bytes) of the header and footer parts of the main part "word/document.xml".
std::vector<std::pair<std::string, std::string>> header_footer_parts(const std::filesystem::path& path) {
  std::vector<std::pair<std::string, std::string>> out;
  auto pkg = kivo_opc::package::Package::parse(kivo_test::read_file(path));
  if (!pkg) return out;
  auto rels = pkg->relationships("word/_rels/document.xml.rels");
  if (!rels) return out;
  for (const auto& rel : *rels) {
    if (rel.external || !(rel.rel_type.ends_with("/header") || rel.rel_type.ends_with("/footer"))) continue;
    const std::string name = rel.target.starts_with("/") ? rel.target.substr(1) : "word/" + rel.target;
    auto bytes = pkg->part_bytes(name);
    if (bytes) out.emplace_back(name, std::move(*bytes));
  }
  return out;
}

TEST(FindCorpus, ReplaceEverywhereAndUndo) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  int replaced_docs = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto bytes = corpus_main_part(path);
    if (!bytes) continue;
    const std::string source = *bytes;
    auto doc = EditDoc::create(std::move(*bytes));
    if (!doc) continue;
    const auto hf = header_footer_parts(path);
    for (const auto& [name, part] : hf) doc->hf_store().add_loaded(name, part);

    for (const char* word : {"e", "the"}) {
      const find::FindQuery query{word, false, false, false};
      const auto found = doc->find_all(query);
      const auto out = doc->replace_all_with_headers(found, "QQ", false, query);
      if (!out) {
        EXPECT_EQ(out.error(), find::ReplaceRefused::NoEditableHit);
        EXPECT_TRUE(found.hits.empty());
        continue;
      }
      ++replaced_docs;
      const std::string edited = doc->serialize();
      EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(edited), std::nullopt);
      ASSERT_TRUE(EditDoc::create(edited).has_value());
      std::vector<std::pair<std::string, std::string>> current;
      for (const auto& name : doc->hf_part_names()) {
        const auto part = doc->hf_part(name);
        EXPECT_TRUE(kivo_xmltree::XmlTree::parse(*part).has_value()) << name;
        EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(*part), std::nullopt) << name;
        current.emplace_back(name, *part);
      }
      if (out->first.skipped == 0) EXPECT_TRUE(doc->find_all(query).hits.empty());
      if (out->second.skipped == 0)
        EXPECT_TRUE(find::alt_content::find_in_alt_content(current, query).empty());
      ASSERT_TRUE(doc->undo());
      EXPECT_EQ(doc->serialize(), source);
      for (const auto& [name, part] : hf) EXPECT_EQ(*doc->hf_part(name), part) << name;
      break;
    }
  }
  EXPECT_GT(replaced_docs, 0);
}

}  // namespace
}  // namespace kivo_doc::testing
