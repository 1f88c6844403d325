#include "viewer_chrome_model/panel_text.h"

#include <gtest/gtest.h>

namespace viewer::ui::update_panel {
namespace {

using kivo_ui::measure::FixedMeasure;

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

TEST(WrapLines, EachTextContributesInOrder) {
  const FixedMeasure m(10);
  const std::string texts[] = {"aa bb", "", "cc"};
  EXPECT_EQ(wrap_lines(texts, 30, kivo_ui::measure::TextSize::BodyMedium, m),
            (std::vector<std::string>{"aa", "bb", "", "cc"}));
}

}  // namespace
}  // namespace viewer::ui::update_panel
