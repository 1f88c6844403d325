/*
 * Runs a sheet tab strip as a value-passing state machine over a tab list, an active index, a
 * first visible index, a page size and an Idle, Renaming or Dragging mode. on takes the state by
 * value and returns it with an optional outcome for the caller, such as Renamed, Moved, Added,
 * Removed or Rejected. Events that act only in Idle first call settle, which commits a pending
 * rename; if that commit is rejected, the mode stays Renaming and the event does nothing more.
 * show keeps a chosen tab within the visible window, and names are compared after trimming and
 * root-locale lower-casing.
 */
#include <algorithm>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "kivo_base/utf8.h"
#include "kivo_ui_grid/sheet_tabs.h"

namespace kivo_ui::sheet_tabs {

namespace {

using Result = SheetTabsState::Result;

/// A name as names are compared: trimmed and lower-cased.
std::string fold_name(std::string_view name) {
  // Trims, converts through ICU and lower-cases with the root locale, so " Sheet1 " and "sheet1"
  // fold equal.
  const std::string_view trimmed = kivo::utf8::trim_white_space(name);
  const icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(trimmed.data(), static_cast<std::int32_t>(trimmed.size())));
  std::string out;
  icu::UnicodeString(u).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

bool valid(const SheetTabsState& s, std::uint16_t i) { return i < s.items.size(); }

/// Scrolls the strip so that tab i shows.
void show(SheetTabsState& s, std::uint16_t i) {
  // A tab before the window becomes the first one shown, and a tab at or past the window's end
  // becomes its last; the result is then clamped to max_first. Example: page 5, first 0, i 7 gives
  // first 3, showing tabs 3 to 7.
  const std::uint32_t m = std::max<std::uint32_t>(1, s.page);
  if (i < s.first) {
    s.first = i;
  } else if (i >= std::min<std::uint32_t>(std::uint32_t{s.first} + m, 65535)) {
    s.first = static_cast<std::uint16_t>(i - m + 1);
  }
  s.first = std::min(s.first, s.max_first());
}

std::optional<std::uint16_t> index_of(const SheetTabsState& s, std::uint64_t id) {
  for (std::size_t k = 0; k < s.items.size(); ++k)
    if (s.items[k].id == id) return static_cast<std::uint16_t>(k);
  return std::nullopt;
}

/// The first step of the events that act only in Idle.
Result settle(SheetTabsState s) {
  // If the commit is rejected, the mode stays Renaming, so callers' is_idle checks fail and only
  // the rejection is reported.
  if (std::holds_alternative<mode::Renaming>(s.mode)) return SheetTabsState::rename_commit(std::move(s));
  s.mode = mode::Idle{};
  return {std::move(s), std::nullopt};
}

}  // namespace

TabsEvent TabsEvent::from_tag(std::uint16_t tag, std::uint16_t index) {
  // Tags above 12 fall back to Select; lower tags are cast straight to the kind.
  return {tag > 12 ? TabsEventKind::Select : static_cast<TabsEventKind>(tag), index};
}

std::uint16_t SheetTabsState::max_first() const {
  // Page counts as at least 1 and the tab count is capped at 65535. Example: 8 tabs with page 5
  // gives 3; fewer tabs than a page gives 0.
  const std::size_t n = std::min<std::size_t>(items.size(), 65535);
  const std::size_t m = std::max<std::size_t>(1, page);
  return static_cast<std::uint16_t>(n > m ? n - m : 0);
}

// Acts only in Renaming. An empty trimmed name, or one that folds equal to another tab's name, is
// rejected and the rename stays open. An unchanged name or an invalid rename_index ends the rename
// with no outcome.
Result SheetTabsState::rename_commit(SheetTabsState s) {
  auto* r = std::get_if<mode::Renaming>(&s.mode);
  if (!r) return {std::move(s), std::nullopt};
  const std::string name(kivo::utf8::trim_white_space(r->line.text));
  if (name.empty()) return {std::move(s), outcome::Rejected{TabsReject::EmptyName}};
  const std::string folded = fold_name(name);
  for (std::size_t k = 0; k < s.items.size(); ++k)
    if (k != s.rename_index && fold_name(s.items[k].name) == folded)
      return {std::move(s), outcome::Rejected{TabsReject::DuplicateName}};
  s.mode = mode::Idle{};
  // The tab's own index is excluded from the duplicate check, so a change of case alone, such as
  // "Sheet1" to "SHEET1", passes and is reported.
  if (valid(s, s.rename_index) && s.items[s.rename_index].name != name) {
    s.items[s.rename_index].name = name;
    return {std::move(s), outcome::Renamed{name, s.items[s.rename_index].id}};
  }
  return {std::move(s), std::nullopt};
}

Result SheetTabsState::on(SheetTabsState state, TabsEvent event) {
  const std::uint16_t i = event.index;
  switch (event.kind) {
    case TabsEventKind::Select: {
      auto [s, out] = settle(std::move(state));
      if (s.is_idle() && valid(s, i)) {
        s.active = i;
        show(s, i);
      }
      return {std::move(s), std::move(out)};
    }
    case TabsEventKind::StartRename: {
      auto [s, out] = settle(std::move(state));
      if (s.is_idle() && valid(s, i)) {
        // The edit line starts from the tab's current name.
        kivo_textline::TextLine line(s.items[i].name);
        line.on_focus(/*by_pointer=*/false);
        s.mode = mode::Renaming{std::move(line)};
        s.rename_index = i;
      }
      return {std::move(s), std::move(out)};
    }
    case TabsEventKind::CommitRename:
      return rename_commit(std::move(state));
    case TabsEventKind::CancelRename:
      // Cancel drops the edited line without any checks.
      if (std::holds_alternative<mode::Renaming>(state.mode)) state.mode = mode::Idle{};
      return {std::move(state), std::nullopt};
    case TabsEventKind::Press: {
      auto [s, out] = settle(std::move(state));
      // from and to start equal with moved false, so a release with no DragOver moves nothing.
      if (s.is_idle() && valid(s, i)) s.mode = mode::Dragging{i, i, false};
      return {std::move(s), std::move(out)};
    }
    case TabsEventKind::DragOver:
      if (auto* d = std::get_if<mode::Dragging>(&state.mode); d && !state.items.empty()) {
        // The drop target is clamped to the last index.
        d->to = static_cast<std::uint16_t>(std::min<std::size_t>(i, state.items.size() - 1));
        d->moved = true;
      }
      return {std::move(state), std::nullopt};
    case TabsEventKind::Release: {
      const auto* d = std::get_if<mode::Dragging>(&state.mode);
      if (!d) return {std::move(state), std::nullopt};
      const mode::Dragging drag = *d;
      state.mode = mode::Idle{};
      // Release always ends the drag; tabs move only when the drag moved, the indexes differ and
      // both are valid.
      if (drag.from == drag.to || !drag.moved || !valid(state, drag.from) || !valid(state, drag.to))
        return {std::move(state), std::nullopt};
      // The active tab is tracked by id across the erase and insert. Example: tabs A B C D with C
      // active; dragging A to 3 gives B C D A with active 1.
      const std::optional<std::uint64_t> active_id =
          valid(state, state.active) ? std::optional(state.items[state.active].id) : std::nullopt;
      TabItem moved = std::move(state.items[drag.from]);
      const std::uint64_t moved_id = moved.id;
      state.items.erase(state.items.begin() + drag.from);
      // Inserting at to after the erase leaves the moved tab exactly at index to.
      state.items.insert(state.items.begin() + drag.to, std::move(moved));
      const auto found = active_id ? index_of(state, *active_id) : std::nullopt;
      state.active = found ? *found : static_cast<std::uint16_t>(std::min<std::size_t>(state.items.size() - 1, state.active));
      show(state, state.active);
      return {std::move(state), outcome::Moved{moved_id, drag.to}};
    }
    case TabsEventKind::CancelDrag:
      if (std::holds_alternative<mode::Dragging>(state.mode)) state.mode = mode::Idle{};
      return {std::move(state), std::nullopt};
    case TabsEventKind::AddTab: {
      auto [s, out] = settle(std::move(state));
      if (!s.is_idle()) return {std::move(s), std::move(out)};
      // The new id is one above the largest existing id. The name is the first "SheetN", from the
      // tab count plus one upward, not already taken after folding; with "Sheet1" and "Sheet3" it
      // tries Sheet3 and takes Sheet4.
      std::uint64_t id = 0;
      std::vector<std::string> taken;
      for (const TabItem& t : s.items) {
        id = std::max(id, t.id);
        taken.push_back(fold_name(t.name));
      }
      std::string name;
      for (std::size_t n = s.items.size() + 1;; ++n) {
        name = "Sheet" + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), fold_name(name)) == taken.end()) break;
      }
      // The new tab goes right after the active tab, or at the end, and becomes active.
      const std::size_t at = std::min<std::size_t>(std::size_t{s.active} + 1, s.items.size());
      s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(at), TabItem{name, id + 1, false, std::nullopt});
      s.active = static_cast<std::uint16_t>(at);
      show(s, s.active);
      return {std::move(s), outcome::Added{id + 1}};
    }
    case TabsEventKind::Delete: {
      auto [s, out] = settle(std::move(state));
      if (!s.is_idle() || !valid(s, i)) return {std::move(s), std::move(out)};
      // The only remaining sheet cannot be deleted.
      if (s.items.size() == 1) return {std::move(s), outcome::Rejected{TabsReject::LastSheet}};
      const std::uint64_t removed = s.items[i].id;
      const std::optional<std::uint64_t> active_id =
          valid(s, s.active) ? std::optional(s.items[s.active].id) : std::nullopt;
      const bool was_active = s.active == i;
      s.items.erase(s.items.begin() + i);
      // Deleting the active tab selects the tab now at that index, or the last tab. Otherwise the
      // active tab is found again by id, which shifts it down when an earlier tab goes; for
      // example, active 3 with tab 1 deleted becomes 2.
      if (was_active) {
        s.active = static_cast<std::uint16_t>(std::min<std::size_t>(i, s.items.size() - 1));
      } else if (const auto found = active_id ? index_of(s, *active_id) : std::nullopt) {
        s.active = *found;
      } else {
        s.active = static_cast<std::uint16_t>(std::min<std::size_t>(s.active, s.items.size() - 1));
      }
      show(s, s.active);
      return {std::move(s), outcome::Removed{removed}};
    }
    case TabsEventKind::Blur:
      if (std::holds_alternative<mode::Renaming>(state.mode)) {
        // Blur commits the rename but forces Idle even on rejection, so a rejected name is dropped
        // while the rejection is still reported.
        auto [s, out] = rename_commit(std::move(state));
        s.mode = mode::Idle{};
        return {std::move(s), std::move(out)};
      }
      // Any drag also ends without moving tabs.
      state.mode = mode::Idle{};
      return {std::move(state), std::nullopt};
    case TabsEventKind::ScrollPrev:
      // Stops at 0 and never exceeds max_first.
      state.first = state.first == 0 ? 0 : std::min<std::uint16_t>(state.first - 1, state.max_first());
      return {std::move(state), std::nullopt};
    case TabsEventKind::ScrollNext:
      // Adds in 32 bits, then clamps to max_first.
      state.first = static_cast<std::uint16_t>(std::min<std::uint32_t>(std::uint32_t{state.first} + 1, state.max_first()));
      return {std::move(state), std::nullopt};
  }
  // A kind the switch does not handle leaves the state unchanged with no outcome.
  return {std::move(state), std::nullopt};
}

}  // namespace kivo_ui::sheet_tabs
