// Column commands, grid readers, the page's text width and the table-property
// records they write.
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

using I = EditDocInternals;
using table_cmd::ColSide;
using table_cmd::HeightRule;

// A fixed table width of 9000 twips, the sum of three 3000 columns.
const std::string kDxa9000 = R"(<w:tblW w:w="9000" w:type="dxa"/>)";

// The dump shows the grid and the tblW (width:type) on its first line, then one line per row of
// "|width [text]|" cells; an empty cell is "[]".
TEST(TableCols, InsertColumnTakesTheWidthOfTheColumnItPushesRight) {
  const std::string xml = doc_xml(plain_table(1, {2000, 3000, 4000}) + paras_xml({"z"}));
  struct Case {
    std::string caret;
    ColSide side;
    std::string want;
  };
  // The new column copies the width of the column it pushes right: left of column 0 gives 2000,
  // right of column 0 gives column 1's 3000. At the last column nothing is pushed, and the caret
  // column's 4000 is used.
  const Case cases[] = {
      {"00", ColSide::Left, "grid 2000 2000 3000 4000 tblW=0:auto\n|2000 []|2000 [00]|3000 [01]|4000 [02]|"},
      {"00", ColSide::Right, "grid 2000 3000 3000 4000 tblW=0:auto\n|2000 [00]|3000 []|3000 [01]|4000 [02]|"},
      {"02", ColSide::Right, "grid 2000 3000 4000 4000 tblW=0:auto\n|2000 [00]|3000 [01]|4000 [02]|4000 []|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    std::string caret;
    EXPECT_EQ(run_cmd(xml, c.caret, cmd::InsertCol{c.side}, 0, &caret), c.want);
    EXPECT_EQ(caret, "");  // the new cell next to the caret
  }
}

TEST(TableCols, TableWidthFollowsTheGrid) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> widths;
    std::string tbl_w;
    TableCmd command;
    std::string want_tbl_w;
  };
  // A dxa width follows the grid sum, for example 9000 + 3000 = 12000 after an insert. An auto
  // width stays auto while the grid fits the 9071-twip text width (2000 becomes 3000), but a 10000
  // grid plus a 5000 column becomes a fixed 15000 dxa; a pct or missing tblW is treated the same
  // way.
  const Case cases[] = {
      {"dxa insert", {3000, 3000, 3000}, kDxa9000, cmd::InsertCol{ColSide::Right}, "tblW=12000:dxa"},
      {"dxa delete", {3000, 3000, 3000}, kDxa9000, cmd::DeleteCol{}, "tblW=6000:dxa"},
      {"auto delete", {3000, 3000, 3000}, R"(<w:tblW w:w="0" w:type="auto"/>)", cmd::DeleteCol{}, "tblW=0:auto"},
      {"auto narrow insert",
       {1000, 1000},
       R"(<w:tblW w:w="0" w:type="auto"/>)",
       cmd::InsertCol{ColSide::Right},
       "tblW=0:auto"},
      // The grid already fills the text width (9071 without section properties).
      {"auto full insert",
       {5000, 5000},
       R"(<w:tblW w:w="0" w:type="auto"/>)",
       cmd::InsertCol{ColSide::Right},
       "tblW=15000:dxa"},
      {"pct full insert",
       {5000, 5000},
       R"(<w:tblW w:w="5000" w:type="pct"/>)",
       cmd::InsertCol{ColSide::Left},
       "tblW=15000:dxa"},
      {"absent full insert", {5000, 5000}, "", cmd::InsertCol{ColSide::Left}, "tblW=15000:dxa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string xml = doc_xml(plain_table(1, c.widths, c.tbl_w) + paras_xml({"z"}));
    const std::string dump = run_cmd(xml, "01", c.command);
    // The check looks only at the first line of the dump from "tblW" on; without one the
    // comparison sees an empty string.
    const std::string first_line = dump.substr(0, dump.find('\n'));
    EXPECT_EQ(
        first_line.substr(first_line.find("tblW") == std::string::npos ? first_line.size() : first_line.find("tblW")),
        c.want_tbl_w)
        << dump;
  }
}

TEST(TableCols, DeleteColumn) {
  const std::string xml = doc_xml(plain_table(2, {3000, 3000, 3000}, kDxa9000) + paras_xml({"z"}));
  std::string caret;
  // Deleting column 1 with the caret in cell 11 moves the caret to the cell on its right, 12.
  EXPECT_EQ(run_cmd(xml, "11", cmd::DeleteCol{}, 0, &caret),
            "grid 3000 3000 tblW=6000:dxa\n|3000 [00]|3000 [02]|\n|3000 [10]|3000 [12]|");
  EXPECT_EQ(caret, "12");
  // With the caret in the last column there is nothing to the right, so it moves left to 11.
  EXPECT_EQ(run_cmd(xml, "12", cmd::DeleteCol{}, 0, &caret),
            "grid 3000 3000 tblW=6000:dxa\n|3000 [00]|3000 [01]|\n|3000 [10]|3000 [11]|");
  EXPECT_EQ(caret, "11");
  // The only column: the table goes.
  EXPECT_EQ(run_cmd(doc_xml(paras_xml({"a"}) + plain_table(2, {1000})), "10", cmd::DeleteCol{}), "no table");
}

// A grid of four columns over rows of three cells, rows of different lengths, a table without a
// grid and a table without tblPr are all refused as MalformedTable, whether inserting or deleting.
TEST(TableCols, Refusals) {
  const std::string ragged =
      table_xml({1000, 1000, 1000, 1000}, tr(cell_w(1000, {"a"}) + cell_w(1000, {"b"}) + cell_w(1000, {"c"})));
  const std::string uneven =
      table_xml({1000, 1000}, tr(cell_w(1000, {"a"}) + cell_w(1000, {"b"})) + tr(cell_w(1000, {"c"})));
  const std::string no_grid = "<w:tbl><w:tblPr/>" + tr(cell_w(1000, {"a"}) + cell_w(1000, {"b"})) + "</w:tbl>";
  const std::string no_pr = R"(<w:tbl><w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="1000"/></w:tblGrid>)" +
                            tr(cell_w(1000, {"a"}) + cell_w(1000, {"b"})) + "</w:tbl>";
  std::vector<std::uint32_t> w62(62, 100);
  std::vector<std::uint32_t> w63(63, 100);
  const CmdCase cases[] = {
      {"grid of 4 over rows of 3", ragged, "a", cmd::InsertCol{ColSide::Left}, "MalformedTable"},
      {"grid of 4 over rows of 3, delete", ragged, "a", cmd::DeleteCol{}, "MalformedTable"},
      {"rows of different lengths", uneven, "a", cmd::InsertCol{ColSide::Right}, "MalformedTable"},
      {"no grid", no_grid, "a", cmd::InsertCol{ColSide::Right}, "MalformedTable"},
      {"no table properties", no_pr, "a", cmd::InsertCol{ColSide::Right}, "MalformedTable"},
      {"no table properties, delete", no_pr, "a", cmd::DeleteCol{}, "MalformedTable"},
      {"63 columns", plain_table(1, w63), "00", cmd::InsertCol{ColSide::Left}, "TooManyCols"},
  };
  run_cases(cases);
  auto doc = open_body(plain_table(1, w63) + paras_xml({"z"}));
  const auto r = doc.table_cmd(0, cmd::InsertCol{ColSide::Left});
  ASSERT_FALSE(r);
  // The refusal reports 63 as the limit it hit.
  EXPECT_EQ(r.error().limit, 63u);
  const std::string from62 = run_cmd(doc_xml(plain_table(1, w62) + paras_xml({"z"})), "00", cmd::InsertCol{});
  // From 62 columns an insert is still accepted: 63 cells give 64 bars in the dump.
  EXPECT_EQ(std::count(from62.begin(), from62.end(), '|'), 64);  // 63 cells
}

TEST(TableCols, GridWidthsAndTextWidth) {
  const std::string grid = R"(<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w="1440"/><w:gridCol w:w="+1440"/>)"
                           R"(<w:gridCol w:w=""/><w:gridCol w:w="abc"/><w:gridCol w:w="99999"/><w:gridCol/>)"
                           R"(<w:gridCol w:w="4294967296"/></w:tblGrid>)" +
                           tr(tc(paras_xml({"a"}))) + "</w:tbl>";
  auto doc = open_body(grid + paras_xml({"z"}));
  const auto table = doc.table_path_of(0)->front().table;
  // "+1440" is read as 1440; an empty, non-numeric or missing width and one of 2^32 read as 0;
  // 99999 is capped at 31680.
  EXPECT_EQ(doc.read_grid_widths(table), (std::vector<std::uint32_t>{1440, 1440, 0, 0, 31680, 0, 0}));
  // Without section properties the text width is 9071.
  EXPECT_EQ(doc.table_text_width_twips(), 9071u);

  struct Case {
    std::string sect;
    std::uint32_t want;
  };
  // An A4-width page with margins of 1701 and 1134 gives 11906 - 1701 - 1134 = 9071. The other
  // cases show what the test expects: a page width of 100 gives 144, 99999 gives 31680, an
  // unreadable width or margins without a page size give 9071, and margins wider than the page
  // give 0.
  const Case cases[] = {
      {R"(<w:sectPr><w:pgSz w:w="11906"/><w:pgMar w:left="1701" w:right="1134" w:top="0" w:bottom="0"/></w:sectPr>)",
       9071},
      {R"(<w:sectPr><w:pgSz w:w="100"/></w:sectPr>)", 144},
      {R"(<w:sectPr><w:pgSz w:w="99999"/></w:sectPr>)", 31680},
      {R"(<w:sectPr><w:pgSz w:w="x"/></w:sectPr>)", 9071},
      {R"(<w:sectPr><w:pgMar w:left="1" w:right="1" w:top="0" w:bottom="0"/></w:sectPr>)", 9071},
      {R"(<w:sectPr><w:pgSz w:w="2000"/><w:pgMar w:left="1500" w:right="1500" w:top="0" w:bottom="0"/></w:sectPr>)", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sect);
    EXPECT_EQ(open_body(paras_xml({"a"}) + c.sect).table_text_width_twips(), c.want);
  }
}

// A column inserted before a column that is deleted afterwards stays where it was put.
TEST(TableCols, ACellInsertedBeforeADeletedCellKeepsItsPlace) {
  const std::string xml = doc_xml(plain_table(2, {1000, 1000, 1000}) + paras_xml({"z"}));
  auto doc = open_doc(xml);
  // The caret paragraph "01" stays in the original column, so the delete removes it and the new
  // empty column stays at index 1.
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "01"), cmd::InsertCol{ColSide::Left}));
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "01"), cmd::DeleteCol{}));
  EXPECT_EQ(table_dump(doc.serialize()),
            "grid 1000 1000 1000 tblW=0:auto\n|1000 [00]|1000 []|1000 [02]|\n|1000 [10]|1000 []|1000 [12]|");
  // Again with inserted columns only: insert left of the new one, delete the new one.
  const auto p = doc.table_cmd(para_of(doc, "00"), cmd::InsertCol{ColSide::Right});
  ASSERT_TRUE(p);
  ASSERT_TRUE(doc.insert_text(*p, 0, "b"));
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "b"), cmd::InsertCol{ColSide::Right}));
  // Deleting b's column leaves the column inserted to its right, so two empty columns sit between
  // 00 and 02.
  ASSERT_TRUE(doc.table_cmd(para_of(doc, "b"), cmd::DeleteCol{}));
  EXPECT_EQ(table_dump(doc.serialize()),
            "grid 1000 1000 1000 1000 tblW=0:auto\n|1000 [00]|1000 []|1000 []|1000 [02]|\n"
            "|1000 [10]|1000 []|1000 []|1000 [12]|");
  expect_sound(doc.serialize());
  // Undoing all four commands gives the source bytes back.
  while (doc.undo()) {
  }
  EXPECT_EQ(doc.serialize(), xml);
}

TEST(TablePr, UndoAndRedoKeepPatchesAndTableProps) {
  const std::string xml = doc_xml(plain_table(1, {3000, 3000}) + paras_xml({"z"}));
  auto doc = open_doc(xml);
  // Setting a column width records patches and exactly one table-property record.
  ASSERT_TRUE(doc.table_cmd(0, cmd::SetColWidth{0, 2000}));
  const auto patches = I::patches(doc);
  const auto props = I::table_props(doc);
  ASSERT_EQ(props.size(), 1u);
  ASSERT_TRUE(doc.undo());
  EXPECT_TRUE(I::table_props(doc).empty());
  EXPECT_EQ(doc.serialize(), xml);
  ASSERT_TRUE(doc.redo());
  // Redo restores the same patches and record, compared by value.
  EXPECT_EQ(I::patches(doc), patches);
  EXPECT_EQ(I::table_props(doc), props);
}

TEST(TablePr, RowHeightOnARowWithoutProperties) {
  const std::string xml = doc_xml(plain_table(2, {3000}) + paras_xml({"z"}));
  auto doc = open_doc(xml);
  // Row 1 of a plain table has no row properties, so the height edit must create them.
  const auto row = std::get<Node<m::Table>>(body_item(doc, 0)).value.rows[1].second.id;
  ASSERT_TRUE(doc.table_cmd(0, cmd::SetRowHeight{1, 400, HeightRule::Exact}));
  // The new row properties are keyed by the row's node id.
  EXPECT_TRUE(I::new_row_props(doc).contains(row));
  EXPECT_EQ(table_dump(doc.serialize()), "grid 3000 tblW=0:auto\n|3000 [00]|\nh=400:exact |3000 [10]|");
  ASSERT_TRUE(doc.table_cmd(0, cmd::SetRowHeight{1, 500, HeightRule::AtLeast}));
  // Undoing the second height restores the first (400, exact), not the plain row.
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(table_dump(doc.serialize()), "grid 3000 tblW=0:auto\n|3000 [00]|\nh=400:exact |3000 [10]|");
  ASSERT_TRUE(doc.undo());
  // The second undo removes the created row-property record and gives back the source bytes.
  EXPECT_FALSE(I::new_row_props(doc).contains(row));
  EXPECT_EQ(doc.serialize(), xml);
}

TEST(TablePr, WidthsOfInsertedTables) {
  auto doc = open_body(paras_xml({"a"}));
  // The inserted table's two columns start at 2000 each, which the dump's first column shows.
  const auto first = table_anchor::insert_table_at_caret(doc, 0, 1, false, {1, 2, 4000, false});
  ASSERT_TRUE(first);
  const std::string inserted = doc.serialize();
  ASSERT_TRUE(doc.table_cmd(*first, cmd::SetColWidth{1, 3000}));
  ASSERT_TRUE(doc.table_cmd(*first, cmd::InsertCol{ColSide::Left}));
  // Column 1 was widened to 3000; inserting left of column 0 copies column 0's 2000, so the grid
  // reads 2000 2000 3000.
  EXPECT_EQ(table_dump(doc.serialize()), "grid 2000 2000 3000 tblW=0:auto\n|2000 []|2000 []|2000 []|");
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.undo());
  EXPECT_EQ(doc.serialize(), inserted);
}

}  // namespace
}  // namespace kivo_doc::testing
