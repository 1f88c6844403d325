// Selection edits over every .docx of the corpus at random, and cut runs and
// hyperlinks written once.
#include <random>

#include "corpus_part.h"
#include "layout_mirror.h"
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

// Counts overlapping hits, because each search resumes one byte past the start of the last match:
// "aa" is found twice in "aaa".
std::size_t count_of(std::string_view haystack, std::string_view needle) {
  std::size_t n = 0;
  for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST(CutNodes, HyperlinksAndFieldsAreWrittenOnce) {
  // Both halves of a cut run or hyperlink keep its node id: the bookmarks, field
  // characters and field code they carried must still be written exactly once.
  const std::string link = R"(<w:p><w:r><w:t>ab</w:t></w:r><w:hyperlink w:anchor="x"><w:bookmarkStart w:id="0" w:name="bm"/>)"
                           R"(<w:r><w:t>link</w:t></w:r><w:bookmarkEnd w:id="0"/></w:hyperlink></w:p>)";
  const std::string field =
      R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>)"
      R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>123</w:t></w:r>)"
      R"(<w:r><w:fldChar w:fldCharType="end"/></w:r><w:r><w:t>z</w:t></w:r></w:p>)";
  // Begin, code, separator, result and end all sit in a single run, so a cut inside "456" splits
  // one run that carries every field character.
  const std::string one_run = R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/><w:instrText>PAGE</w:instrText>)"
                              R"(<w:fldChar w:fldCharType="separate"/><w:t>456</w:t><w:fldChar w:fldCharType="end"/></w:r></w:p>)";
  // Each case replaces the span from a to b with "X"; want is all_texts joined by "|" afterwards.
  struct Case {
    std::string_view name;
    DocPos a, b;
    std::string_view want;
    std::size_t field_codes;  // a field code inside the selection goes with it
  };
  // Flat: 0 "ablink", 1 "123z", 2 "456".
  const Case cases[] = {
      {"middle of a hyperlink", {0, 3}, {0, 5}, "ablXk|123z|456", 2},
      {"middle of a field result", {1, 1}, {1, 2}, "ablink|1X3z|456", 2},
      {"field in one run", {2, 1}, {2, 2}, "ablink|123z|4X6", 2},
      {"from a hyperlink into a field", {0, 3}, {1, 2}, "ablX3z|456", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document per case, so no edit leaks into the next case.
    auto doc = open_body(link + field + one_run);
    ASSERT_TRUE(doc.replace_selection(c.a.para, c.a.offset, c.b.para, c.b.offset, "X"));
    EXPECT_EQ(all_texts(doc), c.want);
    const auto bytes = doc.serialize();
    expect_sound(bytes);
    EXPECT_EQ(count_of(bytes, "<w:bookmarkStart"), 1u);
    EXPECT_EQ(count_of(bytes, "<w:bookmarkEnd"), 1u);
    // The field code may go with the selection, but every case still expects two begin and two end
    // characters, one pair per field.
    EXPECT_EQ(count_of(bytes, "<w:instrText"), c.field_codes);
    EXPECT_EQ(count_of(bytes, "w:fldCharType=\"begin\""), 2u);
    EXPECT_EQ(count_of(bytes, "w:fldCharType=\"end\""), 2u);
    // The written bytes must parse again and give the same texts, so the split nodes survive a
    // round trip.
    auto reread = EditDoc::create(bytes);
    ASSERT_TRUE(reread);
    EXPECT_EQ(all_texts(*reread), c.want);
  }
}

/// The flat paragraph ranges of every cell part between nested tables: valid blocks
/// for clearing cells.
std::vector<std::pair<std::uint64_t, std::uint64_t>> cell_blocks(const EditDoc& doc) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  // flat is the flat index of the slot's first paragraph; it advances by the slot's paragraph
  // count, so slots without paragraphs add nothing.
  std::uint64_t flat = 0;
  const std::vector<CellStep>* open = nullptr;
  for (std::uint64_t s = 0; s < doc.slots().size(); ++s) {
    if (!doc.slot_live(s)) continue;
    const auto& slot = doc.slots()[s];
    // A body slot, with an empty path, clears open; a nested table changes the path, so the outer
    // cell's paragraphs after it start a new block.
    const bool same = open && !slot.path.empty() && slot.path == *open;
    if (!same) open = slot.path.empty() ? nullptr : &slot.path;
    if (!slot.path.empty() && !slot.paras.empty()) {
      // Consecutive slots of one cell merge into one block: cell slots at flats 0, 1 and 2 give
      // the single block {0, 2}.
      if (same && !out.empty() && out.back().second + 1 == flat)
        out.back().second = flat + slot.paras.size() - 1;
      else if (!same || out.empty())
        out.emplace_back(flat, flat + slot.paras.size() - 1);
    }
    flat += slot.paras.size();
  }
  return out;
}

// Shared across every corpus file, so the final ratio covers the whole corpus.
struct Tally {
  int applied = 0;
  int refused = 0;
};

void edit_at_random(EditDoc& doc, std::uint32_t seed, int ops, Tally& tally) {
  const std::string source = doc.serialize();
  std::mt19937 rng(seed);
  auto pick = [&](std::uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng); };
  std::vector<std::string> mirror = layout_of(doc);
  int steps = 0;
  for (int op = 0; op < ops; ++op) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " op " << op);
    const std::uint64_t n = doc.para_count();
    const std::uint64_t p = pick(n + 1);
    // Offsets run to length + 1 and p to the paragraph count, one past the valid range, so
    // refusals are exercised too.
    const auto off = static_cast<std::uint32_t>(pick(doc.para_len(p).value_or(0) + 2));
    // One time in three the other end lands anywhere, otherwise zero to three paragraphs after p.
    const std::uint64_t q = pick(3) == 0 ? pick(n + 1) : p + pick(4);
    const auto q_off = static_cast<std::uint32_t>(pick(doc.para_len(q).value_or(0) + 2));
    const auto revision = doc.revision();
    bool ok = false;
    switch (pick(8)) {
      case 0: ok = doc.replace_selection(p, off, q, q_off, pick(2) ? "r\xC3\xA9" : "a\tb"); break;
      case 1: ok = doc.delete_selection(q, q_off, p, off); break;
      case 2: {
        const std::vector<std::string> lines{"one", pick(2) ? "" : "t\two", "three", ""};
        ok = doc.paste_selection(p, off, q, q_off, std::span(lines).first(1 + pick(4)));
        break;
      }
      case 3: ok = doc.insert_break(p, off, q, q_off, pick(2) ? breaks::BreakKind::Line : breaks::BreakKind::Page); break;
      case 4: ok = doc.insert_page_break_and_split(p, off); break;
      case 5: {
        const auto blocks = cell_blocks(doc);
        // A document without cells counts this op as refused though nothing was tried; ok stays
        // false.
        if (blocks.empty()) break;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> chosen{blocks[pick(blocks.size())]};
        // A second block may repeat the first.
        if (pick(2)) chosen.push_back(blocks[pick(blocks.size())]);
        ok = doc.clear_cell_blocks(chosen);
        break;
      }
      case 6: ok = doc.move_para(p, pick(2) == 0); break;
      default: ok = doc.replace_selection(p, 0, q, q_off, "w"); break;
    }
    // A refused edit must leave the revision untouched; an applied one must raise it by exactly
    // one.
    if (!ok) {
      ++tally.refused;
      ASSERT_EQ(doc.revision(), revision);
      continue;
    }
    ++tally.applied;
    ++steps;
    ASSERT_EQ(doc.revision(), revision + 1);
    const std::string bytes = doc.serialize();
    // Every applied edit must give bytes with no unbound prefix that open again, and the layout
    // mirror must follow through take_dirty alone.
    ASSERT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(bytes), std::nullopt);
    ASSERT_TRUE(EditDoc::create(bytes));
    ASSERT_NO_FATAL_FAILURE(follow_dirty(doc, mirror));
  }
  const std::string edited = doc.serialize();
  // steps counts only applied edits, so the undo history of the freshly opened document must hold
  // exactly that many, and one more undo must fail.
  for (int s = 0; s < steps; ++s) ASSERT_TRUE(doc.undo()) << "undo " << s;
  EXPECT_FALSE(doc.undo());
  ASSERT_EQ(doc.serialize(), source);
  // Redoing them all must give back the bytes from before the undo.
  for (int s = 0; s < steps; ++s) ASSERT_TRUE(doc.redo()) << "redo " << s;
  EXPECT_EQ(doc.serialize(), edited);
}

TEST(SelectionCorpus, RandomSelectionEditsUndoAndRedo) {
  const auto files = kivo_test::corpus_files({".docx"});
  if (files.empty()) GTEST_SKIP() << "no .docx in the corpus";
  Tally tally;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    auto bytes = corpus_main_part(path);
    if (!bytes) continue;
    auto doc = EditDoc::create(std::move(*bytes));
    // A file that fails to open is skipped without counting toward the tally.
    if (!doc) continue;  // a Strict document; the corpus test covers the refusal
    // The same seed for every file keeps a failure reproducible from the traced path.
    ASSERT_NO_FATAL_FAILURE(edit_at_random(*doc, 17, 60, tally));
  }
  // The random carets must reach the operations, not only their refusals.
  EXPECT_GT(tally.applied, tally.refused / 4);
}

}  // namespace
}  // namespace kivo_doc::testing
