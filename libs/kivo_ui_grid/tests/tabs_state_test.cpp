/*
 * Tests `SheetTabsState`, the sheet-tab strip's reducer. `on` takes the state by value plus a
 * `TabsEvent` and returns the next state with an optional outcome. The mode variant moves between
 * idle, renaming and dragging, and events arriving during a rename first settle it. Outcomes name
 * sheets by id, not by position, and the active tab is kept by id across moves.
 */
#include <gtest/gtest.h>

#include "kivo_ui_grid/sheet_tabs.h"

namespace kivo_ui::sheet_tabs {
namespace {

using K = TabsEventKind;

// Ids start at 1 in list order, so the tab at index i has id i + 1; outcomes below report these
// ids.
SheetTabsState tabs(std::initializer_list<const char*> names, std::uint16_t active = 0) {
  SheetTabsState s;
  std::uint64_t id = 1;
  for (const char* n : names) s.items.push_back(TabItem{n, id++, false, std::nullopt});
  s.active = active;
  return s;
}

std::vector<std::string> names(const SheetTabsState& s) {
  std::vector<std::string> out;
  for (const TabItem& t : s.items) out.push_back(t.name);
  return out;
}

SheetTabsState::Result send(SheetTabsState s, K kind, std::uint16_t index = 0) {
  return SheetTabsState::on(std::move(s), TabsEvent{kind, index});
}

SheetTabsState renaming(SheetTabsState s, std::uint16_t i, std::string_view text) {
  s = send(std::move(s), K::StartRename, i).first;
  auto& r = std::get<mode::Renaming>(s.mode);
  // Replaces the whole name opened by StartRename; 1000 only needs to exceed every test name.
  r.line.replace_range(0, 1000, text, kivo_textline::NO_TIME);
  return s;
}

TEST(SheetTabs, Renaming) {
  const auto base = tabs({"Data", "Summary", "Notes"});
  struct Case {
    const char* text;
    std::optional<TabsOutcome> want;
    bool stays_open;
  };
  // Names are trimmed, then compared with the other tabs ignoring case, so " summary " clashes
  // with "Summary". A tab's own name counts only on an exact match, so "DATA" renames "Data".
  const Case cases[] = {
      {"  summary ", outcome::Rejected{TabsReject::DuplicateName}, true},
      {"   ", outcome::Rejected{TabsReject::EmptyName}, true},
      {"Data", std::nullopt, false},  // its own name: closes with no outcome
      {" data ", outcome::Renamed{"data", 1}, false},  // trimmed, then compared exactly
      {"Tổng hợp", outcome::Renamed{"Tổng hợp", 1}, false},
      {"DATA", outcome::Renamed{"DATA", 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto [s, out] = send(renaming(base, 0, c.text), K::CommitRename);
    EXPECT_EQ(out, c.want);
    EXPECT_EQ(std::holds_alternative<mode::Renaming>(s.mode), c.stays_open);
  }
  // The field opens over the whole name.
  const auto open = send(base, K::StartRename, 1).first;
  // StartRename selects the whole name, from 0 to its length of 7, with anchor and caret in either
  // order.
  const auto& line = std::get<mode::Renaming>(open.mode).line;
  EXPECT_EQ(line.text, "Summary");
  EXPECT_EQ(std::min(line.anchor, line.caret), 0u);
  EXPECT_EQ(std::max(line.anchor, line.caret), 7u);
  EXPECT_EQ(open.rename_index, 1);
  // Blur closes a rejected field anyway, without renaming.
  auto [blurred, out] = send(renaming(base, 2, " "), K::Blur);
  EXPECT_EQ(out, (TabsOutcome{outcome::Rejected{TabsReject::EmptyName}}));
  EXPECT_TRUE(blurred.is_idle());
  EXPECT_EQ(names(blurred), names(base));
  // A rejected commit while settling keeps the field open and ignores the event.
  auto [kept, out2] = send(renaming(base, 2, "data"), K::Select, 1);
  EXPECT_EQ(out2, (TabsOutcome{outcome::Rejected{TabsReject::DuplicateName}}));
  EXPECT_FALSE(kept.is_idle());
  EXPECT_EQ(kept.active, 0);
  // An accepted commit while settling is reported and the event acts.
  auto [moved, out3] = send(renaming(base, 2, "Ghi chú"), K::Select, 1);
  EXPECT_EQ(out3, (TabsOutcome{outcome::Renamed{"Ghi chú", 3}}));
  EXPECT_EQ(moved.active, 1);
  EXPECT_EQ(send(renaming(base, 0, "x"), K::CancelRename).first.items[0].name, "Data");
}

TEST(SheetTabs, AddAndDelete) {
  // The new tab goes right after the active one and becomes active. Its number is one above the
  // highest "SheetN" found, with "sheet4" matching despite its case. Its id, 4, is one above the
  // largest id.
  auto [added, out] = send(tabs({"Sheet1", "Sheet2", "sheet4"}, 0), K::AddTab);
  EXPECT_EQ(names(added), (std::vector<std::string>{"Sheet1", "Sheet5", "Sheet2", "sheet4"}));
  EXPECT_EQ(out, (TabsOutcome{outcome::Added{4}}));
  EXPECT_EQ(added.active, 1);
  EXPECT_EQ(send(SheetTabsState{}, K::AddTab).second, (TabsOutcome{outcome::Added{1}}));

  struct Case {
    const char* name;
    std::uint16_t active, index;
    std::uint16_t want_active;
    std::optional<TabsOutcome> want;
  };
  // Deleting the active last tab, or any tab before the active one, moves the active index down by
  // one. An index out of range changes nothing and reports no outcome.
  const Case cases[] = {
      {"the active last tab", 2, 2, 1, outcome::Removed{3}},
      {"a tab before the active one", 2, 0, 1, outcome::Removed{1}},
      {"a tab after the active one", 0, 1, 0, outcome::Removed{2}},
      {"an invalid index", 1, 7, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [s, o] = send(tabs({"A", "B", "C"}, c.active), K::Delete, c.index);
    EXPECT_EQ(s.active, c.want_active);
    EXPECT_EQ(o, c.want);
  }
  // The only sheet cannot be deleted; the list keeps its one tab.
  auto [one, o] = send(tabs({"Only"}), K::Delete, 0);
  EXPECT_EQ(o, (TabsOutcome{outcome::Rejected{TabsReject::LastSheet}}));
  EXPECT_EQ(one.items.size(), 1u);
}

TEST(SheetTabs, Dragging) {
  const auto base = tabs({"A", "B", "C", "D"}, 1);
  // Press and release without DragOver moves nothing.
  auto s = send(base, K::Press, 0).first;
  auto [same, out] = send(s, K::Release);
  EXPECT_EQ(names(same), names(base));
  EXPECT_EQ(out, std::nullopt);
  EXPECT_TRUE(same.is_idle());
  // A drag moves the tab; the active sheet is followed by id.
  s = send(send(base, K::Press, 0).first, K::DragOver, 99).first;
  EXPECT_EQ(std::get<mode::Dragging>(s.mode).to, 3);
  auto [moved, out2] = send(s, K::Release);
  EXPECT_EQ(names(moved), (std::vector<std::string>{"B", "C", "D", "A"}));
  // The outcome carries the moved tab's id, 1, and its new index, 3. Active "B" was at index 1 and
  // follows its id to index 0.
  EXPECT_EQ(out2, (TabsOutcome{outcome::Moved{1, 3}}));
  EXPECT_EQ(moved.active, 0);
  EXPECT_TRUE(send(send(base, K::Press, 2).first, K::CancelDrag).first.is_idle());
  EXPECT_EQ(send(base, K::DragOver, 2).first.mode.index(), 0u);  // not dragging: nothing
}

TEST(SheetTabs, ScrollingTheStrip) {
  auto s = tabs({"A", "B", "C", "D", "E", "F"});
  // With a page of two among six tabs, the first shown tab can be at most 6 − 2 = 4, and ten
  // scroll steps either way stop at 4 and 0.
  s.page = 2;
  EXPECT_EQ(s.max_first(), 4);
  for (int k = 0; k < 10; ++k) s = send(s, K::ScrollNext).first;
  EXPECT_EQ(s.first, 4);
  for (int k = 0; k < 10; ++k) s = send(s, K::ScrollPrev).first;
  EXPECT_EQ(s.first, 0);
  // Selecting index 3 moves the strip just far enough to show it as the last of the page, giving
  // first = 2. Selecting 1 then moves first back to 1.
  s = send(s, K::Select, 3).first;
  EXPECT_EQ(s.active, 3);
  EXPECT_EQ(s.first, 2);
  s = send(s, K::Select, 1).first;
  EXPECT_EQ(s.first, 1);
  // Tags above 12 read as Select.
  EXPECT_EQ(TabsEvent::from_tag(40, 5).kind, K::Select);
  // Tag 9 reads as Delete.
  EXPECT_EQ(TabsEvent::from_tag(9, 5).kind, K::Delete);
}

}  // namespace
}  // namespace kivo_ui::sheet_tabs
