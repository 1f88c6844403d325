// Opening workbooks: computed values, the view of the shown sheet, the formula-bar
// text and toolbar font, file names for saving, and every corpus workbook.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "fixture.h"
#include "kivo_sml/calc/engine.h"

using namespace sheet_host_test;
using kivo_ui::lang::Lang;

// small_book() holds one formula, so exactly one is counted and computed, and no engine error is
// reported.
TEST(OpenWorkbook, FormulasComputedAndBrokenBytesRefused) {
  auto opened = open_workbook_bytes(small_book(), 45'292);
  ASSERT_TRUE(opened.has_value()) << opened.error().display_text();
  EXPECT_EQ(opened->formulas, 1u);
  EXPECT_EQ(opened->computed, 1u);
  EXPECT_FALSE(opened->engine_error.has_value());
  // The ASSERT_NE stops the test before the EXPECT_EQ reads it->second, which would be undefined
  // if the key were missing.
  const auto it = opened->values->find(ValueKey{0, 2, 0});
  ASSERT_NE(it, opened->values->end());
  EXPECT_EQ(it->second, kivo_sml::calc::CalcValue(kivo_sml::calc::CalcValue::Number{5.0}));

  HostFixture fx;
  SheetHost host(fx.env());
  const auto dir = std::filesystem::path(testing::TempDir()) / "sheet_host_open";
  std::filesystem::create_directories(dir);
  const auto broken = dir / "broken.xlsx";
  { std::ofstream(broken) << "this is no package"; }
  auto r = host.open_file(broken);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "This .xlsx workbook is damaged, or it is not an .xlsx file.");
  EXPECT_FALSE(host.is_open());
  // A path that does not exist is also refused through the expected error rather than an
  // exception.
  EXPECT_FALSE(host.open_file(dir / "missing.xlsx").has_value());

  // The one-step view of a file, for renderers.
  const auto good = dir / "good.xlsx";
  { std::ofstream(good, std::ios::binary) << small_book(); }
  // sheet_view_from_path opens and builds the view in one call, without a SheetHost.
  auto view = sheet_view_from_path(good, 2.0f, Lang::En);
  ASSERT_TRUE(view.has_value()) << view.error();
  EXPECT_EQ(view->formula_text, "2");
  // A positive second extent shows that the shown sheet laid out some used area.
  EXPECT_GT(view->used_extent.second, 0.0f);
  // rfind with position 0 is the starts-with idiom: the missing-file error begins with this prefix
  // even though Lang::En is passed.
  EXPECT_EQ(sheet_view_from_path(dir / "missing.xlsx", 1.0f, Lang::En).error().rfind("đọc ", 0), 0u);
  EXPECT_FALSE(sheet_view_from_path(broken, 1.0f, Lang::En).has_value());
}

TEST(OpenWorkbook, ViewOfTheShownSheet) {
  HostFixture fx;
  SheetHost host(fx.env());
  ASSERT_TRUE(host.open_bytes(small_book(), std::nullopt).has_value());
  // Right after opening, the selection is A1, whose formula-bar text is "2".
  auto v = host.view();
  EXPECT_EQ(v->name_box, "A1");
  EXPECT_EQ(v->formula_text, "2");
  EXPECT_EQ(v->tab_names, (std::vector<std::string>{"Sheet1", "Sheet2"}));
  EXPECT_FALSE(v->can_undo);
  EXPECT_EQ(v->font_name, "Calibri");
  EXPECT_EQ(v->font_size, "11");

  // select takes column then row, so (0, 2) names A3 and (1, 0) names B1.
  host.select(0, 2);
  EXPECT_EQ(host.view()->formula_text, "=A1+A2");
  EXPECT_EQ(host.view()->name_box, "A3");
  host.select(1, 0);
  EXPECT_EQ(host.view()->formula_text, "hello");
  // The column is clamped to index 16383 (XFD) and the row to index 1048575, shown 1-based as
  // 1048576.
  host.select(99'999, 9'999'999);  // clamped to the grid
  EXPECT_EQ(host.view()->name_box, "XFD1048576");

  // An edit open on the first sheet is not shown while the second one is.
  host.select(0, 0);
  // begin_edit starts a cell edit seeded with "x"; while it is open the view carries an editor
  // line.
  ASSERT_TRUE(host.begin_edit(false, "x"));
  EXPECT_TRUE(host.view()->editor_line.has_value());
}

TEST(FormulaBarText, NumbersFollowTheUiLanguage) {
  sml_test::Book b;
  // t="b" marks B1 as a boolean, so its stored 1 reads back as TRUE.
  b.sheet_bodies = {"<sheetData><row r=\"1\"><c r=\"A1\"><v>1234.5</v></c><c r=\"B1\" t=\"b\"><v>1</v></c>"
                    "</row></sheetData>"};
  auto wb = kivo_sml::Workbook::parse(b.build());
  ASSERT_TRUE(wb.has_value());
  EXPECT_EQ(formula_bar_text(*wb, 0, 0, 0, typing_locale(Lang::En)), "1234.5");
  // The Vietnamese typing locale writes the decimal separator as a comma.
  EXPECT_EQ(formula_bar_text(*wb, 0, 0, 0, typing_locale(Lang::Vi)), "1234,5");
  EXPECT_EQ(formula_bar_text(*wb, 0, 1, 0, typing_locale(Lang::En)), "TRUE");
  // An empty cell and a sheet index past the last sheet both give empty text rather than an error.
  EXPECT_EQ(formula_bar_text(*wb, 0, 5, 5, typing_locale(Lang::En)), "");
  EXPECT_EQ(formula_bar_text(*wb, 7, 0, 0, typing_locale(Lang::En)), "");
}

TEST(ToolbarFont, FirstFontOfTheWorkbook) {
  struct Case {
    const char* fonts;
    const char* name;
    const char* size;
  };
  const Case cases[] = {
      {"", "Calibri", "11"},
      {"<fonts count=\"1\"><font><sz val=\"10.5\"/><name val=\"Arial\"/></font></fonts>", "Arial", "10,5"},
      {"<fonts count=\"1\"><font><sz val=\"14\"/><name val=\"Cambria\"/></font></fonts>", "Cambria", "14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fonts);
    sml_test::Book b;
    b.sheet_bodies = {"<sheetData/>"};
    // The styles part is set only for a non-empty fonts string, so the first case keeps the book's
    // default styles.
    if (*c.fonts) b.styles = std::string("<styleSheet xmlns=\"") + sml_test::main_ns() + "\">" + c.fonts + "</styleSheet>";
    auto wb = kivo_sml::Workbook::parse(b.build());
    ASSERT_TRUE(wb.has_value());
    auto [name, size] = toolbar_font(*wb);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(size, c.size);
  }
}

// ".xlsx" gets another ".xlsx" because std::filesystem treats a leading-dot name as a stem with no
// extension; "Report.XLSM" and "a.xlsx" keep their names.
TEST(XlsxExtension, Table) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Book1", "Book1.xlsx"},       {"Book1.xls", "Book1.xls.xlsx"}, {"Report.XLSM", "Report.XLSM"},
      {".xlsx", ".xlsx.xlsx"},       {"/tmp/copy", "/tmp/copy.xlsx"}, {"a.xlsx", "a.xlsx"},
      {"dir/b.xlsxx", "dir/b.xlsxx.xlsx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(with_xlsx_extension(c.in).string(), c.out);
  }
}

TEST(OpenWorkbook, EveryCorpusWorkbookOpensAndEditsWithoutFault) {
  const char* root = std::getenv("KIVO_CORPUS_DIR");
  const std::filesystem::path dir =
      std::filesystem::path(root ? root : "/work/shared/corpus") / "xlsx";
  // The corpus comes from KIVO_CORPUS_DIR or a default folder, and the test is skipped when
  // neither holds an xlsx folder.
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const auto ext = entry.path().extension().string();
    // The comparison is case-sensitive, so ".XLSX" files are not visited.
    if (!entry.is_regular_file() || (ext != ".xlsx" && ext != ".xlsm")) continue;
    SCOPED_TRACE(entry.path().string());
    ++seen;
    HostFixture fx;
    SheetHost host(fx.env());
    auto r = host.open_file(entry.path());
    // A refused file still counts in seen, so the final check only needs the corpus to contain
    // workbook files.
    if (!r) continue;  // a refused file must only fail cleanly
    const auto sheets = host.doc()->opened.workbook->sheets.size();
    // At most the first 8 sheets are visited, and each must yield a view.
    for (std::uint64_t s = 0; s < sheets && s < 8; ++s) {
      host.switch_sheet(s);
      ASSERT_NE(host.view(), nullptr);
    }
    // These calls type 7, commit with Enter, step back up and undo, exercising the edit path on
    // every opened workbook.
    host.key(NamedKey::Other, {}, "7");
    host.key(NamedKey::Enter, {}, {});
    host.key(NamedKey::ArrowUp, {}, {});
    host.edit_action(EditAction::Undo);
  }
  EXPECT_GT(seen, 0u);
}
