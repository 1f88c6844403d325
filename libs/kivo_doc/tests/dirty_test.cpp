// Dirty ranges handed to the layout, and the word-count cache kept in step.
#include <functional>

#include "doc_fixture.h"

namespace kivo_doc::testing {
namespace {

using I = EditDocInternals;

// One table with a single cell holding two paragraphs, so flat paragraphs 2 and 3 both fall inside
// one layout item.
const std::string kTable = "<w:tbl><w:tr><w:tc>" + paras_xml({"c1", "c2"}) + "</w:tc></w:tr></w:tbl>";

TEST(TakeDirty, RangesOfLayoutItems) {
  // Layout items: 0 "ab", 1 "cd", 2 the table, 3 "ef", 4 the section properties.
  struct Case {
    std::string_view name;
    std::function<void(EditDoc&)> edit;
    // The expected range is {first item, old count, new count}; for example, Enter turns item 1
    // into two, giving {1, 1, 2}.
    std::optional<DirtyRange> range;
  };
  const Case cases[] = {
      {"nothing", [](EditDoc&) {}, std::nullopt},
      {"three characters in one paragraph",
       [](EditDoc& d) {
         for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.insert_text(1, 0, "x"));
       },
       DirtyRange{1, 1, 1}},
      {"enter", [](EditDoc& d) { ASSERT_TRUE(d.split_para(1, 1)); }, DirtyRange{1, 1, 2}},
      {"enter then typing in the new paragraph",
       [](EditDoc& d) {
         ASSERT_TRUE(d.split_para(1, 1));
         ASSERT_TRUE(d.insert_text(2, 0, "x"));
       },
       DirtyRange{1, 1, 2}},
      {"backspace at the start of the second paragraph", [](EditDoc& d) { ASSERT_TRUE(d.merge_with_prev(1)); },
       DirtyRange{0, 2, 1}},
      {"two paragraphs around a table",
       [](EditDoc& d) {
         ASSERT_TRUE(d.insert_text(0, 0, "x"));
         ASSERT_TRUE(d.insert_text(4, 0, "y"));
       },
       DirtyRange{0, 4, 4}},
      {"a cell paragraph marks its whole table", [](EditDoc& d) { ASSERT_TRUE(d.insert_text(2, 0, "x")); },
       DirtyRange{2, 1, 1}},
      {"split in a cell", [](EditDoc& d) { ASSERT_TRUE(d.split_para(3, 1)); }, DirtyRange{2, 1, 1}},
      {"edit then undo", [](EditDoc& d) {
         ASSERT_TRUE(d.insert_text(4, 0, "x"));
         ASSERT_TRUE(d.undo());
       },
       DirtyRange{3, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    auto doc = open_body(paras_xml({"ab", "cd"}) + kTable + paras_xml({"ef"}) + "<w:sectPr/>");
    c.edit(doc);
    EXPECT_EQ(doc.take_dirty(), c.range);
    EXPECT_EQ(doc.take_dirty(), std::nullopt);  // taking again without an edit
    EXPECT_FALSE(doc.full_relayout());
    if (c.range) {
      // The view must grow by new count minus old count from its five items; Enter gives 5 + 2 − 1
      // = 6.
      EXPECT_EQ(doc.view().items.size(), 5 + c.range->new_count - c.range->old_count);
    }
  }
}

TEST(TakeDirty, DeletedObjectsAndInsertedTables) {
  auto doc = open_body(paras_xml({"ab"}) + kTable + paras_xml({"ef"}));
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  doc.set_object_deleted(1, table.id, true);
  // Deleting the table gives one old item and no new one; once the slots are rebuilt, only the two
  // paragraphs are left.
  EXPECT_EQ(doc.take_dirty(), (DirtyRange{1, 1, 0}));
  doc.rebuild_slots();
  EXPECT_EQ(doc.view().items.size(), 2u);

  put_table(doc, new_table(1, 1), body_ref(doc), doc.slots()[1].key);  // before "ef"
  // The new 1×1 table's cell paragraph is flat 1, and its whole table is item 1.
  ASSERT_TRUE(doc.insert_text(1, 0, "x"));                             // in the new table's cell
  EXPECT_EQ(doc.take_dirty(), (DirtyRange{1, 1, 1}));
  ASSERT_TRUE(doc.insert_text(2, 0, "x"));
  EXPECT_EQ(doc.take_dirty(), (DirtyRange{2, 1, 1}));
}

TEST(TakeDirty, MarksThatNameNoItemForceAFullLayout) {
  auto doc = open_body(paras_xml({"ab"}));
  // A key that names no item cannot become a range, so the layout must redo everything.
  doc.mark_dirty_refined(TopKey{7, 255}, 1, std::nullopt);
  EXPECT_EQ(doc.take_dirty(), std::nullopt);
  EXPECT_TRUE(doc.full_relayout());
  doc.mark_dirty_span(99, 0, 1, 1, 1);  // past the slots: nothing
  EXPECT_EQ(doc.take_dirty(), std::nullopt);
}

TEST(View, ItemsAndTheirFirstParagraphs) {
  auto doc = open_body(paras_xml({"ab"}) + kTable + paras_xml({"ef"}) + "<w:sectPr/>");
  ASSERT_TRUE(doc.split_para(0, 1));
  const auto v = doc.view();
  ASSERT_EQ(v.items.size(), 5u);
  // After the split, "a" and "b" are items 0 and 1 and the table starts at flat paragraph 2; the
  // section properties point one past the last paragraph, at 5.
  EXPECT_EQ(std::get<doc_item::Para>(v.items[1]).first_para, 1u);
  EXPECT_EQ(std::get<doc_item::SrcTable>(v.items[2]).first_para, 2u);
  EXPECT_EQ(std::get<doc_item::Para>(v.items[3]).first_para, 4u);
  EXPECT_EQ(std::get<doc_item::SectPr>(v.items[4]).first_para, 5u);
  EXPECT_EQ(v.para_map.size(), 2u);
  // The split body paragraph now gives two layout items; an index out of range gives 0.
  EXPECT_EQ(doc.items_of_body_item(0), 2u);
  EXPECT_EQ(doc.items_of_body_item(1), 1u);
  EXPECT_EQ(doc.items_of_body_item(9), 0u);
  EXPECT_EQ(doc.para_node(4), std::get<doc_item::Para>(v.items[3]).para);
  EXPECT_EQ(doc.para_node(5), nullptr);
}

constexpr std::string_view kCheckbox =
    R"(<w:sdt><w:sdtPr><w14:checkbox><w14:checked w14:val="0"/><w14:checkedState w14:val="2612" w14:font="MS Gothic"/>)"
    R"(<w14:uncheckedState w14:val="2610" w14:font="MS Gothic"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:t>)"
    "\xE2\x98\x90"
    R"(</w:t></w:r></w:sdtContent></w:sdt>)";

std::string w14_doc(std::string_view body) {
  std::string xml = doc_xml(body);
  const std::string decl = R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" )";
  // The w14 declaration goes in before xmlns:w= so that the checkbox's w14 prefix is bound when
  // the document is opened.
  xml.insert(xml.find("xmlns:w="), decl);
  return xml;
}

TEST(WordCache, SplicedByEveryChangeAndDroppedWhenItDoesNotFit) {
  auto doc = open_doc(w14_doc("<w:p>" + std::string(kCheckbox) + "</w:p>" + paras_xml({"one two", "\xE2\x80\x93", "x"})));
  ASSERT_TRUE(checkbox::holds_checkbox(doc.slots()[0].paras[0].value));
  EXPECT_EQ(doc.word_stats(), std::make_pair(std::uint64_t{4}, std::uint64_t{3}));
  ASSERT_TRUE(I::word_cache(doc));
  // The checkbox paragraph counts 1 word, "one two" counts 2, the lone dash 0 and "x" 1, for a
  // total of 4. The second value, 3, matches the number of paragraphs whose count is above zero.
  EXPECT_EQ(I::word_cache(doc)->per_para, (std::vector<std::uint32_t>{1, 2, 0, 1}));

  ASSERT_TRUE(doc.insert_text(2, 1, " three"));  // "– three"
  ASSERT_TRUE(doc.split_para(1, 3));             // "one" | " two"
  // Each edit updates the cache in place: "– three" now counts 1, and the split yields "one" and "
  // two".
  EXPECT_EQ(I::word_cache(doc)->per_para, (std::vector<std::uint32_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(doc.word_stats(), std::make_pair(std::uint64_t{5}, std::uint64_t{5}));
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.word_stats(), std::make_pair(std::uint64_t{4}, std::uint64_t{3}));

  doc.mark_dirty_span(3, 0, 2, 2, 1);  // flat 3 with old count 2 overruns the cache of 4
  EXPECT_FALSE(I::word_cache(doc));
  ASSERT_TRUE(doc.insert_text(3, 0, "y "));
  EXPECT_EQ(doc.word_stats(), std::make_pair(std::uint64_t{5}, std::uint64_t{3}));
  // Once the cache is dropped, word_stats rebuilds it from all four paragraphs; "y x" now counts
  // 2.
  EXPECT_EQ(I::word_cache(doc)->per_para.size(), 4u);
}

}  // namespace
}  // namespace kivo_doc::testing
