// The menu bar and its panels, the status bar's statistics and the sheet list.

#include <algorithm>

#include <gtest/gtest.h>

#include "kivo_ui/measure.h"
#include "viewer_i18n/strings.h"
#include "viewer_sheet_chrome/bars.h"

namespace bars = viewer::ui::sheet::bars;
using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::ids::MenuPath;
using kivo_ui::lang::Lang;
namespace wid = kivo_ui::frame::ids::wid;

namespace {

// Collects the string of every Text draw command in the frame, in drawing order.
std::vector<std::string> texts_of(const Frame& f) {
  std::vector<std::string> out;
  for (const auto& c : f.cmds)
    if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c)) out.push_back(t->text);
  return out;
}

bool has(const std::vector<std::string>& v, std::string_view s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(SheetMenuBar, TitlesFollowTheLanguageAndPanelsOpenAlongThePath) {
  // The fixed measure gives 8 px per character. That is how the statistics case below arrives at
  // its widths of 52 and 60.
  const kivo_ui::measure::FixedMeasure m(8, 1);
  const auto tree = viewer::ui::sheet::menu::SHEET_MENU_TREE;
  for (Lang lang : {Lang::En, Lang::Vi}) {
    SCOPED_TRACE(kivo_ui::lang::code(lang));
    const auto& texts = viewer::i18n::strings::get(lang);
    Frame f(RectPx{0, 0, 1400, 900});
    RectPx r = f.window;
    const auto titles = bars::menu_bar(f, r, tree, std::nullopt, texts, m);
    // The sheet menu tree has eight top-level titles.
    ASSERT_EQ(titles.size(), 8u);
    EXPECT_FLOAT_EQ(r.y0, bars::menu_bar_height(m));
    EXPECT_TRUE(has(texts_of(f), tree[0].label(texts)));
    // View → Zoom: the third node of View opens to the right, its third item reads "100%".
    MenuPath open = MenuPath::root(2);
    open.idx[1] = 2;
    open.depth = 2;
    bars::menu_panels(f, tree, titles, open, std::nullopt, texts, m);
    // Each open panel adds one overlay region, and the submenu lies to the right of its parent.
    EXPECT_EQ(f.overlay_regions.size(), 2u);
    EXPECT_GT(f.overlay_regions[1].x0, f.overlay_regions[0].x0);
    EXPECT_TRUE(has(texts_of(f), "100%"));
  }
  // A window too short for the bar places nothing.
  Frame tiny(RectPx{0, 0, 1, 1});
  RectPx r = tiny.window;
  // A 1×1 window is too short for the bar, so no titles are returned and no draw commands are
  // issued.
  EXPECT_TRUE(bars::menu_bar(tiny, r, tree, std::nullopt, viewer::i18n::strings::get(Lang::En), m).empty());
  EXPECT_TRUE(tiny.cmds.empty());
}

TEST(SheetStatusBar, StatisticsDropTheEarlierOnesFirst) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  const auto& texts = viewer::i18n::strings::get(Lang::En);
  const std::vector<std::pair<std::uint8_t, std::string>> stats = {
      {0, "123456789012345"}, {1, "3"}, {2, "41"}};
  struct Case {
    float width;
    bool sum, count, avg;
  };
  // "Avg:" + 4 + "41" = 52, "Count:" + 4 + "3" = 60, gaps 12, picker 20.
  const Case cases[] = {{1000, true, true, true}, {20 + 12 + 52 + 12 + 60, false, true, true}, {20 + 12 + 52, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Frame f(RectPx{0, 0, 2000, 100});
    bars::statistics(f, RectPx{0, 0, c.width, 20}, false, stats, std::nullopt, texts, m);
    const auto t = texts_of(f);
    EXPECT_EQ(has(t, "123456789012345"), c.sum);
    EXPECT_EQ(has(t, "3"), c.count);
    EXPECT_EQ(has(t, "41"), c.avg);
    // The statistics picker is registered in every case, however many values were dropped.
    EXPECT_TRUE(f.widget_rect(wid::Status{kivo_ui::frame::ids::StatusPart::StatsPick}).has_value());
  }
  Frame none(RectPx{0, 0, 500, 100});
  bars::statistics(none, RectPx{0, 0, 500, 20}, false, {}, std::nullopt, texts, m);
  EXPECT_TRUE(none.cmds.empty());  // no statistics: no picker either
}

TEST(SheetList, WidthCappedAndLongNamesElided) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  Frame f(RectPx{0, 0, 1200, 800});
  using kivo_ui::frame::ids::SheetTabHit;
  using kivo_ui::frame::ids::SheetTabHitKind;
  // The list button's hit area is registered first, near the window bottom, so sheet_list has an
  // anchor to open from.
  f.hit_area(RectPx{10, 760, 30, 780}, wid::SheetTab{SheetTabHit{SheetTabHitKind::List, 0}});
  const std::vector<std::string> names = {"Short", std::string(200, 'x')};
  // The active index 1 selects the 200-character name.
  bars::sheet_list(f, names, 1, std::nullopt, m);
  ASSERT_EQ(f.overlay_regions.size(), 1u);
  EXPECT_LE(f.overlay_regions[0].width(), 420.0f);
  EXPECT_LE(f.overlay_regions[0].y1, 760.0f);  // no room below: above the button
  const auto t = texts_of(f);
  EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const std::string& s) { return s.ends_with("…"); }));
  // Each listed sheet gets its own ListItem hit area. Item 1 is the long name.
  EXPECT_TRUE(f.widget_rect(wid::SheetTab{SheetTabHit{SheetTabHitKind::ListItem, 1}}).has_value());
}
