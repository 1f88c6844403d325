// Applying and removing lists, list levels, the typed list trigger and Backspace
// at the start of a paragraph.
#include "numbering_fixture.h"

namespace kivo_doc::testing {
namespace {

// num_pr_of reports this reference as "3/2": numId 3 at level 2.
constexpr std::string_view kList3Level2 = R"(<w:numPr><w:ilvl w:val="2"/><w:numId w:val="3"/></w:numPr>)";

// apply_numbering takes the anchor's and the focus's paragraph and offset, a list choice and a
// level. The first call asks for level 12 and gets "1/8", so the level is held to 8.
TEST(ApplyNumbering, SelectionLevelAndIndentation) {
  auto doc = open_body(para_xml("", "one") + para_xml(R"(<w:ind w:left="900" w:hanging="300"/>)", "two") +
                       para_xml(R"(<w:ind w:start="900"/><w:jc w:val="center"/>)", "three") + para_xml("", "four"));
  // A selection inside one paragraph lists that paragraph only.
  ASSERT_TRUE(doc.apply_numbering(0, 1, 0, 2, kNumbered1, 12));
  EXPECT_EQ(num_pr_of(doc, 0), "1/8");
  EXPECT_EQ(num_pr_of(doc, 1), "none");

  // Backwards, over two paragraphs with direct indentation (typed and kept).
  ASSERT_TRUE(doc.apply_numbering(2, 3, 1, 0, ExistingList{1}, 0));
  EXPECT_EQ(num_pr_of(doc, 1), "1/0");
  EXPECT_EQ(num_pr_of(doc, 2), "1/0");
  EXPECT_EQ(ind_of(doc, 1), "none");
  EXPECT_EQ(kept_count(doc, 2), 0u);
  EXPECT_EQ(*doc.para_node(2)->value.p_pr->value.jc, "center");
  EXPECT_EQ(num_pr_of(doc, 3), "no pPr");
  EXPECT_EQ(all_texts(doc), "one|two|three|four");
  EXPECT_EQ(doc.undo_len(), 2u);

  const std::string out = doc.serialize();
  // numPr is written at the head of pPr, with ilvl before numId, and ahead of the surviving jc.
  EXPECT_NE(out.find(R"(<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr><w:jc w:val="center"/></w:pPr>)"),
            std::string::npos)
      << out;
  // One undo reverts only the second call, bringing back paragraph 1's indentation and paragraph
  // 2's kept element.
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(ind_of(doc, 1), "900,-,300");
  EXPECT_EQ(kept_count(doc, 2), 1u);
}

// The flat paragraphs are 0 "body", 1 the cell and 2 "after". A selection leaving the cell,
// paragraph 3, offset 5 in the four-letter "body", and a list id absent from a document without a
// numbering part are each refused. A refusal records no step and creates no numbering part.
TEST(ApplyNumbering, Refusals) {
  const std::string table = R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)";
  auto doc = open_body(para_xml("", "body") + table + para_xml("", "after"));
  struct Case {
    std::string name;
    DocPos anchor, focus;
    numbering_ops::ListChoice choice;
  };
  const Case cases[] = {
      {"body into a cell", {0, 0}, {1, 2}, kNumbered1},
      {"past the end", {0, 0}, {3, 0}, kNumbered1},
      {"offset past the paragraph", {0, 5}, {0, 5}, kNumbered1},
      {"a list the part does not hold", {0, 0}, {0, 0}, ExistingList{5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(doc.apply_numbering(c.anchor.para, c.anchor.offset, c.focus.para, c.focus.offset, c.choice, 0));
    EXPECT_EQ(doc.undo_len(), 0u);
    EXPECT_EQ(doc.numbering_part(), nullptr);
    EXPECT_EQ(num_pr_of(doc, 0), "no pPr");
  }
  // Within the cell it applies.
  EXPECT_TRUE(doc.apply_numbering(1, 0, 1, 4, kBullet1, 0));
  EXPECT_EQ(num_pr_of(doc, 1), "1/0");
}

TEST(RemoveNumbering, ModesByStyle) {
  auto doc = open_body(para_xml(R"(<w:pStyle w:val="ListStyle"/>)") + para_xml(kList3Level2) +
                       para_xml(std::string(R"(<w:pStyle w:val="ListStyle"/>)") + std::string(kList3Level2)) +
                       para_xml(R"(<w:ind w:left="500"/>)") +
                       para_xml(std::string(R"(<w:pStyle w:val="Plain"/><w:ind w:left="700"/>)") +
                                std::string(kList3Level2)));
  attach_list_styles(doc);
  // A paragraph numbered by its style gets numId 0 to switch the style's list off. A direct numPr
  // without such a style is removed. Paragraphs without a list, and all indentation, stay as they
  // were.
  ASSERT_TRUE(doc.remove_numbering(0, 0, 4, 1));
  EXPECT_EQ(num_pr_of(doc, 0), "0/-");   // numbered by its style only
  EXPECT_EQ(num_pr_of(doc, 1), "none");  // numbered directly, no style
  EXPECT_EQ(num_pr_of(doc, 2), "0/-");   // both
  EXPECT_EQ(num_pr_of(doc, 3), "none");  // plain: untouched
  EXPECT_EQ(num_pr_of(doc, 4), "none");  // a style without a list
  EXPECT_EQ(ind_of(doc, 3), "500,-,-");
  EXPECT_EQ(ind_of(doc, 4), "700,-,-");  // indentation stays
  for (std::uint64_t p = 0; p < 5; ++p) EXPECT_EQ(doc.list_of(p), std::nullopt);

  ASSERT_TRUE(doc.undo());
  // After undo, paragraph 0's list comes from ListStyle (7, level 1), while paragraph 2's direct
  // numPr (3, level 2) wins over the style.
  EXPECT_EQ(doc.list_of(0), (ListRef{7, 1}));
  EXPECT_EQ(doc.list_of(2), (ListRef{3, 2}));
  EXPECT_EQ(num_pr_of(doc, 3), "none");
  // The undone document serializes exactly like a fresh open of the same body.
  EXPECT_EQ(doc.serialize(), open_body(para_xml(R"(<w:pStyle w:val="ListStyle"/>)") + para_xml(kList3Level2) +
                                       para_xml(std::string(R"(<w:pStyle w:val="ListStyle"/>)") +
                                                std::string(kList3Level2)) +
                                       para_xml(R"(<w:ind w:left="500"/>)") +
                                       para_xml(std::string(R"(<w:pStyle w:val="Plain"/><w:ind w:left="700"/>)") +
                                                std::string(kList3Level2)))
                                 .serialize());

  // No list item in the selection: nothing recorded.
  const auto undo_before = doc.undo_len();
  // Paragraph 3 has no list, so nothing is done and no step is recorded.
  EXPECT_FALSE(doc.remove_numbering(3, 0, 3, 1));
  EXPECT_EQ(doc.undo_len(), undo_before);
  // A kept numPr goes too.
  auto kept = open_body(para_xml(std::string(kList3Level2) + R"(<w:numPr><w:numId w:val="9"/></w:numPr>)"));
  // The second numPr is kept aside when the document is read, and it is removed along with the
  // first.
  ASSERT_TRUE(kept.remove_numbering(0, 0, 0, 0));
  EXPECT_EQ(kept_count(kept, 0), 0u);
  EXPECT_EQ(kept.list_of(0), std::nullopt);
}

// change_level shifts the level of every list paragraph from (0,0) to (last,1) by delta, holding
// it within 0..8. It reports false and records no step when nothing moves, as at either bound or
// when a plain paragraph lies in the selection.
TEST(ChangeLevel, Cases) {
  struct Case {
    std::string name;
    std::vector<std::string> p_prs;  // one paragraph each
    std::int8_t delta;
    bool changed;
    std::vector<std::string> after;  // num_pr_of each paragraph
  };
  const std::string l3 = std::string(kList3Level2);
  // at(num, level) builds a numPr, so at(3, 8) reads "3/8".
  const auto at = [](int num, int level) {
    return R"(<w:numPr><w:ilvl w:val=")" + std::to_string(level) + R"("/><w:numId w:val=")" + std::to_string(num) +
           R"("/></w:numPr>)";
  };
  // A style's list at level 0 moved down still reports a change, writing "8/0" directly.
  // ListStyle's level 1 becomes "7/0". With a kept numPr the result is "5/3" and no kept element
  // remains.
  const Case cases[] = {
      {"tab", {l3}, +1, true, {"3/3"}},
      {"shift tab", {l3}, -1, true, {"3/1"}},
      {"deepest", {at(3, 8)}, +1, false, {"3/8"}},
      {"shallowest", {at(3, 0)}, -1, false, {"3/0"}},
      {"clamped up", {at(3, 6)}, +5, true, {"3/8"}},
      {"clamped down", {l3}, -5, true, {"3/0"}},
      {"plain paragraph in between", {l3, "", l3}, +1, false, {"3/2", "no pPr", "3/2"}},
      {"two lists", {at(3, 1), at(4, 5)}, +1, true, {"3/2", "4/6"}},
      {"by style at level 0", {R"(<w:pStyle w:val="Level0"/>)"}, -1, true, {"8/0"}},
      {"style only", {R"(<w:pStyle w:val="ListStyle"/>)"}, -1, true, {"7/0"}},
      {"kept numPr", {l3 + R"(<w:numPr><w:numId w:val="5"/></w:numPr>)"}, +1, true, {"5/3"}},
      {"indentation stays", {l3 + R"(<w:ind w:left="100"/>)"}, +1, true, {"3/3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body;
    for (const auto& p : c.p_prs) body += para_xml(p);
    auto doc = open_body(body);
    attach_list_styles(doc);
    const auto last = c.p_prs.size() - 1;
    EXPECT_EQ(doc.change_level(0, 0, last, 1, c.delta), c.changed);
    EXPECT_EQ(doc.undo_len(), c.changed ? 1u : 0u);
    for (std::size_t p = 0; p < c.after.size(); ++p) EXPECT_EQ(num_pr_of(doc, p), c.after[p]) << p;
    for (std::size_t p = 0; p < c.after.size(); ++p) EXPECT_EQ(kept_count(doc, p), 0u);
    // Only this case also checks that direct indentation survives the level change.
    if (c.name == "indentation stays") {
      EXPECT_EQ(ind_of(doc, 0), "100,-,-");
    }
  }
}

TEST(Autoformat, TypedTriggerStartsAList) {
  auto doc = open_body(para_xml(R"(<w:ind w:left="300"/>)", "1. ") + para_xml("", "- item"));
  // At offset 3 the typed "1. " is removed, leaving "". The paragraph gets the new list at level
  // 0, and its direct indentation is dropped.
  ASSERT_TRUE(doc.autoformat_apply(0, 3, kNumbered1));
  EXPECT_EQ(*doc.para_text(0), "");
  EXPECT_EQ(num_pr_of(doc, 0), "1/0");
  EXPECT_EQ(ind_of(doc, 0), "none");
  EXPECT_EQ(doc.undo_len(), 1u);
  // Undo restores the text and the indentation, and also removes the numbering part the step
  // created.
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(*doc.para_text(0), "1. ");
  EXPECT_EQ(ind_of(doc, 0), "300,-,-");
  EXPECT_EQ(doc.numbering_part(), nullptr);

  // Refusals record nothing.
  EXPECT_FALSE(doc.autoformat_apply(1, 0, kBullet1));
  EXPECT_FALSE(doc.autoformat_apply(1, 7, kBullet1));
  EXPECT_FALSE(doc.autoformat_apply(2, 1, kBullet1));
  EXPECT_FALSE(doc.autoformat_apply(1, 2, TemplateId{TemplateKind::Bullet, 9}));
  EXPECT_EQ(doc.undo_len(), 0u);
  EXPECT_EQ(doc.numbering_part(), nullptr);

  // A paragraph that already has a numbering reference gets level 0 and the new list.
  auto with_ref = open_body(para_xml(R"(<w:numPr><w:ilvl w:val="3"/><w:numId w:val="0"/></w:numPr>)", "* x"));
  // A reference to numId 0 at level 3 is replaced by the new list at level 0, and the two
  // characters "* " are removed.
  ASSERT_TRUE(with_ref.autoformat_apply(0, 2, kBullet1));
  EXPECT_EQ(num_pr_of(with_ref, 0), "1/0");
  EXPECT_EQ(*with_ref.para_text(0), "x");
}

TEST(Backspace, ListItemsKeepTheirIndent) {
  // Level 1 of numbered item 1 has a left indent of 1440.
  auto doc = open_body(para_xml("", "a") + para_xml(R"(<w:ind w:leftChars="200" w:hanging="360"/>)", "b"));
  // Both paragraphs join the new list at level 1, so unlisting paragraph 0 writes that level's
  // left indent as w:left.
  ASSERT_TRUE(doc.apply_numbering(0, 0, 1, 0, kNumbered1, 1));
  ASSERT_TRUE(doc.backspace_unlist(0));
  EXPECT_EQ(num_pr_of(doc, 0), "none");
  EXPECT_EQ(ind_of(doc, 0), "1440,-,-");
  EXPECT_EQ(doc.list_of(0), std::nullopt);

  // Without a numbering part the indent to keep is 0.
  auto no_part = open_body(para_xml(std::string(kList3Level2) + R"(<w:ind w:leftChars="100" w:hanging="360"/>)"));
  // With no numbering part the left indent becomes 0, and the hanging 360 stays.
  ASSERT_TRUE(no_part.backspace_unlist(0));
  EXPECT_EQ(num_pr_of(no_part, 0), "none");
  EXPECT_EQ(ind_of(no_part, 0), "0,-,360");

  // A level without a left indent keeps 0 too.
  auto no_left = open_body(para_xml(R"(<w:numPr><w:numId w:val="1"/></w:numPr>)"));
  // The level has only a number format and no w:ind, so the left indent written on unlisting is 0.
  ASSERT_TRUE(no_left.attach_numbering(numbering_xml(
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl></w:abstractNum>)" +
      num_xml("1", "0"))));
  ASSERT_TRUE(no_left.backspace_unlist(0));
  EXPECT_EQ(ind_of(no_left, 0), "0,-,-");

  // A list from the paragraph style is switched off by numId 0.
  auto styled = open_body(para_xml(std::string(R"(<w:pStyle w:val="ListStyle"/>)") + std::string(kList3Level2)));
  attach_list_styles(styled);
  // The list comes from the style, so unlisting writes numId 0 rather than deleting the numPr.
  ASSERT_TRUE(styled.backspace_unlist(0));
  EXPECT_EQ(num_pr_of(styled, 0), "0/-");
  EXPECT_EQ(styled.list_of(0), std::nullopt);
}

// Without a list, Backspace moves w:left 360 left: 1080 gives 720 and "+400" gives 40. Reaching 0
// drops w:left, and drops the whole ind when nothing else is left, as with 360. A zero, negative,
// fractional or eleven-digit value, a missing w:left or a missing ind leaves the paragraph
// unchanged and records no step.
TEST(Backspace, PlainParagraphsMoveLeft) {
  struct Case {
    std::string_view ind;  // the ind element, or empty
    bool changed;
    std::string after;     // ind_of afterwards
  };
  const Case cases[] = {
      {R"(<w:ind w:left="1080" w:leftChars="300"/>)", true, "720,-,-"},
      {R"(<w:ind w:left="360"/>)", true, "none"},
      {R"(<w:ind w:left="200" w:hanging="100"/>)", true, "-,-,100"},
      {R"(<w:ind w:left="+400"/>)", true, "40,-,-"},
      {R"(<w:ind w:left="0"/>)", false, "0,-,-"},
      {R"(<w:ind w:left="-200"/>)", false, "-200,-,-"},
      {R"(<w:ind w:left="1.5"/>)", false, "1.5,-,-"},
      {R"(<w:ind w:left="99999999999"/>)", false, "99999999999,-,-"},
      {R"(<w:ind w:hanging="360"/>)", false, "-,-,360"},
      {"", false, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ind);
    auto doc = open_body(para_xml(c.ind));
    EXPECT_EQ(doc.backspace_unlist(0), c.changed);
    EXPECT_EQ(doc.undo_len(), c.changed ? 1u : 0u);
    EXPECT_EQ(ind_of(doc, 0), c.after);
  }
  auto doc = open_body(para_xml(""));
  // The document has only paragraph 0, so index 1 is refused.
  EXPECT_FALSE(doc.backspace_unlist(1));
}

}  // namespace
}  // namespace kivo_doc::testing
