// The whole spreadsheet window built for a frame: band order, degenerate
// windows, and pictures of corpus workbooks in both languages painted on the CPU.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "kivo_ui/measure.h"
#include "viewer_sheet_chrome/bars.h"
#include "viewer_sheet_chrome/chrome.h"
#include "viewer_sheet_host/host.h"
#if defined(KIVO_SHEET_CHROME_PICTURES)
#include "kivo_ui/theme/theme.h"
#include "viewer_paint/painter.h"
#include "viewer_paint/png.h"
#endif

namespace chrome = viewer::ui::sheet::chrome;
using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::ToolId;
using kivo_ui::lang::Lang;
using viewer::shell::sheet_host::SheetHost;
namespace wid = kivo_ui::frame::ids::wid;

namespace {

// Returns `$KIVO_CORPUS_DIR/xlsx`, or the `xlsx` folder under the fixed corpus path when the
// variable is unset.
std::filesystem::path corpus_xlsx() {
  const char* root = std::getenv("KIVO_CORPUS_DIR");
  return std::filesystem::path(root ? root : "/work/shared/corpus") / "xlsx";
}

// Returns every `.xlsx` and `.xlsm` file under the corpus, searching subfolders too. A missing
// folder gives an empty list, and each test then skips.
std::vector<std::filesystem::path> corpus_books() {
  std::vector<std::filesystem::path> out;
  if (!std::filesystem::is_directory(corpus_xlsx())) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(corpus_xlsx()))
    if (e.is_regular_file() && (e.path().extension() == ".xlsx" || e.path().extension() == ".xlsm"))
      out.push_back(e.path());
  // Directory iteration order is unspecified, so sorting by path keeps `books.front()` and the
  // chosen fallback books the same on every machine.
  std::sort(out.begin(), out.end());
  return out;
}

// Finds the viewport the chrome registered under the Grid scroll id. It is nullopt when the frame
// laid out no grid, which the tests assert against.
std::optional<RectPx> grid_area(const Frame& f) {
  for (const auto& [id, r] : f.scroll_viewports)
    if (id == kivo_ui::frame::scroll::ScrollId::of(kivo_ui::frame::scroll::ScrollKind::Grid)) return r;
  return std::nullopt;
}

}  // namespace

TEST(SheetChrome, BandsFromTopToBottomAndDegenerateWindows) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  const auto books = corpus_books();
  if (books.empty()) GTEST_SKIP() << "no corpus";
  SheetHost host;
  ASSERT_TRUE(host.open_file(books.front()).has_value());
  viewer::ui::state::UiState snap;
  snap.lang = Lang::En;

  const Frame f = chrome::build(*host.view(), snap, RectPx{0, 0, 1280, 800}, m);
  ASSERT_TRUE(f.widget_rect(wid::Tool{ToolId::SheetUndo}).has_value());
  const auto grid = grid_area(f);
  ASSERT_TRUE(grid.has_value());
  // The bands stack from top to bottom, so the grid must begin below the toolbar's undo button.
  EXPECT_GT(grid->y0, f.widget_rect(wid::Tool{ToolId::SheetUndo})->y1);
  EXPECT_TRUE(f.content.is_empty());
  EXPECT_TRUE(f.widget_rect(wid::MenuTop{7}).has_value());

  // The host reads the grid area back from the frame: a press on a cell selects it.
  host.frame_drawn(f);
  // A point 150 px right of and 30 px below the grid's corner, so the selected cell's name is
  // expected to differ from "A1".
  const float x = grid->x0 + 150, y = grid->y0 + 30;
  EXPECT_TRUE(host.press(x, y, f));
  EXPECT_NE(host.view()->name_box, "A1");

  // A window too short for the toolbar shows none; a 1 × 1 window only the fill.
  const float no_toolbar = viewer::ui::sheet::bars::menu_bar_height(m) + 40;
  const Frame short_f = chrome::build(*host.view(), snap, RectPx{0, 0, 800, no_toolbar}, m);
  EXPECT_FALSE(short_f.widget_rect(wid::Tool{ToolId::SheetUndo}).has_value());
  EXPECT_TRUE(short_f.widget_rect(wid::MenuTop{0}).has_value());
  const Frame tiny = chrome::build(*host.view(), snap, RectPx{0, 0, 1, 1}, m);
  // A 1 × 1 window yields exactly one draw command, the window fill.
  EXPECT_EQ(tiny.cmds.size(), 1u);
}

#if defined(KIVO_SHEET_CHROME_PICTURES)
TEST(SheetChrome, PicturesOfCorpusWorkbooksInBothLanguages) {
  const auto books = corpus_books();
  if (books.empty()) GTEST_SKIP() << "no corpus";
  std::filesystem::create_directories(KIVO_SHEET_CHROME_PICTURES);
  // The painter also serves as the text measure passed to `chrome::build` below, so the pictures
  // use real glyph widths rather than the fixed measure.
  viewer::ui::painter::Painter painter(kivo_ui::theme::Theme::light(), 1.0f);
  // Three workbooks with numbers, texts, merges and computed formulas.
  std::vector<std::filesystem::path> chosen;
  for (const auto& b : books)
    if (b.stem() == "Book1" || b.stem() == "MergeCell" || b.stem() == "excel") chosen.push_back(b);
  // When none of the named books are in the corpus, the first books are taken instead, up to
  // three. `min` keeps a corpus of fewer than three books in range.
  if (chosen.empty()) chosen.assign(books.begin(), books.begin() + std::min<std::size_t>(3, books.size()));
  for (const auto& book : chosen) {
    for (Lang lang : {Lang::En, Lang::Vi}) {
      SCOPED_TRACE(book.string());
      viewer::shell::sheet_host::SheetHostEnv env;
      // The host is built anew for each language, with its env answering that language, so its own
      // texts match the snapshot's.
      env.lang = [lang] { return lang; };
      SheetHost host(env);
      if (!host.open_file(book)) continue;
      viewer::ui::state::UiState snap;
      snap.lang = lang;
      const RectPx window{0, 0, 1280, 800};
      // The chart object and its panel, drawn over the first workbook.
      viewer::shell::sheet_host::SheetView view = *host.view();
      // Only the first chosen workbook carries the chart, in both languages.
      if (book == chosen.front()) {
        viewer::ui::sheet::ChartFrame chart;
        chart.title = "Chart";
        chart.points = {{"Q1", 0.4f}, {"Q2", 0.9f}, {"Q3", 0.6f}};
        chart.anchor_col = 5;
        chart.anchor_row = 2;
        chart.width = 320;
        chart.height = 220;
        chart.series = {"B2:B4"};
        view.chart = chart;
        view.inspector_open = true;
      }
      const Frame f = chrome::build(view, snap, window, painter);
      // The pixmap matches the window size. Filling it with the window background first gives the
      // draw commands a base to paint over.
      auto pixmap = viewer::render::Pixmap::make(1280, 800);
      ASSERT_TRUE(pixmap);
      pixmap->fill(painter.color(kivo_ui::frame::ColorTok::WindowBackground));
      viewer::ui::painter::paint_cmds(f.cmds, *pixmap, painter);
      // The output is named `<stem>-<language code>.png`, so each workbook yields one picture per
      // language.
      const auto out = std::filesystem::path(KIVO_SHEET_CHROME_PICTURES) /
                       (book.stem().string() + "-" + std::string(kivo_ui::lang::code(lang)) + ".png");
      EXPECT_TRUE(viewer::render::png::write_file(out.string(), *pixmap).has_value());
    }
  }
}
#endif

// Drives every corpus workbook in both languages through a press, a wheel, keys and a rebuild.
// Workbooks the host refuses are skipped rather than failed.
TEST(SheetChrome, EveryCorpusWorkbookDrawsAndTakesInput) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  const auto books = corpus_books();
  if (books.empty()) GTEST_SKIP() << "no corpus";
  // One snapshot is shared across all books; only its language changes per pass.
  viewer::ui::state::UiState snap;
  for (const auto& book : books) {
    SCOPED_TRACE(book.string());
    SheetHost host;
    if (!host.open_file(book)) continue;  // refused cleanly
    for (Lang lang : {Lang::En, Lang::Vi}) {
      snap.lang = lang;
      Frame f = chrome::build(*host.view(), snap, RectPx{0, 0, 1024, 700}, m);
      host.frame_drawn(f);
      const auto grid = grid_area(f);
      ASSERT_TRUE(grid.has_value());
      // The press lands 5 px inside the grid's top-left corner and must be taken.
      EXPECT_TRUE(host.press(grid->x0 + 5, grid->y0 + 5, f));
      // Wheel motion of three lines (`in_lines` is true), which the host must accept.
      EXPECT_TRUE(host.wheel(0, -3, /*in_lines=*/true));
      host.key(viewer::shell::sheet_host::NamedKey::PageDown, {}, {});
      // A plain "1" key after paging down. The rebuild that follows draws the frame in the state
      // that key left.
      host.key(viewer::shell::sheet_host::NamedKey::Other, {}, "1");
      f = chrome::build(*host.view(), snap, RectPx{0, 0, 1024, 700}, m);
      // Escape closes whatever the typed key opened, so the next language pass starts from
      // navigation.
      host.key(viewer::shell::sheet_host::NamedKey::Escape, {}, {});
    }
  }
}
