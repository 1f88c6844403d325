// The typing routine: composition, the caret after the text, selections replaced,
// typing marks, and the anchor cleared on refusal.
#include <gtest/gtest.h>

#include "kivo_doc/edit_doc.h"
#include "viewer_input/insert.h"

namespace viewer::input {
namespace {

using kivo_doc::DocPos;

// Wraps the given paragraph XML in a minimal WordprocessingML document so EditDoc::create can read
// it.
kivo_doc::EditDoc open(std::string_view body) {
  auto doc = kivo_doc::EditDoc::create(
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
      std::string(body) + "</w:body></w:document>");
  EXPECT_TRUE(doc.has_value());
  return std::move(*doc);
}

TEST(InsertPlain, ComposesAndMovesTheCaretByCharacters) {
  auto doc = open("<w:p><w:r><w:t>ab</w:t></w:r></w:p>");
  DocPos caret{0, 1};
  std::optional<DocPos> anchor;
  // "e" plus a combining acute, followed by a precomposed ệ, composes to é and ệ. That is 2
  // characters, so the caret goes from 1 to 3, all in one undo step.
  ASSERT_TRUE(insert_plain(doc, caret, anchor, "e\xCC\x81\xE1\xBB\x87", std::nullopt));  // e + acute, ệ
  EXPECT_EQ(doc.para_text(0), "a\xC3\xA9\xE1\xBB\x87" "b");
  EXPECT_EQ(caret, (DocPos{0, 3}));
  EXPECT_EQ(doc.undo_len(), 1u);
}

TEST(InsertPlain, ReplacesASelectionInEitherDirection) {
  struct Case {
    DocPos anchor, caret;
  } cases[] = {{{0, 1}, {1, 2}}, {{1, 2}, {0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor.para);
    auto doc = open("<w:p><w:r><w:t>abc</w:t></w:r></w:p><w:p><w:r><w:t>def</w:t></w:r></w:p>");
    DocPos caret = c.caret;
    std::optional<DocPos> anchor = c.anchor;
    ASSERT_TRUE(insert_plain(doc, caret, anchor, "XY", std::nullopt));
    // The selection spans two paragraphs, so they merge: "a" + "XY" + "f", and the caret lands at
    // 1 + 2.
    EXPECT_EQ(doc.para_text(0), "aXYf");
    EXPECT_EQ(caret, (DocPos{0, 3}));
    EXPECT_FALSE(anchor);
  }
}

TEST(InsertPlain, MarksGoOnTheTypedRun) {
  auto doc = open("<w:p><w:r><w:t>ab</w:t></w:r></w:p>");
  DocPos caret{0, 2};
  std::optional<DocPos> anchor;
  kivo_doc::marks::RunMarks bold;
  bold.bold = true;
  ASSERT_TRUE(insert_plain(doc, caret, anchor, "c", bold));
  // A bold mark shows as <w:b/> in the serialised document.
  EXPECT_NE(doc.serialize().find("<w:b/>"), std::string::npos);
}

TEST(InsertPlain, RefusalLeavesTheDocumentAndClearsTheAnchor) {
  auto doc = open("<w:p><w:r><w:t>ab</w:t></w:r></w:p>");
  DocPos caret{0, 1};
  std::optional<DocPos> anchor = DocPos{0, 1};  // collapsed: no selection
  // With the anchor equal to the caret, this takes the insert path; the control character is
  // refused, and the caret and text stay unchanged.
  EXPECT_FALSE(insert_plain(doc, caret, anchor, "\x01", std::nullopt));
  EXPECT_FALSE(anchor);
  EXPECT_EQ(caret, (DocPos{0, 1}));
  EXPECT_EQ(doc.para_text(0), "ab");
  // The document has a single paragraph, so paragraph 5 is out of range and the insert is refused.
  // Neither refusal leaves an undo step.
  caret = DocPos{5, 0};
  EXPECT_FALSE(insert_plain(doc, caret, anchor, "x", std::nullopt));
  EXPECT_EQ(doc.undo_len(), 0u);
}

}  // namespace
}  // namespace viewer::input
