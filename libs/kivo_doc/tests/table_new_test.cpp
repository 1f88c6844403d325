// New tables: column widths and the XML a new table is written as.
#include "table_fixture.h"

namespace kivo_doc::testing {
namespace {

using table_new::col_widths;
using table_new::TableSpec;

// Each case splits the total into equal shares by integer division, and the last column also takes
// the remainder, so the widths always add up to the total: 9026 over 4 gives 2256 three times,
// then 9026 - 3*2256 = 2258. When the total is smaller than the count, every share is 0 and the
// last column gets everything (3 over 5). A count of 0 gives no columns.
TEST(NewTable, ColumnWidthsAddUpToTheTotal) {
  struct Case {
    std::uint32_t total;
    std::uint64_t n;
    std::vector<std::uint32_t> want;
  };
  const Case cases[] = {
      {9026, 4, {2256, 2256, 2256, 2258}},
      {3, 5, {0, 0, 0, 0, 3}},
      {1000, 3, {333, 333, 334}},
      {1440, 1, {1440}},
      {500, 0, {}},
      {0, 2, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.total << " / " << c.n);
    EXPECT_EQ(col_widths(c.total, c.n), c.want);
  }
  // A hundred columns are capped at 63: 9026 / 63 = 143 for each column, and the last one is 9026
  // - 143*62 = 160.
  const auto wide = col_widths(9026, 100);
  ASSERT_EQ(wide.size(), 63u);
  EXPECT_EQ(wide.front(), 9026u / 63);
  EXPECT_EQ(wide.back(), 9026u - (9026u / 63) * 62);
  // The widths are summed in 64 bits so that adding them up cannot wrap, and the check shows that
  // no share is lost at the top of the 32-bit range.
  const auto huge = col_widths(0xFFFFFFFFu, 7);
  std::uint64_t sum = 0;
  for (auto w : huge) sum += w;
  EXPECT_EQ(sum, 0xFFFFFFFFu);
}

/// The XML of a new table as a document writes it: inserted at the end of an
/// otherwise empty body, between "<w:body>" and the trailing empty paragraph.
std::string written(const TableSpec& request) {
  // The body starts empty, so index 0 puts the table first, and the document adds its own trailing
  // paragraph after it.
  auto doc = open_body("");
  // A refusal comes back as a distinct string, so the EXPECT_EQ that fails prints it instead of a
  // table.
  if (!doc.insert_table(0, table_new::fresh_table(request))) return "refused";
  const std::string out = doc.serialize();
  const auto from = out.find("<w:tbl>");
  const auto to = out.find("</w:tbl>");
  // With no table in the output, the whole serialization is returned so that the failing assertion
  // shows what was written.
  if (from == std::string::npos || to == std::string::npos) return out;
  // Adding 8, the length of "</w:tbl>", keeps the closing tag in the slice.
  return out.substr(from, to + 8 - from);
}

// A spec of 1 row, 2 columns, 3000 twips and no table style gives two grid columns and two cells
// of 3000/2 = 1500. It also gives six single hairline borders written on the table itself, a fixed
// layout, a tblLook of all zeros, and a cell paragraph whose first-line indent is set to 0.
TEST(NewTable, OwnBordersWithoutTableStyle) {
  const std::string hairline = R"(w:val="single" w:sz="4" w:space="0" w:color="auto"/>)";
  const std::string cell = R"(<w:tc><w:tcPr><w:tcW w:w="1500" w:type="dxa"/></w:tcPr>)"
                           R"(<w:p><w:pPr><w:ind w:firstLine="0"/></w:pPr></w:p></w:tc>)";
  EXPECT_EQ(written({1, 2, 3000, false}),
            "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
            "<w:top " +
                hairline + "<w:left " + hairline + "<w:bottom " + hairline + "<w:right " + hairline + "<w:insideH " +
                hairline + "<w:insideV " + hairline +
                "</w:tblBorders><w:tblLayout w:type=\"fixed\"/>"
                "<w:tblLook w:val=\"0000\" w:firstRow=\"0\" w:lastRow=\"0\" w:firstColumn=\"0\" w:lastColumn=\"0\" "
                "w:noHBand=\"0\" w:noVBand=\"0\"/></w:tblPr>"
                "<w:tblGrid><w:gridCol w:w=\"1500\"/><w:gridCol w:w=\"1500\"/></w:tblGrid>"
                "<w:tr>" +
                cell + cell + "</w:tr></w:tbl>");
}

// With the style flag set, the table names TableGrid, the tblLook turns on the first-row and
// first-column flags, and no borders of its own are written. The 9026 total gives the same four
// widths as the first width case.
TEST(NewTable, TableGridStyleAndNoOwnBorders) {
  const std::string xml = written({2, 4, 9026, true});
  EXPECT_NE(
      xml.find(R"(<w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/><w:tblLayout w:type="fixed"/>)"
               R"(<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" )"
               R"(w:noHBand="0" w:noVBand="1"/></w:tblPr>)"),
      std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("tblBorders"), std::string::npos);
  EXPECT_EQ(table_dump(doc_xml(xml)),
            "grid 2256 2256 2256 2258 tblW=0:auto\n"
            "|2256 []|2256 []|2256 []|2258 []|\n"
            "|2256 []|2256 []|2256 []|2258 []|");
}

TEST(NewTable, DegenerateShapes) {
  // No columns: a grid without gridCol and rows without cells; no rows: no tr.
  const auto no_cols = table_new::fresh_table({2, 0, 9026, false});
  // Even with no columns the grid element is present, only empty.
  ASSERT_TRUE(no_cols.value.tbl_grid);
  EXPECT_TRUE(no_cols.value.tbl_grid->value.cols.empty());
  ASSERT_EQ(no_cols.value.rows.size(), 2u);
  EXPECT_TRUE(no_cols.value.rows[0].second.value.cells.empty());
  const auto no_rows = table_new::fresh_table({0, 3, 9026, false});
  EXPECT_TRUE(no_rows.value.rows.empty());
  EXPECT_TRUE(no_rows.value.tbl_pr && no_rows.value.tbl_grid);
  // Neither is a table the document accepts.
  auto doc = open_body(paras_xml({"a"}));
  // The document refuses both shapes, and its revision stays at 0, so a refused insert leaves no
  // change behind.
  EXPECT_FALSE(doc.insert_table(1, no_cols));
  EXPECT_FALSE(doc.insert_table(1, no_rows));
  EXPECT_EQ(doc.revision(), 0u);

  // The 63-column cap applies to whole tables too: 6300 over a capped 63 columns gives 100 twips
  // each, and the first row gets one cell per grid column.
  const auto wide = table_new::fresh_table({1, 100, 6300, false});
  EXPECT_EQ(wide.value.tbl_grid->value.cols.size(), 63u);
  EXPECT_EQ(wide.value.rows[0].second.value.cells.size(), 63u);
  EXPECT_EQ(table_new::fresh_row(3, 1440).value.cells.size(), 3u);
}

// A body opened without a styles part reports no style at all, not even "Normal".
TEST(NewTable, HasStyleWithoutStylesPart) {
  auto doc = open_body(paras_xml({"a"}));
  EXPECT_FALSE(doc.has_style("TableGrid"));
  EXPECT_FALSE(doc.has_style("Normal"));
}

}  // namespace
}  // namespace kivo_doc::testing
