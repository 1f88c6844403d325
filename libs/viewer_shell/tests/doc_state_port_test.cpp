// Caret motion and the shell's document interface over a real document state.
#include "viewer_shell/doc_state_port.h"

#include <gtest/gtest.h>

#include "state_fixture.h"

namespace viewer::shell::state {
namespace {

using motion::MotionDir;
using motion::MotionKind;
using motion::Pos;

// Tests DocStatePort over a laid-out document state built from WordprocessingML body fragments. p
// wraps text in one paragraph with one run, and table_2x2 builds a two-row, two-column table. The
// tests cover cell queries and line motion through that table, IME commit text marking the
// document modified, and document defaults being applied as a single undoable edit.
std::string p(std::string_view text) { return "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>"; }

// Each cell holds one paragraph, so with one paragraph before and one after, the paragraphs are
// numbered in reading order: before 0, a1 1, b1 2, a2 3, b2 4, after 5.
std::string table_2x2() {
  auto cell = [](std::string_view t) { return "<w:tc>" + p(t) + "</w:tc>"; };
  return "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr>" + cell("a1 text") +
         cell("b1") + "</w:tr><w:tr>" + cell("a2 longer text") + cell("b2") + "</w:tr></w:tbl>";
}

TEST(DocStatePort, DownFromACellGoesToTheCellBelow) {
  KIVO_NEED_FONTS();
  // The table's four cell paragraphs sit between the two plain paragraphs, which gives six
  // paragraphs in all.
  DocStatePort doc(doc_state::test::laid_state(p("before") + table_2x2() + p("after")));
  ASSERT_EQ(doc.para_count(), 6u);
  const auto cell = doc.cell_of(1);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->row, 0u);
  EXPECT_EQ(doc.cell_of(3)->row, 1u);
  EXPECT_FALSE(doc.cell_of(5));
  // The paragraph after cell 1 is the next cell in the same row, b1.
  EXPECT_EQ(doc.para_after_cell(1), 2u);
  EXPECT_EQ(doc.first_para_of_cell(3), 3u);

  // Paragraph 1 at offset 2.
  doc.collapse_to({1, 2});  // in "a1 text"
  // Line-down from a cell goes to the cell below in the same column and keeps the offset.
  ASSERT_TRUE(motion::apply(doc, {MotionKind::Line, MotionDir::Next}, false));
  EXPECT_EQ(doc.caret().para, 3u);  // "a2 longer text", not "b1"
  EXPECT_EQ(doc.caret().offset, 2u);
  ASSERT_TRUE(motion::apply(doc, {MotionKind::Line, MotionDir::Prev}, false));
  EXPECT_EQ(doc.caret(), (Pos{1, 2}));
  // Extending to the document end moves only the caret, to the end of "after" (offset 5), and
  // leaves the anchor where it was.
  ASSERT_TRUE(motion::apply(doc, {MotionKind::DocEdge, MotionDir::Next}, /*extend=*/true));
  EXPECT_EQ(doc.caret(), (Pos{5, 5}));
  EXPECT_EQ(doc.anchor(), (Pos{1, 2}));
  EXPECT_TRUE(doc.has_text_selection());
}

TEST(DocStatePort, CompositionTypesAndMarksTheDocumentModified) {
  KIVO_NEED_FONTS();
  DocStatePort doc(doc_state::test::laid_state(p("abc")));
  EXPECT_FALSE(doc.modified());
  doc.collapse_to({0, 3});
  // The caret is at the end of "abc", so the committed text is appended there.
  EXPECT_TRUE(doc.commit_preedit("đ"));
  doc.relayout();
  EXPECT_EQ(doc.para_text(0), "abcđ");
  EXPECT_TRUE(doc.modified());
  EXPECT_EQ(doc.pages().count, 1u);
  EXPECT_TRUE(doc.caret_xy());
}

TEST(DocStatePort, DocumentDefaultsApplyAsOneUndoableEdit) {
  KIVO_NEED_FONTS();
  const std::string styles = std::string("<w:styles") + std::string(doc_state::test::kNamespaces) +
                             "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
                             "</w:docDefaults></w:styles>";
  DocStatePort doc(doc_state::test::laid_state(p("one") + p("two"), styles));
  // The same styles are attached to the edit side as well; value_or(false) makes a failed attach
  // fail the assertion.
  ASSERT_TRUE(doc.doc_state().edit->attach_styles(styles).value_or(false));
  const auto body_size = [&] { return doc.doc_state().engine.styles.run_props(std::nullopt, std::nullopt).size; };

  // An empty DocDefaults changes nothing and reports false.
  EXPECT_FALSE(doc.apply_doc_defaults({}));  // nothing asked for
  kivo_doc::defaults::DocDefaults d;
  d.size = 40;
  ASSERT_TRUE(doc.apply_doc_defaults(d));
  EXPECT_TRUE(doc.relayout().second);  // styles changed: the full path
  EXPECT_EQ(body_size(), 40u);
  EXPECT_TRUE(doc.modified());
  // A single undo brings the size back to 22, which shows the defaults went in as one edit.
  ASSERT_TRUE(doc.doc_state().undo(false));
  doc.relayout();
  EXPECT_EQ(body_size(), 22u);
}

}  // namespace
}  // namespace viewer::shell::state
