/*
 * Tests focus registration and Tab traversal. FocusRegistry admits only focusable widget ids,
 * drops duplicates, and orders what it keeps into a tab chain by role sort key. Ties keep the
 * order in which the ids were registered. LayerStack decides which ids the topmost overlay or
 * modal lets through, so the same frame gives different chains under different stacks. The
 * registry_of helper links the two by registering hit ids in push order, but only the ones the
 * stack's top allows.
 */
#include "kivo_ui/focus.h"

#include <gtest/gtest.h>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/layer.h"

namespace kivo_ui::focus {
namespace {

using namespace frame::ids;
using layer::LayerStack;
using layer::ModalKind;
using layer::OverlayKind;

// Find ids carry a part kind plus an index; the index is fixed at 0 so cases vary only the kind.
WidgetId find(FindPartKind k) { return wid::Find{{k, 0}}; }

// Builds the registry the way the shell does: the frame's hit entries admitted
// under the stack's top, in push order.
FocusRegistry registry_of(const std::vector<WidgetId>& hits, const LayerStack& stack) {
  FocusRegistry reg;
  // Push order matters here because ids with equal sort keys keep their registration order in the
  // tab chain. The discarded result is nullopt for duplicates and non-focusable ids, so those are
  // skipped silently.
  for (const WidgetId& id : hits)
    if (LayerStack::allows(stack.top(), id)) (void)reg.register_id(id);
  return reg;
}

TEST(FocusRegistry, RegistersFocusableIdsOnce) {
  FocusRegistry reg;
  // The first registration returns the id itself; registering it again returns nullopt, so a
  // widget hit twice in one frame still appears once in the chain.
  EXPECT_EQ(reg.register_id(wid::ConfirmOk{}), WidgetId{wid::ConfirmOk{}});
  EXPECT_EQ(reg.register_id(wid::ConfirmOk{}), std::nullopt);
  // Tool, status zoom and find-hit ids are refused even on first registration, so only ConfirmOk
  // and ComboSearch end up as entries.
  EXPECT_EQ(reg.register_id(wid::Tool{ToolId::Bold}), std::nullopt);
  EXPECT_EQ(reg.register_id(wid::Status{StatusPart::Zoom}), std::nullopt);
  EXPECT_EQ(reg.register_id(find(FindPartKind::Hit)), std::nullopt);
  EXPECT_TRUE(reg.register_id(wid::ComboSearch{}));
  EXPECT_EQ(reg.entries().size(), 2u);
  // filter_of gives a pair of flags per registered id; an id that was never registered gives
  // (false, false) rather than failing.
  EXPECT_EQ(reg.filter_of(wid::ComboSearch{}), std::make_pair(true, true));
  EXPECT_EQ(reg.filter_of(wid::ConfirmOk{}), std::make_pair(false, false));
  EXPECT_EQ(reg.filter_of(wid::ComboNumberField{}), std::make_pair(false, false));  // not registered
}

TEST(FocusRegistry, TabOrderFollowsGroupsThenHitOrder) {
  // The hits are pushed scrambled so only grouping can produce the expected chain: sidebar toggle,
  // then find-panel parts, sidebar tab, the two language prefs, and the zoom slider last. The find
  // parts get their own inner order (FindField, Expand, ReplaceField, ToggleKeepCase) even though
  // they were pushed nearly reversed.
  const std::vector<WidgetId> hits = {
      wid::Status{StatusPart::ZoomSlider},
      find(FindPartKind::ToggleKeepCase),
      wid::Pref{PrefId::of(PrefIdKind::LangEn)},
      find(FindPartKind::Expand),
      wid::SidebarTab{SidebarPane::Pages},
      find(FindPartKind::ReplaceField),
      wid::Pref{PrefId::of(PrefIdKind::LangVi)},
      find(FindPartKind::FindField),
      wid::SidebarToggle{Side::Right},
  };
  // An empty stack has the base layer on top, which allows every id here, so all nine register.
  const FocusRegistry reg = registry_of(hits, {});
  const std::vector<WidgetId> want = {
      wid::SidebarToggle{Side::Right},         find(FindPartKind::FindField),
      find(FindPartKind::Expand),              find(FindPartKind::ReplaceField),
      find(FindPartKind::ToggleKeepCase),      wid::SidebarTab{SidebarPane::Pages},
      wid::Pref{PrefId::of(PrefIdKind::LangEn)}, wid::Pref{PrefId::of(PrefIdKind::LangVi)},
      wid::Status{StatusPart::ZoomSlider},
  };
  EXPECT_EQ(reg.tab_order(), want);
  // Stepping wraps around: forward from the last id gives the first, and backward from the first
  // gives the last.
  EXPECT_EQ(reg.step(want.back(), /*backwards=*/false), want.front());
  EXPECT_EQ(reg.step(want.front(), /*backwards=*/true), want.back());
  EXPECT_EQ(reg.step(want[3], /*backwards=*/false), want[4]);
  // A start id outside the chain, or nullopt, behaves like a position before the chain: forward
  // lands on the first entry and backward on the last.
  EXPECT_EQ(reg.step(WidgetId{wid::ConfirmOk{}}, /*backwards=*/false), want.front());
  EXPECT_EQ(reg.step(std::nullopt, /*backwards=*/true), want.back());
  // An empty registry has nowhere to go and returns nullopt from any start.
  EXPECT_EQ(FocusRegistry{}.step(std::nullopt, false), std::nullopt);
  EXPECT_EQ(FocusRegistry{}.step(want[0], true), std::nullopt);
}

TEST(FocusRegistry, SortKeysPutPrefixesFirst) {
  // sort_key yields a vector of u16 compared lexicographically; a role whose last field is 0
  // yields just its order, e.g. {3}, while a nonzero last field yields a two-entry key, here {210,
  // 2}.
  EXPECT_EQ((FocusRole{false, false, 3, true, 0}.sort_key()), (std::vector<std::uint16_t>{3}));
  EXPECT_EQ((FocusRole{false, false, 2, true, 4}.sort_key()), (std::vector<std::uint16_t>{210, 2}));
  // [5] sorts before [5, 0]: a sidebar toggle of order 5 would precede the find panel.
  EXPECT_LT((FocusRole{false, false, 5, true, 0}.sort_key()), (FocusRole{false, false, 0, true, 1}.sort_key()));
}

// Under an open menu the chain is empty because the menu item passes allows but is refused as not
// focusable. The same happens to PickerHex under a picker. The paragraph dialog's fields arrive as
// 1, Ok, 0 but chain as 0, 1, Ok, so the sort key rather than hit order decides there.
TEST(LayerStack, TabChainsAcrossLayers) {
  // The same frame seen under different stacks: what Tab can reach.
  const std::vector<WidgetId> hits = {
      wid::SidebarToggle{Side::Left}, find(FindPartKind::FindField), wid::MenuItem{MenuPath::root(1)},
      wid::ComboSearch{},             wid::PickerHex{},              wid::ConfirmOk{},
      wid::ConfirmCancel{},           wid::ParaDialogField{1},       wid::ParaDialogOk{},
      wid::ParaDialogField{0},
  };
  struct Case {
    const char* name;
    LayerStack stack;
    std::vector<WidgetId> chain;
  } cases[] = {
      {"base", {}, {wid::SidebarToggle{Side::Left}, find(FindPartKind::FindField)}},
      {"menu open", {{OverlayKind::Menu}, {}}, {}},
      {"combo", {{OverlayKind::Combo}, {}}, {wid::ComboSearch{}}},
      {"picker over combo", {{OverlayKind::Combo, OverlayKind::Picker}, {}}, {}},
      {"confirm", {{}, ModalKind::Confirm}, {wid::ConfirmOk{}, wid::ConfirmCancel{}}},
      {"para dialog", {{}, ModalKind::ParaDialog},
       {wid::ParaDialogField{0}, wid::ParaDialogField{1}, wid::ParaDialogOk{}}},
      {"combo over para dialog", {{OverlayKind::Combo}, ModalKind::ParaDialog}, {wid::ComboSearch{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SCOPED_TRACE tags any mismatch with the case name, since all cases share one loop.
    EXPECT_EQ(registry_of(hits, c.stack).tab_order(), c.chain);
  }
}

// top() reports only the topmost layer: an overlay above a modal wins, a modal alone is the top,
// and an empty stack is the base layer.
TEST(LayerStack, TopAllowsAndAllowsFocus) {
  const LayerStack none{};
  const LayerStack menu{{OverlayKind::Menu}, {}};
  const LayerStack picker_over_combo{{OverlayKind::Combo, OverlayKind::Picker}, {}};
  const LayerStack confirm{{}, ModalKind::Confirm};
  const LayerStack menu_over_confirm{{OverlayKind::Menu}, ModalKind::Confirm};
  EXPECT_EQ(none.top(), layer::LayerTop::base());
  EXPECT_EQ(menu_over_confirm.top(), layer::LayerTop::of(OverlayKind::Menu));
  EXPECT_EQ(confirm.top(), layer::LayerTop::of(ModalKind::Confirm));

  const WidgetId base = wid::SidebarToggle{Side::Left};
  struct Case {
    const char* name;
    // Held by reference; the named stacks above outlive the case array and the loop, so the
    // references stay valid.
    const LayerStack& stack;
    WidgetId id;
    bool allows, allows_focus;
  } cases[] = {
      {"base, nothing open", none, base, true, true},
      {"base under a menu", menu, base, false, true},
      {"menu item under a menu", menu, wid::MenuItem{MenuPath::root(0)}, true, false},
      {"picker id, picker over combo", picker_over_combo, wid::PickerHex{}, true, true},
      {"combo id, picker over combo", picker_over_combo, wid::ComboSearch{}, false, false},
      {"base id, picker over combo", picker_over_combo, base, false, false},
      {"confirm ok", confirm, wid::ConfirmOk{}, true, true},
      {"base under confirm", confirm, base, false, false},
      {"para dialog under confirm", confirm, wid::ParaDialogOk{}, false, false},
      {"confirm under a menu", menu_over_confirm, wid::ConfirmCancel{}, false, true},
  };
  // allows looks only at the top layer. allows_focus can also accept the layer just beneath: a
  // menu lets base or confirm widgets keep focus while they cannot be hit. A picker over a combo
  // takes both away from the combo and the base.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayerStack::allows(c.stack.top(), c.id), c.allows);
    EXPECT_EQ(c.stack.allows_focus(c.id), c.allows_focus);
  }
}

}  // namespace
}  // namespace kivo_ui::focus
