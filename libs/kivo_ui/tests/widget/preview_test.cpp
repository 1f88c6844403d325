// Renders an icon sheet and one frame of each widget into the build folder
// (texture_previews/widgets) for a person to look at; the tests only check
// that the pictures were written and are not blank.
#include <filesystem>

#include <gtest/gtest.h>

#include "kivo_ui/choice.h"
#include "kivo_ui/color_picker.h"
#include "kivo_ui/dialog.h"
#include "kivo_ui/palette.h"
#include "kivo_ui/paper.h"
#include "kivo_ui/scrollbar.h"
#include "kivo_ui/slider.h"
#include "kivo_ui/text_field.h"
#include "kivo_ui/vlist.h"
#include "kivo_ui/widget.h"
#include "support/cairo_frame.h"

namespace kivo_ui {
namespace {

using frame::Frame;
using frame::RectPx;
using frame::WidgetId;
using theme::ColorTok;
namespace wid = frame::ids::wid;

// Characters measure 7 pixels wide here, narrower than in the unit tests.
const measure::FixedMeasure kM(7, 1);

// Creates the widgets folder under KIVO_UI_PREVIEW_DIR when needed; create_directories does
// nothing if it already exists. Returns the path of name.png inside it.
std::string out_path(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KIVO_UI_PREVIEW_DIR) / "widgets";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

void write(const Frame& f, const std::string& name, int w, int h) {
  const std::string path = out_path(name);
  // Renders with the light theme. A failed ASSERT here leaves only this helper, not the calling
  // test.
  ASSERT_TRUE(test_support::render_frame_png(f, theme::Theme::light(), w, h, path)) << path;
  // A PNG larger than 200 bytes is taken as a sign that the picture was drawn.
  EXPECT_GT(std::filesystem::file_size(path), 200u) << path;
}

TEST(Preview, IconSheet) {
  Frame f(RectPx{0, 0, 400, 320});
  for (std::size_t i = 0; i < icon::kIconCount; ++i) {
    // Icons sit ten to a row in 40-pixel cells, each inset by 4. The 400 × 320 frame holds 80
    // cells, so icons past the 80th would fall outside it.
    const float x = static_cast<float>(i % 10) * 40, y = static_cast<float>(i / 10) * 40;
    f.icon(RectPx{x + 4, y + 4, x + 36, y + 36}, icon::ALL[i], ColorTok::Text);
  }
  write(f, "icons", 400, 320);
}

TEST(Preview, TextFieldLabelsAndButtons) {
  Frame f(RectPx{0, 0, 360, 260}, WidgetId{wid::ConfirmOk{}});
  kivo_textline::TextLine line("The quick brown fox jumps over the lazy dog");
  // The caret moves to 4 and then extends to 9, selecting "quick".
  line.with_caret(4);
  line.set_caret(9, /*extend=*/true);
  const text_field::TextField wrapped(line, 3);
  // The field height comes from laying the text out at the field's 160-pixel width, so the border
  // fits the wrapped rows.
  const RectPx field{10, 10, 170, 10 + wrapped.height_for(wrapped.layout(160, kM), kM)};
  f.border(field, ColorTok::ControlBorder, 1, 4);
  wrapped.draw(f, field, {"", true, true}, kM);
  kivo_textline::TextLine one("A single row much wider than its field");
  f.border(RectPx{190, 10, 350, 40}, ColorTok::ControlBorder, 1, 4);
  text_field::TextField(one).draw(f, RectPx{190, 10, 350, 40}, {"", true, true}, kM);
  widget::Label{"Label", ColorTok::Text}.draw(f, RectPx{10, 90, 170, 110}, kM);
  widget::Label{"An elided label that is too long", ColorTok::TextMuted}.draw_elided(f, RectPx{190, 90, 350, 110}, "…", kM);
  widget::Button{.id = WidgetId{wid::ConfirmOk{}}, .content = std::string_view("OK"),
                 .fill = std::pair{ColorTok::Accent, ColorTok::AccentForeground}}
      .draw(f, RectPx{10, 130, 90, 162}, kM);
  widget::Button{.id = WidgetId{wid::ConfirmCancel{}}, .content = std::string_view("Cancel"),
                 .style = widget::ButtonStyle::Outlined, .hovered = true}
      .draw(f, RectPx{100, 130, 180, 162}, kM);
  widget::Button{WidgetId{wid::Tool{frame::ids::ToolId::Bold}}, frame::IconId::Bold}.draw(f, RectPx{190, 130, 222, 162}, kM);
  // The colour bar is given as six hex digits without '#'.
  widget::Button{WidgetId{wid::Tool{frame::ids::ToolId::TextColor}}, frame::IconId::ColorText}
      .with_color_bar("D93025")
      .draw(f, RectPx{230, 130, 262, 162}, kM);
  widget::Button{.id = WidgetId{wid::Tool{frame::ids::ToolId::Italic}}, .content = frame::IconId::Italic,
                 .style = widget::ButtonStyle::On}
      .draw(f, RectPx{270, 130, 302, 162}, kM);
  write(f, "text_field_labels_buttons", 360, 260);
}

TEST(Preview, ChoicesAndDialog) {
  Frame f(RectPx{0, 0, 480, 360});
  const choice::RadioOption opts[] = {{WidgetId{wid::Template{0}}, "Portrait"}, {WidgetId{wid::Template{1}}, "Landscape"}};
  choice::RadioGroup{opts, 1}.draw(f, RectPx{10, 10, 200, 58}, kM);
  choice::Switch{WidgetId{wid::Search{}}, "Dark paper", true}.draw(f, RectPx{10, 70, 200, 94}, kM);
  choice::Switch{WidgetId{wid::Search{}}, "Disabled", false, false}.draw(f, RectPx{10, 100, 200, 124}, kM);
  choice::Checkbox{WidgetId{wid::Search{}}, "Checked", true, false, choice::CheckState::On}.draw(f, RectPx{220, 10, 400, 34}, kM);
  choice::Checkbox{WidgetId{wid::Search{}}, "Mixed", true, true, choice::CheckState::Indeterminate}.draw(f, RectPx{220, 40, 400, 64}, kM);
  choice::Checkbox{WidgetId{wid::Search{}}, "Off"}.draw(f, RectPx{220, 70, 400, 94}, kM);

  const dialog::Dialog d{{{WidgetId{wid::ConfirmCancel{}}, "Cancel", true}, {WidgetId{wid::ConfirmOk{}}, "Delete", false}},
                         "Delete this file?", 200, 40};
  // The dialog is laid out in the area below y = 130, which leaves room for the choices above it.
  const dialog::DialogLayout lay = d.layout(RectPx{0, 130, 480, 360}, kM);
  f.floating_panel(lay.panel, 8);
  widget::Label{d.title, ColorTok::Text, measure::TextSize::TitleSmall}.draw(f, lay.title, kM);
  widget::Label{"It cannot be restored.", ColorTok::TextMuted}.draw(f, lay.body, kM);
  // lay.buttons holds one rectangle per button in the same order, so both are indexed by i. The
  // non-cancel button is filled with Error and the cancel button is outlined.
  for (std::size_t i = 0; i < d.buttons.size(); ++i) {
    widget::Button b{d.buttons[i].id, d.buttons[i].label};
    if (!d.buttons[i].cancel) b.fill = std::pair{ColorTok::Error, ColorTok::ErrorForeground};
    else b.style = widget::ButtonStyle::Outlined;
    b.draw(f, lay.buttons[i], kM);
  }
  write(f, "choices_dialog", 480, 360);
}

TEST(Preview, SlidersScrollbarsPicker) {
  Frame f(RectPx{0, 0, 560, 300});
  slider::Slider{50, 300, 122.47, 5, true}.draw(f, RectPx{10, 10, 210, 30}, std::nullopt, kM);
  kivo_textline::TextLine number("12,5");
  // The number text uses a comma as its decimal mark, matching the policy's ',' argument.
  const kivo_textline::NumberPolicy policy{0, 100, 0.5, 1, ','};
  slider::Stepper{number, policy}.draw(f, RectPx{10, 40, 130, 66}, {}, true, true, kM);

  const RectPx list{10, 80, 210, 280};
  f.border(list, ColorTok::Border, 1, 0);
  vlist::VList rows{0, 0, 20};
  // With 20-pixel rows, a scroll top of 130 pixels over 40 rows splits into first row 6 and offset
  // 10.
  rows.set_scroll_top_px(130, 40, list.height());
  const auto [first, last] = rows.visible_range(40, list.height());
  for (std::size_t i = first; i < last; ++i) {
    // Each row is placed from the first visible row and shifted up by the offset into that row.
    const float y = list.y0 + static_cast<float>(i - first) * rows.row_h - rows.offset;
    // Rows that would cross the list's top or bottom edge are skipped, so labels never spill past
    // the border.
    if (y + rows.row_h > list.y1 || y < list.y0) continue;
    widget::Label{i % 2 ? "Odd row" : "Even row"}.draw(f, RectPx{list.x0 + 6, y, list.x1, y + rows.row_h}, kM);
  }
  const auto metrics = scrollbar::ScrollMetrics::from_measure(kM);
  if (auto track = scrollbar::track_rect(list, metrics)) {
    // The content height is 40 rows × 20 = 800 pixels, scrolled to the same 130 as the list, so
    // the thumb matches the rows drawn.
    if (auto thumb = scrollbar::thumb_rect(*track, 40 * 20, list.height(), 130, metrics))
      f.rect(*thumb, ColorTok::BorderStrong, 4);
  }

  kivo_textline::TextLine hex("#2F80ED");
  const std::vector<std::string> recent = {"2F80ED", "D93025", "188038"};
  // The HSV value is the one that converts to 2F80ED, the first recent colour.
  color_picker::ColorPicker{hex, recent, {214.42105f, 0.8016878f, 0.9294118f}}.draw(
      f, RectPx{260, 10, 514, 220}, {}, kM);
  write(f, "slider_list_picker", 560, 300);
}

TEST(Preview, PaletteGrid) {
  Frame f(RectPx{0, 0, 270, 190});
  for (const palette::GridCell& cell : palette::grid()) {
    // Cells step by 26 pixels for 20-pixel swatches. The sixth grid row ends at 10 + 5 × 26 + 20 =
    // 160, above the standard row at 166.
    const float x = 10 + static_cast<float>(cell.col) * 26, y = 10 + static_cast<float>(cell.row) * 26;
    // The first flag is set for a single grid cell and the second for a single standard swatch, so
    // each state appears once.
    f.swatch(RectPx{x, y, x + 20, y + 20}, cell.hex, cell.row == 2 && cell.col == 7, false, kM);
  }
  for (std::size_t i = 0; i < palette::STANDARD.size(); ++i) {
    const float x = 10 + static_cast<float>(i) * 26;
    f.swatch(RectPx{x, 166, x + 20, 186}, palette::STANDARD[i].hex, false, i == 3, kM);
  }
  write(f, "palette", 270, 190);
}

TEST(Preview, DarkPaperInk) {
  const theme::Theme dark = theme::Theme::dark();
  // Page, fill and ink colours all come from this policy, built from the dark theme.
  const paper::InkPolicy policy = paper::InkPolicy::from_theme(dark, true);
  Frame f(RectPx{0, 0, 420, 140});
  f.push(frame::draw::DocRect{policy.page, RectPx{0, 0, 420, 140}});
  const frame::Rgb inks[] = {{0, 0, 0}, {117, 117, 117}, {26, 0, 0}, {0, 0, 160}, {200, 30, 90}, {24, 128, 56}};
  const frame::Rgb fills[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}};
  for (std::size_t i = 0; i < std::size(inks); ++i) {
    const float x = 10 + static_cast<float>(i) * 68;
    // Each ink is drawn once on the page and once on each of three fills. Every fill is passed
    // through fill_for, and the ink is chosen against the colour it lands on. Six columns 68 apart
    // end at 10 + 5 × 68 + 60 = 410, inside 420.
    f.push(frame::draw::DocText{"Ink", {}, x, 30, paper::ink_for(policy, inks[i], policy.page)});
    for (std::size_t k = 0; k < std::size(fills); ++k) {
      const frame::Rgb fill = paper::fill_for(policy, fills[k]);
      const float y = 45 + static_cast<float>(k) * 30;
      f.push(frame::draw::DocRect{fill, RectPx{x - 2, y, x + 60, y + 24}});
      f.push(frame::draw::DocText{"Ink", {}, x, y + 18, paper::ink_for(policy, inks[i], fill)});
    }
  }
  write(f, "dark_paper_ink", 420, 140);
}

}  // namespace
}  // namespace kivo_ui
