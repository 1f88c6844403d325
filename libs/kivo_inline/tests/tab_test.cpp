/*
 * Table-driven checks of the tab-word mapping and of each resolve_tab rule. Cases vary the stops,
 * the interval, the pen, base and the text widths, and they share origin 0 and a right limit of
 * 6000.
 */
#include "kivo_inline/tab.h"

#include <vector>

#include <gtest/gtest.h>

namespace kivo_inline {
namespace {

TEST(ClassifyTabVal, Words) {
  const std::pair<std::string_view, std::optional<TabKind>> cases[] = {
      {"left", TabKind::Left},       {"start", TabKind::Left},   {"num", TabKind::Left},
      {"center", TabKind::Center},   {"right", TabKind::Right},  {"end", TabKind::Right},
      {"decimal", TabKind::Decimal}, {"bar", TabKind::Bar},      {"clear", std::nullopt},
      {"Left", std::nullopt},        {"", std::nullopt},         {"middle", std::nullopt},
  };
  for (auto [word, want] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(classify_tab_val(word), want);
  }
}

TEST(ResolveTab, Rules) {
  struct Case {
    const char* name;
    std::vector<TabStop> stops;
    float interval, x, base, following;
    bool has_decimal;
    float before_decimal, want;
  };
  const Case cases[] = {
      {"pen 100 to default 720", {}, 720, 100, 0, 0, false, 0, 720},
      {"pen on a default stop moves on", {}, 720, 720, 0, 0, false, 0, 1440},
      {"pen 719 to 720", {}, 0, 719, 0, 0, false, 0, 720},
      {"negative interval counts as 720", {}, -5, 719, 0, 0, false, 0, 720},
      {"stop within one twip is passed", {{1440, TabKind::Left}, {2880, TabKind::Left}}, 720, 1439.5f, 0, 0, false, 0, 2880},
      {"left stop", {{1440, TabKind::Left}}, 720, 100, 0, 0, false, 0, 1440},
      {"only a bar beyond: default", {{1440, TabKind::Bar}}, 720, 100, 0, 0, false, 0, 720},
      {"right stop", {{4000, TabKind::Right}}, 720, 100, 0, 1000, false, 0, 3000},
      {"right stop closer than the text", {{1000, TabKind::Right}}, 720, 500, 0, 2000, false, 0, 500},
      {"centre may start left of the pen", {{500, TabKind::Center}}, 720, 0, 0, 2000, false, 0, -500},
      {"centre held by the right limit", {{5000, TabKind::Center}}, 720, 0, 0, 2000, false, 0, 4000},
      {"decimal uses the width before the point", {{3000, TabKind::Decimal}}, 720, 0, 0, 900, true, 300, 2700},
      {"decimal without a point is right", {{3000, TabKind::Decimal}}, 720, 0, 0, 900, false, 300, 2100},
      {"base shifts pen and result", {{1440, TabKind::Left}}, 720, 100, 720, 0, false, 0, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For example, the centre case at 5000 with 2000 of text gives 5000 − 1000 = 4000, and 6000 −
    // 2000 = 4000 as well. The base case has a pen of 100 + 720 = 820, reaches the stop at 1440,
    // and returns 1440 − 720 = 720.
    TabContext ctx{c.stops, c.interval, 0.0f, 6000.0f};
    EXPECT_FLOAT_EQ(resolve_tab(c.x, c.base, ctx, c.following, c.has_decimal, c.before_decimal), c.want);
  }
}

}  // namespace
}  // namespace kivo_inline
