/*
 * Tests how FindView moves between states. for_new_search keeps what the user typed and the panel
 * toggles but clears every result field. with_results caps the hits, groups them by page and keeps
 * each page's expanded flag from the previous view. busy_view sets every field to a value other
 * than its default, so any field carried over or reset by mistake shows up.
 */
#include "viewer_chrome_model/find_model.h"

#include <gtest/gtest.h>

namespace viewer::ui::find_panel {
namespace {

using kivo_ui::frame::ids::FindPartKind;

// The single result group is page 1, collapsed, with hit 0 excluded. The results test relies on
// that collapsed page 1 carrying over.
FindView busy_view() {
  FindView v;
  v.find_line = TextLine("needle");
  v.find_line.set_caret(2, false);
  v.replace_line = TextLine("pin");
  v.replacement = "pin";
  v.query = {"needle", true, false, false};
  v.groups = {FindGroup{{FindRow{"a ", "needle", " b", 0}}, 1, false}};
  v.excluded = {0};
  v.selected = 0;
  v.scroll_to = 40;
  v.replaced = std::pair<std::uint64_t, std::uint64_t>{3, 4};
  v.capped = 1;
  v.total = 4;
  v.hf_total = 1;
  v.focus = FindPart{FindPartKind::ReplaceField, 0};
  v.keep_case = true;
  v.replace_open = true;
  v.advanced_open = true;
  v.caret_on = false;
  return v;
}

TEST(FindModel, NewSearchKeepsTypingAndBoxesDropsResults) {
  const FindView prev = busy_view();
  // The new query and scope replace the old ones, and both line editors keep their text, caret and
  // undo history.
  const FindView v = FindView::for_new_search(prev, {"pin", false, true, true}, Scope::NoHeaders);
  EXPECT_EQ(v.query, (FindQuery{"pin", false, true, true}));
  EXPECT_EQ(v.scope, Scope::NoHeaders);
  EXPECT_EQ(v.find_line.text, "needle");
  EXPECT_EQ(v.find_line.caret, 2u);
  EXPECT_EQ(v.find_line.history.undo_stack, prev.find_line.history.undo_stack);
  EXPECT_EQ(v.replace_line.text, "pin");
  EXPECT_EQ(v.replacement, "pin");
  EXPECT_EQ(v.focus, prev.focus);
  EXPECT_TRUE(v.keep_case);
  EXPECT_TRUE(v.replace_open);
  EXPECT_TRUE(v.advanced_open);
  // caret_on stays false from the previous view, not reset to the default of true.
  EXPECT_FALSE(v.caret_on);
  EXPECT_TRUE(v.groups.empty());
  EXPECT_TRUE(v.excluded.empty());
  EXPECT_EQ(v.selected, std::nullopt);
  EXPECT_EQ(v.scroll_to, std::nullopt);
  EXPECT_EQ(v.replaced, std::nullopt);
  EXPECT_EQ(v.capped, std::nullopt);
  EXPECT_EQ(v.total, 0u);
  EXPECT_EQ(v.hf_total, 0u);
}

TEST(FindModel, DefaultView) {
  const FindView v;
  EXPECT_TRUE(v.caret_on);
  EXPECT_EQ(v.scope, Scope::Document);
  EXPECT_TRUE(v.find_line.text.empty());
  EXPECT_FALSE(v.replace_open);
}

TEST(FindModel, ResultsAreCappedGroupedAndKeepExpansion) {
  std::vector<FindRow> rows;
  std::vector<std::uint64_t> pages;
  // Rows 0–2 go on page 1, and the rest go on page 2 + i / 1000, which spreads them over pages 2
  // to 8.
  for (std::uint32_t i = 0; i < 7000; ++i) {
    rows.push_back({"", "x", "", i});
    pages.push_back(i < 3 ? 1 : 2 + i / 1000);
  }
  const FindView v = with_results(busy_view(), {"x"}, Scope::Document, rows, pages, 7000, 0);
  // capped records the cap of 5000 once it applies, while total still reports all 7000 hits.
  EXPECT_EQ(v.capped, 5000u);
  EXPECT_EQ(v.total, 7000u);
  ASSERT_GE(v.groups.size(), 2u);
  EXPECT_EQ(v.groups[0].page, 1u);
  // This group existed before as collapsed, so it stays collapsed. Page 2 is new and starts
  // expanded.
  EXPECT_FALSE(v.groups[0].expanded);  // page 1 was collapsed before
  EXPECT_TRUE(v.groups[1].expanded);
  EXPECT_TRUE(std::is_sorted(v.groups.begin(), v.groups.end(),
                             [](const FindGroup& a, const FindGroup& b) { return a.page < b.page; }));
  std::size_t listed = 0;
  for (const FindGroup& g : v.groups) listed += g.hits.size();
  EXPECT_EQ(listed, 5000u);
  // The first listed hit is selected, and the old exclusion of hit 0 is dropped because the
  // indices refer to a new result list.
  EXPECT_EQ(v.selected, 0u);
  EXPECT_TRUE(v.excluded.empty());
}

TEST(FindModel, NoBodyHitsSelectsNothing) {
  const FindView empty;
  // With no hits of any kind, nothing is selected and capped stays unset.
  const FindView none = with_results(empty, {"zz"}, Scope::Document, {}, {}, 0, 0);
  EXPECT_EQ(none.selected, std::nullopt);
  EXPECT_EQ(none.capped, std::nullopt);
  EXPECT_TRUE(none.groups.empty());
  // When all hits are in headers and footers, capped becomes 0 because a result count now exists.
  // There is still no body row to select.
  const FindView hf_only = with_results(empty, {"zz"}, Scope::Document, {}, {}, 2, 2);
  EXPECT_EQ(hf_only.capped, 0u);
  EXPECT_EQ(hf_only.selected, std::nullopt);
}

}  // namespace
}  // namespace viewer::ui::find_panel
