// Typing, deleting, splitting and merging through the EditDoc: what is accepted,
// what is refused, and what a refusal leaves alone.
#include "doc_fixture.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_text/utf8.h"
#include "kivo_xmltree/nsverify.h"

namespace kivo_doc::testing {
namespace {

/// Everything a refused operation must leave as it was.
struct Snapshot {
  std::uint64_t revision;
  std::size_t undo;
  std::size_t redo;
  std::string bytes;

  // Records the revision, the undo and redo depths and the serialized bytes. Comparing two
  // snapshots with the defaulted == then shows that a refused edit changed none of them.
  explicit Snapshot(const EditDoc& d) : revision(d.revision()), undo(d.undo_len()), redo(d.redo_len()), bytes(d.serialize()) {}
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Matches may overlap because each new search starts one byte past the last hit, so
// count_of("aaa", "aa") is 2. Callers use it to check that a tag appears exactly once.
std::size_t count_of(std::string_view hay, std::string_view needle) {
  std::size_t n = 0;
  for (auto at = hay.find(needle); at != std::string_view::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// Offsets count Unicode scalars from 0 up to and including the paragraph length. On "abc", offset
// 3 appends and offset 4 is refused. The document has only paragraphs 0 and 1, so paragraph 2 is
// refused.
TEST(InsertText, AcceptedAndRefused) {
  struct Case {
    std::string_view name;
    std::uint64_t p;
    std::uint32_t offset;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"start", 0, 0, "x", true},
      {"append at the length", 0, 3, "x", true},
      {"zero-width joiner and non-joiner", 0, 1, "\u200D\u200C", true},
      {"lone tab", 1, 0, "\t", true},
      {"past the length", 0, 4, "x", false},
      {"past the last paragraph", 2, 0, "x", false},
      {"empty", 0, 0, "", false},
      {"line feed", 0, 0, "a\nb", false},
      {"carriage return", 0, 0, "\r", false},
      {"NUL", 0, 0, std::string("a\0b", 3), false},
      {"DEL", 0, 0, "\x7F", false},
      {"C1 control", 0, 0, "\u0085", false},
      {"zero-width space", 0, 0, "a\u200Bb", false},
      {"left-to-right mark", 0, 0, "\u200E", false},
      {"line separator", 0, 0, "\u2028", false},
      {"paragraph separator", 0, 0, "\u2029", false},
      {"embedding", 0, 0, "\u202A", false},
      {"isolate", 0, 0, "\u2066", false},
      {"Arabic letter mark", 0, 0, "\u061C", false},
      {"byte-order mark", 0, 0, "\uFEFF", false},
      {"noncharacter FFFF", 0, 0, "\xEF\xBF\xBF", false},
      {"encoded surrogate", 0, 0, "\xED\xA0\x80", false},
      {"truncated UTF-8", 0, 0, "a\xC3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // Each case opens a fresh two-paragraph document, so an accepted case cannot change the next
    // one.
    auto doc = open_body(paras_xml({"abc", "de"}));
    const Snapshot before(doc);
    EXPECT_EQ(doc.insert_text(c.p, c.offset, c.text), c.accepted);
    // An accepted insert adds one revision and one undo entry, and the length grows by the
    // inserted scalars. For example, the joiner case on "abc" gives 3 + 2 = 5.
    if (c.accepted) {
      EXPECT_EQ(doc.revision(), before.revision + 1);
      EXPECT_EQ(doc.undo_len(), 1u);
      EXPECT_EQ(*doc.para_len(c.p), kivo_text::utf8::scalar_count(c.p == 0 ? "abc" : "de") +
                                         kivo_text::utf8::scalar_count(c.text));
    } else {
      // A refused insert must leave the revision, both histories and the serialized bytes exactly
      // as they were.
      EXPECT_EQ(Snapshot(doc), before);
    }
  }
}

// Inserting letters keeps them in the run that holds the offset, with its bold property. Inserting
// a tab at offset 1 splits that run into three, with the tab alone in the middle one.
TEST(InsertText, PlainLettersGoIntoTheRunAndTabsMakeARun) {
  auto doc = open_body(R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>abcd</w:t></w:r></w:p>)");
  ASSERT_TRUE(doc.insert_text(0, 2, "xy"));
  EXPECT_EQ(dump(doc.slots()[0].paras[0].value.items), "rb(abxycd)");
  ASSERT_TRUE(doc.insert_text(0, 1, "\t"));
  EXPECT_EQ(dump(doc.slots()[0].paras[0].value.items), "rb(a)rb(<tab>)rb(bxycd)");
  EXPECT_EQ(*doc.para_text(0), "a\tbxycd");
}

// Ranges are [from, to) in characters of "abcde". 3..3 is empty, 3..2 is reversed and 0..6 ends
// past the length of 5, so all three are refused. 1..3 removes "bc" and leaves "ade".
TEST(DeleteRange, AcceptedAndRefused) {
  struct Case {
    std::uint32_t from;
    std::uint32_t to;
    bool accepted;
    std::string_view text;
  };
  const Case cases[] = {
      {3, 3, false, "abcde"}, {3, 2, false, "abcde"}, {0, 6, false, "abcde"},
      {1, 3, true, "ade"},    {0, 5, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << ".." << c.to);
    auto doc = open_body(paras_xml({"abcde"}));
    const Snapshot before(doc);
    EXPECT_EQ(doc.delete_range(0, c.from, c.to), c.accepted);
    EXPECT_EQ(*doc.para_text(0), c.text);
    EXPECT_EQ(doc.para_count(), 1u);  // emptied, the paragraph stays
    if (!c.accepted) {
      EXPECT_EQ(Snapshot(doc), before);
    }
  }
  // Only paragraph 0 exists, so deleting in paragraph 1 is refused.
  auto doc = open_body(paras_xml({"abc"}));
  EXPECT_FALSE(doc.delete_range(1, 0, 1));
}

TEST(SplitPara, AtStartMiddleAndEnd) {
  struct Case {
    std::uint32_t offset;
    std::string_view texts;
  };
  // all_texts joins paragraph texts with "|". Splitting at 0 leaves an empty first part, and
  // splitting at 3, the end, leaves an empty second part.
  const Case cases[] = {{0, "|abc|z"}, {1, "a|bc|z"}, {3, "abc||z"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    auto doc = open_body(paras_xml({"abc", "z"}));
    ASSERT_TRUE(doc.split_para(0, c.offset));
    EXPECT_EQ(all_texts(doc), c.texts);
    EXPECT_EQ(doc.para_count(), 3u);
    EXPECT_EQ(doc.slots()[0].paras.size(), 2u);  // one slot holds both parts
  }
  auto doc = open_body(paras_xml({"abc"}));
  const Snapshot before(doc);
  // Offset 4 is past the length of "abc" and paragraph 1 does not exist. After both refusals the
  // single snapshot must still match.
  EXPECT_FALSE(doc.split_para(0, 4));
  EXPECT_FALSE(doc.split_para(1, 0));
  EXPECT_EQ(Snapshot(doc), before);
}

// A paragraph "abcd" carrying its own section properties. The pgMar values come back from
// sect_margins as top, right, bottom, left.
constexpr std::string_view kSectPara =
    R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1000" w:right="1100" w:bottom="1200" w:left="1300"/></w:sectPr></w:pPr><w:r><w:t>abcd</w:t></w:r></w:p>)";

TEST(SplitPara, SectionBreakStaysWithTheSecondPart) {
  auto doc = open_body(std::string(kSectPara) + paras_xml({"z"}) + "<w:sectPr/>");
  ASSERT_TRUE(doc.split_para(0, 2));
  const auto& paras = doc.slots()[0].paras;
  EXPECT_FALSE(paras[0].value.p_pr->value.sect_pr);
  EXPECT_TRUE(paras[1].value.p_pr->value.sect_pr);
  const std::string out = doc.serialize();
  // The search string includes ">", so the empty body-level "<w:sectPr/>" does not match. Only the
  // paragraph's section properties are counted.
  EXPECT_EQ(count_of(out, "<w:sectPr>"), 1u);
  const auto first_p = out.find("<w:p>");
  const auto second_p = out.find("<w:p>", first_p + 1);
  EXPECT_GT(out.find("<w:sectPr>"), second_p);  // in the second part, not the first
  // Section 0 still reports the margins from kSectPara, because the properties moved to the second
  // part and were not lost.
  EXPECT_EQ(doc.sect_margins(0), (sect_margins::Margins{1000, 1100, 1200, 1300}));
}

TEST(MergeWithPrev, AcceptedAndRefused) {
  // Body: p0 "ab", table (cell: "c1", "c2"), p2 "cd", p3 "ef".
  const std::string table =
      "<w:tbl><w:tr><w:tc>" + paras_xml({"c1", "c2"}) + "</w:tc></w:tr></w:tbl>";
  struct Case {
    std::string_view name;
    std::uint64_t p;
    bool accepted;
    std::string_view texts;
  };
  // The cases show how paragraphs are indexed: cell paragraphs count in order, so 0 is "ab", 1
  // "c1", 2 "c2", 3 "cd" and 4 "ef". Merging is refused at the first paragraph, at the first
  // paragraph of a cell and across a table.
  const Case cases[] = {
      {"first paragraph", 0, false, "ab|c1|c2|cd|ef"},
      {"first paragraph of a cell", 1, false, "ab|c1|c2|cd|ef"},
      {"two paragraphs of one cell", 2, true, "ab|c1c2|cd|ef"},
      {"first paragraph after a table", 3, false, "ab|c1|c2|cd|ef"},
      {"two body paragraphs", 4, true, "ab|c1|c2|cdef"},
      {"past the end", 5, false, "ab|c1|c2|cd|ef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // The document is rebuilt for every case, so each expected text starts from the same five
    // paragraphs.
    auto doc = open_body(paras_xml({"ab"}) + table + paras_xml({"cd", "ef"}));
    const Snapshot before(doc);
    EXPECT_EQ(doc.merge_with_prev(c.p), c.accepted);
    EXPECT_EQ(all_texts(doc), c.texts);
    if (!c.accepted) {
      EXPECT_EQ(Snapshot(doc), before);
    }
  }
}

TEST(MergeWithPrev, AcrossADeletedTable) {
  auto doc = open_body(paras_xml({"ab"}) + "<w:tbl><w:tr><w:tc>" + paras_xml({"c"}) + "</w:tc></w:tr></w:tbl>" +
                       paras_xml({"cd"}));
  const auto& table = std::get<Node<m::Table>>(body_item(doc, 1));
  // Once the table is marked deleted, its cell paragraph drops out of the texts and indices. Index
  // 1 then names "cd", and it can merge into "ab".
  doc.set_object_deleted(1, table.id, true);
  EXPECT_EQ(all_texts(doc), "ab|cd");
  ASSERT_TRUE(doc.merge_with_prev(1));
  EXPECT_EQ(all_texts(doc), "abcd");
}

TEST(MergeWithPrev, SectionBreakOfTheSecondParagraphIsKept) {
  auto doc = open_body(paras_xml({"xy"}) + std::string(kSectPara) + paras_xml({"z"}) + "<w:sectPr/>");
  const auto source = doc.serialize();
  // Paragraph 1 is the one with section properties. After the merge they sit on the merged first
  // paragraph, and pgMar is serialized only once.
  ASSERT_TRUE(doc.merge_with_prev(1));
  EXPECT_EQ(all_texts(doc), "xyabcd|z");
  const auto& merged = doc.slots()[0].paras[0];
  ASSERT_TRUE(merged.value.p_pr);
  ASSERT_TRUE(merged.value.p_pr->value.sect_pr);
  EXPECT_EQ(doc.sect_margins(0), (sect_margins::Margins{1000, 1100, 1200, 1300}));
  const std::string out = doc.serialize();
  EXPECT_EQ(count_of(out, "<w:pgMar "), 1u);
  // The serialized output must still bind every namespace prefix it uses, even after section
  // properties move between paragraphs.
  EXPECT_EQ(kivo_xmltree::nsverify::find_unbound_prefix(out), std::nullopt);
  ASSERT_TRUE(doc.undo());
  // Undo must restore the serialization byte for byte, not just an equivalent document.
  EXPECT_EQ(doc.serialize(), source);
}

TEST(MergeWithPrev, KeptSectionBreakMovesToo) {
  // A sectPr the model keeps uninterpreted (it carries an unknown attribute).
  auto doc = open_body(paras_xml({"xy"}) +
                       R"(<w:p><w:pPr><w:sectPr w:rsidR="00A1"><w:pgSz w:w="100"/></w:sectPr></w:pPr><w:r><w:t>ab</w:t></w:r></w:p>)" +
                       "<w:sectPr/>");
  // Before the merge, the section properties are found through their tree uids on
  // slots()[1].paras[0]. Afterwards exactly one is found on slots()[0].paras[0].
  ASSERT_FALSE(edit_ops::sect_pr_uids(doc.tree(), doc.slots()[1].paras[0]).empty());
  ASSERT_TRUE(doc.merge_with_prev(1));
  EXPECT_EQ(edit_ops::sect_pr_uids(doc.tree(), doc.slots()[0].paras[0]).size(), 1u);
  // The unknown attribute must appear exactly once, so the properties were moved and not copied or
  // dropped.
  EXPECT_EQ(count_of(doc.serialize(), "w:rsidR=\"00A1\""), 1u);
}

TEST(MergeWithPrev, TwoSectionBreaksAreNotMerged) {
  auto doc = open_body(std::string(kSectPara) + std::string(kSectPara) + "<w:sectPr/>");
  const Snapshot before(doc);
  // Both paragraphs carry section properties. Merging would have to drop one of them, so it is
  // refused and nothing changes.
  EXPECT_FALSE(doc.merge_with_prev(1));
  EXPECT_EQ(Snapshot(doc), before);
}

// The paragraph has alignment and a bookmark after its run. Each undo must bring back paragraph
// values equal to the earlier copies, not just the same text.
TEST(SplitAndMerge, UndoRestoresTheExactParagraphs) {
  auto doc = open_body(R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>hello</w:t></w:r><w:bookmarkStart w:id="1" w:name="m"/></w:p>)");
  const auto original = doc.slots()[0].paras;
  ASSERT_TRUE(doc.split_para(0, 2));
  const auto split = doc.slots()[0].paras;
  ASSERT_TRUE(doc.merge_with_prev(1));
  EXPECT_EQ(*doc.para_text(0), "hello");
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.slots()[0].paras, split);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.slots()[0].paras, original);
}

}  // namespace
}  // namespace kivo_doc::testing
