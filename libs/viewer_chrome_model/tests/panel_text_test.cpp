/*
 * Tests for wrap_lines and for one tabs-dialog control. Wrapping uses a fixed measure of 10 px a
 * character, so a width of 70 fits seven characters. The control test reads back the frame's hits
 * and draw commands.
 */
#include "viewer_chrome_model/panel_text.h"

#include <gtest/gtest.h>

namespace viewer::ui::update_panel {
namespace {

using kivo_ui::measure::FixedMeasure;

// Words never split, so an overlong word gets a line of its own, and space runs inside a fitting
// line are kept. Continuations of a bulleted line are indented by two spaces, while text too short
// to carry the bullet prefix is left as is.
TEST(WrapLines, Cases) {
  const FixedMeasure m(10);  // 10 px a character
  struct Case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> want;
  };
  const std::string bullet = "\xE2\x80\xA2 ";
  const Case cases[] = {
      {"empty", "", 100, {""}},
      {"fits with repeated spaces", "a  b   c", 100, {"a  b   c"}},
      {"one long word", "abcdefghijklmnopqrstuvwxyz", 50, {"abcdefghijklmnopqrstuvwxyz"}},
      {"plain wrap", "aaa bbb ccc ddd", 70, {"aaa bbb", "ccc ddd"}},
      {"long word alone", "aa bbbbbbbbbb cc", 50, {"aa", "bbbbbbbbbb", "cc"}},
      {"bullet continuation", bullet + "one two three four", 100, {bullet + "one two", "  three", "  four"}},
      {"double space adds a space", "aa  bb cc dd", 60, {"aa  bb", "cc dd"}},
      {"short text is no bullet", "\xE2\x80\xA2", 5, {"\xE2\x80\xA2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string texts[] = {c.text};
    EXPECT_EQ(wrap_lines(texts, c.width, kivo_ui::measure::TextSize::BodyMedium, m), c.want);
  }
}

// Each text wraps on its own, and an empty one still contributes one empty line.
TEST(WrapLines, EachTextContributesInOrder) {
  const FixedMeasure m(10);
  const std::string texts[] = {"aa bb", "", "cc"};
  EXPECT_EQ(wrap_lines(texts, 30, kivo_ui::measure::TextSize::BodyMedium, m),
            (std::vector<std::string>{"aa", "bb", "", "cc"}));
}

}  // namespace
}  // namespace viewer::ui::update_panel

namespace viewer::ui::tabs_dialog {
namespace {

using kivo_ui::frame::ColorTok;
using kivo_ui::frame::RectPx;

// Expects one hit covering the rect, then a focus ring, "label: value" text at the left edge, and
// a 2 px underline along the bottom edge (58 to 60).
TEST(TabsDialogControl, LabelValueAndUnderline) {
  const kivo_ui::measure::FixedMeasure m(8, 2);
  const kivo_ui::frame::WidgetId id{kivo_ui::frame::ids::wid::TabsDialogKind{}};
  kivo_ui::frame::Frame f(RectPx{0, 0, 300, 200}, id);
  draw_control(f, {10, 20, 210, 60}, "Alignment", "Left", id, m);
  ASSERT_EQ(f.hits.size(), 1u);
  EXPECT_EQ(f.hits[0].rect, (RectPx{10, 20, 210, 60}));
  ASSERT_EQ(f.cmds.size(), 3u);  // focus ring, text, underline
  EXPECT_TRUE(std::holds_alternative<kivo_ui::frame::draw::FocusRing>(f.cmds[0]));
  const auto& text = std::get<kivo_ui::frame::draw::Text>(f.cmds[1]);
  EXPECT_EQ(text.text, "Alignment: Left");
  EXPECT_FLOAT_EQ(text.x, 10);
  EXPECT_EQ(text.size, kivo_ui::measure::TextSize::BodyMedium);
  const auto& line = std::get<kivo_ui::frame::draw::Rect>(f.cmds[2]);
  EXPECT_EQ(line.rect, (RectPx{10, 58, 210, 60}));
  EXPECT_EQ(line.tok, ColorTok::BorderSubtle);
}

}  // namespace
}  // namespace viewer::ui::tabs_dialog
