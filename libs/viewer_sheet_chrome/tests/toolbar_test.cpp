// The toolbar's slots and fitting, and the number-format menu.

#include <algorithm>

#include <gtest/gtest.h>

#include "kivo_ui/measure.h"
#include "viewer_i18n/strings.h"
#include "viewer_sheet_chrome/number_menu.h"
#include "viewer_sheet_chrome/toolbar.h"

namespace tb = viewer::ui::sheet::toolbar;
namespace nm = viewer::ui::sheet::number_menu;
namespace menu = viewer::ui::sheet::menu;
using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::ToolId;
using kivo_ui::lang::Lang;
namespace wid = kivo_ui::frame::ids::wid;

namespace {

// English UI texts, used by the tests that do not vary the language.
const viewer::i18n::Strings& en() { return viewer::i18n::strings::get(Lang::En); }

// Collects the string of every Text draw command in frame order, to check what the frame shows.
std::vector<std::string> texts_of(const Frame& f) {
  std::vector<std::string> out;
  for (const auto& c : f.cmds)
    if (const auto* t = std::get_if<kivo_ui::frame::draw::Text>(&c)) out.push_back(t->text);
  return out;
}

// Sums width and gap over all slots: the width the toolbar needs uncut. For example, two slots of
// (20, 4) each give 48.
float full_width(const std::vector<tb::Slot>& slots, float h, const kivo_ui::measure::TextMeasure& m) {
  float x = 0;
  for (const auto& s : slots) {
    auto [w, gap] = tb::slot_extent(s, h, m);
    x += w + gap;
  }
  return x;
}

}  // namespace

TEST(SheetToolbar, SlotsAndFitting) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  tb::ToolbarFacts facts{100, "Calibri", "11"};
  const auto slots = tb::slots(facts, en());
  // The slot list holds 38 entries: the zoom text at 4, the font name at 12, and the hide-toolbar
  // button last.
  ASSERT_EQ(slots.size(), 38u);
  EXPECT_EQ(slots[4].text, "100%");
  EXPECT_EQ(slots[12].text, "Calibri");
  EXPECT_EQ(slots[37].tool, ToolId::SheetHideToolbar);
  const float h = 28;

  // Wide enough: every slot, no overflow.
  EXPECT_EQ(tb::fit(slots, 5000, h, m), (std::pair<std::size_t, bool>{38, false}));
  // Narrower: a run that never ends in a separator, then the overflow button.
  for (float avail : {200.0f, 400.0f, 600.0f, 800.0f, full_width(slots, h, m) - 50}) {
    SCOPED_TRACE(avail);
    // `fit` returns how many leading slots are shown and whether an overflow button is needed.
    auto [n, overflow] = tb::fit(slots, avail, h, m);
    EXPECT_TRUE(overflow);
    ASSERT_GT(n, 0u);
    // Whatever the width, the shown run must not end in a separator.
    EXPECT_NE(slots[n - 1].kind, tb::Slot::Kind::Separator);
  }
  // A cut right after a separator hides it too: slot 3 is a separator.
  float upto4 = 0;
  // The extent of slots 0 to 3, with separator 3 included.
  for (std::size_t i = 0; i < 4; ++i) upto4 += tb::slot_extent(slots[i], h, m).first + tb::slot_extent(slots[i], h, m).second;
  // A budget a little past the first four slots. Because the run would end on separator 3, `fit`
  // drops it too and shows 3 slots.
  EXPECT_EQ(tb::fit(slots, upto4 + h + 4 + 1, h, m).first, 3u);
}

TEST(SheetToolbar, PlacedButtonsOverflowListAndDisabledUndo) {
  const kivo_ui::measure::FixedMeasure m(8, 1);
  tb::ToolbarFacts facts{150, "Arial", "10,5"};
  Frame wide(RectPx{0, 0, 3000, 100});
  // Undo is hovered, but these facts carry no undo history, so the button is disabled.
  const std::optional<kivo_ui::frame::WidgetId> hover = wid::Tool{ToolId::SheetUndo};
  tb::place(wide, RectPx{0, 0, 3000, 28}, facts, hover, en(), m);
  EXPECT_TRUE(wide.overflow.empty());
  EXPECT_TRUE(wide.widget_rect(wid::Tool{ToolId::SheetHideToolbar}).has_value());
  EXPECT_FALSE(wide.widget_rect(wid::Tool{ToolId::Overflow}).has_value());
  const auto shown = texts_of(wide);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "150%"), shown.end());
  // No undo history: the hovered undo button draws no hover layer.
  const auto undo_r = *wide.widget_rect(wid::Tool{ToolId::SheetUndo});
  for (const auto& c : wide.cmds)
    if (const auto* r = std::get_if<kivo_ui::frame::draw::Rect>(&c))
      EXPECT_FALSE(r->rect == undo_r && r->tok == kivo_ui::frame::ColorTok::ElementHover);

  Frame narrow(RectPx{0, 0, 400, 100});
  tb::place(narrow, RectPx{0, 0, 400, 28}, facts, std::nullopt, en(), m);
  EXPECT_TRUE(narrow.widget_rect(wid::Tool{ToolId::Overflow}).has_value());
  ASSERT_FALSE(narrow.overflow.empty());
  // Slots cut from the narrow toolbar go to `overflow` in order, so the last slot, hide-toolbar,
  // comes last. None of them keeps a widget rect.
  EXPECT_EQ(narrow.overflow.back(), ToolId::SheetHideToolbar);
  for (ToolId t : narrow.overflow) EXPECT_FALSE(narrow.widget_rect(wid::Tool{t}).has_value());
}

TEST(NumberMenu, RowsCommandsAndPanel) {
  const auto rows = nm::rows();
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_TRUE(std::holds_alternative<nm::Separator>(rows[10]));
  EXPECT_EQ(std::get<menu::NumberFormatKind>(rows[6]), menu::NumberFormatKind::CurrencyRounded);
  EXPECT_EQ(nm::row_command(3), menu::SheetCmd::number_format(menu::NumberFormatKind::Percent));
  EXPECT_EQ(nm::row_command(11), menu::SheetCmd::of(menu::SheetCmdKind::MoreCurrencies));
  EXPECT_EQ(nm::row_command(12), menu::SheetCmd::of(menu::SheetCmdKind::CustomFormat));
  // The separator row at 10 maps to no command.
  EXPECT_EQ(nm::row_command(10), std::nullopt);

  struct Case {
    Lang lang;
    std::vector<std::string> examples;
  };
  // Sample texts the menu shows per language: Vietnamese swaps the decimal and grouping
  // separators.
  const Case cases[] = {
      {Lang::En, {"1,000.12", "10.12%", "1.01E+03"}},
      {Lang::Vi, {"1.000,12", "10,12%", "1,01E+03"}},
  };
  const kivo_ui::measure::FixedMeasure m(8, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(kivo_ui::lang::code(c.lang));
    const auto& texts = viewer::i18n::strings::get(c.lang);
    Frame f(RectPx{0, 0, 1200, 800});
    // The toolbar is placed first, since the menu is checked to open below the number-format
    // button.
    tb::place(f, RectPx{0, 0, 1200, 28}, tb::ToolbarFacts{}, std::nullopt, texts, m);
    nm::place(f, menu::NumberFormatKind::Number, std::nullopt, texts, m);
    ASSERT_TRUE(f.overlay_split.has_value());
    const auto shown = texts_of(f);
    for (const auto& e : c.examples) EXPECT_NE(std::find(shown.begin(), shown.end(), e), shown.end()) << e;
    // Rows 0, 9, 11 and 12 each register a ComboItem id. Row 10, the separator, is left out of the
    // check.
    for (std::uint16_t i : {0, 9, 11, 12}) EXPECT_TRUE(f.widget_rect(wid::ComboItem{i}).has_value()) << i;
    const auto panel = f.overlay_regions.at(0);
    EXPECT_GE(panel.width(), 240.0f);
    EXPECT_GE(panel.y0, f.widget_rect(wid::Tool{ToolId::SheetNumberFormat})->y1);
  }
  // The button went into the overflow: no menu.
  Frame f(RectPx{0, 0, 300, 800});
  tb::place(f, RectPx{0, 0, 300, 28}, tb::ToolbarFacts{}, std::nullopt, en(), m);
  nm::place(f, menu::NumberFormatKind::Auto, std::nullopt, en(), m);
  EXPECT_FALSE(f.overlay_split.has_value());
}
