// Key tables of the transient parts of the window: the menu bar, the context
// menu and the table-size grid. Pure functions over small models, so the shell's
// key route and the tests drive them the same way.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <cstdint>
#include <optional>
#include <span>

#include "kivo_ui/combo.h"
#include "viewer_binding/keymap.h"

namespace viewer::shell::keys {

using binding::NamedKey;

// --- Menu bar ------------------------------------------------------------------------

inline constexpr std::uint8_t kTopMenus = 7;
inline constexpr std::size_t kMaxMenuDepth = 4;

enum class ItemKind : std::uint8_t { Command, Submenu, Separator };
struct MenuItem {
  ItemKind kind = ItemKind::Command;
  bool enabled = true;  // commands only
};

/// The menu tree as the key table needs it: the items of the menu at a path
/// (the top menu's index first, then submenu item indexes).
class MenuTree {
 public:
  virtual ~MenuTree() = default;
  /// The number of items of the menu at `path`, and one of them.
  virtual std::size_t count(std::span<const std::uint8_t> path) const = 0;
  virtual MenuItem item(std::span<const std::uint8_t> path, std::size_t index) const = 0;
};

/// Which menus are open and which item has the keyboard focus.
struct MenuNav {
  bool open = false;
  std::array<std::uint8_t, kMaxMenuDepth> path{};  // path[0] the top menu, then submenu items
  std::uint8_t depth = 0;                            // menus open: 1 top menu only
  std::optional<std::uint8_t> focus;                 // item of the innermost open menu

  std::span<const std::uint8_t> open_path() const { return {path.data(), depth}; }
  void open_top(std::uint8_t top);
  void close();
};

enum class MenuKeyResult : std::uint8_t {
  Handled,     // the navigation changed (or deliberately did not)
  RunCommand,  // Enter on an enabled command: menus closed, run the focused item's command
};

/// A named key on the open menu bar (Enter, arrows, Escape); `run_path` gets
/// the path of the command item to run for RunCommand.
MenuKeyResult menu_key(MenuNav& nav, const MenuTree& tree, NamedKey key,
                       std::array<std::uint8_t, kMaxMenuDepth + 1>& run_path, std::uint8_t& run_len);

// --- Context menu ----------------------------------------------------------------------

/// The next selectable item from `focus` in the direction, wrapping; none when
/// nothing is selectable. From no focus the search starts before the first
/// item (down) or after the last (up).
std::optional<std::size_t> context_step(std::span<const bool> selectable, std::optional<std::size_t> focus, bool down);

// --- Table-size grid -------------------------------------------------------------------

inline constexpr std::uint32_t kGridRows = 8;
inline constexpr std::uint32_t kGridCols = 10;

enum class GridKey : std::uint8_t {
  NotTaken,  // the route goes on
  Moved,
  Close,
  Insert,    // insert a table of the hovered size (rows, cols from the hover)
  Nothing,   // taken, no change
};

/// A key on the table-size grid; `hover` is row * 10 + column.
GridKey grid_key(std::optional<std::size_t>& hover, NamedKey key);

// --- Combo lists -------------------------------------------------------------------------

/// The font combos: the toolbar's font list and the preference font lists.
bool is_font_combo(const kivo_ui::combo::ComboKind& kind);
/// The colour combos: text colour and highlight.
bool is_color_combo(const kivo_ui::combo::ComboKind& kind);

enum class ComboKey : std::uint8_t {
  NotTaken,      // the route goes on
  Taken,         // the list, hover or buffer changed (or deliberately did not)
  Close,         // the list closed; the buffer is cleared (close the size field too)
  Choose,        // choose the hovered row
  CustomColor,   // apply `hex` as a custom colour of the open colour combo
  CommitSize,    // commit the font-size field
  Refilter,      // re-filter the font list with the buffer
  ToSizeField,   // the key belongs to the font-size field
};

struct ComboKeyResult {
  ComboKey what = ComboKey::NotTaken;
  std::optional<std::string> hex;  // CustomColor
};

/// What the open list needs to answer a key.
struct ComboList {
  std::size_t count = 0;         // rows
  std::size_t visible_rows = 1;  // rows shown at once
  std::uint64_t now_ms = 0;      // for the type-ahead buffer
  /// The row the buffer selects, for lists that move their hover to it.
  std::function<std::optional<std::size_t>(const kivo_ui::combo::TypeAhead&)> target;
};

/// A key on the open combo list (not the table-size grid, see grid_key).
ComboKeyResult combo_list_key(kivo_ui::combo::ComboState& combo, kivo_ui::combo::TypeAhead& type_ahead,
                              binding::Key key, const ComboList& list);

// --- Zoom slider of the status bar -------------------------------------------------------

/// The zoom percentage shown for a zoom factor: rounded, at least 1.
std::uint32_t zoom_percent(float zoom);

/// The new percentage for a key on the focused zoom slider (50 % to 300 %):
/// ArrowLeft and ArrowRight step by 10, by 1 with Shift; Home 50, End 300.
/// None for any other key.
std::optional<std::uint32_t> zoom_slider_key(std::uint32_t percent, NamedKey key, bool shift);

}  // namespace viewer::shell::keys
