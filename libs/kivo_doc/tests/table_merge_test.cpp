// Merging cells and splitting a cell.
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

// The table is 3×3 with 3000-wide columns. Each cell "rc" holds its row and column digits, and a
// body paragraph "z" follows the table.
const std::string k3x3 = doc_xml(plain_table(3, {3000, 3000, 3000}) + paras_xml({"z"}));

TEST(TableMerge, Shapes) {
  struct Case {
    cmd::MergeCells merge;
    std::string caret;  // the first merged paragraph
    std::string want;
  };
  // The command's anchor and size, not the caret "11", choose the region. Horizontal merges set
  // gridSpan and sum the widths, so two 3000 columns give "6000 s2". Vertical merges mark the top
  // cell restart and the cells below as empty continuations. The merged cell holds every paragraph
  // in row-major order. The returned caret is the first merged paragraph.
  const Case cases[] = {
      {{{0, 0}, 1, 2},
       "00",
       "grid 3000 3000 3000 tblW=0:auto\n|6000 s2 [00/01]|3000 [02]|\n|3000 [10]|3000 [11]|3000 [12]|\n"
       "|3000 [20]|3000 [21]|3000 [22]|"},
      {{{1, 2}, 2, 1},
       "12",
       "grid 3000 3000 3000 tblW=0:auto\n|3000 [00]|3000 [01]|3000 [02]|\n|3000 [10]|3000 [11]|3000 v:restart "
       "[12/22]|\n"
       "|3000 [20]|3000 [21]|3000 v []|"},
      {{{1, 1}, 2, 2},
       "11",
       "grid 3000 3000 3000 tblW=0:auto\n|3000 [00]|3000 [01]|3000 [02]|\n|3000 [10]|6000 s2 v:restart [11/12/21/22]|\n"
       "|3000 [20]|6000 s2 v []|"},
      {{{0, 0}, 3, 3},
       "00",
       "grid 3000 3000 3000 tblW=0:auto\n|9000 s3 v:restart [00/01/02/10/11/12/20/21/22]|\n|9000 s3 v []|\n"
       "|9000 s3 v []|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    std::string caret;
    EXPECT_EQ(run_cmd(k3x3, "11", c.merge, 0, &caret), c.want);
    EXPECT_EQ(caret, c.caret);
  }
}

TEST(TableMerge, Refusals) {
  const std::uint64_t huge = ~std::uint64_t{0};
  // Each case is refused: a zero row or column count, a single 1×1 cell, a region running past the
  // third row or column, and counts or anchors of ~0, where the anchor plus the size would wrap
  // around.
  const cmd::MergeCells cases[] = {
      {{0, 0}, 0, 2},    {{0, 0}, 2, 0},    {{1, 1}, 1, 1},    {{0, 2}, 1, 2},    {{2, 0}, 2, 1},
      {{0, huge}, 1, 2}, {{huge, 0}, 2, 1}, {{0, 1}, 1, huge}, {{1, 0}, huge, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.anchor.first << "," << c.anchor.second << " " << c.rows << "x" << c.cols);
    EXPECT_EQ(run_cmd(k3x3, "00", c), "InvalidRegion");
  }
}

TEST(TableMerge, TheRectangleFollowsCellBoundaries) {
  // Row 0: a cell spanning columns 0-1, then one cell; row 1: three cells.
  const std::string xml = doc_xml(
      table_xml({1000, 1000, 1000}, tr(cell_w(2000, {"ab"}, R"(<w:gridSpan w:val="2"/>)") + cell_w(1000, {"c"})) +
                                        tr(cell_w(1000, {"d"}) + cell_w(1000, {"e"}) + cell_w(1000, {"f"}))) +
      paras_xml({"z"}));
  // Both regions start in column 1, which lies inside the "ab" cell spanning columns 0–1, so they
  // cut across a cell boundary.
  EXPECT_EQ(run_cmd(xml, "ab", cmd::MergeCells{{0, 1}, 1, 2}), "InvalidRegion");
  EXPECT_EQ(run_cmd(xml, "ab", cmd::MergeCells{{0, 1}, 2, 1}), "InvalidRegion");
  // The 2×2 region covers the whole span plus d and e. Each resulting row keeps span 2 and a width
  // of 2000, that is 1000 + 1000.
  EXPECT_EQ(run_cmd(xml, "ab", cmd::MergeCells{{0, 0}, 2, 2}),
            "grid 1000 1000 1000 tblW=0:auto\n|2000 s2 v:restart [ab/d/e]|1000 [c]|\n|2000 s2 v []|1000 [f]|");

  // A cell already in a vertical merge cannot be merged again, not even whole.
  const std::string vmerged =
      doc_xml(table_xml({1000, 1000}, tr(cell_w(1000, {"a"}, R"(<w:vMerge w:val="restart"/>)") + cell_w(1000, {"b"})) +
                                          tr(cell_w(1000, {"c"}, "<w:vMerge/>") + cell_w(1000, {"d"}))) +
              paras_xml({"z"}));
  EXPECT_EQ(run_cmd(vmerged, "a", cmd::MergeCells{{0, 0}, 2, 2}), "InvalidRegion");
  EXPECT_EQ(run_cmd(vmerged, "a", cmd::MergeCells{{0, 0}, 2, 1}), "InvalidRegion");
  // Merging column 1 vertically leaves column 0's existing vMerge pair as it was.
  EXPECT_EQ(run_cmd(vmerged, "b", cmd::MergeCells{{0, 1}, 2, 1}),
            "grid 1000 1000 tblW=0:auto\n|1000 v:restart [a]|1000 v:restart [b/d]|\n|1000 v [c]|1000 v []|");
}

TEST(TableMerge, ContentEditedAndNested) {
  // A paragraph split by Enter gives both halves; a nested table refuses.
  auto doc = open_doc(k3x3);
  // Splitting "01" at offset 1 gives the paragraphs "0" and "1". The merge keeps both, after "00".
  ASSERT_TRUE(doc.split_para(para_of(doc, "01"), 1));
  ASSERT_TRUE(doc.table_cmd(0, cmd::MergeCells{{0, 0}, 1, 2}));
  // Only the first 60 characters, the grid line and the first row, are compared.
  EXPECT_EQ(table_dump(doc.serialize()).substr(0, 60),
            std::string("grid 3000 3000 3000 tblW=0:auto\n|6000 s2 [00/0/1]|3000 [02]|\n").substr(0, 60));
  ASSERT_TRUE(doc.undo());
  // Undo reverts only the merge; the earlier paragraph split stays.
  EXPECT_EQ(all_texts(doc).substr(0, 9), "00|0|1|02");

  const std::string nested =
      doc_xml(table_xml({1000, 1000},
                        tr(tc(paras_xml({"a"}) + plain_table(1, {500}) + paras_xml({"b"})) + tc(paras_xml({"c"})))) +
              paras_xml({"z"}));
  // A cell holding a nested table cannot take part in a merge.
  EXPECT_EQ(run_cmd(nested, "a", cmd::MergeCells{{0, 0}, 1, 2}), "InvalidRegion");
}

TEST(TableMerge, ContinuationCellsTakeTheFirstParagraphsProperties) {
  const std::string styled = R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:t>b</w:t></w:r></w:p>)";
  const std::string xml = doc_xml(table_xml({1000}, tr(tc(paras_xml({"a"}))) + tr(tc(styled))) + paras_xml({"z"}));
  auto doc = open_doc(xml);
  ASSERT_TRUE(doc.table_cmd(0, cmd::MergeCells{{0, 0}, 2, 1}));
  const std::string out = doc.serialize();
  // The emptied continuation cell keeps an empty paragraph with its first paragraph's pPr (jc
  // right) and no run. The text "b" has moved to the top cell.
  EXPECT_NE(out.find(R"(<w:tc><w:tcPr><w:tcW w:w="1000" w:type="dxa"/><w:vMerge/></w:tcPr>)"
                     R"(<w:p><w:pPr><w:jc w:val="right"/></w:pPr></w:p></w:tc>)"),
            std::string::npos)
      << out;
}

TEST(TableSplit, IntoColumns) {
  const std::string merged =
      doc_xml(table_xml({1000, 2000, 3000},
                        tr("<w:tc><w:tcPr><w:tcW w:w=\"6000\" w:type=\"dxa\"/><w:gridSpan w:val=\"3\"/></w:tcPr>" +
                           paras_xml({"p1", "p2", "p3", "p4"}) + "</w:tc>") +
                            tr(cell_w(1000, {"a"}) + cell_w(2000, {"b"}) + cell_w(3000, {"c"}))) +
              paras_xml({"z"}));
  std::string caret;
  // A cell spanning three grid columns splits along those columns, 1000/2000/3000. Its four
  // paragraphs are shared 2/1/1, earlier cells first.
  EXPECT_EQ(run_cmd(merged, "p1", cmd::SplitCell{1, 3}, 0, &caret),
            "grid 1000 2000 3000 tblW=0:auto\n|1000 [p1/p2]|2000 [p3]|3000 [p4]|\n|1000 [a]|2000 [b]|3000 [c]|");
  EXPECT_EQ(caret, "p1");
  // A three-column span cannot be split into two columns.
  EXPECT_EQ(run_cmd(merged, "p1", cmd::SplitCell{1, 2}), "InvalidRegion");

  // One grid column divided: the other rows' cells span the new columns.
  const std::string xml = doc_xml(plain_table(3, {3000, 1000}) + paras_xml({"z"}));
  // Splitting the 3000 column into three inserts new grid columns: 1000 for the split cell and
  // 1000 for each new empty cell. The other rows' cells in that column keep 3000 and span the
  // three new columns.
  EXPECT_EQ(run_cmd(xml, "10", cmd::SplitCell{1, 3}),
            "grid 1000 1000 1000 1000 tblW=0:auto\n|3000 s3 [00]|1000 [01]|\n|1000 [10]|1000 []|1000 []|1000 [11]|\n"
            "|3000 s3 [20]|1000 [21]|");
  // A 1000 column splits into 1000/3 = 333 and 333, and the last piece takes the remainder: 1000 −
  // 666 = 334.
  EXPECT_EQ(run_cmd(xml, "11", cmd::SplitCell{1, 3}),
            "grid 3000 333 333 334 tblW=0:auto\n|3000 [00]|1000 s3 [01]|\n|3000 [10]|333 [11]|333 []|334 []|\n"
            "|3000 [20]|1000 s3 [21]|");
}

TEST(TableSplit, IntoRows) {
  const std::string xml =
      doc_xml(table_xml({1000, 1000}, tr(tc(paras_xml({"p1", "p2", "p3", "p4", "p5"})) + cell_w(1000, {"x"})) +
                                          tr(cell_w(1000, {"a"}) + cell_w(1000, {"b"}))) +
              paras_xml({"z"}));
  std::string caret;
  // Five paragraphs split into three rows are shared 2/2/1. The neighbouring cell "x" becomes a
  // restart spanning the new rows. The split cell shows no width because it has no tcPr.
  EXPECT_EQ(run_cmd(xml, "p1", cmd::SplitCell{3, 1}, 0, &caret),
            "grid 1000 1000 tblW=0:auto\n| [p1/p2]|1000 v:restart [x]|\n| [p3/p4]|1000 v []|\n| [p5]|1000 v []|\n"
            "|1000 [a]|1000 [b]|");
  EXPECT_EQ(caret, "p1");
  // Splitting "b" merges its neighbour "a" vertically across the new rows. The new cells in column
  // 1 are empty and not merged.
  EXPECT_EQ(run_cmd(xml, "b", cmd::SplitCell{3, 1}),
            "grid 1000 1000 tblW=0:auto\n| [p1/p2/p3/p4/p5]|1000 [x]|\n|1000 v:restart [a]|1000 [b]|\n"
            "|1000 v []|1000 []|\n|1000 v []|1000 []|");
  const std::string many = run_cmd(xml, "b", cmd::SplitCell{100, 1});
  // The dump has one line per row, so 100 requested rows yield 63 new rows here.
  EXPECT_EQ(std::count(many.begin(), many.end(), '\n'), 1 + 63);  // 63 rows from the one split

  // A row with a vertical merge cannot be split into rows.
  const std::string vmerged =
      doc_xml(table_xml({1000, 1000}, tr(cell_w(1000, {"a"}, R"(<w:vMerge w:val="restart"/>)") + cell_w(1000, {"b"})) +
                                          tr(cell_w(1000, {"c"}, "<w:vMerge/>") + cell_w(1000, {"d"}))) +
              paras_xml({"z"}));
  // A row holding a vMerge pair refuses a split into rows. The restart cell "a" also refuses a
  // split into columns.
  EXPECT_EQ(run_cmd(vmerged, "b", cmd::SplitCell{2, 1}), "InvalidRegion");
  EXPECT_EQ(run_cmd(vmerged, "a", cmd::SplitCell{1, 2}), "InvalidRegion");
}

TEST(TableSplit, Refusals) {
  // The refused cases are zero counts, a 1×1 no-op, and a split into rows and columns at once.
  const cmd::SplitCell cases[] = {{0, 1}, {1, 0}, {1, 1}, {2, 2}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << "x" << c.cols);
    EXPECT_EQ(run_cmd(k3x3, "11", c), "InvalidRegion");
  }
  // A cell spanning 2 columns into rows; a nested table in the cell.
  const std::string spanned =
      doc_xml(table_xml({1000, 1000}, tr(cell_w(2000, {"a"}, R"(<w:gridSpan w:val="2"/>)"))) + paras_xml({"z"}));
  EXPECT_EQ(run_cmd(spanned, "a", cmd::SplitCell{2, 1}), "InvalidRegion");
  const std::string nested = doc_xml(
      table_xml({1000}, tr(tc(paras_xml({"a"}) + plain_table(1, {500}) + paras_xml({"b"})))) + paras_xml({"z"}));
  EXPECT_EQ(run_cmd(nested, "a", cmd::SplitCell{1, 2}), "InvalidRegion");
  EXPECT_EQ(run_cmd(nested, "a", cmd::SplitCell{2, 1}), "InvalidRegion");
}

TEST(TableSplit, HelpersShareParagraphsOut) {
  std::vector<Node<m::Paragraph>> paras;
  for (const char* t : {"1", "2", "3", "4"}) paras.push_back(new_para(t));
  // Four paragraphs in three groups give sizes 2/1/1: the remainder goes to the earliest groups.
  const auto groups = table_cmd::split::distribute_paragraphs(paras, 3);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].size(), 2u);
  EXPECT_EQ(groups[1].size(), 1u);
  EXPECT_EQ(groups[2].size(), 1u);
  // With more groups than paragraphs the extra groups are empty, and zero groups give an empty
  // result.
  EXPECT_EQ(table_cmd::split::distribute_paragraphs(paras, 6).back().size(), 0u);
  EXPECT_TRUE(table_cmd::split::distribute_paragraphs(paras, 0).empty());
  // Empty input still yields one paragraph with no pPr, so a cell left with no paragraphs still
  // has content.
  const auto content = table_cmd::split::paras_to_content({});
  ASSERT_EQ(content.size(), 1u);
  EXPECT_FALSE(std::get<Node<m::Paragraph>>(content[0].second).value.p_pr);
}

}  // namespace
}  // namespace kivo_doc::testing
