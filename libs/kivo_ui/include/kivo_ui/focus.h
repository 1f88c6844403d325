// Keyboard focus: which widgets can take it, and the Tab order among them.
//
// The registry is rebuilt from the last frame's hit entries whenever the shell
// needs it (those the layer stack admits, in push order) and dropped after use,
// so a widget that was not drawn in the last frame cannot be reached by Tab.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kivo_ui/frame/ids.h"

namespace kivo_ui::focus {

using frame::ids::WidgetId;

/// The focus class of a focusable id.
struct FocusRole {
  bool list_field = false;  // a text field inside an open combo list
  bool text_input = false;  // takes typed text
  std::uint16_t order = 0;  // position within its group
  bool in_chain = true;     // a Tab stop
  std::uint8_t group = 0;   // focus group, 0 to 8

  /// The Tab-order key: [order] for group 0, [prefix, order] for groups 1 to 8
  /// with the prefixes 5, 11, 200, 210, 220, 230, 240, 250. Keys compare element
  /// by element, a prefix first.
  std::vector<std::uint16_t> sort_key() const;
  friend bool operator==(const FocusRole&, const FocusRole&) = default;
};

/// The role of an id; none for ids that never take focus.
std::optional<FocusRole> role_of(const WidgetId& id);

/// A WidgetId that has a role.
class FocusId {
 public:
  static std::optional<FocusId> of(const WidgetId& id) {
    if (!role_of(id)) return std::nullopt;
    return FocusId(id);
  }
  const WidgetId& id() const { return m_id; }

 private:
  explicit FocusId(WidgetId id) : m_id(std::move(id)) {}
  WidgetId m_id;
};

class FocusRegistry {
 public:
  struct Entry {
    WidgetId id;
    std::uint32_t index;  // position at registration, 0 upwards
    FocusRole role;
  };

  /// Appends the id when it has a role and is not registered yet, and returns
  /// it; otherwise none and nothing changes.
  std::optional<WidgetId> register_id(const WidgetId& id);
  bool contains(const WidgetId& id) const;
  /// (list_field, text_input) of the registered entry; (false, false) when the id
  /// is not registered.
  std::pair<bool, bool> filter_of(const WidgetId& id) const;
  /// The Tab stops sorted stably by (sort key, registration index).
  std::vector<WidgetId> tab_order() const;
  /// The next (or previous) Tab stop after `current`, wrapping; the first (or
  /// last) when `current` is absent or not a stop; none when there are no stops.
  std::optional<WidgetId> step(const std::optional<WidgetId>& current, bool backwards) const;

  const std::vector<Entry>& entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};

}  // namespace kivo_ui::focus
