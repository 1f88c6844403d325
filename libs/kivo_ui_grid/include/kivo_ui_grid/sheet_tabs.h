// The sheet tab strip: a value-type state with its reducer, and the widget that
// lays the strip out and draws it.
//
// The host owns one SheetTabsState per open workbook and feeds it events;
// SheetTabsState::on returns the new state and an optional outcome that the
// host applies to its own model (renames, additions, removals, moves). Events
// that do not apply in the current mode, and invalid indexes, change nothing.
//
//   Event        Idle                         Renaming                 Dragging
//   Select i     active = i, strip scrolls    commit, then as Idle     Idle, then as Idle
//   StartRename  field opens on the name      commit, then as Idle     Idle, then as Idle
//   Press i      Dragging {i, i}              commit, then as Idle     Idle, then as Idle
//   DragOver i   -                            -                        to = i, moved
//   Release      -                            -                        move when moved, Idle
//   Blur         -                            commit, closed anyway    Idle
// A rejected commit keeps the field open and the event does nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/textline/text_line.h"

namespace kivo_ui::sheet_tabs {

using frame::ColorTok;
using frame::Frame;
using frame::RectPx;
using frame::TooltipKey;
using frame::WidgetId;
using measure::TextMeasure;

struct TabItem {
  std::string name;
  std::uint64_t id = 0;          // unique, from 1
  bool hidden = false;           // not shown in the strip
  std::optional<ColorTok> color; // the tab's colour
  friend bool operator==(const TabItem&, const TabItem&) = default;
};

namespace mode {
struct Idle {};
struct Renaming {
  kivo_textline::TextLine line;  // the rename field
};
struct Dragging {
  std::uint16_t from = 0;
  std::uint16_t to = 0;
  bool moved = false;
};
}  // namespace mode
using TabsMode = std::variant<mode::Idle, mode::Renaming, mode::Dragging>;

enum class TabsEventKind : std::uint16_t {
  Select = 0, StartRename = 1, CommitRename = 2, CancelRename = 3, Press = 4, DragOver = 5, Release = 6,
  CancelDrag = 7, AddTab = 8, Delete = 9, Blur = 10, ScrollPrev = 11, ScrollNext = 12,
};

struct TabsEvent {
  TabsEventKind kind = TabsEventKind::Select;
  std::uint16_t index = 0;  // for Select, StartRename, Press, DragOver and Delete

  /// From a raw tag; every tag above 12 reads as Select.
  static TabsEvent from_tag(std::uint16_t tag, std::uint16_t index);
};

enum class TabsReject : std::uint8_t { LastSheet = 0, EmptyName = 1, DuplicateName = 2 };

namespace outcome {
struct Moved {
  std::uint64_t id = 0;
  std::uint16_t to = 0;
  friend bool operator==(const Moved&, const Moved&) = default;
};
struct Added {
  std::uint64_t id = 0;
  friend bool operator==(const Added&, const Added&) = default;
};
struct Removed {
  std::uint64_t id = 0;
  friend bool operator==(const Removed&, const Removed&) = default;
};
struct Rejected {
  TabsReject why{};
  friend bool operator==(const Rejected&, const Rejected&) = default;
};
struct Renamed {
  std::string name;
  std::uint64_t id = 0;
  friend bool operator==(const Renamed&, const Renamed&) = default;
};
}  // namespace outcome
using TabsOutcome = std::variant<outcome::Moved, outcome::Added, outcome::Removed, outcome::Rejected, outcome::Renamed>;

struct SheetTabsState {
  TabsMode mode = mode::Idle{};
  std::uint16_t rename_index = 0;  // the tab being renamed
  std::vector<TabItem> items;      // in strip order
  std::uint16_t active = 0;
  std::uint16_t first = 0;         // first tab the strip shows
  std::uint16_t page = 0;          // tabs shown at once; 0 counts as 1

  /// The largest `first`: max(0, min(count, 65535) − max(1, page)).
  std::uint16_t max_first() const;
  bool is_idle() const { return std::holds_alternative<mode::Idle>(mode); }

  using Result = std::pair<SheetTabsState, std::optional<TabsOutcome>>;
  [[nodiscard]] static Result on(SheetTabsState state, TabsEvent event);
  [[nodiscard]] static Result rename_commit(SheetTabsState state);
};

// The widget.

struct TabSlot {
  std::string label;                // elided name (empty while renamed)
  RectPx tab;
  RectPx label_area;                // the tab without its menu button
  std::optional<RectPx> menu;       // the active tab's menu button
  std::optional<RectPx> swatch;     // the colour dot
  std::uint16_t index = 0;          // position in `items`
};

struct TabsLayout {
  std::vector<TabSlot> slots;
  RectPx tabs_area;
  RectPx rest;                      // what the strip leaves for the status texts
  std::optional<RectPx> add, list, prev, next;
  std::optional<RectPx> field;      // the rename field
};

/// Tooltip sources of the strip's buttons.
struct TabsTooltips {
  TooltipKey add = nullptr, list = nullptr, prev = nullptr, next = nullptr, menu = nullptr;
};

struct SheetTabs {
  std::optional<WidgetId> hover;  // under the pointer in the last frame
  const SheetTabsState& state;
  TabsTooltips tooltips;
  bool caret_on = false;          // the rename field's caret phase

  /// Line height of body text + 2 × px(8).
  static float bar_height(const TextMeasure& measure);
  TabsLayout layout(RectPx rect, const TextMeasure& measure) const;
  static RectPx field_area(const SheetTabsState& state, const TabSlot& slot, const TextMeasure& measure);
  /// Draws the strip and returns the rest of it.
  RectPx place(Frame& frame, RectPx rect, const TextMeasure& measure) const;
};

}  // namespace kivo_ui::sheet_tabs
