// Lists on every .docx of the test corpus, with or without a numbering part: apply
// a bullet and a numbered list, change a level, remove one, save the package with
// its numbering part, open it again with the same lists, and undo everything.
#include <random>

#include "kivo_opc/package.h"
#include "kivo_test_corpus.h"
#include "kivo_xmltree/nsverify.h"
#include "numbering_fixture.h"

namespace kivo_doc::testing {
namespace {

using kivo_opc::package::Package;

/// The main part of a package and its numbering part, by name.
struct Located {
  // The main part's name as the root relationship gives it, with any leading slash removed, so
  // that it matches the package's entry names.
  std::string main;
  std::string rels;                     // the main part's relationships part
  // Empty when the main part's relationships have no internal numbering relationship. A target
  // starting with "/" counts from the package root; any other target counts from the main part's
  // folder.
  std::optional<std::string> numbering;
};

// Returns the part name up to and including its last slash, or an empty string at the root; for
// example, "word/document.xml" gives "word/".
std::string folder_of(std::string_view name) {
  const auto slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

// Returns nullopt when the root relationships part is missing, when no internal officeDocument
// relationship exists, or when the main part has no relationships part. With several
// officeDocument relationships, the last one wins.
std::optional<Located> locate_parts(const Package& pkg) {
  auto root_rels = pkg.relationships("_rels/.rels");
  if (!root_rels) return std::nullopt;
  Located out;
  for (const auto& rel : *root_rels)
    if (rel.rel_type.ends_with("/officeDocument") && !rel.external)
      out.main = rel.target.starts_with("/") ? rel.target.substr(1) : rel.target;
  if (out.main.empty()) return std::nullopt;
  const std::string folder = folder_of(out.main);
  // For example, "word/document.xml" gives folder "word/" and the relationships part
  // "word/_rels/document.xml.rels".
  out.rels = folder + "_rels/" + out.main.substr(folder.size()) + ".rels";
  auto rels = pkg.relationships(out.rels);
  if (!rels) return std::nullopt;
  for (const auto& rel : *rels)
    if (rel.rel_type == numbering_part::kRelType && !rel.external)
      out.numbering = rel.target.starts_with("/") ? rel.target.substr(1) : folder + rel.target;
  return out;
}

/// An EditDoc over the package's main part with its numbering part attached.
std::optional<EditDoc> open_with_numbering(const Package& pkg, const Located& at) {
  auto bytes = pkg.part_bytes(at.main);
  if (!bytes) return std::nullopt;
  auto doc = EditDoc::create(std::move(*bytes));
  if (!doc) return std::nullopt;
  // Every entry name goes to the document so that a new numbering part gets a name the package
  // does not already use.
  std::vector<std::string> names;
  for (const auto& e : pkg.zip().entries()) names.push_back(e.name);
  doc->set_package_parts(at.main, std::move(names));
  // The numbering part is attached only when the relationship's target really exists. A failed
  // attach is not an error here: the document then reports numbering_unreadable, and the test
  // expects every list to be refused.
  if (at.numbering && pkg.has_part(*at.numbering)) {
    auto numbering = pkg.part_bytes(*at.numbering);
    if (numbering) (void)doc->attach_numbering(std::move(*numbering), *at.numbering);
  }
  return std::move(*doc);
}

TEST(NumberingCorpus, ApplySaveReopenUndo) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  // checked counts files that reach the end of the loop; created counts files that got a new
  // numbering part; extended counts files whose loaded part gained definitions.
  int checked = 0, created = 0, extended = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto pkg = Package::parse(kivo_test::read_file(path));
    if (!pkg) continue;
    const auto at = locate_parts(*pkg);
    if (!at) continue;
    auto opened = open_with_numbering(*pkg, *at);
    if (!opened) continue;  // a Strict document; the core's corpus test covers it
    EditDoc& doc = *opened;
    // Kept so the document can be compared after everything is undone.
    const std::string source = doc.serialize();
    const std::uint64_t n = doc.para_count();
    // A document without paragraphs is skipped, because the rng() % n picks below would divide by
    // zero.
    if (n == 0) continue;
    const bool can_add = !doc.numbering_unreadable();

    // A fixed seed picks the same paragraphs on every run. a, b and c may coincide, and c may come
    // before b.
    std::mt19937 rng(18);
    const std::uint64_t a = rng() % n, b = rng() % n, c = rng() % n;
    ASSERT_EQ(doc.apply_numbering(a, 0, a, 0, kBullet1, 0), can_add);
    // The numbered list over b..c must succeed only when the document can add definitions and
    // plan_list_span accepts that span.
    ASSERT_EQ(doc.apply_numbering(b, 0, c, 0, kNumbered1, 1), can_add && doc.plan_list_span(b, 0, c, 0));
    if (can_add) {
      ASSERT_TRUE(doc.change_level(a, 0, a, 0, +1));
    }
    // The list on b is removed only when b is not the bullet paragraph, so a keeps its raised
    // level. Removal must succeed exactly when b belongs to a list.
    if (can_add && b != a) {
      const bool listed = doc.list_of(b).has_value();
      ASSERT_EQ(doc.remove_numbering(b, 0, b, 0), listed);
    }
    // Snapshot of every paragraph's list reference after the edits; the reopened package must give
    // the same references.
    std::vector<std::optional<ListRef>> lists;
    for (std::uint64_t p = 0; p < n; ++p) lists.push_back(doc.list_of(p));

    // Both parts read again and bind every prefix they use.
    const std::string main = doc.serialize();
    EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(main), std::nullopt);
    ASSERT_TRUE(EditDoc::create(main));
    // new_parts is non-empty only when the document had no numbering part. modified holds the
    // loaded part's text once definitions were added to it.
    const auto new_parts = doc.new_parts();
    const auto modified = doc.numbering_xml_if_modified();
    if (modified) {
      EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(*modified), std::nullopt);
      ASSERT_TRUE(kivo_wml::numbering_part::NumberingPart::parse(*modified));
    }

    // The package with the new or changed numbering part.
    std::vector<kivo_opc::raw::PartContent> replaced{{at->main, main}};
    std::vector<kivo_opc::package::NewPart> added;
    std::string rels;
    if (!new_parts.empty()) {
      ++created;
      auto old_rels = pkg->part_bytes(at->rels);
      // Only the first new relationship is recorded, under a fixed id. add_relationship starts a
      // fresh relationships part when the old one cannot be read.
      const auto rel = doc.new_parts_relationships().at(0);
      rels = kivo_opc::package::add_relationship(old_rels ? std::optional<std::string_view>(*old_rels) : std::nullopt,
                                                 "rIdKivoNumbering", rel.rel_type, rel.target);
      if (old_rels)
        replaced.push_back({at->rels, rels});
      else
        added.push_back({at->rels, rels, "application/vnd.openxmlformats-package.relationships+xml"});
      for (const auto& part : new_parts) added.push_back({part.name, part.bytes, part.content_type});
    } else if (modified) {
      ++extended;
      replaced.push_back({*at->numbering, *modified});
    }
    auto saved = pkg->save_with_replacements_and_additions(replaced, added);
    ASSERT_TRUE(saved) << saved.error().display_text();
    auto again_pkg = Package::parse(std::move(*saved));
    ASSERT_TRUE(again_pkg);
    const auto again_at = locate_parts(*again_pkg);
    ASSERT_TRUE(again_at);
    // After reopening, a numbering relationship exists if the source had one or one was just
    // added.
    EXPECT_EQ(again_at->numbering.has_value(), at->numbering.has_value() || !new_parts.empty());
    auto again = open_with_numbering(*again_pkg, *again_at);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->para_count(), n);
    const auto defs = doc.numbering_defs();
    const auto again_defs = again->numbering_defs();
    ASSERT_EQ(defs.has_value(), again_defs.has_value());
    for (std::uint64_t p = 0; p < n; ++p) {
      ASSERT_EQ(again->list_of(p), lists[p]) << "paragraph " << p;
      if (lists[p] && defs) {
        // Each listed paragraph's level definition must exist after saving exactly when it existed
        // before.
        EXPECT_EQ(again_defs->lvl(lists[p]->num_id, lists[p]->level) != nullptr,
                  defs->lvl(lists[p]->num_id, lists[p]->level) != nullptr);
      }
    }

    // Undo runs until nothing is left. Afterwards the main part, the numbering part and the new
    // parts must all be back as loaded.
    while (doc.undo()) {
    }
    EXPECT_EQ(doc.serialize(), source);
    EXPECT_EQ(doc.numbering_xml_if_modified(), std::nullopt);
    EXPECT_TRUE(doc.new_parts().empty());
    ++checked;
  }
  // At least one corpus file must go through the whole round trip.
  EXPECT_GT(checked, 0);
  EXPECT_GT(created, 0);   // the corpus has documents without a numbering part
  EXPECT_GT(extended, 0);  // and documents with one
}

}  // namespace
}  // namespace kivo_doc::testing
