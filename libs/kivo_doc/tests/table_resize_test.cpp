// Deleting a table, column widths and row heights.
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

using table_cmd::HeightRule;

// Deleting a table puts the caret in the paragraph that now takes its place ("b"). When only a
// section-properties element follows, there is no such paragraph, so the caret goes back to the
// one before ("a").
TEST(TableDelete, TheCaretGoesToTheItemThatTookTheTablesPlace) {
  std::string caret;
  EXPECT_EQ(run_cmd(doc_xml(paras_xml({"a"}) + plain_table(1, {1000}) + paras_xml({"b"})), "00", cmd::DeleteTable{}, 0,
                    &caret),
            "no table");
  EXPECT_EQ(caret, "b");
  EXPECT_EQ(
      run_cmd(doc_xml(paras_xml({"a"}) + plain_table(1, {1000}) + "<w:sectPr/>"), "00", cmd::DeleteTable{}, 0, &caret),
      "no table");
  EXPECT_EQ(caret, "a");
  // Two tables next to each other: the caret goes into the one that follows.
  EXPECT_EQ(run_cmd(doc_xml(plain_table(1, {1000}) + table_xml({1000}, tr(tc(paras_xml({"next"}))))), "00",
                    cmd::DeleteTable{}, 0, &caret),
            "grid 1000 tblW=0:auto\n| [next]|");
  EXPECT_EQ(caret, "next");
}

TEST(TableDelete, TheOnlyItemOfTheBodyOrOfACellStays) {
  // A table that is the body's only item cannot be deleted, and neither can a table that is the
  // only content of a cell; both are refused as MalformedTable.
  EXPECT_EQ(run_cmd(doc_xml(plain_table(2, {1000})), "00", cmd::DeleteTable{}), "MalformedTable");
  // A cell holding only a table (no paragraph after it, as a broken file may have it).
  const std::string only = doc_xml(table_xml({2000}, tr(tc(plain_table(1, {500})))) + paras_xml({"z"}));
  EXPECT_EQ(run_cmd(only, "00", cmd::DeleteTable{}), "MalformedTable");
}

// Widths set below 581 twips are raised to 581 on this table, and 0 is refused. Only the grid
// column changes: the cells' own tcW of 3000 and the table's tblW of 6000 dxa stay as they were.
TEST(TableResize, ColumnWidth) {
  const std::string xml =
      doc_xml(plain_table(1, {3000, 3000}, R"(<w:tblW w:w="6000" w:type="dxa"/>)") + paras_xml({"z"}));
  struct Case {
    std::uint32_t twips;
    std::string want;
  };
  const Case cases[] = {
      {100, "grid 581 3000 tblW=6000:dxa\n|3000 [00]|3000 [01]|"},
      {581, "grid 581 3000 tblW=6000:dxa\n|3000 [00]|3000 [01]|"},
      {582, "grid 582 3000 tblW=6000:dxa\n|3000 [00]|3000 [01]|"},
      {0, "ColumnTooNarrow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.twips);
    std::string caret;
    EXPECT_EQ(run_cmd(xml, "01", cmd::SetColWidth{0, c.twips}, 0, &caret), c.want);
    // A refused command sets no caret worth checking, so only the accepted widths check that the
    // caret stays in cell "01".
    if (c.twips) {  // the caret stays
      EXPECT_EQ(caret, "01");
    }
  }
  // Column 5 does not exist in a two-column grid.
  EXPECT_EQ(run_cmd(xml, "01", cmd::SetColWidth{5, 1000}), "InvalidRegion");
  // A table without tblGrid has no column widths to set, so it is refused as MalformedTable.
  const std::string no_grid = doc_xml("<w:tbl><w:tblPr/>" + tr(tc(paras_xml({"a"}))) + "</w:tbl>" + paras_xml({"z"}));
  EXPECT_EQ(run_cmd(no_grid, "a", cmd::SetColWidth{0, 1000}), "MalformedTable");
}

TEST(TableResize, RowHeight) {
  const std::string props = R"(<w:trPr><w:cantSplit/><w:trHeight w:val="200"/><w:tblHeader/></w:trPr>)";
  const std::string xml =
      doc_xml(table_xml({1000}, "<w:tr>" + props + tc(paras_xml({"a"})) + "</w:tr>" + tr(tc(paras_xml({"b"})))) +
              paras_xml({"z"}));
  std::string caret;
  // The row index in the command, not the caret, picks the row: the caret sits in row 1 ("b")
  // while row 0 is resized. An exact height shows in the dump as ":exact", and an at-least height
  // as the number alone.
  EXPECT_EQ(run_cmd(xml, "b", cmd::SetRowHeight{0, 400, HeightRule::Exact}, 0, &caret),
            "grid 1000 tblW=0:auto\nh=400:exact | [a]|\n| [b]|");
  EXPECT_EQ(caret, "b");
  EXPECT_EQ(run_cmd(xml, "b", cmd::SetRowHeight{1, 400, HeightRule::AtLeast}),
            "grid 1000 tblW=0:auto\nh=200 | [a]|\nh=400 | [b]|");
  auto doc = open_doc(xml);
  ASSERT_TRUE(doc.table_cmd(0, cmd::SetRowHeight{0, 500, HeightRule::AtLeast}));
  const std::string out = doc.serialize();
  // The new height replaces the old trHeight in place, and cantSplit and tblHeader keep their
  // order around it.
  EXPECT_NE(out.find(R"(<w:trPr><w:cantSplit/><w:trHeight w:val="500"/><w:tblHeader/></w:trPr>)"), std::string::npos)
      << out;

  const std::string ex = doc_xml(
      table_xml({1000}, R"(<w:tr><w:tblPrEx><w:jc w:val="left"/></w:tblPrEx>)" + tc(paras_xml({"a"})) + "</w:tr>") +
      paras_xml({"z"}));
  // A row carrying tblPrEx is refused as MalformedTable.
  EXPECT_EQ(run_cmd(ex, "a", cmd::SetRowHeight{0, 400, HeightRule::Exact}), "MalformedTable");
  // A zero height is refused, and so is row 2 of a two-row table; both give InvalidRegion.
  EXPECT_EQ(run_cmd(xml, "a", cmd::SetRowHeight{0, 0, HeightRule::Exact}), "InvalidRegion");
  EXPECT_EQ(run_cmd(xml, "a", cmd::SetRowHeight{2, 400, HeightRule::Exact}), "InvalidRegion");
}

}  // namespace
}  // namespace kivo_doc::testing

namespace kivo_doc::testing {
namespace {

// A row given properties where it had none, then deleted, is not written again.
TEST(TableResize, ADeletedRowWithNewPropertiesStaysDeleted) {
  const std::string xml = doc_xml(plain_table(3, {1000}) + paras_xml({"z"}));
  auto doc = open_doc(xml);
  // Row 1 has no trPr at first, so setting its height creates one. Deleting the row must drop it
  // together with the new properties.
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "10"), cmd::SetRowHeight{1, 400, HeightRule::Exact}));
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "10"), cmd::DeleteRow{}));
  EXPECT_EQ(table_dump(doc.serialize()), "grid 1000 tblW=0:auto\n|1000 [00]|\n|1000 [20]|");
  // The first undo brings the row back with the height it was given, and the second one restores
  // the original XML byte for byte.
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(table_dump(doc.serialize()), "grid 1000 tblW=0:auto\n|1000 [00]|\nh=400:exact |1000 [10]|\n|1000 [20]|");
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), xml);
}

}  // namespace
}  // namespace kivo_doc::testing
