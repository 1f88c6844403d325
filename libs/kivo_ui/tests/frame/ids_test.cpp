/*
 * Tests widget identity. It covers MenuPath prefix matching, WidgetId equality and debug text
 * across its alternatives, and the pinned numeric values and names of tool, icon and scroll ids.
 * Equality compares the variant alternative first, then only the payload fields that alternative
 * uses.
 */
#include "kivo_ui/frame/ids.h"

#include <gtest/gtest.h>

#include "kivo_ui/icon.h"

namespace kivo_ui::frame::ids {
namespace {

TEST(MenuPath, PrefixesCompareOnlyTheUsedLevels) {
  // root(3) is depth 1 with idx[0] equal to 3, as its debug text below shows.
  const MenuPath m3 = MenuPath::root(3);
  const MenuPath under3{2, {3, 1, 0, 0}};
  // starts_with compares only the prefix's first depth slots: {3,1} at depth 2 starts with
  // root(3), but not the reverse, and root(2) differs in the one used slot.
  EXPECT_TRUE(m3.starts_with(m3));
  EXPECT_FALSE(m3.starts_with(MenuPath::root(2)));
  EXPECT_TRUE(under3.starts_with(m3));
  EXPECT_FALSE(m3.starts_with(under3));
  EXPECT_TRUE(under3.starts_with(MenuPath{}));  // depth 0 is a prefix of everything
  // Both are depth 1 yet compare unequal: equality checks the whole index array, including slots
  // that starts_with would ignore.
  const WidgetId a = wid::MenuItem{{1, {3, 0, 0, 0}}}, b = wid::MenuItem{{1, {3, 4, 0, 0}}};
  EXPECT_NE(a, b);
  EXPECT_EQ(debug_text(m3), "MenuPath { depth: 1, idx: [3, 0, 0, 0] }");
}

// Grid Cell ignores its index while ColHeader compares it, and RulerHandle Tab compares its index.
// Splitter and SidebarToggle carry the same payload but are different alternatives, so they
// differ.
TEST(WidgetId, EqualityComparesVariantAndPayload) {
  struct Case {
    WidgetId a, b;
    bool equal;
  } cases[] = {
      {wid::Grid{{GridHitKind::ColHeader, 3}}, wid::Grid{{GridHitKind::RowHeader, 3}}, false},
      {wid::Grid{{GridHitKind::ColHeader, 3}}, wid::Grid{{GridHitKind::ColHeader, 4}}, false},
      {wid::Grid{{GridHitKind::Cell, 0}}, wid::Grid{{GridHitKind::Cell, 0}}, true},
      // A kind without payload ignores a stray value.
      {wid::Grid{{GridHitKind::Cell, 0}}, wid::Grid{{GridHitKind::Cell, 9}}, true},
      {wid::Pref{PrefId::of_pick({PrefComboKind::HeadingSize, 1})},
       wid::Pref{PrefId::of_pick({PrefComboKind::HeadingSize, 2})}, false},
      {wid::Pref{PrefId::of_pick({PrefComboKind::Font, 0})}, wid::Pref{PrefId::of_pick({PrefComboKind::Font, 0})}, true},
      {wid::RulerHandle{{HandleKind::Tab, 0}}, wid::RulerHandle{{HandleKind::Tab, 1}}, false},
      {wid::RulerHandle{{HandleKind::MarginL, 0}}, wid::RulerHandle{{HandleKind::MarginL, 0}}, true},
      {wid::Splitter{Side::Left}, wid::SidebarToggle{Side::Left}, false},
      {wid::ConfirmOk{}, wid::ConfirmOk{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(debug_text(c.a) + " vs " + debug_text(c.b));
    EXPECT_EQ(c.a == c.b, c.equal);
  }
}

// debug_text prints the alternative name, then its payload in nested parentheses. Unit
// alternatives and payload-free kinds like Grid Cell print no parentheses.
TEST(WidgetId, DebugTextNamesVariantAndPayload) {
  struct Case {
    WidgetId id;
    const char* text;
  } cases[] = {
      {wid::MenuTop{2}, "MenuTop(2)"},
      {wid::Search{}, "Search"},
      {wid::Grid{{GridHitKind::ColHeader, 3}}, "Grid(ColHeader(3))"},
      {wid::Grid{{GridHitKind::Cell, 0}}, "Grid(Cell)"},
      {wid::Pref{PrefId::of_pick({PrefComboKind::HeadingSize, 1})}, "Pref(Pick(HeadingSize(1)))"},
      {wid::Pref{PrefId::of_swatch(4)}, "Pref(DeriveSwatch(4))"},
      {wid::Tool{ToolId::SheetHideToolbar}, "Tool(SheetHideToolbar)"},
      {wid::Status{StatusPart::ZoomSlider}, "Status(ZoomSlider)"},
      {wid::Find{{FindPartKind::Hit, 7}}, "Find(Hit(7))"},
      {wid::Formula{FormulaPart::NameBox}, "Formula(NameBox)"},
      {wid::Floating{12}, "Floating(12)"},
  };
  for (const Case& c : cases) EXPECT_EQ(debug_text(c.id), c.text);
  EXPECT_EQ(kind(WidgetId{wid::Floating{0}}), WidgetKind::Floating);
  // Pins the enum's numeric value, so any reordering of WidgetKind fails here.
  EXPECT_EQ(static_cast<int>(kind(WidgetId{wid::Floating{0}})), 55);
}

// Pins ToolId and IconId ordinals, so inserting an entry before these shifts them and fails.
TEST(ToolAndIconIds, OrdinalsAndNames) {
  EXPECT_EQ(static_cast<int>(ToolId::Overflow), 29);
  EXPECT_EQ(static_cast<int>(ToolId::SheetUndo), 30);
  EXPECT_EQ(name(ToolId::SheetHideToolbar), "SheetHideToolbar");
  EXPECT_EQ(static_cast<int>(icon::IconId::Functions), 79);
  EXPECT_EQ(icon::name(icon::IconId::VerticalAlignCenter), "VerticalAlignCenter");
  EXPECT_EQ(icon::name(icon::IconId::Bold), "Bold");
  EXPECT_EQ(scroll::debug_text(scroll::ScrollId::home(scroll::HomeList::Recent)), "Home(Recent)");
  // Home scroll ids with different lists compare unequal.
  EXPECT_NE(scroll::ScrollId::home(scroll::HomeList::Recent), scroll::ScrollId::home(scroll::HomeList::Recovered));
}

}  // namespace
}  // namespace kivo_ui::frame::ids
