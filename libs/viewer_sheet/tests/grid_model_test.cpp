/*
 * Exercises WorkbookGridModel and SheetModel against a small workbook built in memory. It has one
 * row of cells holding strings, a number, a boolean and formulas, with aligned, wrapped and
 * bordered formats. It also includes style and border indices past their tables. The cases check
 * display text and alignment, fonts and vertical alignment, border edges and weights, and
 * SheetModel's forwarding to both of its alternatives.
 */
#include "viewer_sheet/grid_model.h"

#include <memory>

#include <gtest/gtest.h>

#include "test_zip.h"

namespace viewer::ui::sheet {
namespace {

using kivo_ui::grid::BorderEdge;
using kivo_ui::grid::Rgb;
using kivo_ui::grid::VAlign;

// Formats: 0 general; 1 right; 2 centred; 3 wrapped and top; 4 border 1; 5 border 2; 6 border 3.
std::shared_ptr<const kivo_sml::Workbook> fixture() {
  sml_test::Book b;
  b.shared_strings = {"text"};
  b.styles =
      "<styleSheet><fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
      "<font><b/><i/><u/><sz val=\"14\"/><color rgb=\"FFFF0000\"/><name val=\"Arial\"/></font></fonts>"
      "<borders><border/><border><left style=\"mediumDashDot\"/><right style=\"double\"><color rgb=\"FF00FF00\"/>"
      "</right><top style=\"none\"/><bottom style=\"hair\"/></border>"
      "<border><left style=\"none\"/></border></borders>"
      "<cellXfs><xf/><xf><alignment horizontal=\"right\"/></xf><xf fontId=\"1\"><alignment horizontal=\"center\"/></xf>"
      "<xf><alignment wrapText=\"1\" vertical=\"top\"/></xf><xf borderId=\"1\"/><xf borderId=\"2\"/>"
      "<xf borderId=\"9\"/></cellXfs></styleSheet>";
  // Cells A1 to L1 sit in columns 0 to 11 of row 0. K1's format points past the border table, and
  // L1's style 99 points past the format table.
  b.sheet_bodies = {
      "<sheetData><row r=\"1\">"
      "<c r=\"A1\" t=\"s\"><v>0</v></c>"
      "<c r=\"B1\" s=\"1\" t=\"s\"><v>0</v></c>"
      "<c r=\"C1\" s=\"2\" t=\"s\"><v>0</v></c>"
      "<c r=\"D1\"><v>1.5</v></c>"
      "<c r=\"E1\" t=\"b\"><v>1</v></c>"
      "<c r=\"F1\"><f>1+1</f><v>7</v></c>"
      "<c r=\"G1\"><f>2+2</f><v>3</v></c>"
      "<c r=\"H1\" s=\"3\" t=\"s\"><v>0</v></c>"
      "<c r=\"I1\" s=\"4\"/><c r=\"J1\" s=\"5\"/><c r=\"K1\" s=\"6\"/><c r=\"L1\" s=\"99\"/>"
      "</row></sheetData>"};
  auto wb = kivo_sml::Workbook::parse(b.build());
  EXPECT_TRUE(wb.has_value());
  return std::make_shared<const kivo_sml::Workbook>(std::move(*wb));
}

TEST(WorkbookGridModel, TextsAndAlignment) {
  // Only G1 (column 6) gets a computed value, and 4 differs from its cached 3, so the case shows
  // the computed value wins. F1 has no entry and keeps its cached 7.
  auto values = std::make_shared<ValueMap>();
  (*values)[ValueKey{0, 0, 6}] = kivo_sml::calc::CalcValue::number(4);
  const WorkbookGridModel m(fixture(), values, 0);
  struct Case {
    std::uint32_t col;
    std::optional<std::pair<std::string, HAlign>> want;
  };
  const Case cases[] = {
      {0, std::pair{std::string("text"), HAlign::Left}},
      {1, std::pair{std::string("text"), HAlign::Right}},
      {2, std::pair{std::string("text"), HAlign::Center}},
      {3, std::pair{std::string("1,5"), HAlign::Right}},
      {4, std::pair{std::string("TRUE"), HAlign::Center}},
      {5, std::pair{std::string("7"), HAlign::Right}},  // no computed value: the cached one
      {6, std::pair{std::string("4"), HAlign::Right}},
      {8, std::nullopt},   // a styled empty cell
      {20, std::nullopt},  // no cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(m.display_of(0, c.col), c.want);
  }
  // Sheet index 3 is past the fixture's single sheet.
  EXPECT_EQ(WorkbookGridModel(fixture(), values, 3).cell(0, 0), std::nullopt);

  // A1 uses format 0, which has no alignment element: the first font, bottom aligned, unwrapped.
  const auto plain = m.cell(0, 0);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->font, (kivo_ui::measure::DocFont{"Calibri", 11, false, false, false}));
  EXPECT_FALSE(plain->wrap);
  EXPECT_EQ(plain->valign, VAlign::Bottom);
  // C1's format picks font 1, so the bold, italic, underline, size, colour and name all come from
  // that font.
  const auto styled = m.cell(2, 0);
  ASSERT_TRUE(styled);
  EXPECT_EQ(styled->font, (kivo_ui::measure::DocFont{"Arial", 14, true, true, true}));
  EXPECT_EQ(styled->color, (Rgb{255, 0, 0}));
  const auto wrapped = m.cell(7, 0);
  ASSERT_TRUE(wrapped);
  EXPECT_TRUE(wrapped->wrap);
  EXPECT_EQ(wrapped->valign, VAlign::Top);
}

TEST(WorkbookGridModel, Borders) {
  // A null value map is allowed here; border lookup never reads values.
  const WorkbookGridModel m(fixture(), nullptr, 0);
  const auto b = m.border(8, 0);
  ASSERT_TRUE(b);
  // mediumDashDot weighs 1 with no colour, and double weighs 3 with its green colour. The "none"
  // top edge is absent, and hair weighs 0 like thin.
  EXPECT_EQ(b->left, (BorderEdge{std::nullopt, 1}));
  EXPECT_EQ(b->right, (BorderEdge{Rgb{0, 255, 0}, 3}));
  EXPECT_EQ(b->top, std::nullopt);
  EXPECT_EQ(b->bottom, (BorderEdge{std::nullopt, 0}));
  EXPECT_EQ(m.border(9, 0), std::nullopt);   // only a "none" edge
  EXPECT_EQ(m.border(10, 0), std::nullopt);  // border index out of range
  EXPECT_EQ(m.border(11, 0), std::nullopt);  // format out of range
  EXPECT_EQ(m.border(0, 0), std::nullopt);   // a border record without edges
  EXPECT_EQ(border_weight(kivo_sml::styles::border::BorderStyle::Thick), 2);
  EXPECT_EQ(border_weight(kivo_sml::styles::border::BorderStyle::SlantDashDot), 1);
}

TEST(SheetModel, ForwardsToItsVariant) {
  kivo_ui::grid::CellText t;
  t.text = "x";
  // The table holds one row; its second cell has empty text and reads as no cell.
  const SheetModel table(kivo_ui::grid::CellTable({{t, kivo_ui::grid::CellText{}}}));
  EXPECT_EQ(table.cell(0, 0), t);
  EXPECT_EQ(table.cell(1, 0), std::nullopt);  // empty text
  EXPECT_EQ(table.cell(0, 1), std::nullopt);
  EXPECT_EQ(table.border(0, 0), std::nullopt);
  // Column labels count from 0, so 27 is the 28th column, "AB".
  EXPECT_EQ(table.col_label(27), "AB");
  // The same fixture through SheetModel shows the workbook alternative answers both cell and
  // border.
  const SheetModel book(WorkbookGridModel(fixture(), nullptr, 0));
  EXPECT_EQ(book.cell(3, 0)->text, "1,5");
  EXPECT_TRUE(book.border(8, 0));
}

}  // namespace
}  // namespace viewer::ui::sheet
