// Every workbook of the shared corpus: read (or refused with a clear error),
// every cell displayed, edits undone back to the source bytes, and an edited save
// read back equal cell by cell.
#include <gtest/gtest.h>

#include "kivo_sml/calc_value.h"
#include "kivo_sml/display.h"
#include "kivo_sml/workbook.h"
#include "kivo_test_corpus.h"

using namespace kivo_sml;

namespace {

bool expected_broken(const std::string& name) {
  return name.starts_with("BadWorkbook") || name.starts_with("encrypt") || name.starts_with("badfile_") ||
         name.starts_with("panic_test");
}

}  // namespace

TEST(Corpus, EveryWorkbook) {
  const auto files = kivo_test::corpus_files({".xlsx", ".xlsm"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  std::size_t opened = 0;
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    const std::string bytes = kivo_test::read_file(path);
    auto wb = Workbook::parse(bytes);
    if (!wb) {
      EXPECT_FALSE(wb.error().display_text().empty());
      EXPECT_TRUE(expected_broken(name)) << wb.error().display_text();
      continue;
    }
    ++opened;
    // Every cell displays without failing.
    for (const auto& sheet : wb->sheets) {
      for (const auto& [a, cell] : sheet.cells) {
        const auto v = calc::CalcValue::from_cell_value(cell.value, wb->strings);
        const auto code = wb->styles.display_fmt_for_cell(cell.style);
        auto shown = display::cell_display_in(v, code ? std::optional<std::string_view>(*code) : std::nullopt,
                                              NumLocale{}, wb->date_system);
        if (shown) {
          EXPECT_LT(shown->first.size(), 1u << 21);
        }
      }
    }
    auto same = wb->serialize();
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(*same, bytes);

    // Edit every sheet (a new cell and, where there is one, an existing cell), then
    // save and read back.
    std::size_t edited = 0;
    for (std::size_t s = 0; s < wb->sheets.size(); ++s) {
      if (!wb->sheets[s].sheet_data) continue;
      ASSERT_TRUE(wb->set_value(s, 1'000'000, 3, NewValue(NewValue::Text{" kivo & <edit> "})).has_value());
      if (!wb->sheets[s].cells.empty()) {
        const CellAddr first = wb->sheets[s].cells.begin()->first;
        ASSERT_TRUE(wb->set_value(s, first.row, first.col, NewValue(NewValue::Number{0.1 + 0.2})).has_value());
      }
      ++edited;
    }
    if (edited) {
      auto saved = wb->serialize();
      if (!saved) {
        // Archives the writer cannot rebuild (ZIP64 fields) are refused as such.
        EXPECT_EQ(saved.error().code(), error::SmlErrc::Opc) << saved.error().display_text();
      } else {
        auto back = Workbook::parse(*saved);
        ASSERT_TRUE(back.has_value()) << back.error().display_text();
        EXPECT_EQ(wb->first_content_difference(*back), std::nullopt);
      }
    }
    while (wb->undo()) {
    }
    EXPECT_FALSE(wb->is_dirty());
    auto restored = wb->serialize();
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(*restored, bytes);
  }
  EXPECT_GT(opened, 20u);
}

// A workbook in the 1904 date system (workbookPr date1904) shows its dates there: the
// serial 40543 formatted with id 14 is 1 January 2015, not 31 December 2010.
TEST(Corpus, Workbook1904ShowsItsDates) {
  const auto files = kivo_test::corpus_files({"testcelltypes.xlsx"});
  if (files.empty()) GTEST_SKIP() << "no corpus";
  auto wb = Workbook::parse(kivo_test::read_file(files.front()));
  ASSERT_TRUE(wb.has_value()) << wb.error().display_text();
  ASSERT_EQ(wb->date_system, DateSystem::D1904);
  const Cell* cell = wb->sheets.at(0).cell(4, 0);
  ASSERT_NE(cell, nullptr);
  const auto code = wb->styles.display_fmt_for_cell(cell->style);
  ASSERT_EQ(code, "d/m/yy");
  auto shown = display::cell_display_in(calc::CalcValue::from_cell_value(cell->value, wb->strings), *code,
                                        NumLocale{}, wb->date_system);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->first, "1/1/15");
}
