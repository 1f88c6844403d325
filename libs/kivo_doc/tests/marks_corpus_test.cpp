// Every .docx of the test corpus: bold, a font and a colour applied to a random
// selection in every paragraph read back as applied, every serialisation parses
// and binds its prefixes, and undoing everything gives the source bytes again.
#include <random>

#include "corpus_part.h"
#include "marks_fixture.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

struct Selection {
  std::uint64_t para;
  std::uint32_t from;
  std::uint32_t to;
};

void expect_applied(const EditDoc& doc, const std::vector<Selection>& sels, const marks::RunMarks& all) {
  for (const auto& s : sels) {
    const auto state = doc.marks_in(s.para, s.from, s.para, s.to, direct_facts);
    if (state.runs == 0) continue;  // only zero-length runs or checkboxes selected
    SCOPED_TRACE(fmt::format("paragraph {} [{}, {})", s.para, s.from, s.to));
    if (all.bold) {
      EXPECT_EQ(state.bold, marks::state::MarkTri::On);
    }
    if (all.font) {
      EXPECT_EQ(state.font, all.font);
    }
    if (all.color) {
      EXPECT_EQ(state.color, all.color);
    }
  }
}

TEST(MarksCorpus, BoldFontColourEverywhereThenUndo) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  std::mt19937 rng(16);
  int checked = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto bytes = corpus_main_part(path);
    if (!bytes) continue;
    const std::string source = *bytes;
    auto created = EditDoc::create(std::move(*bytes));
    if (!created) continue;  // refusals are the editing core's corpus test
    EditDoc& doc = *created;

    std::vector<Selection> sels;
    for (std::uint64_t p = 0; p < doc.para_count(); ++p) {
      const std::uint32_t len = *doc.para_len(p);
      if (len == 0) continue;
      const std::uint32_t a = std::uniform_int_distribution<std::uint32_t>(0, len - 1)(rng);
      const std::uint32_t b = std::uniform_int_distribution<std::uint32_t>(a + 1, len)(rng);
      sels.push_back(Selection{p, a, b});
    }

    marks::RunMarks bold, font, colour, applied;
    bold.bold = true;
    font.font = "Liberation Serif";
    colour.color = "1F7A3C";
    std::size_t steps = 0;
    for (const auto* m : {&bold, &font, &colour}) {
      for (std::size_t i = 0; i < sels.size(); ++i) {
        // Every other selection is given focus first.
        const auto& s = sels[i];
        const bool back = i % 2 == 1;
        ASSERT_TRUE(doc.apply_run_marks(s.para, back ? s.to : s.from, s.para, back ? s.from : s.to, *m));
        ++steps;
      }
      if (m->bold) applied.bold = true;
      if (m->font) applied.font = m->font;
      if (m->color) applied.color = m->color;
      const std::string out = doc.serialize();
      EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(out), std::nullopt);
      auto reread = EditDoc::create(out);
      ASSERT_TRUE(reread) << reread.error().display_text();
      ASSERT_EQ(reread->para_count(), doc.para_count());
      expect_applied(doc, sels, applied);
      expect_applied(*reread, sels, applied);
    }
    EXPECT_EQ(doc.undo_len(), steps);
    while (doc.undo()) {
    }
    EXPECT_EQ(doc.serialize(), source);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kivo_doc::testing
