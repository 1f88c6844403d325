/*
 * Tests the combo-box state over a list of count rows of which visible are shown, covering
 * opening, toggling, hover movement and scrolling. It then tests the prefix and font-name matching
 * behind type-ahead, and the TypeAhead buffer that turns typed characters into a lower-cased
 * query. ComboState and TypeAhead methods are called on const values and return the resulting
 * state, so several checks can start from one value.
 */
#include "kivo_ui/combo.h"

#include <gtest/gtest.h>

namespace kivo_ui::combo {
namespace {

using frame::ids::PrefComboKind;

constexpr ComboKind kFont = ComboKind::of(ComboKindTag::Font);

TEST(ComboState, Open) {
  // Opening hovers the current row. The expected tops centre that row as current − visible / 2,
  // clamped to between 0 and count − visible: 7 gives 5, 18 gives 16 clamped to 15, and 1 gives 0.
  // A current row past the end hovers nothing.
  struct Case {
    std::optional<std::size_t> current;
    std::size_t visible, count;
    std::optional<std::size_t> hovered;
    std::size_t top;
  } cases[] = {
      {7, 5, 20, 7, 5}, {18, 5, 20, 18, 15}, {1, 5, 20, 1, 0}, {25, 5, 20, std::nullopt, 0},
      {std::nullopt, 5, 20, std::nullopt, 0}, {4, 0, 10, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current.value_or(999));
    const ComboState s = ComboState::open(kFont, c.current, c.visible, c.count);
    EXPECT_EQ(s.hovered, c.hovered);
    EXPECT_EQ(s.top, c.top);
    EXPECT_EQ(s.kind, kFont);
  }
}

TEST(ComboState, Toggle) {
  const ComboState open = ComboState::open(kFont, 1, 5, 10);
  // Toggling the kind that is already open closes the combo, which gives a default-constructed
  // state.
  EXPECT_EQ(open.toggle(kFont, 1, 5, 10), ComboState{});
  // Heading-size kinds stay distinct per level, so toggling from level 1 to level 2 reopens with
  // the new kind. Paper kinds compare equal whatever their number.
  const ComboKind size2 = ComboKind::of_pref({PrefComboKind::HeadingSize, 2});
  const ComboKind size1 = ComboKind::of_pref({PrefComboKind::HeadingSize, 1});
  const ComboState heading = ComboState::open(size1, std::nullopt, 5, 10);
  EXPECT_EQ(heading.toggle(size2, 0, 5, 10).kind, size2);
  EXPECT_EQ(ComboKind::of_pref({PrefComboKind::Paper, 1}), ComboKind::of_pref({PrefComboKind::Paper, 2}));
}

TEST(ComboState, HoverAndScroll) {
  const ComboState s = ComboState::open(kFont, std::nullopt, 5, 12);
  EXPECT_EQ(s.move_hover(1, 5, 12).hovered, 1u);   // from no row: as from row 0
  EXPECT_EQ(s.move_hover(-1, 5, 12).hovered, 0u);
  // The hover clamps to the last row, 11, and the top scrolls just enough to show it: 11 − 5 + 1 =
  // 7.
  const ComboState far = s.move_hover(100, 5, 12);
  EXPECT_EQ(far.hovered, 11u);
  EXPECT_EQ(far.top, 7u);
  ComboState stale = s;
  stale.top = 50;
  EXPECT_EQ(stale.move_hover(0, 5, 12).top, 0u);    // target 0 lies above the pulled-back top
  // With a count of 0 there is no row to move to, and the state comes back unchanged.
  ComboState empty = s;
  empty.hovered = 3;
  EXPECT_EQ(empty.move_hover(1, 5, 0), empty);
  // A scroll adds to the top and clamps to count − visible: 0 + 3 is limited to 10 − 8 = 2. When
  // all rows fit, the top is 0, and scrolling up from 0 stays at 0.
  EXPECT_EQ(s.scroll(3, 8, 10).top, 2u);
  EXPECT_EQ(s.scroll(3, 8, 5).top, 0u);
  EXPECT_EQ(s.scroll(-3, 8, 20).top, 0u);
}

TEST(Matching, FindPrefixAndFontFilter) {
  const std::string_view items[] = {"Arial", "Arial Black", "Calibri"};
  EXPECT_EQ(find_prefix(items, "ar"), 0u);
  EXPECT_EQ(find_prefix(items, "ca"), 2u);
  // An empty query matches nothing, even though every name starts with it.
  EXPECT_FALSE(find_prefix(items, ""));
  EXPECT_FALSE(find_prefix(items, "Ar"));  // the query is not lower-cased here
  EXPECT_FALSE(find_prefix({}, "a"));

  const std::string_view fonts[] = {"Calibri", "Arial", "Tahoma", "Arial Black", "Candara"};
  // Names that start with the query come first and then names that merely contain it, each group
  // in list order. Calibri, Tahoma and Candara contain "a", so all five match. An empty query
  // keeps every index in order.
  EXPECT_EQ(font_filter(fonts, "A"), (std::vector<std::size_t>{1, 3, 0, 2, 4}));
  EXPECT_EQ(font_filter(fonts, ""), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(font_filter(fonts, "xyz"), std::vector<std::size_t>{});
  const std::string_view greek[] = {"ΟΔΟΣ"};
  EXPECT_EQ(font_filter(greek, "οδος"), std::vector<std::size_t>{0});  // final sigma in context
}

TEST(TypeAhead, Buffer) {
  // query holds the lower-cased text used for matching, and typed keeps the characters as entered.
  const TypeAhead a = TypeAhead{}.push(U'A', 5000);
  EXPECT_EQ(a.query, "a");
  EXPECT_EQ(a.typed, "A");
  EXPECT_EQ(a.push(U'r', 6000).query, "ar");   // exactly 1000 ms later: continues
  EXPECT_EQ(a.push(U'r', 6001).query, "r");    // 1001 ms: a new buffer
  EXPECT_EQ(a.push(U'r', 10).query, "ar");     // a clock that went back counts as no time
  // push_sticky keeps appending however much time has passed.
  EXPECT_EQ(a.push_sticky(U'r', 999999).query, "ar");

  // One character may lower to several: İ gives i and a combining dot above.
  const TypeAhead dotted = TypeAhead{}.appended(U'\u0130', 1);
  // The query grows by two code points while typed grows by one, so the two strings need not have
  // equal length.
  EXPECT_EQ(dotted.typed, "\u0130");
  EXPECT_EQ(dotted.query, "i\u0307");
  const TypeAhead back = dotted.backspace();
  EXPECT_EQ(back.query, "i");
  EXPECT_EQ(back.typed, "");
  EXPECT_EQ(back.last_ms, 1u);
  EXPECT_EQ(TypeAhead{}.backspace(), TypeAhead{});

  // from_text lower-cases the whole text at once and records the given time.
  const TypeAhead t = TypeAhead::from_text("ÁB", 7);
  EXPECT_EQ(t.query, "áb");
  EXPECT_EQ(t.last_ms, 7u);
}

TEST(TypeAhead, CustomHex) {
  // Only exactly six hex digits are accepted, and they are returned upper-cased. A leading '#', a
  // non-hex digit or the three-digit short form gives nothing.
  struct Case {
    const char* typed;
    std::optional<std::string> want;
  } cases[] = {
      {"FF8800", "FF8800"}, {"ff8800", "FF8800"}, {"ff880g", std::nullopt}, {"fff", std::nullopt},
      {"#ff8800", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TypeAhead::from_text(c.typed, 0).custom_hex(), c.want);
  }
}

}  // namespace
}  // namespace kivo_ui::combo
