// Every .docx of the test corpus: its styles part attaches and writes back
// unchanged; a heading, a paragraph format and a tab stop applied to a selection
// leave parts that read again and bind every prefix, and undo gives both parts
// back byte for byte.
#include <random>

#include "corpus_part.h"
#include "kivo_xmltree/nsverify.h"
#include "styles_fixture.h"

namespace kivo_doc::testing {
namespace {

/// The styles part of a package: the target of the main part's styles relationship.
std::optional<std::string> corpus_styles_part(const std::filesystem::path& path) {
  // A package that does not parse gives no styles part, and neither does a missing root
  // relationship list.
  auto pkg = kivo_opc::package::Package::parse(kivo_test::read_file(path));
  if (!pkg) return std::nullopt;
  auto rels = pkg->relationships("_rels/.rels");
  if (!rels) return std::nullopt;
  std::string main;
  // Each external or non-officeDocument relationship is skipped, and a later match overwrites an
  // earlier one. A leading slash is stripped to make the target a part name; a target without one
  // is taken as it stands, relative to the package root.
  for (const auto& rel : *rels)
    if (rel.rel_type.ends_with("/officeDocument") && !rel.external)
      main = rel.target.starts_with("/") ? rel.target.substr(1) : rel.target;
  if (main.empty()) return std::nullopt;
  // The main part's folder decides where its relationship part lives: for "word/document.xml" the
  // slash is at index 4, dir is "word/" and the lookup is "word/_rels/document.xml.rels"; a main
  // part at the root gives dir "" and "_rels/document.xml.rels".
  const auto slash = main.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : main.substr(0, slash + 1);
  auto part_rels = pkg->relationships(dir + "_rels/" + main.substr(dir.size()) + ".rels");
  if (!part_rels) return std::nullopt;
  // Only the first internal styles relationship is used: a relative target such as "styles.xml"
  // becomes "word/styles.xml", and if its bytes are missing the function gives up instead of
  // trying a later relationship.
  for (const auto& rel : *part_rels) {
    if (!rel.rel_type.ends_with("/styles") || rel.external) continue;
    const std::string name = rel.target.starts_with("/") ? rel.target.substr(1) : dir + rel.target;
    auto bytes = pkg->part_bytes(name);
    if (!bytes) return std::nullopt;
    return std::string(std::move(*bytes));
  }
  return std::nullopt;
}

TEST(StylesCorpus, FormatAndUndoEverywhere) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  int checked = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto main = corpus_main_part(path);
    auto sheet = corpus_styles_part(path);
    // Files lacking either part are skipped rather than failed.
    if (!main || !sheet) continue;
    auto doc = EditDoc::create(*main);
    if (!doc) continue;  // Strict documents are refused by the model
    const auto attached = doc->attach_styles(*sheet);
    ASSERT_TRUE(attached.has_value()) << attached.error().display_text();
    // A well-formed sheet that attach_styles declines (false) is skipped, so only attached sheets
    // are checked for byte-exact write-back.
    if (!*attached) continue;
    ASSERT_EQ(doc->styles_xml_now(), *sheet);
    // Right after attaching, serialize_styles gives nullopt, the same as the fixture tests expect
    // for an untouched sheet.
    ASSERT_EQ(doc->serialize_styles(), std::nullopt);
    const std::uint64_t n = doc->para_count();
    if (n == 0) continue;

    // The seed comes from the file name, so within one build each file edits the same paragraphs
    // on every run.
    std::mt19937 rng(static_cast<std::uint32_t>(std::hash<std::string>{}(path.filename().string())));
    const std::uint64_t first = rng() % n;
    // The selection spans up to four paragraphs, clipped at the end: with n = 5 and first = 3, a
    // draw of 3 gives min(4, 6) = 4.
    std::uint64_t last = std::min<std::uint64_t>(n - 1, first + rng() % 4);
    // When plan_marks declines the range, the edits fall back to the single paragraph first.
    if (!doc->plan_marks(first, 0, last, 0)) last = first;

    para_attrs::ParaAttrs heading;
    heading.style = para_attrs::ParaStyleKind::heading(*para_attrs::HeadingLevel::from(1 + rng() % 6));
    para_attrs::ParaAttrs format;
    format.jc = marks::Jc::Center;
    format.space_before = 120;
    format.ind_first_line = -360;
    doc->apply_para_attrs(first, 0, last, 0, heading, 22);
    // The range is passed with its ends swapped, so the same paragraphs are reached from a
    // backwards selection.
    doc->apply_para_attrs(last, 0, first, 0, format, std::nullopt);
    doc->set_tabs(first, 0, last, 0, {{tabs::TabStopKind::Decimal, 2880, "dot"}});
    EXPECT_GT(doc->undo_len(), 0u);

    const std::string edited = doc->serialize();
    EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(edited), std::nullopt);
    auto reread = EditDoc::create(edited);
    ASSERT_TRUE(reread) << reread.error().display_text();
    EXPECT_EQ(reread->para_count(), n);
    const std::string styles_now = *doc->styles_xml_now();
    EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(styles_now), std::nullopt);
    auto reparsed = styles::StylesPart::parse(styles_now);
    ASSERT_TRUE(reparsed && *reparsed);

    // Undo runs until it reports nothing left, so every step of the heading, format and tab edits
    // must come back out of both the main and the styles part.
    while (doc->undo()) {
    }
    EXPECT_EQ(doc->serialize(), *main);
    EXPECT_EQ(doc->styles_xml_now(), *sheet);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kivo_doc::testing
