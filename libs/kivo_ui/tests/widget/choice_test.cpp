/*
 * Tests the layout and drawing of radio groups, switches and checkboxes, then the dialog panel's
 * layout and key mapping. Both use a fixed text measure, so every pixel position is exact. Each
 * widget draws into a fresh Frame, and the test reads back the recorded commands and hit areas by
 * position. The checks therefore depend on the order in which draw emits its rects, borders, icons
 * and text.
 */
#include "kivo_ui/choice.h"

#include <gtest/gtest.h>

#include "kivo_ui/dialog.h"

namespace kivo_ui::choice {
namespace {

using frame::draw::Border;
using frame::draw::Icon;
using frame::draw::Rect;
using theme::ColorTok;
namespace wid = frame::ids::wid;

// Each character measures 8 pixels wide here, as the natural_w check below shows: "Three" counts
// as 5 × 8.
const measure::FixedMeasure kM(8, 1);

TEST(RadioGroup, Rows) {
  const RadioOption opts[] = {{WidgetId{wid::Template{0}}, "One"},
                              {WidgetId{wid::Template{1}}, "Two"},
                              {WidgetId{wid::Template{2}}, "Three"}};
  // Rows are 24 pixels high and as many whole rows as fit are shown, with at least one. When the
  // rectangle is lower than a row, the single row takes the rectangle's height.
  struct Case {
    float height;
    std::size_t selected;
    std::size_t rows;
    float row_h;
  } cases[] = {
      {48, 0, 2, 24},   // exactly two rows
      {47, 0, 1, 24},   // one pixel less: one row
      {60, 3, 2, 24},   // two and a half rows show two; index 3 marks none
      {10, 1, 1, 10},   // lower than a row: one row of the rectangle's height
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Frame f(RectPx{0, 0, 200, 200});
    RadioGroup{opts, c.selected}.draw(f, RectPx{0, 0, 200, c.height}, kM);
    ASSERT_EQ(f.hits.size(), c.rows);
    EXPECT_FLOAT_EQ(f.hits[0].rect.height(), c.row_h);
    std::size_t marked = 0;
    // Only a marked row draws an Accent rect, so counting Accent rects counts marked rows. A
    // selection index at or beyond the number of drawn rows marks none.
    for (const auto& cmd : f.cmds)
      if (const auto* r = std::get_if<Rect>(&cmd); r && r->tok == ColorTok::Accent) ++marked;
    EXPECT_EQ(marked, c.selected < c.rows ? 1u : 0u);
  }
  // The natural height is three options × 24. The natural width is the widest label ("Three", 5 ×
  // 8 = 40) plus a fixed 18 + 8, and an empty group has width 0.
  EXPECT_FLOAT_EQ((RadioGroup{opts, 0}.natural_h(kM)), 72);
  EXPECT_FLOAT_EQ((RadioGroup{opts, 0}.natural_w(kM)), 5 * 8 + 18 + 8);
  EXPECT_FLOAT_EQ((RadioGroup{{}, 0}.natural_w(kM)), 0);
}

TEST(Switch, OnAndDisabled) {
  Frame f(RectPx{0, 0, 200, 200});
  Switch{WidgetId{wid::Search{}}, "Dark", /*on=*/true, /*enabled=*/false}.draw(f, RectPx{0, 0, 100, 30}, kM);
  ASSERT_GE(f.cmds.size(), 3u);
  // Commands come in the order track, knob, label. A disabled switch draws its track in
  // TextDisabled even when on. In a 30-pixel row the 18-pixel track is centred from 6 to 24, and
  // the 14-pixel knob sits 2 pixels inside the track's right end (20 to 34). The label starts 8
  // pixels after the 36-pixel track.
  const Rect track = std::get<Rect>(f.cmds[0]);
  EXPECT_EQ(track.tok, ColorTok::TextDisabled);
  EXPECT_EQ(track.rect, (RectPx{0, 6, 36, 24}));
  const Rect knob = std::get<Rect>(f.cmds[1]);
  EXPECT_EQ(knob.rect, (RectPx{20, 8, 34, 22}));  // at the right end
  EXPECT_EQ(std::get<frame::draw::Text>(f.cmds[2]).tok, ColorTok::TextDisabled);
  EXPECT_EQ(std::get<frame::draw::Text>(f.cmds[2]).x, 44);
}

TEST(Checkbox, States) {
  {
    Frame f(RectPx{0, 0, 200, 200});
    // The indeterminate bar scales with the 18-pixel box: its height is 0.16 × 18 = 2.88 and it
    // starts at 0.22 × 18 = 3.96.
    Checkbox{WidgetId{wid::Search{}}, "x", true, false, CheckState::Indeterminate}.draw(f, RectPx{0, 0, 100, 18}, kM);
    const Rect bar = std::get<Rect>(f.cmds[1]);
    EXPECT_NEAR(bar.rect.height(), 2.88f, 1e-5);
    EXPECT_NEAR(bar.rect.x0, 0.22f * 18, 1e-5);
  }
  {
    Frame f(RectPx{0, 0, 200, 200});
    // In a 5-pixel box, 0.16 × 5 = 0.8 is raised to a height of one pixel.
    Checkbox{WidgetId{wid::Search{}}, "x", true, false, CheckState::Indeterminate}.draw(f, RectPx{0, 0, 100, 5}, kM);
    EXPECT_FLOAT_EQ(std::get<Rect>(f.cmds[1]).rect.height(), 1);
  }
  {
    Frame f(RectPx{0, 0, 200, 200});
    // Disabled but hovered: a hover rect is drawn first, then the checked box, the check icon and
    // the greyed label.
    Checkbox{WidgetId{wid::Search{}}, "x", false, true, CheckState::On}.draw(f, RectPx{0, 0, 100, 30}, kM);
    EXPECT_EQ(std::get<Rect>(f.cmds[0]).tok, ColorTok::ElementHover);
    EXPECT_EQ(std::get<Rect>(f.cmds[1]).tok, ColorTok::Accent);  // the box keeps its colour when disabled
    EXPECT_EQ(std::get<Icon>(f.cmds[2]).icon, frame::IconId::Check);
    EXPECT_EQ(std::get<frame::draw::Text>(f.cmds[3]).tok, ColorTok::TextDisabled);
  }
  {
    Frame f(RectPx{0, 0, 200, 200});
    // With default arguments the box is unchecked and drawn as a Border outline, which is the
    // first command.
    Checkbox{WidgetId{wid::Search{}}, "x"}.draw(f, RectPx{0, 0, 100, 30}, kM);
    EXPECT_EQ(std::get<Border>(f.cmds[0]).tok, ColorTok::Border);
  }
}

}  // namespace
}  // namespace kivo_ui::choice

namespace kivo_ui::dialog {
namespace {

namespace wid = frame::ids::wid;
const measure::FixedMeasure kM(8, 1);
// The title's line height from the same measure; the expected panel heights below are built from
// it.
const float kTitleH = kM.line_height_px(measure::TextSize::TitleSmall);

TEST(Dialog, Layout) {
  // A short title without body width or buttons: 280 wide.
  const Dialog bare{{}, "Hi", 0, 50};
  const DialogLayout a = bare.layout(RectPx{0, 0, 1000, 1000}, kM);
  EXPECT_FLOAT_EQ(a.panel.width(), 280);
  // The panel height is 40 + title + 16 + body. The width is 280, centred in the 1000-pixel area:
  // (1000 − 280) / 2 = 360.
  EXPECT_FLOAT_EQ(a.panel.height(), 40 + kTitleH + 16 + 50);
  EXPECT_FLOAT_EQ(a.panel.height(), chrome_reserved_h(kM, false) + 50);
  EXPECT_FLOAT_EQ(a.panel.x0, 360);
  EXPECT_NEAR(a.body.height(), 50, 1e-3);

  // Buttons of 100 and 80 pixels (labels of 68 and 48 plus 2 × 16) end at the inner right edge.
  const measure::FixedMeasure m4(4, 1);
  // At 4 pixels per character, the 17-character Cancel label is 68 wide and the 12-character Save
  // label is 48 wide. The body width of 480 plus 2 × 20 padding fills the 520-pixel area.
  const Dialog two{{{WidgetId{wid::ConfirmCancel{}}, "Cancel           ", true},
                    {WidgetId{wid::ConfirmOk{}}, "Save        ", false}},
                   "Title", 480, 100};
  const DialogLayout b = two.layout(RectPx{0, 0, 520, 1000}, m4);
  ASSERT_EQ(b.buttons.size(), 2u);
  // The inner right edge is 500. Save spans 420 to 500, and Cancel ends 8 pixels earlier at 412.
  EXPECT_FLOAT_EQ(b.panel.x1 - 20, 500);
  EXPECT_FLOAT_EQ(b.buttons[0].x0, 312);
  EXPECT_FLOAT_EQ(b.buttons[0].x1, 412);
  EXPECT_FLOAT_EQ(b.buttons[1].x0, 420);
  EXPECT_FLOAT_EQ(b.buttons[1].x1, 500);
  EXPECT_FLOAT_EQ(b.buttons[0].height(), 36);
  EXPECT_FLOAT_EQ(b.body.y1, b.buttons[0].y0);
  EXPECT_FLOAT_EQ(b.panel.height(), chrome_reserved_h(m4, true) + 100);

  // Clamped to a small area and centred; the first button loses width first.
  const DialogLayout c = two.layout(RectPx{0, 0, 200, 100}, m4);
  EXPECT_EQ(c.panel, (RectPx{0, 0, 200, 100}));
  // The panel takes the whole 200 × 100 area, so the inner edges are 20 and 180. Save keeps its 80
  // pixels (100 to 180). Cancel starts at the inner left edge and ends 8 pixels before Save, so it
  // shrinks from 100 to 72.
  EXPECT_EQ(c.buttons[1].x0, 100);
  EXPECT_EQ(c.buttons[1].x1, 180);
  EXPECT_EQ(c.buttons[0].x0, 20);
  EXPECT_EQ(c.buttons[0].x1, 92);
}

TEST(Dialog, Keys) {
  const WidgetId ok{wid::ConfirmOk{}}, cancel{wid::ConfirmCancel{}};
  // Enter maps to the button not marked cancel, Escape maps to the cancel button, and any other
  // key maps to nothing.
  const Dialog d{{{cancel, "Cancel", true}, {ok, "OK", false}}, "T"};
  EXPECT_EQ(d.key(DialogKey::Enter), ok);
  EXPECT_EQ(d.key(DialogKey::Escape), cancel);
  EXPECT_FALSE(d.key(DialogKey::Other));
  // Once the cancel button is removed through with_buttons, Escape has no target, while Enter
  // still reaches OK.
  const Dialog only_ok = d.with_buttons({{ok, "OK", false}});
  EXPECT_FALSE(only_ok.key(DialogKey::Escape));
  EXPECT_EQ(only_ok.key(DialogKey::Enter), ok);
}

}  // namespace
}  // namespace kivo_ui::dialog
