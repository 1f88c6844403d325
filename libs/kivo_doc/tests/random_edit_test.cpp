// Random sequences of text edits, undo and redo against simple models of what the
// document must answer: flat paragraphs counted from the slots, a mirror of the
// layout items kept up to date through take_dirty alone, and the source bytes
// after undoing everything.
#include <random>

#include "doc_fixture.h"
#include "kivo_text/word_count.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

/// What the layout holds for each item: the texts of its paragraphs.
std::vector<std::string> layout_of(const EditDoc& doc) {
  const auto view = doc.view();
  std::vector<std::string> out;
  for (std::size_t i = 0; i < view.items.size(); ++i) {
    const auto first = std::visit([](const auto& item) { return item.first_para; }, view.items[i]);
    const auto end = i + 1 < view.items.size()
                         ? std::visit([](const auto& item) { return item.first_para; }, view.items[i + 1])
                         : doc.para_count();
    std::string digest = std::holds_alternative<doc_item::SectPr>(view.items[i]) ? "sect:" : "";
    if (end > first)
      for (const auto& t : doc.para_texts(first, end - 1)) digest += t + "/";
    out.push_back(std::move(digest));
  }
  return out;
}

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
    switch (pick(7)) {
      case 0: doc.insert_text(p, off, pick(3) == 0 ? "a\tb" : "xy"); break;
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

    const auto fresh = layout_of(doc);
    const auto dirty = doc.take_dirty();
    if (doc.full_relayout()) {
      doc.clear_full_relayout();
      mirror = fresh;
    } else if (dirty) {
      ASSERT_LE(dirty->first + dirty->old_count, mirror.size());
      mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(dirty->first),
                   mirror.begin() + static_cast<std::ptrdiff_t>(dirty->first + dirty->old_count));
      mirror.insert(mirror.begin() + static_cast<std::ptrdiff_t>(dirty->first),
                    fresh.begin() + static_cast<std::ptrdiff_t>(dirty->first),
                    fresh.begin() + static_cast<std::ptrdiff_t>(dirty->first + dirty->new_count));
    }
    ASSERT_EQ(mirror, fresh);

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
