// Reading, editing with undo, regeneration, saving and comparison of workbooks.
#include <gtest/gtest.h>

#include <cmath>

#include "kivo_sml/geom.h"
#include "kivo_sml/regen.h"
#include "kivo_sml/workbook.h"
#include "test_zip.h"

using namespace kivo_sml;
using sml_test::Book;

namespace {

// Builds the package from the test book and parses it. A parse failure is recorded as a non-fatal
// test failure carrying the error's display text.
Workbook open(const Book& b) {
  auto wb = Workbook::parse(b.build());
  if (!wb) ADD_FAILURE() << wb.error().display_text();
  return std::move(*wb);
}

// Parses a saved package and returns the bytes of one named part. Returns an empty string when the
// part is absent, so a find() on the result simply reports npos.
std::string part(const std::string& package, std::string_view name) {
  auto wb = Workbook::parse(package);
  auto bytes = wb->part_bytes(name);
  return bytes ? *bytes : std::string();
}

// Counts occurrences of needle, overlapping ones included, because each search restarts one byte
// after the previous hit. For example, "aaa" holds "aa" twice.
std::size_t count(std::string_view hay, std::string_view needle) {
  std::size_t n = 0;
  for (auto p = hay.find(needle); p != std::string_view::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

// Builds a typed number directly, so these edits never go through NewValue::parse and its locale
// rules.
NewValue num(double x) { return NewValue(NewValue::Number{x}); }

// Saves, reads back and requires the two to agree.
std::string save_checked(const Workbook& wb) {
  // Serialization can fail, for example when two edited sheets share a part, so the result is
  // checked before it is parsed back.
  auto saved = wb.serialize();
  EXPECT_TRUE(saved.has_value()) << saved.error().display_text();
  auto back = Workbook::parse(*saved);
  EXPECT_TRUE(back.has_value()) << back.error().display_text();
  // first_content_difference gives nullopt when the two workbooks agree, and otherwise a text
  // naming the first difference. This catches a save that loses, moves or changes content.
  EXPECT_EQ(wb.first_content_difference(*back), std::nullopt);
  return *saved;
}

}  // namespace

// With a default NumLocale the cases require a comma as the decimal mark. A dot is taken only as a
// thousands separator followed by exactly three digits, so "1.234" is 1234 while "1.5", "12.34"
// and "1234.567" stay text.
TEST(NewValueParse, Table) {
  struct Case {
    const char* typed;
    NewValue want;
  };
  using NV = NewValue;
  // Spaces are trimmed around numbers, booleans and quoted text, but plain text keeps them. An
  // exponent beyond double range ("1e400") stays text. The boolean words ignore case. A leading
  // apostrophe forces text and is dropped. "=" alone is text, and a formula keeps the spaces after
  // its "=".
  const Case cases[] = {
      {"  12  ", NV(NV::Number{12})},
      {"  hello ", NV(NV::Text{"  hello "})},
      {"", NV(NV::Empty{})},
      {"   ", NV(NV::Empty{})},
      {"1,5", NV(NV::Number{1.5})},
      {"1.234", NV(NV::Number{1234})},
      {"1.234,5", NV(NV::Number{1234.5})},
      {"1.5", NV(NV::Text{"1.5"})},
      {"12.34", NV(NV::Text{"12.34"})},
      {"1234.567", NV(NV::Text{"1234.567"})},
      {",5", NV(NV::Number{0.5})},
      {"5,", NV(NV::Number{5})},
      {",", NV(NV::Text{","})},
      {"-,5", NV(NV::Number{-0.5})},
      {"+7", NV(NV::Number{7})},
      {"1e3", NV(NV::Number{1000})},
      {"1E+3", NV(NV::Number{1000})},
      {"1e", NV(NV::Text{"1e"})},
      {"e3", NV(NV::Text{"e3"})},
      {"1e400", NV(NV::Text{"1e400"})},
      {"TRUE", NV(NV::Bool{true})},
      {" True ", NV(NV::Bool{true})},
      {" false ", NV(NV::Bool{false})},
      {"yes", NV(NV::Text{"yes"})},
      {"=", NV(NV::Text{"="})},
      {"=SUM(A1:A3)", NV(NV::Formula{"SUM(A1:A3)"})},
      {"= A1", NV(NV::Formula{" A1"})},
      {"'=1", NV(NV::Text{"=1"})},
      {"'", NV(NV::Text{""})},
      {"  'x  ", NV(NV::Text{"x  "})},
  };
  // SCOPED_TRACE tags every failure with the typed input, so a failing row of the table can be
  // identified.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NewValue::parse(c.typed, NumLocale{}), c.want);
  }
  // The formula length limit is 8192 characters after the "=". One character more yields text
  // rather than an error.
  EXPECT_TRUE(NewValue::parse("=" + std::string(8192, 'A'), NumLocale{}).get<NV::Formula>());
  EXPECT_TRUE(NewValue::parse("=" + std::string(8193, 'A'), NumLocale{}).get<NV::Text>());
}

// set_value takes a sheet index, then a zero-based row and column. Each successful call pushes one
// command onto undo_stack.
TEST(Edit, SetValueUndoRedo) {
  Book b;
  b.sheet_bodies = {"<sheetData><row r=\"2\"><c r=\"B2\" s=\"4\"><v>1</v></c></row></sheetData>",
                    "<sheetData/>"};
  Workbook wb = open(b);
  // An out-of-range sheet index fails with a readable error and must not count in wb.edits.
  const auto e = wb.set_value(3, 0, 0, num(1));
  ASSERT_FALSE(e.has_value());
  EXPECT_EQ(e.error().display_text(), "no such sheet: index 3");
  EXPECT_EQ(wb.edits, 0u);

  // NaN is stored as a #NUM! error cell rather than as a number.
  ASSERT_TRUE(wb.set_value(0, 0, 0, num(NAN)).has_value());
  EXPECT_EQ(wb.sheets[0].cell(0, 0)->value, CellValue::error("#NUM!"));
  // Negative zero is stored without its sign bit.
  ASSERT_TRUE(wb.set_value(0, 0, 1, num(-0.0)).has_value());
  EXPECT_FALSE(std::signbit(wb.sheets[0].cell(0, 1)->value.get<CellValue::Number>()->value));
  EXPECT_EQ(wb.undo_stack.size(), 2u);
  // undo moves exactly one command onto redo_stack.
  EXPECT_TRUE(wb.undo());
  EXPECT_EQ(wb.redo_stack.size(), 1u);
  // Infinity becomes #DIV/0!. Any new edit after an undo empties redo_stack.
  ASSERT_TRUE(wb.set_value(0, 5, 5, num(INFINITY)).has_value());
  EXPECT_EQ(wb.sheets[0].cell(5, 5)->value, CellValue::error("#DIV/0!"));
  EXPECT_TRUE(wb.redo_stack.empty());

  // Clearing keeps the style; undo brings the read cell back with its source.
  ASSERT_TRUE(wb.set_value(0, 1, 1, NewValue()).has_value());
  EXPECT_EQ(wb.sheets[0].cell(1, 1)->style, 4u);
  EXPECT_TRUE(wb.sheets[0].cell(1, 1)->value.is_empty());
  // After everything is undone, dirty_cells returns to zero, B2 gets its source back and the
  // created A1 disappears. A1 still stays in touched, so touched keeps addresses once edited.
  while (wb.undo()) {
  }
  EXPECT_EQ(wb.sheets[0].dirty_cells, 0u);
  EXPECT_TRUE(wb.sheets[0].cell(1, 1)->source.has_value());
  EXPECT_EQ(wb.sheets[0].cell(0, 0), nullptr);
  EXPECT_TRUE(wb.sheets[0].touched.contains(CellAddr{0, 0}));
  // Redo reapplies only the oldest command, so exactly one cell is dirty again.
  EXPECT_TRUE(wb.redo());
  EXPECT_EQ(wb.sheets[0].dirty_cells, 1u);

  // Sheet index 1 is the second, empty sheet. Characters that XML cannot carry are refused, and
  // the message names the code point.
  auto bad = wb.set_value(1, 0, 0, NewValue(NewValue::Text{std::string("a\x01")}));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().display_text(), "cell text holds a character XML cannot carry: U+0001");
  auto badf = wb.set_value(1, 0, 0, NewValue(NewValue::Formula{std::string("\x1F")}));
  EXPECT_EQ(badf.error().display_text(), "formula holds a character XML cannot carry: U+001F");
  // An oversized text is refused with too_large naming the "string pool", its limit, and the
  // pool's current size plus one.
  auto huge = wb.set_value(1, 0, 0, NewValue(NewValue::Text{std::string(131073, 'a')}));
  EXPECT_EQ(huge.error(), SmlError::too_large("string pool", 2000000, wb.strings.size() + 1));
}

// The reading rules tolerate malformed or out-of-range markup by clamping, defaulting or dropping
// values instead of failing the parse.
TEST(Sheet, ReadingRules) {
  Book b;
  b.shared_strings = {"s0", "s1"};
  // This body packs many edge cases into one sheet: out-of-range pane and column bounds, rows and
  // cells without addresses, a row number past the sheet's end, a duplicated cell, boolean and
  // shared-string oddities, rich inline text, shared and dataTable formulas, and two spellings of
  // one merge.
  b.sheet_bodies = {
      "<dimension ref=\"A1:C9\"/>"
      "<sheetViews><sheetView showGridLines=\"FALSE\"><pane xSplit=\"2\" ySplit=\"99999999\" "
      "topLeftCell=\"C3\"/></sheetView></sheetViews>"
      "<sheetFormatPr baseColWidth=\"10\" defaultRowHeight=\"15\" customHeight=\"1\"/>"
      "<cols><col min=\"2\" max=\"3\" width=\"12.5\" hidden=\"1\"/><col min=\"0\" max=\"1\"/></cols>"
      "<sheetData>"
      "<row r=\"3\"><c><v>1</v></c></row>"
      "<row><c><v>2</v></c></row>"
      "<row r=\"2000000\" ht=\"20\"><c r=\"XFD5\"><v>1</v></c><c><v>9</v></c></row>"
      "<row r=\"5\"><c r=\"B7\"><v>7</v></c><c r=\"A1\" s=\"3\"/><c r=\"A1\" s=\"5\"/></row>"
      "<row r=\"6\"><c r=\"A6\" t=\"b\"><v>true</v></c><c r=\"B6\" t=\"b\"><v> 0 </v></c>"
      "<c r=\"C6\" t=\"s\"><v>2</v></c><c r=\"D6\" t=\"s\"><v>1</v></c><c r=\"E6\"><v>1e400</v></c>"
      "<c r=\"F6\"><v>-0</v></c><c r=\"G6\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r>"
      "<rPh><t>x</t></rPh></is></c><c r=\"H6\" t=\"e\"><v>#N/A</v></c>"
      "<c r=\"I6\"><f t=\"shared\" si=\"2\"/></c><c r=\"J6\"><f t=\"dataTable\">x</f><v>1</v></c></row>"
      "</sheetData>"
      "<mergeCells><mergeCell ref=\"A1 : B2\"/><mergeCell ref=\"B2:A1\"/></mergeCells>"};
  Workbook wb = open(b);
  const Sheet& s = wb.sheets[0];
  EXPECT_EQ(s.dimension, "A1:C9");
  EXPECT_FALSE(s.show_grid_lines);
  ASSERT_TRUE(s.pane);
  EXPECT_EQ(s.pane->x_split, 2.0);
  // A ySplit beyond the sheet reads as 0, while the valid xSplit and topLeftCell are kept.
  EXPECT_EQ(s.pane->y_split, 0.0);
  EXPECT_EQ(s.pane->top_left, (CellAddr{2, 2}));
  EXPECT_EQ(s.base_col_width, 10u);
  EXPECT_TRUE(s.custom_height);
  // The col with min="0" is dropped, leaving only the 2..3 range, stored zero-based as first=1.
  ASSERT_EQ(s.cols.size(), 1u);
  EXPECT_EQ(s.cols[0].first, 1u);
  EXPECT_TRUE(s.cols[0].hidden);
  // "A1 : B2" and "B2:A1" normalize to the same range, so only one merge is kept.
  ASSERT_EQ(s.merges.size(), 1u);
  EXPECT_NE(s.cell(2, 0), nullptr);  // r="3"
  // A row without r takes the number following the previous row element.
  EXPECT_NE(s.cell(3, 0), nullptr);  // the row after it
  EXPECT_NE(s.cell(4, 16383), nullptr);
  // r="2000000" is clamped to the last row, 1048575 zero-based, and that row keeps its height.
  EXPECT_TRUE(s.row_elems.contains(1048575));
  EXPECT_EQ(s.rows.at(1048575).height, 20.0);
  EXPECT_NE(s.cell(6, 1), nullptr);
  // The later of two A1 cells wins, so the style is 5 rather than 3.
  EXPECT_EQ(s.cell(0, 0)->style, 5u);
  EXPECT_EQ(s.cell(5, 0)->value, CellValue::boolean(true));
  // A boolean value is trimmed before it is read, so " 0 " is false.
  EXPECT_EQ(s.cell(5, 1)->value, CellValue::boolean(false));
  // Shared-string index 2 is past the two-string pool and reads as empty rather than failing.
  EXPECT_TRUE(s.cell(5, 2)->value.is_empty());
  EXPECT_EQ(s.cell(5, 3)->value, CellValue::shared_string(1));
  // A number overflowing double ("1e400") reads as empty, and "-0" reads as plain 0.
  EXPECT_TRUE(s.cell(5, 4)->value.is_empty());
  EXPECT_EQ(s.cell(5, 5)->value, CellValue::number(0));
  // An inline string joins its runs ("a"+"b") and ignores the phonetic rPh text.
  EXPECT_EQ(wb.strings.strings[s.cell(5, 6)->value.get<CellValue::SharedString>()->index], "ab");
  EXPECT_EQ(s.cell(5, 7)->value, CellValue::error("#N/A"));
  // A shared formula with only si and no ref is still read as a group member.
  EXPECT_EQ(s.cell(5, 8)->formula->kind, FormulaKind(FormulaKind::Shared{std::nullopt, 2}));
  EXPECT_EQ(s.cell(5, 9)->formula->kind, FormulaKind(FormulaKind::Other{"dataTable"}));
  // The used range spans the cells read, from A1 to row 6 and column XFD.
  EXPECT_EQ(s.used_range(), (CellRange{{0, 0}, {6, 16383}}));
  // parse_range tolerates spaces around the colon and rejects a single cell address.
  EXPECT_EQ(sheet::parse_range("A1 : B2"), (CellRange{{0, 0}, {1, 1}}));
  EXPECT_EQ(sheet::parse_range("A1"), std::nullopt);
}

TEST(Sheet, Failures) {
  StringPool pool;
  // A prolog with no root element is an error that names the part path.
  auto none = Sheet::parse("S", "xl/worksheets/s.xml", "<?xml version=\"1.0\"?>", pool);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().display_text(), "xml in xl/worksheets/s.xml: worksheet part has no root element");
  // The part size limit is 67108864 bytes; one byte more is refused as too large before any XML is
  // read.
  auto big = Sheet::parse("S", "p", std::string(67108865, ' '), pool);
  EXPECT_EQ(big.error(), SmlError::too_large("xml part bytes", 67108864, 67108865));
  auto bad = Sheet::parse("S", "p", "<worksheet><sheetData></worksheet>", pool);
  EXPECT_EQ(bad.error().code(), error::SmlErrc::Xml);
  // A worksheet without sheetData parses, and sheet_data stays absent rather than empty.
  auto plain = Sheet::parse("S", "p", "<worksheet/>", pool);
  ASSERT_TRUE(plain.has_value());
  EXPECT_FALSE(plain->sheet_data.has_value());
}

TEST(WorkbookRead, PackageRules) {
  // Non-ZIP input is classified, and the message says what was found instead.
  auto nozip = Workbook::parse("not a zip");
  EXPECT_EQ(nozip.error().code(), error::SmlErrc::Opc);
  EXPECT_EQ(nozip.error().display_text(), "opc: not a ZIP package: found plain text");
  // A password-protected workbook is a compound file, not a ZIP archive.
  std::string encrypted = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  encrypted.resize(512, '\0');
  for (char c : std::string_view("EncryptedPackage")) encrypted += std::string{c, '\0'};
  EXPECT_EQ(Workbook::parse(encrypted).error().display_text(),
            "opc: encrypted file: the document is password-protected and cannot be opened");
  auto other = Workbook::parse(sml_test::make_zip({{"xl/styles.xml", "<styleSheet/>"}}));
  EXPECT_EQ(other.error().display_text(), "not a workbook: no xl/workbook.xml");
  // A sheet whose relationship part is missing is skipped, and the workbook still loads with no
  // sheets.
  auto norels = Workbook::parse(sml_test::make_zip({{"xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"}}));
  ASSERT_TRUE(norels.has_value());
  EXPECT_TRUE(norels->sheets.empty());

  // A relative target, an absolute one and a parent-relative one all resolve to
  // xl/worksheets/sheet1.xml.
  for (const char* target : {"worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml", "../xl/worksheets/sheet1.xml"}) {
    SCOPED_TRACE(target);
    auto wb = Workbook::parse(sml_test::make_zip(
        {{"xl/workbook.xml", "<workbook xmlns:r=\"r\"><workbookPr date1904=\"1\"/><sheets><sheet r:id=\"a\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          std::string("<Relationships><Relationship Id=\"a\" Type=\"t\" Target=\"") + target + "\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}}));
    ASSERT_TRUE(wb.has_value());
    ASSERT_EQ(wb->sheets.size(), 1u);
    // A sheet entry with no name attribute gets the name "Sheet", and date1904="1" selects the
    // 1904 date system.
    EXPECT_EQ(wb->sheets[0].name, "Sheet");
    EXPECT_EQ(wb->date_system, DateSystem::D1904);
  }
}

// Style lookups take a cellXfs index. An index past the table falls back to defaults rather than
// failing.
TEST(Styles, ReadingAndLookups) {
  Book b;
  b.sheet_bodies = {"<sheetData/>"};
  b.styles =
      "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.0&quot;x&quot;\"/>"
      "<numFmt numFmtId=\"abc\" formatCode=\"0\"/></numFmts>"
      "<fonts><font><sz val=\"0.5\"/><b val=\"FALSE\"/><u val=\"double\"/><color rgb=\"FF4472C4\"/></font>"
      "<font><name val=\"Arial\"/><sz val=\"409\"/><b val=\"0\"/><i/><u val=\"none\"/><color theme=\"0\"/></font>"
      "<font><color rgb=\"12345\" theme=\"1\"/></font><font><color indexed=\"64\"/></font>"
      "<font><color indexed=\"56\"/></font></fonts>"
      "<borders><border><left style=\"none\"/></border><border><top style=\"thin\"><color rgb=\"00FF00\"/></top>"
      "</border></borders>"
      "<cellXfs><xf numFmtId=\"14\" fontId=\"1\" borderId=\"1\"><alignment horizontal=\"centerContinuous\" "
      "vertical=\"justify\" wrapText=\"1\" indent=\"999\"/></xf><xf numFmtId=\"5\" borderId=\"0\"/>"
      "<xf numFmtId=\"70000\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
  Workbook wb = open(b);
  const StyleTable& st = wb.styles;
  ASSERT_EQ(st.fonts.size(), 5u);
  // An out-of-range size of 0.5 falls back to 11. A b val of "FALSE" still reads as bold while "0"
  // does not, so the false words compare case-sensitively here.
  EXPECT_EQ(st.fonts[0].size, 11.0);
  EXPECT_TRUE(st.fonts[0].bold);
  EXPECT_TRUE(st.fonts[0].underline);
  EXPECT_EQ(st.fonts[0].color, (styles::Rgb{0x44, 0x72, 0xC4}));
  EXPECT_EQ(st.fonts[1].size, 409.0);
  EXPECT_FALSE(st.fonts[1].bold);
  EXPECT_TRUE(st.fonts[1].italic);
  EXPECT_FALSE(st.fonts[1].underline);
  // Theme colour 0 resolves to white through the default theme, and an rgb of the wrong length
  // falls back to its theme colour 1, black.
  EXPECT_EQ(st.fonts[1].color, (styles::Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(st.fonts[2].color, (styles::Rgb{0, 0, 0}));
  // Indexed colour 64 yields no colour, while 56 resolves through the indexed palette.
  EXPECT_EQ(st.fonts[3].color, std::nullopt);
  EXPECT_EQ(st.fonts[4].color, (styles::Rgb{0x00, 0x33, 0x66}));
  // xf 1 points at a border whose only edge has style none, so there is no border to draw.
  EXPECT_EQ(st.border_for_cell(1), std::nullopt);
  ASSERT_TRUE(st.border_for_cell(0));
  EXPECT_EQ(st.border_for_cell(0)->top->color, (styles::Rgb{0, 0xFF, 0}));
  EXPECT_EQ(st.display_fmt_for_cell(0), "d/m/yy");
  EXPECT_EQ(st.display_fmt_for_cell(1), std::nullopt);
  // numFmtId 70000 is clamped to 65535. numFmtId 14 maps to the built-in code "d/m/yy", while 5
  // has no display code.
  EXPECT_EQ(st.cell_xfs[2].num_fmt_id, 65535u);
  EXPECT_EQ(st.display_fmt_for_cell(3), "0.0\"x\"");
  // An xf index past cellXfs has no display format, and the custom code at index 3 is read with
  // &quot; unescaped.
  EXPECT_EQ(st.display_fmt_for_cell(99), std::nullopt);
  EXPECT_EQ(st.cell_xfs[0].horizontal, styles::HAlign::Center);
  EXPECT_EQ(st.vertical_for_cell(0), styles::VAlign::Top);
  // centerContinuous maps to Center, justify maps to Top, and indent 999 is capped at 250.
  EXPECT_EQ(st.cell_xfs[0].indent, 250u);
  EXPECT_EQ(st.font_for_cell(0).name, "Arial");
  // The fallback font for a missing xf is the default Calibri, and an empty table gives a default
  // FontInfo.
  EXPECT_EQ(st.font_for_cell(99).name, "Calibri");
  EXPECT_EQ(StyleTable{}.font_for_cell(0), FontInfo{});
  EXPECT_EQ(st.num_fmt_code(13), "# ?\?/??");

  auto theme = styles::theme::WorkbookTheme::default_theme();
  theme.scheme.colors[8] = styles::Rgb{0x44, 0x72, 0xC4};  // accent5, theme index 8
  // A negative tint darkens the base colour, a positive one lightens it, and 0 leaves it
  // unchanged.
  EXPECT_EQ(theme.color(8, -0.25), (styles::Rgb{0x2F, 0x55, 0x97}));
  EXPECT_EQ(theme.color(8, 0.4), (styles::Rgb{0x8F, 0xAA, 0xDC}));
  EXPECT_EQ(theme.color(8, 0), (styles::Rgb{0x44, 0x72, 0xC4}));
  // Theme index 12 is outside the scheme, so it gives no colour.
  EXPECT_EQ(theme.color(12, 0), std::nullopt);
}

TEST(Styles, RecordLimit) {
  std::string xfs = "<styleSheet><cellXfs>";
  for (int i = 0; i < 200001; ++i) xfs += "<xf/>";
  xfs += "</cellXfs></styleSheet>";
  Book b;
  b.styles = xfs;
  // 200001 xf records exceed the 200000 cap, so the whole workbook parse fails rather than
  // truncating the table.
  auto wb = Workbook::parse(b.build());
  ASSERT_FALSE(wb.has_value());
  EXPECT_EQ(wb.error().display_text(), "too large: cellXfs records limit=200000 saw=200001");
}

TEST(Geom, Table) {
  // measured looks up a table of known font sizes: 11.4 has an entry (digit width 6, height 15)
  // while 11.5 has none.
  EXPECT_EQ(geom::measured("calibri", 11.4), (std::pair<std::uint32_t, std::uint32_t>{6, 15}));
  EXPECT_EQ(geom::measured("calibri", 11.5), std::nullopt);
  EXPECT_EQ(geom::max_digit_width_px("X", 10), 5u);
  EXPECT_EQ(geom::max_digit_width_px("X", 7), 4u);
  // Digit width grows with font size up to 64 px at size 200, and a non-finite size falls back to
  // 6.
  EXPECT_EQ(geom::max_digit_width_px("X", 200), 64u);
  EXPECT_EQ(geom::max_digit_width_px("X", INFINITY), 6u);
  EXPECT_EQ(geom::font_row_height_px("X", 12), 16.0f);
  EXPECT_EQ(geom::font_row_height_px("X", 1), 8.0f);
  // Heights convert points to pixels at 4/3 after clamping to 409 pt. For example, 500 becomes 409
  // × 4/3 = 545.33, giving 545. A NaN font size gives 15.
  EXPECT_EQ(geom::font_row_height_px("X", 500), 545.0f);
  EXPECT_EQ(geom::font_row_height_px("X", NAN), 15.0f);
  EXPECT_EQ(geom::col_width_px(-1, 6), 0.0f);
  // The width in pixels is characters times digit width, so 10 × 6 = 60. Widths above 255
  // characters clamp to 255, and negative widths give 0.
  EXPECT_EQ(geom::col_width_px(10, 6), 60.0f);
  EXPECT_EQ(geom::col_width_px(300, 6), geom::col_width_px(255, 6));
  // 15 pt × 4/3 = 20 px, and a negative height gives 0.
  EXPECT_EQ(geom::row_height_px(15), 20.0f);
  EXPECT_EQ(geom::row_height_px(500), 545.0f);
  EXPECT_EQ(geom::row_height_px(-5), 0.0f);
  Sheet s;
  // A default Sheet with a 6 px digit width gives a 53 px default column.
  EXPECT_EQ(geom::default_col_width_px(s, 6), 53.0f);
  s.default_row_height = 30;
  // default_row_height is ignored unless custom_height is set, so the font's 15 px is used. With
  // the flag, 30 pt × 4/3 = 40 px.
  EXPECT_EQ(geom::absent_row_height_px(s, "Calibri", 11), 15.0f);
  s.custom_height = true;
  EXPECT_EQ(geom::absent_row_height_px(s, "Calibri", 11), 40.0f);
}

// Regeneration rewrites edited cells into sheetData while keeping untouched row elements as
// written.
TEST(Regen, NewCellsAndRows) {
  Book b;
  b.shared_strings = {"old"};
  b.sheet_bodies = {"<sheetData><row r=\"2\" ht=\"30\" customHeight=\"1\"/><row r=\"4\" ht=\"9\"/>"
                    "<row r=\"5\"><c r=\"A5\" s=\"4\"><v>1</v></c></row></sheetData>"};
  Workbook wb = open(b);
  // Setting and then clearing B2 still leaves an empty <c r="B2"/> inside row 2, which keeps its
  // ht and customHeight.
  ASSERT_TRUE(wb.set_value(0, 1, 1, num(3)).has_value());
  ASSERT_TRUE(wb.set_value(0, 1, 1, NewValue()).has_value());
  ASSERT_TRUE(wb.set_value(0, 4, 0, NewValue()).has_value());
  // A text equal to a pool entry reuses shared index 0. The leading space of " new" forces an
  // inline string with xml:space="preserve".
  ASSERT_TRUE(wb.set_value(0, 6, 0, NewValue(NewValue::Text{"old"})).has_value());
  ASSERT_TRUE(wb.set_value(0, 6, 1, NewValue(NewValue::Text{" new"})).has_value());
  ASSERT_TRUE(wb.set_value(0, 6, 2, NewValue(NewValue::Formula{"A1<B1"})).has_value());
  ASSERT_TRUE(wb.set_value(0, 6, 3, num(0.1 + 0.2)).has_value());
  const std::string xml = regen::sheet_xml(wb.sheets[0], wb.strings);
  EXPECT_NE(xml.find("<row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"B2\"/></row>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<row r=\"4\" ht=\"9\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<c r=\"A5\" s=\"4\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<row r=\"7\"><c r=\"A7\" t=\"s\"><v>0</v></c>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c r=\"B7\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> new</t></is></c>"), std::string::npos);
  EXPECT_NE(xml.find("<c r=\"C7\"><f>A1&lt;B1</f></c>"), std::string::npos);
  // The number is written with enough digits to round-trip the double exactly.
  EXPECT_NE(xml.find("<v>0.30000000000000004</v>"), std::string::npos);
  save_checked(wb);
}

TEST(Regen, CellOutsideItsRowIsWrittenOnce) {
  // The cell B7 sits inside the row element of row 5.
  Book b;
  b.sheet_bodies = {"<sheetData><row r=\"5\"><c r=\"B7\"><v>7</v></c></row></sheetData>"};
  Workbook wb = open(b);
  // Any edit regenerates the sheet. B7, which lies outside its row element, must still be written
  // exactly once.
  ASSERT_TRUE(wb.set_value(0, 0, 0, num(1)).has_value());
  const std::string xml = regen::sheet_xml(wb.sheets[0], wb.strings);
  EXPECT_EQ(count(xml, "r=\"B7\""), 1u) << xml;
  save_checked(wb);
}

TEST(Regen, CellsWithoutAddressKeepTheirPlace) {
  Book b;
  b.sheet_bodies = {"<sheetData><row r=\"1\"><c><v>1</v></c><c><v>2</v></c></row>"
                    "<row r=\"1\"><c r=\"D1\"><v>4</v></c></row><row><c><v>5</v></c></row></sheetData>"};
  Workbook wb = open(b);
  // Cells without r take positions from their order, across two row elements both numbered 1 and
  // one unnumbered row.
  ASSERT_TRUE(wb.set_value(0, 0, 0, num(9)).has_value());
  ASSERT_TRUE(wb.set_value(0, 0, 2, num(3)).has_value());
  save_checked(wb);
}

TEST(Save, SharedMasterEditKeepsMembersValid) {
  Book b;
  b.sheet_bodies = {"<sheetData><row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><f t=\"shared\" ref=\"B2:B4\" "
                    "si=\"0\">A2*2+$A$1+SUM(A2:A3)</f><v>2</v></c></row>"
                    "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
                    "<row r=\"4\"><c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row></sheetData>"};
  const std::string source = b.build();
  Workbook wb = open(b);
  ASSERT_TRUE(wb.set_value(0, 1, 1, NewValue()).has_value());
  // Clearing the master of a shared formula turns each member into a standalone formula. Relative
  // references shift by the member's row offset, $A$1 stays fixed, and the cached values are kept.
  EXPECT_EQ(wb.sheets[0].cell(2, 1)->formula->text, "A3*2+$A$1+SUM(A3:A4)");
  EXPECT_EQ(wb.sheets[0].cell(3, 1)->formula->text, "A4*2+$A$1+SUM(A4:A5)");
  EXPECT_EQ(wb.sheets[0].cell(3, 1)->value, CellValue::number(6));
  const std::string saved = save_checked(wb);
  const std::string xml = part(saved, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(count(xml, "si=\"0\""), 0u) << xml;
  // One command: a single undo brings master and members back.
  ASSERT_TRUE(wb.undo());
  EXPECT_FALSE(wb.is_dirty());
  // After undo, the workbook is no longer dirty and serializes byte for byte to the source.
  EXPECT_EQ(*wb.serialize(), source);
  // Editing a member leaves the group as it is.
  ASSERT_TRUE(wb.set_value(0, 2, 1, num(1)).has_value());
  // Editing a member is a single-cell command, while clearing the master recorded master and
  // members together.
  EXPECT_EQ(wb.undo_stack.back().cells.size(), 1u);
}

TEST(Save, CalcChainNamingAPlainCellIsDropped) {
  Book b;
  b.calc_chain = true;
  b.calc_chain_xml = std::string("<calcChain xmlns=\"") + sml_test::main_ns() + "\"><c r=\"B1\" i=\"1\"/></calcChain>";
  b.sheet_bodies = {"<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f>A1+1</f><v>2</v></c></row>"
                    "</sheetData>"};
  {
    Workbook wb = open(b);
    // A1 is a plain value, so the chain entry for formula cell B1 stays valid and the part is
    // kept.
    ASSERT_TRUE(wb.set_value(0, 0, 0, num(5)).has_value());  // the chain stays valid
    const std::string saved = save_checked(wb);
    EXPECT_NE(part(saved, "xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    EXPECT_NE(part(saved, "xl/calcChain.xml").find("B1"), std::string::npos);
  }
  Workbook wb = open(b);
  // Clearing B1 removes the formula the chain names. The calcChain part, its relationship and its
  // content type are then all dropped.
  ASSERT_TRUE(wb.set_value(0, 0, 1, NewValue()).has_value());
  const std::string saved = save_checked(wb);
  EXPECT_EQ(part(saved, "xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  EXPECT_EQ(part(saved, "[Content_Types].xml").find("calcChain"), std::string::npos);
  // The entry itself is gone; every other entry is still there, in its order.
  auto before = kivo_opc::raw::RawZip::parse(b.build());
  auto after = kivo_opc::raw::RawZip::parse(saved);
  ASSERT_TRUE(before && after);
  std::vector<std::string> expected, names;
  for (const auto& e : before->entries())
    if (e.name != "xl/calcChain.xml") expected.push_back(e.name);
  for (const auto& e : after->entries()) names.push_back(e.name);
  EXPECT_EQ(names, expected);
  // Undoing the edit brings the source back, chain included.
  ASSERT_TRUE(wb.undo());
  // Undo brings back the source bytes exactly, calcChain part and relationship included.
  EXPECT_EQ(*wb.serialize(), b.build());
}

TEST(Save, FormulasAskForRecalculationOnLoad) {
  Book b;
  b.sheet_bodies = {"<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f>A1+1</f><v>2</v></c></row>"
                    "</sheetData>"};
  b.workbook_extra = "<definedNames><definedName name=\"x\">Sheet1!$A$1</definedName></definedNames>"
                     "<extLst/>";
  Workbook wb = open(b);
  ASSERT_TRUE(wb.set_value(0, 0, 0, num(5)).has_value());
  std::string xml = part(save_checked(wb), "xl/workbook.xml");
  // When formulas exist, a calcPr asking for full recalculation is inserted after definedNames and
  // before extLst.
  EXPECT_NE(xml.find("</definedNames><calcPr fullCalcOnLoad=\"1\"/><extLst/>"), std::string::npos) << xml;

  // This existing calcPr uses spaces and single quotes. The saved form rewrites the attribute to
  // "1" in the normal quoting and keeps calcId.
  b.workbook_extra = "<calcPr calcId=\"1\" fullCalcOnLoad = '0'/>";
  Workbook wb2 = open(b);
  ASSERT_TRUE(wb2.set_value(0, 0, 0, num(5)).has_value());
  xml = part(save_checked(wb2), "xl/workbook.xml");
  EXPECT_NE(xml.find("<calcPr calcId=\"1\" fullCalcOnLoad=\"1\"/>"), std::string::npos) << xml;

  // Without formulas the workbook part is left alone.
  Book plain;
  plain.sheet_bodies = {"<sheetData/>"};
  Workbook wb3 = open(plain);
  ASSERT_TRUE(wb3.set_value(0, 0, 0, num(5)).has_value());
  // Editing a workbook with no formula adds no calcPr.
  EXPECT_EQ(part(save_checked(wb3), "xl/workbook.xml").find("calcPr"), std::string::npos);
}

TEST(Save, SharedPartAndComparison) {
  Book b;
  b.sheet_bodies = {"<sheetData/>", "<sheetData/>"};
  std::string pkg = b.build();
  // Point the second sheet at the first sheet's part.
  Workbook wb = open(b);
  // Both sheets now point at one part, so saving two edited sheets would write that part twice.
  wb.sheets[1].path = wb.sheets[0].path;
  ASSERT_TRUE(wb.set_value(0, 0, 0, num(1)).has_value());
  ASSERT_TRUE(wb.set_value(1, 0, 0, num(1)).has_value());
  EXPECT_EQ(wb.serialize().error().display_text(),
            "save refused (original untouched): two edited sheets share the part xl/worksheets/sheet1.xml");

  // The messages name the first difference, checking sheet count, then names, then cell count,
  // then cell address, then cell content.
  Workbook a = open(b), c = open(b);
  EXPECT_EQ(a.first_content_difference(c), std::nullopt);
  ASSERT_TRUE(a.set_value(0, 1, 1, num(1)).has_value());
  ASSERT_TRUE(c.set_value(0, 1, 2, num(1)).has_value());
  // The same value at another address is reported as a moved cell.
  EXPECT_EQ(a.first_content_difference(c), "sheet 0: cell B2 read back as C2");
  c.sheets[1].name = "x";
  c.sheets[0] = a.sheets[0];
  // Copying sheet 0 from a removes the cell difference, so the name of sheet 1 is reported next.
  EXPECT_EQ(a.first_content_difference(c), "sheet 1: name differs");
  c.sheets.pop_back();
  // In the counts the argument's figure comes first: c has 1 sheet, a has 2.
  EXPECT_EQ(a.first_content_difference(c), "sheets 1 != 2");
  Workbook d = open(b);
  ASSERT_TRUE(d.set_value(0, 1, 1, num(2)).has_value());
  EXPECT_EQ(a.first_content_difference(d), "sheet 0: cell B2 differs");
  Workbook e = open(b);
  // e has no cells, while a has its edited B2.
  EXPECT_EQ(a.first_content_difference(e), "sheet 0: cells 0 != 1");
}

// Each text is stored both as a shared string (A1) and as an inline string (B1), and both are read
// back.
TEST(WorkbookRead, LineEndsInTexts) {
  // XML reads CR LF and a lone CR written raw as LF; a CR written as a reference stays.
  struct Case {
    const char* name;
    std::string raw;   // as written inside <t>
    std::string text;  // as read
  };
  const Case cases[] = {
      {"CR LF", "Handle\r\nBars", "Handle\nBars"},
      {"lone CR", "a\rb\r", "a\nb\n"},
      {"CR CR LF", "a\r\r\nb", "a\n\nb"},
      {"escaped CR", "a&#13;b", "a\rb"},
      {"escaped CR LF", "a&#13;&#10;b", "a\r\nb"},
      {"raw CR before a reference", "a\r&#10;b&amp;", "a\n\nb&"},
      {"CDATA", "<![CDATA[a\r\nb\rc]]>", "a\nb\nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Book b;
    b.shared_strings = {c.raw};
    b.sheet_bodies = {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                      "<c r=\"B1\" t=\"inlineStr\"><is><t>" + c.raw + "</t></is></c></row></sheetData>"};
    // These are the source bytes, against which an unedited serialize is compared.
    const std::string bytes = b.build();
    Workbook wb = open(b);
    for (std::uint32_t col : {0u, 1u}) {
      SCOPED_TRACE(col);
      const auto* s = wb.sheets[0].cell(0, col)->value.get<CellValue::SharedString>();
      ASSERT_NE(s, nullptr);
      // Both storage forms must yield the same normalized text.
      EXPECT_EQ(*wb.strings.get(s->index), c.text);
    }
    // What is kept is written back as it was.
    EXPECT_EQ(wb.serialize().value(), bytes);
    // A text typed with a CR is written so that it reads back with the CR.
    ASSERT_TRUE(wb.set_value(0, 2, 0, NewValue(NewValue::Text{"x\ry\r\nz"})).has_value());
    // The save must write the CR so that parsing keeps it rather than turning it into LF.
    const std::string saved = save_checked(wb);
    const Workbook back = *Workbook::parse(saved);
    const auto* typed = back.sheets[0].cell(2, 0)->value.get<CellValue::SharedString>();
    ASSERT_NE(typed, nullptr);
    // The text read back from the saved package keeps its CR and CR LF exactly as typed.
    EXPECT_EQ(*back.strings.get(typed->index), "x\ry\r\nz");
  }
}
