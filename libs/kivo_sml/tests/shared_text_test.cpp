// A long shared string standing in many cells is held once: every place a cell's
// value is handed on shares the pool's text instead of copying it.
#include <gtest/gtest.h>

#include <functional>

#include "kivo_sml/board.h"
#include "kivo_sml/calc/engine.h"
#include "kivo_sml/display.h"
#include "kivo_sml/workbook.h"
#include "test_zip.h"

using namespace kivo_sml;

namespace {

// At 3000 rows, one copy of the 1 MiB test text per cell would come to about 3 GiB.
constexpr std::uint32_t kRows = 3000;

// Column A names the long shared string 1; column B reads it through a formula.
sml_test::Book one_text_book(const std::string& text) {
  sml_test::Book b;
  // Index 1 is the long text and index 0 is filler, so each A cell's <v>1</v> points at the long
  // one, not the first entry.
  b.shared_strings = {"short", text};
  std::string body = "<sheetData>";
  // XML rows are one-based, so row r here is zero-based row r-1 once parsed. The B formula copies
  // the A cell of its own row.
  for (std::uint32_t r = 1; r <= kRows; ++r) {
    const std::string n = std::to_string(r);
    body += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>1</v></c><c r=\"B" + n + "\"><f>A" + n +
            "</f></c></row>";
  }
  b.sheet_bodies = {body + "</sheetData>"};
  return b;
}

}  // namespace

TEST(SharedText, CellValuesShareTheirSharedString) {
  const std::string text(1 << 20, 'x');
  auto wb = Workbook::parse(one_text_book(text).build());
  ASSERT_TRUE(wb.has_value()) << wb.error().display_text();
  const SharedText& stored = *wb->strings.shared(1);
  ASSERT_EQ(stored.size(), text.size());

  const auto board = calc::kivo::value::Board::make(*wb);
  auto run = calc::kivo::engine::KivoEngine{0}.recalc(*wb);
  ASSERT_TRUE(run.has_value());
  ASSERT_EQ(run->cells.size(), kRows);
  std::vector<const CalcValue*> result_of_row(kRows, nullptr);  // results come in evaluation order
  // Only column B (col 1) holds formulas. The row guard keeps any other address from writing past
  // the vector.
  for (const auto& c : run->cells)
    if (c.addr.row < kRows && c.addr.col == 1) result_of_row[c.addr.row] = &c.value;

  using Handed = std::function<std::optional<SharedText>(std::uint32_t row)>;
  // Yields nothing for a missing result or a non-text value, which the loop below then reports as
  // a failure at that row.
  auto text_of = [](const CalcValue* v) -> std::optional<SharedText> {
    if (!v || !v->get<CalcValue::Text>()) return std::nullopt;
    return v->get<CalcValue::Text>()->text;
  };
  struct Case {
    const char* where;
    Handed handed;
  };
  const Case cases[] = {
      {"engine value", [&](std::uint32_t r) {
         const CalcValue v = CalcValue::from_cell_value(wb->sheets[0].cell(r, 0)->value, wb->strings);
         return text_of(&v);
       }},
      {"recalculation board", [&](std::uint32_t r) { return text_of(board.find(0, CellAddr{r, 0})); }},
      {"formula result", [&](std::uint32_t r) { return text_of(result_of_row[r]); }},
      {"display", [&](std::uint32_t r) -> std::optional<SharedText> {
         const CalcValue v = CalcValue::from_cell_value(wb->sheets[0].cell(r, 0)->value, wb->strings);
         auto shown = display::cell_display(v, std::nullopt, wb->date_system);
         // Only a left-aligned result counts, since that is how text is shown; a number or error
         // would be aligned otherwise.
         if (!shown || shown->second != display::DisplayAlign::Left) return std::nullopt;
         return shown->first;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    for (std::uint32_t r = 0; r < kRows; ++r) {
      const auto got = c.handed(r);
      ASSERT_TRUE(got.has_value()) << "row " << r;
      // shares_storage_with checks that the same buffer is used, not just equal content, so an
      // equal copy fails here.
      ASSERT_TRUE(got->shares_storage_with(stored)) << "row " << r;
    }
  }
}

// A text that differs only in its last byte, or is one byte shorter, must still be reported at A1,
// the first cell holding it. A workbook compared with itself has no difference.
TEST(SharedText, ComparisonReadsEachTextPairOnce) {
  const std::string text(1 << 20, 'x');
  const Workbook wb = *Workbook::parse(one_text_book(text).build());
  std::string other = text;
  other.back() = 'y';
  struct Case {
    const char* name;
    std::string read_back_text;
    std::optional<std::string> difference;
  };
  const Case cases[] = {
      {"same text", text, std::nullopt},
      {"last byte differs", other, "sheet 0: cell A1 differs"},
      {"shorter", text.substr(1), "sheet 0: cell A1 differs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Workbook back = *Workbook::parse(one_text_book(c.read_back_text).build());
    EXPECT_EQ(wb.first_content_difference(back), c.difference);
  }
  EXPECT_EQ(wb.first_content_difference(wb), std::nullopt);
}
