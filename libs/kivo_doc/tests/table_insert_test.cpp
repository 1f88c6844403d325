// Inserting a new table at the caret: where it goes, what it refuses, and undo.
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

using I = EditDocInternals;
using table_anchor::insert_table_at_caret;
using table_anchor::table_insert_editable;
using table_anchor::TableInsertRefused;

// The dumps in InsideACell show what this spec produces: one table with a single cell, whose grid
// column and tcW are 9026.
const table_new::TableSpec kSpec{1, 1, 9026, false};

/// The body's top-level items: paragraphs by their text in quotes, tables as T.
std::string body_shape(const std::string& bytes) {
  // The body is read back through the part parser instead of EditDoc, so the shape check does not
  // depend on the editor's model.
  auto part = kivo_wml::WmlPart::parse(bytes);
  if (!part) return "unreadable";
  auto doc = part->document();
  if (!doc || !doc->value.body) return "unreadable";
  std::string out;
  for (const auto& [pos, item] : doc->value.body->value.items) {
    if (!out.empty()) out += " ";
    // Each top-level item becomes one space-separated token. For example, a split around a new
    // table at the end of a body with section properties reads "'ab' T '' S".
    if (const auto* p = std::get_if<Node<m::Paragraph>>(&item))
      out += "'" + p->value.text() + "'";
    else if (std::holds_alternative<Node<m::Table>>(item))
      out += "T";
    else if (std::holds_alternative<Node<m::SectPr>>(item))
      out += "S";
    else
      out += "A";
  }
  return out;
}

TEST(TableAtCaret, WhereTheTableGoes) {
  const std::string tbl = plain_table(1, {1000});
  struct Case {
    const char* name;
    std::string body;
    std::string caret_text;
    std::uint32_t offset;
    std::string shape;  // after the insertion
  };
  // At the end of the last paragraph a new empty paragraph follows the table, before the sectPr.
  // At the end of a middle paragraph the next paragraph, 'cd', is reused instead. A caret inside
  // the paragraph splits it at the offset: "abcdef" at 3 gives 'abc' and 'def'. In the nested case
  // the table goes into the cell, so the top-level shape stays "T 'x'".
  const Case cases[] = {
      {"start of a paragraph", paras_xml({"ab", "cd"}), "cd", 0, "'ab' T 'cd'"},
      {"end of the last paragraph", paras_xml({"ab"}) + "<w:sectPr/>", "ab", 2, "'ab' T '' S"},
      {"end of a middle paragraph", paras_xml({"ab", "cd"}), "ab", 2, "'ab' T 'cd'"},
      {"inside a paragraph", paras_xml({"abcdef"}), "abcdef", 3, "'abc' T 'def'"},
      {"empty last paragraph", paras_xml({""}), "", 0, "T ''"},
      {"end of a cell paragraph (nested)", tbl + paras_xml({"x"}), "00", 2, "T 'x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string xml = doc_xml(c.body);
    auto doc = open_doc(xml);
    const auto p = para_of(doc, c.caret_text);
    // The guard must agree with the insertion for every placement that succeeds.
    EXPECT_TRUE(table_insert_editable(doc, p, c.offset));
    const auto r = insert_table_at_caret(doc, p, c.offset, false, kSpec);
    ASSERT_TRUE(r) << static_cast<int>(r.error());
    EXPECT_EQ(doc.undo_len(), 1u);
    // The returned flat index points at the single paragraph of the new table's cell. That
    // paragraph is empty and belongs to a cell.
    EXPECT_EQ(*doc.para_text(*r), "");  // the new table's cell
    EXPECT_TRUE(doc.cell_ref_of(*r));
    const std::string after = doc.serialize();
    EXPECT_EQ(body_shape(after), c.shape);
    expect_sound(after);
    // Undo must restore the exact original bytes, and redo must reproduce the exact post-insertion
    // bytes.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.serialize(), xml);
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.serialize(), after);
  }
}

TEST(TableAtCaret, InsideACell) {
  // Cell 0 holds "ab" and an empty paragraph; cell 1 holds "cd".
  const std::string xml =
      doc_xml(table_xml({1000, 1000}, tr("<w:tc>" + paras_xml({"ab"}) + "<w:p/></w:tc>" + tc(paras_xml({"cd"})))) +
              paras_xml({"z"}));
  auto doc = open_doc(xml);
  // Before the empty paragraph (offset 0, empty, first in its slot).
  const auto before = insert_table_at_caret(doc, 1, 0, false, kSpec);
  ASSERT_TRUE(before);
  EXPECT_EQ(table_dump(doc.serialize()),
            "grid 1000 1000 tblW=0:auto\n"
            "| [ab/{grid 9026 tblW=0:auto\n|9026 []|}/]| [cd]|");
  ASSERT_TRUE(doc.undo());
  // After "cd": at the end of the cell, followed by an empty paragraph.
  const auto after = insert_table_at_caret(doc, para_of(doc, "cd"), 2, false, kSpec);
  ASSERT_TRUE(after);
  EXPECT_EQ(table_dump(doc.serialize()),
            "grid 1000 1000 tblW=0:auto\n"
            "| [ab/]| [cd/{grid 9026 tblW=0:auto\n|9026 []|}/]|");
  expect_sound(doc.serialize());
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), xml);
}

TEST(TableAtCaret, Refusals) {
  const std::string tbl = plain_table(1, {1000});
  struct Case {
    const char* name;
    std::string body;
    std::string caret_text;
    std::uint32_t offset;
    bool selection;
    TableInsertRefused want;
  };
  // Offset 3 is past the end of "ab", which has length 2. When a table follows the paragraph, even
  // a mid-paragraph caret is refused as AdjacentTable. Inside a non-empty cell paragraph every
  // offset is refused, including 0.
  const Case cases[] = {
      {"selection", paras_xml({"ab"}), "ab", 0, true, TableInsertRefused::HasSelection},
      {"offset past the end", paras_xml({"ab"}), "ab", 3, false, TableInsertRefused::Malformed},
      {"end before a table", paras_xml({"ab"}) + tbl, "ab", 2, false, TableInsertRefused::AdjacentTable},
      {"inside before a table", paras_xml({"abcd"}) + tbl, "abcd", 2, false, TableInsertRefused::AdjacentTable},
      {"start after a table", tbl + paras_xml({"ab"}), "ab", 0, false, TableInsertRefused::AdjacentTable},
      {"inside a cell paragraph", tbl + paras_xml({"x"}), "00", 1, false, TableInsertRefused::MidParagraphInCell},
      {"start of a non-empty cell paragraph", tbl + paras_xml({"x"}), "00", 0, false,
       TableInsertRefused::MidParagraphInCell},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = open_body(c.body);
    const auto p = para_of(doc, c.caret_text);
    const auto before = state_of(doc);
    const auto r = insert_table_at_caret(doc, p, c.offset, c.selection, kSpec);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.want);
    // A refusal must leave the bytes, revision, undo and redo lengths and paragraph count
    // untouched.
    EXPECT_EQ(state_of(doc), before);
    // In a cell the guard answers for paragraph boundaries; the insertion may still refuse.
    const bool boundary_in_cell = doc.cell_ref_of(p) && c.offset == 0;
    if (!c.selection) {
      // Every body case here expects false from the guard. Only the cell paragraph at offset 0
      // expects true, even though the insertion itself refuses it.
      EXPECT_EQ(table_insert_editable(doc, p, c.offset), boundary_in_cell);
    }
  }
  auto doc = open_body(paras_xml({"ab"}));
  // Paragraph index 5 does not exist in a one-paragraph document, so both the insertion and the
  // guard reject it.
  EXPECT_EQ(insert_table_at_caret(doc, 5, 0, false, kSpec).error(), TableInsertRefused::Malformed);
  EXPECT_FALSE(table_insert_editable(doc, 5, 0));
}

TEST(TableAtCaret, ACellOfANewTableIsRefused) {
  auto doc = open_body(paras_xml({"ab"}));
  const auto first = insert_table_at_caret(doc, 0, 2, false, kSpec);
  ASSERT_TRUE(first);
  const auto before = state_of(doc);
  // The returned paragraph is the new table's empty cell paragraph. Inserting there at offset 0 is
  // refused as Malformed, although the empty cell paragraph in InsideACell accepted it.
  const auto r = insert_table_at_caret(doc, *first, 0, false, kSpec);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), TableInsertRefused::Malformed);
  EXPECT_EQ(state_of(doc), before);
}

TEST(TableAtCaret, SplitKeepsTheSectionBreakWithTheSecondHalf) {
  const std::string xml =
      doc_xml(R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="11906"/></w:sectPr></w:pPr><w:r><w:t>abcdef</w:t></w:r></w:p>)" +
              paras_xml({"z"}));
  auto doc = open_doc(xml);
  ASSERT_TRUE(insert_table_at_caret(doc, 0, 3, false, kSpec));
  // The empty text between "abc" and "def" is the new table's cell.
  EXPECT_EQ(all_texts(doc), "abc||def|z");
  const std::string out = doc.serialize();
  // The sectPr from the split paragraph's pPr must appear exactly once, after the table and before
  // "def", so it travels with the second half.
  const auto sect = out.find("<w:sectPr>");
  ASSERT_NE(sect, std::string::npos);
  EXPECT_GT(sect, out.find("</w:tbl>"));
  EXPECT_LT(sect, out.find("def"));
  EXPECT_EQ(out.find("<w:sectPr>", sect + 1), std::string::npos);
  expect_sound(out);
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), xml);
  EXPECT_EQ(all_texts(doc), "abcdef|z");
}

TEST(TableAtCaret, SplitInsertionAddsTheDefaultTableStyle) {
  auto doc = open_body(paras_xml({"abcdef"}) + plain_table(1, {1000}));
  attach_plain_styles(doc);
  // Refused next to the table: the style sheet stays as it was.
  EXPECT_FALSE(insert_table_at_caret(doc, 0, 3, false, kSpec));
  EXPECT_TRUE(I::parts(doc).styles->state().added.empty());
  EXPECT_TRUE(I::pending_styles(doc).empty());

  auto ok = open_body(paras_xml({"abcdef", "z"}));
  attach_plain_styles(ok);
  // The flag is cleared first so that the check below measures only the insertion.
  ok.clear_full_relayout();
  ASSERT_TRUE(insert_table_at_caret(ok, 0, 3, false, kSpec));
  EXPECT_TRUE(ok.full_relayout());
  // A successful insertion adds exactly one style to the sheet, and undo removes it again.
  EXPECT_EQ(I::parts(ok).styles->state().added.size(), 1u);
  ASSERT_TRUE(ok.undo());
  EXPECT_TRUE(I::parts(ok).styles->state().added.empty());
}

}  // namespace
}  // namespace kivo_doc::testing
