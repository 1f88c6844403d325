// Table command dispatch, the merged-cell guard and the row commands.
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

using table_cmd::ColSide;
using table_cmd::HeightRule;
using table_cmd::RowSide;

// The list holds one command of each kind, built once and shared by the tests that loop over every
// command. The index printed by SCOPED_TRACE tells which one failed.
const std::vector<TableCmd>& all_commands() {
  static const std::vector<TableCmd> cmds = {
      cmd::InsertRow{RowSide::Above},
      cmd::InsertCol{ColSide::Left},
      cmd::DeleteRow{},
      cmd::DeleteCol{},
      cmd::DeleteTable{},
      cmd::MergeCells{{0, 0}, 1, 2},
      cmd::SplitCell{1, 2},
      cmd::SetColWidth{0, 1000},
      cmd::SetRowHeight{0, 400, HeightRule::Exact},
  };
  return cmds;
}

TEST(TableCmd, OutsideATableEveryCommandIsNotInCell) {
  auto doc = open_body(paras_xml({"a"}) + plain_table(2, {1000, 1000}) + paras_xml({"b"}));
  const auto before = state_of(doc);
  for (const auto& c : all_commands()) {
    SCOPED_TRACE(c.index());
    // The positions tried are the paragraph before the table, the last paragraph after it, one
    // past the last paragraph, and a far out-of-range 1000; each must be refused as NotInCell.
    for (const std::uint64_t p : {std::uint64_t{0}, doc.para_count() - 1, doc.para_count(), std::uint64_t{1000}}) {
      const auto r = doc.table_cmd(p, c);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), Refusal::NotInCell);
    }
  }
  // The state taken before the loop must match the state after it, so no refusal changed anything.
  EXPECT_EQ(state_of(doc), before);
}

TEST(TableCmd, MergedCellsRefuseTheStructuralCommands) {
  // One cell with a gridSpan that does not read as one column: a merge mark all the same.
  const std::string xml =
      doc_xml(table_xml({1000, 1000}, tr(cell_w(1000, {"a"}, R"(<w:gridSpan w:val="0"/>)") + cell_w(1000, {"b"})) +
                                          tr(cell_w(1000, {"c"}) + cell_w(1000, {"d"}))) +
              paras_xml({"z"}));
  // Inserting or deleting rows or columns and deleting the table are refused as MergedCells.
  // Column width, row height and merging still run, and the span mark shows in the dump as "s0".
  const std::pair<TableCmd, std::string> cases[] = {
      {cmd::InsertRow{RowSide::Below}, "MergedCells"},
      {cmd::InsertCol{ColSide::Right}, "MergedCells"},
      {cmd::DeleteRow{}, "MergedCells"},
      {cmd::DeleteCol{}, "MergedCells"},
      {cmd::DeleteTable{}, "MergedCells"},
      {cmd::SetColWidth{1, 2000}, "grid 1000 2000 tblW=0:auto\n|1000 s0 [a]|1000 [b]|\n|1000 [c]|1000 [d]|"},
      {cmd::SetRowHeight{1, 300, HeightRule::AtLeast},
       "grid 1000 1000 tblW=0:auto\n|1000 s0 [a]|1000 [b]|\nh=300 |1000 [c]|1000 [d]|"},
      {cmd::MergeCells{{0, 0}, 2, 1},
       "grid 1000 1000 tblW=0:auto\n|1000 v:restart [a/c]|1000 [b]|\n|1000 v []|1000 [d]|"},
  };
  for (const auto& [c, want] : cases) {
    SCOPED_TRACE(c.index());
    EXPECT_EQ(run_cmd(xml, "d", c), want);
  }
  auto doc = open_doc(xml);
  // The raw check reports the gridSpan of 0 as a merged cell.
  EXPECT_TRUE(table_cmd::table_has_merged_cells_raw(std::get<Node<m::Table>>(body_item(doc, 0))));
}

TEST(TableCmd, GridSpanOfOneIsAPlainCell) {
  // Producers write gridSpan="1" on plain cells: every command runs as on the same
  // table without it. The second cell's gridSpan is kept uninterpreted (an unknown
  // attribute), the first one's is read.
  auto with_spans = [](std::string_view val) {
    // In this form the gridSpan is read into the model; the extra w:x attribute in the next form
    // leaves it kept as unread XML.
    const std::string read = R"(<w:gridSpan w:val=")" + std::string(val) + R"("/>)";
    const std::string kept = R"(<w:gridSpan w:val=")" + std::string(val) + R"(" w:x="1"/>)";
    return doc_xml(table_xml({1000, 1000}, tr(cell_w(1000, {"a"}, read) + cell_w(1000, {"b"}, kept)) +
                                               tr(cell_w(1000, {"c"}, read) + cell_w(1000, {"d"}))) +
                   paras_xml({"z"}));
  };
  const std::string plain = doc_xml(table_xml({1000, 1000}, tr(cell_w(1000, {"a"}) + cell_w(1000, {"b"})) +
                                                                 tr(cell_w(1000, {"c"}) + cell_w(1000, {"d"}))) +
                                    paras_xml({"z"}));
  // Each spelling stands for a span of one, and each must give a table with no merged cells,
  // nothing to split, and a consistent cell identity.
  for (const std::string_view val : {"1", "+1", "01"}) {
    SCOPED_TRACE(val);
    const std::string xml = with_spans(val);
    auto doc = open_doc(xml);
    EXPECT_FALSE(table_cmd::table_has_merged_cells_raw(std::get<Node<m::Table>>(body_item(doc, 0))));
    EXPECT_EQ(doc.split_cell_plan(para_of(doc, "a")), std::nullopt);
    EXPECT_EQ(doc.table_cell_identity_is_consistent(para_of(doc, "a")), true);
    // The dump marks a read span as " s" followed by its value. Every such mark is erased, so the
    // output can be compared with the same command run on the table without spans.
    const std::string mark = " s" + std::string(val);
    for (const auto& c : all_commands()) {
      SCOPED_TRACE(c.index());
      std::string got = run_cmd(xml, "a", c);
      for (auto at = got.find(mark); at != std::string::npos; at = got.find(mark)) got.erase(at, mark.size());
      EXPECT_EQ(got, run_cmd(plain, "a", c));
    }
  }
}

TEST(TableCmd, NestedTablesAreAddressedAtTheInnermostLevel) {
  const std::string inner = plain_table(1, {500});
  const std::string xml =
      doc_xml(table_xml({2000}, tr(tc(paras_xml({"o"}) + inner + paras_xml({"p"})))) + paras_xml({"z"}));
  // With the caret in the inner table, the new row goes into the inner table and the outer cell
  // keeps its paragraphs around it.
  EXPECT_EQ(run_cmd(xml, "00", cmd::InsertRow{RowSide::Below}),
            "grid 2000 tblW=0:auto\n| [o/{grid 500 tblW=0:auto\n|500 [00]|\n|500 []|}/p]|");
  // Deleting the inner table leaves the outer cell's paragraphs.
  std::string caret;
  EXPECT_EQ(run_cmd(xml, "00", cmd::DeleteTable{}, 0, &caret), "grid 2000 tblW=0:auto\n| [o/p]|");
  // After the inner table is deleted, the caret lands on "p", the outer cell's paragraph that
  // followed it.
  EXPECT_EQ(caret, "p");
}

TEST(TableCmd, SplitPlanAndGridProbe) {
  const std::string xml = doc_xml(
      table_xml({1000, 1000, 1000},
                tr(cell_w(3000, {"span3"}, R"(<w:gridSpan w:val="3"/>)")) +
                    tr(cell_w(3000, {"span3v"}, R"(<w:gridSpan w:val="3"/><w:vMerge/>)")) +
                    tr("<w:tc>" + paras_xml({"bare"}) + "</w:tc>" + cell_w(1000, {"x"}) + cell_w(1000, {"y"}))) +
      paras_xml({"body"}) + plain_table(1, {1000, 1000}) +
      table_xml({1000, 1000, 1000}, tr(cell_w(1000, {"w1"}) + cell_w(1000, {"w2"}, R"(<w:gridSpan w:val="3"/>)"))));
  auto doc = open_doc(xml);
  using Plan = std::optional<std::pair<std::uint64_t, std::uint64_t>>;
  // Only the plain horizontal span of 3 has a split plan, here {1, 3}. The extra parentheses keep
  // the comma out of the macro arguments. A span with vMerge, a cell without tcPr and a body
  // paragraph have no plan.
  EXPECT_EQ(doc.split_cell_plan(para_of(doc, "span3")), (Plan{{1, 3}}));
  EXPECT_EQ(doc.split_cell_plan(para_of(doc, "span3v")), Plan{});
  EXPECT_EQ(doc.split_cell_plan(para_of(doc, "bare")), Plan{});
  EXPECT_EQ(doc.split_cell_plan(para_of(doc, "body")), Plan{});
  EXPECT_EQ(doc.table_cell_identity_is_consistent(para_of(doc, "00")), true);
  EXPECT_EQ(doc.table_cell_identity_is_consistent(para_of(doc, "w1")), false);  // 4 columns over a grid of 3
  // A paragraph outside any table gets no answer at all, rather than false.
  EXPECT_EQ(doc.table_cell_identity_is_consistent(para_of(doc, "body")), std::nullopt);
}

TEST(TableRows, InsertRow) {
  const std::string xml = doc_xml(plain_table(5, {1000}) + paras_xml({"z"}));
  struct Case {
    std::string caret;
    RowSide side;
    std::vector<std::string> rows;  // cell texts after the command
  };
  // The cases cover inserting above the first row, below the last row and below a middle row. Each
  // rows list gives the cell texts in order after the insert, with "" for the new row.
  const Case cases[] = {
      {"00", RowSide::Above, {"", "00", "10", "20", "30", "40"}},
      {"40", RowSide::Below, {"00", "10", "20", "30", "40", ""}},
      {"20", RowSide::Below, {"00", "10", "20", "", "30", "40"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caret);
    std::string want = "grid 1000 tblW=0:auto";
    for (const auto& t : c.rows) want += "\n|1000 [" + t + "]|";
    auto doc = open_doc(xml);
    const auto r = doc.table_cmd(para_of(doc, c.caret), cmd::InsertRow{c.side});
    ASSERT_TRUE(r);
    // The path of the paragraph returned by the command ends at its innermost table. The row
    // there, looked up in the expected list, must be the empty new row.
    const auto path = doc.table_path_of(*r);
    ASSERT_TRUE(path);
    EXPECT_EQ(c.rows[path->back().row], "");  // the caret is in the new row
    // The dump is checked on a fresh run from the original XML, because the document above has
    // already been changed.
    EXPECT_EQ(run_cmd(xml, c.caret, cmd::InsertRow{c.side}), want);
  }
}

TEST(TableRows, TheNewRowCopiesRowCellAndParagraphProperties) {
  const std::string tr_pr = R"(<w:trPr><w:tblHeader/><w:trHeight w:val="600" w:hRule="exact"/></w:trPr>)";
  const std::string shaded =
      R"(<w:tcPr><w:tcW w:w="2000" w:type="dxa"/><w:shd w:val="clear" w:fill="FF0000"/></w:tcPr>)";
  const std::string styled =
      R"(<w:p><w:pPr><w:pStyle w:val="Title"/><w:jc w:val="center"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)";
  const std::string xml = doc_xml(table_xml({2000, 1000}, "<w:tr>" + tr_pr + "<w:tc>" + shaded + styled + "</w:tc>" +
                                                              tc(paras_xml({"b"})) + "</w:tr>") +
                                  paras_xml({"z"}));
  auto doc = open_doc(xml);
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "b"), cmd::InsertRow{RowSide::Below}));
  const std::string out = doc.serialize();
  // The row is inserted below the only row, so the last "<w:tr>" in the output is the new one;
  // adding 7, the length of "</w:tr>", keeps its closing tag.
  const std::string new_row = out.substr(out.rfind("<w:tr>"));
  // The copy keeps the row properties, the first cell's width and shading and the paragraph's
  // style and justification, but not the run with the text. The second cell had no properties, so
  // it gets a bare paragraph. trHeight comes out with hRule written before val.
  EXPECT_EQ(new_row.substr(0, new_row.find("</w:tr>") + 7),
            R"(<w:tr><w:trPr><w:tblHeader/><w:trHeight w:hRule="exact" w:val="600"/></w:trPr><w:tc>)" + shaded +
                R"(<w:p><w:pPr><w:pStyle w:val="Title"/><w:jc w:val="center"/></w:pPr></w:p></w:tc>)"
                "<w:tc><w:p/></w:tc></w:tr>");
  // A height set earlier is what the copy carries.
  ASSERT_TRUE(doc.undo());
  // After the undo, a height set on row 0 before inserting above it is the height the new row
  // copies: both rows show h=900.
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "b"), cmd::SetRowHeight{0, 900, HeightRule::AtLeast}));
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "b"), cmd::InsertRow{RowSide::Above}));
  EXPECT_EQ(table_dump(doc.serialize()), "grid 2000 1000 tblW=0:auto\nh=900 |2000 []| []|\nh=900 |2000 [a]| [b]|");
}

TEST(TableRows, DeleteRow) {
  const std::string xml = doc_xml(paras_xml({"a"}) + plain_table(3, {1000}) + paras_xml({"z"}));
  std::string caret;
  // Deleting a middle row moves the caret to the row that moves up into its place ("20"). Deleting
  // the last row moves it to the row above ("10").
  EXPECT_EQ(run_cmd(xml, "10", cmd::DeleteRow{}, 0, &caret), "grid 1000 tblW=0:auto\n|1000 [00]|\n|1000 [20]|");
  EXPECT_EQ(caret, "20");
  EXPECT_EQ(run_cmd(xml, "20", cmd::DeleteRow{}, 0, &caret), "grid 1000 tblW=0:auto\n|1000 [00]|\n|1000 [10]|");
  EXPECT_EQ(caret, "10");

  // The only row: the table goes, unless it is all the body holds.
  const std::string one = doc_xml(paras_xml({"a"}) + plain_table(1, {1000}) + paras_xml({"z"}));
  // Deleting the only row removes the whole table, and the caret goes to the paragraph after it.
  // When nothing but a section-properties element would be left after it, the command is refused
  // as MalformedTable instead.
  EXPECT_EQ(run_cmd(one, "00", cmd::DeleteRow{}, 0, &caret), "no table");
  EXPECT_EQ(caret, "z");
  EXPECT_EQ(run_cmd(doc_xml(plain_table(1, {1000})), "00", cmd::DeleteRow{}), "MalformedTable");
  EXPECT_EQ(run_cmd(doc_xml(plain_table(1, {1000}) + "<w:sectPr/>"), "00", cmd::DeleteRow{}), "MalformedTable");
}

TEST(TableRows, UndoBringsBackTheEditedTextOfADeletedRow) {
  const std::string xml = doc_xml(paras_xml({"a"}) + plain_table(2, {1000}));
  auto doc = open_doc(xml);
  // Offset 2 is the end of "10", so the cell now reads "10!".
  ASSERT_TRUE(doc.insert_text(para_of(doc, "10"), 2, "!"));
  const std::string edited = doc.serialize();
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "10!"), cmd::DeleteRow{}));
  EXPECT_EQ(all_texts(doc), "a|00");
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(all_texts(doc), "a|00|10!");
  // The undo restores the text as edited before the delete, not as first loaded.
  EXPECT_EQ(doc.serialize(), edited);
}

// A row inserted above a row that is deleted afterwards stays where it was put.
TEST(TableRows, ARowInsertedAboveADeletedRowKeepsItsPlace) {
  const std::string xml = doc_xml(paras_xml({"a"}) + plain_table(3, {1000}));
  auto doc = open_doc(xml);
  // The command returns the paragraph in the new row, and the text is typed there.
  const auto r = doc.table_cmd(para_of(doc, "10"), cmd::InsertRow{RowSide::Above});
  ASSERT_TRUE(r);
  ASSERT_TRUE(doc.insert_text(*r, 0, "new"));
  // The new row pushed "10" down, but it is still found by its text and deleted on its own.
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "10"), cmd::DeleteRow{}));
  EXPECT_EQ(all_texts(doc), "a|00|new|20");
  EXPECT_EQ(table_dump(doc.serialize()), "grid 1000 tblW=0:auto\n|1000 [00]|\n|1000 [new]|\n|1000 [20]|");
  // Then the row below it, an inserted one, and the row above.
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "new"), cmd::InsertRow{RowSide::Below}));
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "00"), cmd::DeleteRow{}));
  EXPECT_EQ(table_dump(doc.serialize()), "grid 1000 tblW=0:auto\n|1000 [new]|\n|1000 []|\n|1000 [20]|");
  // Undo is called until it returns false, which takes back every step recorded in the history;
  // the original XML must come back exactly.
  while (doc.undo()) {
  }
  EXPECT_EQ(doc.serialize(), xml);
}

}  // namespace
}  // namespace kivo_doc::testing

namespace kivo_doc::testing {
namespace {

// Checks that the commands would otherwise make only after their first change: a
// refused command leaves the document, its revision and its history as they were.
TEST(TableCmd, RefusalsComeBeforeAnyChange) {
  // The table has a grid but no tblPr, so the column commands have nothing to keep the table
  // properties in and are refused as MalformedTable.
  const std::string no_pr = R"(<w:tbl><w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="1000"/></w:tblGrid>)" +
                            tr(cell_w(1000, {"a"}) + cell_w(1000, {"b"})) +
                            tr(cell_w(1000, {"c"}) + cell_w(1000, {"d"})) + "</w:tbl>";
  const std::string empty_row = table_xml({1000}, tr(tc(paras_xml({"a"}))) + "<w:tr/>");
  const std::string empty_cell = table_xml({1000, 1000}, tr(tc(paras_xml({"a"})) + "<w:tc/>"));
  const std::string empty_lower = table_xml({1000}, tr(tc(paras_xml({"a"}))) + tr("<w:tc/>"));
  // One cell claims a span of 62 on a three-column grid.
  const std::string wide = table_xml(std::vector<std::uint32_t>(3, 1000),
                                     tr(cell_w(3000, {"a"}, R"(<w:gridSpan w:val="62"/>)")) +
                                         tr(cell_w(1000, {"b"}) + cell_w(1000, {"c"}) + cell_w(1000, {"d"})));
  const CmdCase cases[] = {
      {"insert column without table properties", no_pr, "d", cmd::InsertCol{ColSide::Left}, "MalformedTable"},
      {"delete column without table properties", no_pr, "d", cmd::DeleteCol{}, "MalformedTable"},
      {"delete row before a row without cells", empty_row, "a", cmd::DeleteRow{}, "MalformedTable"},
      {"delete column next to a cell without paragraph", empty_cell, "a", cmd::DeleteCol{}, "MalformedTable"},
      {"merge over a cell without paragraph", empty_lower, "a", cmd::MergeCells{{0, 0}, 2, 1}, "InvalidRegion"},
      {"split a column under a span that would pass 63", wide, "b", cmd::SplitCell{1, 3}, "InvalidRegion"},
  };
  run_cases(cases);
}

}  // namespace
}  // namespace kivo_doc::testing
