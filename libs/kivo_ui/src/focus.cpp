/*
 * Decides which widgets take keyboard focus and in what order Tab visits them. role_of maps a
 * widget id to a FocusRole, or to none for widgets left out of the chain. A FocusRole holds a
 * group, an order within it, and whether the widget is a text input or list field. FocusRegistry
 * collects ids as they register, ignoring repeats and ids without a role. tab_order sorts them by
 * sort_key, then by registration order, and step moves through that order cyclically.
 */
#include "kivo_ui/focus.h"

#include <algorithm>
#include <numeric>

namespace kivo_ui::focus {
namespace {

using namespace frame::ids;

FocusRole role(std::uint8_t group, std::uint16_t order, bool text_input = false, bool list_field = false) {
  // Arguments are laid out in FocusRole's field order, and every role made here is in the chain.
  return FocusRole{list_field, text_input, order, true, group};
}

std::optional<FocusRole> find_role(const FindPart& p) {
  // The find panel's controls run 0–11 in group 1; groups and hits are not focusable.
  switch (p.kind) {
    case FindPartKind::FindField: return role(1, 0, /*text_input=*/true);
    case FindPartKind::Expand: return role(1, 1);
    case FindPartKind::ToggleCase: return role(1, 2);
    case FindPartKind::ToggleWord: return role(1, 3);
    case FindPartKind::ToggleMarks: return role(1, 4);
    case FindPartKind::ReplaceField: return role(1, 5, /*text_input=*/true);
    case FindPartKind::ToggleKeepCase: return role(1, 6);
    case FindPartKind::ReplaceAll: return role(1, 7);
    case FindPartKind::More: return role(1, 8);
    case FindPartKind::ScopeAll: return role(1, 9);
    case FindPartKind::ScopeSelection: return role(1, 10);
    case FindPartKind::ScopeNoHf: return role(1, 11);
    case FindPartKind::Group:
    case FindPartKind::Hit:
    case FindPartKind::ReplaceHit:
    case FindPartKind::ExcludeHit: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::uint16_t> FocusRole::sort_key() const {
  // Group 0 keys are the bare order, so they interleave with other groups by comparing that order
  // against each prefix. SidebarToggle {0} comes first, then Find parts {5, 0–11}, SidebarTab
  // {10}, Pref {11, 0} and the zoom slider {20}, then groups 3 to 8 from {200, …}. Groups above 8
  // behave like group 0.
  static constexpr std::uint16_t kPrefix[9] = {0, 5, 11, 200, 210, 220, 230, 240, 250};
  if (group == 0 || group > 8) return {order};
  return {kPrefix[group], order};
}

std::optional<FocusRole> role_of(const WidgetId& id) {
  switch (kind(id)) {
    case WidgetKind::SidebarToggle: return role(0, 0);
    case WidgetKind::SidebarTab: return role(0, 10);
    case WidgetKind::Status:
      if (std::get<wid::Status>(id).part == StatusPart::ZoomSlider) return role(0, 20);
      return std::nullopt;
    case WidgetKind::Find: return find_role(std::get<wid::Find>(id).part);
    case WidgetKind::Pref: return role(2, 0);
    case WidgetKind::ComboSearch:
    case WidgetKind::ComboNumberField: return role(3, 0, /*text_input=*/true, /*list_field=*/true);
    // Field widgets use their index as the order within their group.
    case WidgetKind::ParaDialogField: return role(4, std::get<wid::ParaDialogField>(id).index, /*text_input=*/true);
    case WidgetKind::ParaDialogOk: return role(4, 4);
    case WidgetKind::ParaDialogCancel: return role(4, 5);
    case WidgetKind::PageCustomField: return role(5, std::get<wid::PageCustomField>(id).index, /*text_input=*/true);
    case WidgetKind::PageCustomOk: return role(5, 6);
    case WidgetKind::PageCustomCancel: return role(5, 7);
    case WidgetKind::TabsDialogKind: return role(6, 1);
    case WidgetKind::TabsDialogLeader: return role(6, 2);
    case WidgetKind::TabsDialogRemove: return role(6, 3);
    case WidgetKind::TabsDialogOk: return role(6, 4);
    case WidgetKind::UpdatePrimary: return role(7, 0);
    case WidgetKind::UpdateSecondary: return role(7, 1);
    case WidgetKind::ConfirmOk: return role(8, 0);
    case WidgetKind::ConfirmCancel: return role(8, 1);
    case WidgetKind::MenuTop:
    case WidgetKind::MenuItem:
    case WidgetKind::Tool:
    case WidgetKind::Splitter:
    case WidgetKind::Nav:
    case WidgetKind::Search:
    case WidgetKind::Template:
    case WidgetKind::Recent:
    case WidgetKind::RecentMenuIcon:
    case WidgetKind::RecentMenuItem:
    case WidgetKind::RecoveredDelete:
    case WidgetKind::Recovered:
    case WidgetKind::ComboItem:
    case WidgetKind::ComboNumberDec:
    case WidgetKind::ComboNumberInc:
    case WidgetKind::ComboMoreColors:
    case WidgetKind::PickerStandard:
    case WidgetKind::PickerRecent:
    case WidgetKind::PickerSv:
    case WidgetKind::PickerHue:
    case WidgetKind::PickerHex:
    case WidgetKind::PickerApply:
    case WidgetKind::ContextMenuItem:
    case WidgetKind::TabsDialogRow:
    case WidgetKind::RulerH:
    case WidgetKind::RulerV:
    case WidgetKind::RulerTabBox:
    case WidgetKind::RulerHandle:
    case WidgetKind::Toast:
    case WidgetKind::ToastClose:
    case WidgetKind::SheetTab:
    case WidgetKind::Grid:
    case WidgetKind::Formula:
    case WidgetKind::Inspector:
    case WidgetKind::Floating: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<WidgetId> FocusRegistry::register_id(const WidgetId& id) {
  const std::optional<FocusRole> r = role_of(id);
  // Returns the id only when it is newly added. Its index is its registration position, which
  // breaks ties in tab_order.
  if (!r || contains(id)) return std::nullopt;
  m_entries.push_back({id, static_cast<std::uint32_t>(m_entries.size()), *r});
  return id;
}

bool FocusRegistry::contains(const WidgetId& id) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
}

std::pair<bool, bool> FocusRegistry::filter_of(const WidgetId& id) const {
  for (const Entry& e : m_entries)
    if (e.id == id) return {e.role.list_field, e.role.text_input};
  return {false, false};
}

std::vector<WidgetId> FocusRegistry::tab_order() const {
  std::vector<const Entry*> chain;
  for (const Entry& e : m_entries)
    if (e.role.in_chain) chain.push_back(&e);
  // Keys are recomputed for each comparison; ties fall back to index, so equal roles keep
  // registration order.
  std::stable_sort(chain.begin(), chain.end(), [](const Entry* a, const Entry* b) {
    const auto ka = a->role.sort_key(), kb = b->role.sort_key();
    if (ka != kb) return ka < kb;  // lexicographic: a prefix sorts first
    return a->index < b->index;
  });
  std::vector<WidgetId> out;
  out.reserve(chain.size());
  for (const Entry* e : chain) out.push_back(e->id);
  return out;
}

std::optional<WidgetId> FocusRegistry::step(const std::optional<WidgetId>& current, bool backwards) const {
  const std::vector<WidgetId> order = tab_order();
  const std::size_t n = order.size();
  if (n == 0) return std::nullopt;
  if (current) {
    const auto it = std::find(order.begin(), order.end(), *current);
    if (it != order.end()) {
      const std::size_t i = static_cast<std::size_t>(it - order.begin());
      // Wraps around: forward from the last goes to the first, and backwards from the first goes
      // to the last.
      return backwards ? order[(i + n - 1) % n] : order[(i + 1) % n];
    }
  }
  // With no current, or one not in the chain, this starts at the first, or at the last when going
  // backwards.
  return backwards ? order[n - 1] : order[0];
}

}  // namespace kivo_ui::focus
