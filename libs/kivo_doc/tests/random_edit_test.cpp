// Random sequences of text and selection edits, undo and redo against simple models of what the
// document must answer: flat paragraphs counted from the slots, a mirror of the
// layout items kept up to date through take_dirty alone, and the source bytes
// after undoing everything.
#include <random>

#include "doc_fixture.h"
#include "layout_mirror.h"
#include "kivo_text/word_count.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

/// The flat paragraphs as the slots hold them, without the document's lookups.
std::vector<std::string> flat_by_hand(const EditDoc& doc) {
  std::vector<std::string> out;
  for (std::uint64_t s = 0; s < doc.slots().size(); ++s) {
    if (!doc.slot_live(s)) continue;
    for (const auto& p : doc.slots()[s].paras) {
      std::string text;
      para_edit::edit_text::walk(p.value.items, text);
      out.push_back(std::move(text));
    }
  }
  return out;
}

void run_random_edits(EditDoc doc, std::uint32_t seed, int ops) {
  const std::string source = doc.serialize();
  std::mt19937 rng(seed);
  auto pick = [&](std::uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng); };
  std::vector<std::string> mirror = layout_of(doc);
  (void)doc.word_stats();  // keep the word-count cache alive and spliced

  for (int op = 0; op < ops; ++op) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " op " << op);
    const std::uint64_t n = doc.para_count();
    const std::uint64_t p = pick(n + 1);  // sometimes past the end
    const std::uint32_t len = doc.para_len(p).value_or(0);
    const auto off = static_cast<std::uint32_t>(pick(len + 2));
    // The other end of a selection: mostly near the first, sometimes far.
    const std::uint64_t q = pick(4) == 0 ? pick(n + 1) : p + pick(3);
    const auto q_off = static_cast<std::uint32_t>(pick(doc.para_len(q).value_or(0) + 2));
    switch (pick(12)) {
      case 0: doc.insert_text(p, off, pick(3) == 0 ? "a\tb" : "xy"); break;
      case 7: doc.replace_selection(p, off, q, q_off, pick(3) == 0 ? "" : "zq"); break;
      case 8: doc.delete_selection(q, q_off, p, off); break;
      case 9: {
        const std::vector<std::string> lines{"l1", pick(2) ? "" : "l\t2", "l3"};
        doc.paste_selection(p, off, q, q_off, std::span(lines).first(1 + pick(3)));
        break;
      }
      case 10:
        if (pick(2))
          doc.insert_page_break_and_split(p, off);
        else
          doc.insert_break(p, off, q, q_off, breaks::BreakKind::Line);
        break;
      case 11:
        if (pick(2)) {
          doc.move_para(p, pick(2) == 0);
        } else {
          const std::pair<std::uint64_t, std::uint64_t> block{p, p + pick(2)};
          doc.clear_cell_blocks(std::span(&block, 1));
        }
        break;
      case 1: doc.delete_range(p, off, off + static_cast<std::uint32_t>(pick(3))); break;
      case 2: doc.split_para(p, off); break;
      case 3: doc.merge_with_prev(p); break;
      case 4: doc.undo(); break;
      case 5: doc.redo(); break;
      default: {
        if (pick(4) == 0) doc.rebuild_slots();
        doc.insert_text(p, 0, "\xC3\xA9");
      }
    }

    const auto flat = flat_by_hand(doc);
    ASSERT_EQ(doc.para_count(), flat.size());
    for (int k = 0; k < 3 && !flat.empty(); ++k) {
      const auto i = pick(flat.size());
      ASSERT_EQ(doc.para_text(i), flat[i]) << "paragraph " << i;
    }

    ASSERT_NO_FATAL_FAILURE(follow_dirty(doc, mirror));

    const auto [words, paras] = doc.word_stats();
    std::uint64_t want_words = 0;
    for (const auto& t : flat) want_words += kivo_text::word_count::word_count(t);
    ASSERT_EQ(words, want_words);
  }
  const std::string edited = doc.serialize();
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(edited), std::nullopt);
  EXPECT_TRUE(EditDoc::create(edited));
  while (doc.undo()) {
  }
  EXPECT_EQ(doc.serialize(), source);
}

TEST(RandomEdits, BodyTablesAndSections) {
  const std::string table = "<w:tbl><w:tr><w:tc>" + paras_xml({"c1 a", "c2"}) + "</w:tc><w:tc>" + paras_xml({"c3"}) +
                            "<w:tbl><w:tr><w:tc>" + paras_xml({"n1"}) + "</w:tc></w:tr></w:tbl>" + paras_xml({"c4"}) +
                            "</w:tc></w:tr></w:tbl>";
  const std::string sect =
      R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="100"/></w:sectPr></w:pPr><w:r><w:t>end of one</w:t></w:r></w:p>)";
  const std::string xml = doc_xml(paras_xml({"one two", "three"}) + table + sect + paras_xml({"x", "", "y z"}) + table +
                                  R"(<w:p><w:hyperlink w:anchor="a"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>)" +
                                  "<w:sectPr/>");
  for (std::uint32_t seed : {1u, 2u, 3u}) run_random_edits(open_doc(xml), seed, 250);
}

TEST(RandomEdits, WithADeletedAndAnInsertedTable) {
  auto xml = doc_xml(paras_xml({"a", "b"}) + "<w:tbl><w:tr><w:tc>" + paras_xml({"t"}) + "</w:tc></w:tr></w:tbl>" +
                     paras_xml({"c"}));
  // A table inserted, and a source table deleted whose slots stay until the next
  // rebuild: the random edits run over an overlay that holds objects.
  auto doc = open_doc(xml);
  put_table(doc, new_table(2, 2), body_ref(doc), doc.slots()[1].key);
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 2));
  doc.set_object_deleted(2, table.id, true);
  (void)doc.take_dirty();
  doc.clear_full_relayout();
  run_random_edits(std::move(doc), 7, 250);
}

}  // namespace
}  // namespace kivo_doc::testing
