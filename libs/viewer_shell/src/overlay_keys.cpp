/*
 * Turns named keys into state changes for the keyboard-driven overlays: menu bar navigation,
 * context menu focus, a fixed grid picker, combo drop-down lists and the zoom slider. MenuNav
 * holds the index chosen at each open level in path, with depth levels open and focus indexing the
 * deepest one; menu_key reports a command to run by copying that path out. The combo handler edits
 * the combo state and type-ahead buffer in place and tells the caller through ComboKey what else
 * to do, such as refiltering or committing a size. Zoom helpers turn the zoom factor into percent
 * and step that percent by key.
 */
#include "viewer_shell/overlay_keys.h"

#include <algorithm>
#include <cmath>

#include "kivo_base/utf8.h"
#include "kivo_ui/slider.h"

namespace viewer::shell::keys {

// Opens one top menu with only that level in the path and no item focused.
void MenuNav::open_top(std::uint8_t top) {
  open = true;
  path = {};
  path[0] = top;
  depth = 1;
  focus.reset();
}

void MenuNav::close() { *this = MenuNav{}; }

namespace {

bool focusable(const MenuItem& it) { return it.kind != ItemKind::Separator; }

// Menus hold far fewer items than this; a larger count is cut.
constexpr std::size_t kMaxMenuItems = 255;

// Returns the index of the first item that is not a separator in the given level, or nothing when
// every item is a separator.
std::optional<std::uint8_t> first_focusable(const MenuTree& tree, std::span<const std::uint8_t> path) {
  const std::size_t n = std::min(tree.count(path), kMaxMenuItems);
  for (std::size_t i = 0; i < n; ++i)
    if (focusable(tree.item(path, i))) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

void open_top_focused(MenuNav& nav, const MenuTree& tree, std::uint8_t top) {
  nav.open_top(top);
  nav.focus = first_focusable(tree, nav.open_path());
}

// Moves focus with wrap-around, skipping separators; with no focus, down starts before the first
// item and up after the last. For n = 5, focus 0 and delta -1 gives ((-1 % 5) + 5) % 5 = 4. If
// every item is a separator the focus stays as it was.
void move_focus(MenuNav& nav, const MenuTree& tree, int delta) {
  const auto path = nav.open_path();
  const int n = static_cast<int>(std::min(tree.count(path), kMaxMenuItems));
  if (n == 0) return;
  int at = nav.focus ? *nav.focus : (delta > 0 ? -1 : n);
  for (int step = 0; step < n; ++step) {
    at = ((at + delta) % n + n) % n;
    if (focusable(tree.item(path, static_cast<std::size_t>(at)))) {
      nav.focus = static_cast<std::uint8_t>(at);
      return;
    }
  }
}

}  // namespace

// The run path and length are written only when an enabled command is chosen with Enter. Left and
// Escape at depth above one pop a level and focus the submenu item that was opened; at the top
// level Left moves to the previous top menu, wrapping, while Escape closes the menus. Right opens
// a focused submenu, or else moves to the next top menu.
MenuKeyResult menu_key(MenuNav& nav, const MenuTree& tree, NamedKey key,
                       std::array<std::uint8_t, kMaxMenuDepth + 1>& run_path, std::uint8_t& run_len) {
  if (!nav.open) return MenuKeyResult::Handled;
  std::optional<MenuItem> focused_item;
  // The focus index is checked against the item count before reading it, so a stale focus gives no
  // focused item.
  if (nav.focus && *nav.focus < tree.count(nav.open_path())) focused_item = tree.item(nav.open_path(), *nav.focus);
  const MenuItem* focused = focused_item ? &*focused_item : nullptr;
  switch (key) {
    case NamedKey::ArrowUp: move_focus(nav, tree, -1); break;
    case NamedKey::ArrowDown: move_focus(nav, tree, +1); break;
    case NamedKey::ArrowLeft:
      if (nav.depth > 1) {
        nav.focus = nav.path[nav.depth - 1];
        --nav.depth;
      } else {
        open_top_focused(nav, tree, static_cast<std::uint8_t>((nav.path[0] + kTopMenus - 1) % kTopMenus));
      }
      break;
    case NamedKey::ArrowRight:
      if (focused && focused->kind == ItemKind::Submenu && nav.depth < kMaxMenuDepth) {
        nav.path[nav.depth++] = *nav.focus;
        nav.focus = first_focusable(tree, nav.open_path());
      } else {
        open_top_focused(nav, tree, static_cast<std::uint8_t>((nav.path[0] + 1) % kTopMenus));
      }
      break;
    case NamedKey::Enter:
      if (!focused) break;
      if (focused->kind == ItemKind::Submenu && nav.depth < kMaxMenuDepth) {
        nav.path[nav.depth++] = *nav.focus;
        nav.focus = first_focusable(tree, nav.open_path());
      } else if (focused->kind == ItemKind::Command && focused->enabled) {
        // The copied path is the open levels plus the focused index, so run_len is depth + 1.
        std::copy_n(nav.path.begin(), nav.depth, run_path.begin());
        run_path[nav.depth] = *nav.focus;
        run_len = static_cast<std::uint8_t>(nav.depth + 1);
        nav.close();
        return MenuKeyResult::RunCommand;
      }
      break;
    case NamedKey::Escape:
      if (nav.depth > 1) {
        nav.focus = nav.path[nav.depth - 1];
        --nav.depth;
      } else {
        nav.close();
      }
      break;
    default: break;
  }
  return MenuKeyResult::Handled;
}

// Same wrap-around walk as menu focus, over a flat list of selectable flags; if none are
// selectable, or the list is empty, the focus stays unchanged.
std::optional<std::size_t> context_step(std::span<const bool> selectable, std::optional<std::size_t> focus, bool down) {
  const auto n = static_cast<std::ptrdiff_t>(selectable.size());
  if (n == 0) return focus;
  std::ptrdiff_t at = focus ? static_cast<std::ptrdiff_t>(*focus) : (down ? -1 : n);
  for (std::ptrdiff_t step = 0; step < n; ++step) {
    at = ((at + (down ? 1 : -1)) % n + n) % n;
    if (selectable[static_cast<std::size_t>(at)]) return static_cast<std::size_t>(at);
  }
  return focus;
}

// The first arrow key with nothing hovered selects cell 0. Later arrows move by row or column and
// stop at the grid edges without wrapping; the new index is row * kGridCols + col.
GridKey grid_key(std::optional<std::size_t>& hover, NamedKey key) {
  switch (key) {
    case NamedKey::Enter: return hover ? GridKey::Insert : GridKey::Nothing;
    case NamedKey::Escape: return GridKey::Close;
    case NamedKey::ArrowUp:
    case NamedKey::ArrowDown:
    case NamedKey::ArrowLeft:
    case NamedKey::ArrowRight: {
      if (!hover) {
        hover = 0;
        return GridKey::Moved;
      }
      auto row = static_cast<std::int64_t>(*hover / kGridCols);
      auto col = static_cast<std::int64_t>(*hover % kGridCols);
      if (key == NamedKey::ArrowDown) ++row;
      if (key == NamedKey::ArrowUp) --row;
      if (key == NamedKey::ArrowRight) ++col;
      if (key == NamedKey::ArrowLeft) --col;
      row = std::clamp<std::int64_t>(row, 0, kGridRows - 1);
      col = std::clamp<std::int64_t>(col, 0, kGridCols - 1);
      hover = static_cast<std::size_t>(row * kGridCols + col);
      return GridKey::Moved;
    }
    default: return GridKey::NotTaken;
  }
}

using kivo_ui::combo::ComboKind;
using kivo_ui::combo::ComboKindTag;
using kivo_ui::frame::ids::PrefComboKind;

// Font lists are the plain font combo and the pref combos for body, heading and per-level heading
// fonts.
bool is_font_combo(const ComboKind& kind) {
  if (kind.tag == ComboKindTag::Font) return true;
  if (kind.tag != ComboKindTag::Pref) return false;
  const auto p = kind.pref.kind;
  return p == PrefComboKind::Font || p == PrefComboKind::HeadingFont || p == PrefComboKind::HeadingFontLevel;
}

bool is_color_combo(const ComboKind& kind) {
  return kind.tag == ComboKindTag::TextColor || kind.tag == ComboKindTag::Highlight;
}

namespace {

/// The one printable character of a key's text: a code point of at least 32
/// outside 127 to 159.
std::optional<char32_t> one_printable(binding::Key key) {
  // The text must be exactly one valid code point, so multi-character text and any C0 or C1
  // control character or DEL give nothing.
  if (key.kind != binding::Key::Kind::Character || key.text.empty()) return std::nullopt;
  const auto d = kivo::utf8::decode(key.text, 0);
  if (!d.valid || d.length != key.text.size()) return std::nullopt;
  if (d.cp < 32 || (d.cp >= 127 && d.cp <= 159)) return std::nullopt;
  return d.cp;
}

// move_hover takes a relative step, so the absolute target becomes target minus the current hover,
// with no hover counting as 0.
void hover_to(kivo_ui::combo::ComboState& combo, std::size_t target, const ComboList& list) {
  const auto from = static_cast<std::int64_t>(combo.hovered.value_or(0));
  combo = combo.move_hover(static_cast<std::int32_t>(static_cast<std::int64_t>(target) - from), list.visible_rows,
                           list.count);
}

}  // namespace

ComboKeyResult combo_list_key(kivo_ui::combo::ComboState& combo, kivo_ui::combo::TypeAhead& type_ahead,
                              binding::Key key, const ComboList& list) {
  if (!combo.kind) return {};
  const ComboKind kind = *combo.kind;
  const bool size = kind.tag == ComboKindTag::Size;
  const bool font = is_font_combo(kind);
  const bool color = is_color_combo(kind);
  const bool named = key.kind == binding::Key::Kind::Named;
  // While a size combo is open, any key other than Enter, the vertical arrows, paging and Escape
  // goes to the size field.
  if (size && !(named && (key.named == NamedKey::Enter || key.named == NamedKey::ArrowDown ||
                          key.named == NamedKey::ArrowUp || key.named == NamedKey::PageDown ||
                          key.named == NamedKey::PageUp || key.named == NamedKey::Escape)))
    return {ComboKey::ToSizeField, {}};
  // A page is the number of visible rows, one less for font and size lists, and never below 1; 8
  // visible rows in a font list page by 7.
  std::size_t page = std::max<std::size_t>(list.visible_rows, 1);
  if (font || size) page = std::max<std::size_t>(page - 1, 1);
  if (named) {
    switch (key.named) {
      case NamedKey::Enter:
        if (size) return {ComboKey::CommitSize, {}};
        // With typed text in a colour list, Enter tries to read it as a custom hex colour and is
        // taken even when that fails.
        if (color && !type_ahead.typed.empty()) {
          if (auto hex = type_ahead.custom_hex()) return {ComboKey::CustomColor, std::move(hex)};
          return {ComboKey::Taken, {}};
        }
        if (combo.hovered) return {ComboKey::Choose, {}};
        // Enter with nothing hovered resets the combo state and closes the list.
        combo = {};
        return {ComboKey::Close, {}};
      case NamedKey::ArrowDown:
      case NamedKey::ArrowUp:
      case NamedKey::PageDown:
      case NamedKey::PageUp: {
        const auto step = static_cast<std::int32_t>(
            key.named == NamedKey::ArrowDown || key.named == NamedKey::ArrowUp ? 1 : page);
        const bool down = key.named == NamedKey::ArrowDown || key.named == NamedKey::PageDown;
        combo = combo.move_hover(down ? step : -step, list.visible_rows, list.count);
        return {ComboKey::Taken, {}};
      }
      case NamedKey::Backspace:
        // Font lists refilter on the shortened text, while other lists except colour move hover to
        // the match from list.target.
        type_ahead = type_ahead.backspace();
        if (font) return {ComboKey::Refilter, {}};
        if (!color && list.target)
          if (const auto t = list.target(type_ahead)) hover_to(combo, *t, list);
        return {ComboKey::Taken, {}};
      case NamedKey::Escape:
        combo = {};
        type_ahead = {};
        return {ComboKey::Close, {}};
      default: return {};
    }
  }
  const auto ch = one_printable(key);
  if (!ch) return {};
  // Font lists append the character and refilter; other lists push it to the type-ahead, which
  // also receives the current time.
  if (font) {
    type_ahead = type_ahead.appended(*ch, list.now_ms);
    return {ComboKey::Refilter, {}};
  }
  type_ahead = type_ahead.push(*ch, list.now_ms);
  if (!color && list.target)
    if (const auto t = list.target(type_ahead)) hover_to(combo, *t, list);
  return {ComboKey::Taken, {}};
}

// Rounds the zoom factor to percent, so 1.25 gives 125. NaN and results below 1 give 1, and values
// too large for 32 bits saturate.
std::uint32_t zoom_percent(float zoom) {
  const double p = std::round(static_cast<double>(zoom) * 100.0);
  if (!(p >= 1.0)) return 1;
  if (p >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(p);
}

// Home and End jump to 50 and 300; the arrows step a slider over 50 to 300 by 10, or by 1 with
// shift. Other keys give nothing.
std::optional<std::uint32_t> zoom_slider_key(std::uint32_t percent, NamedKey key, bool shift) {
  constexpr double kMin = 50, kMax = 300;
  double next = 0;
  switch (key) {
    case NamedKey::Home: next = kMin; break;
    case NamedKey::End: next = kMax; break;
    case NamedKey::ArrowLeft:
    case NamedKey::ArrowRight: {
      const kivo_ui::slider::Slider slider{kMin, kMax, static_cast<double>(percent), shift ? 1.0 : 10.0, false};
      next = slider.stepped(key == NamedKey::ArrowRight ? 1 : -1, /*coarse=*/false);
      break;
    }
    default: return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::clamp(std::round(next), 1.0, 4294967295.0));
}

}  // namespace viewer::shell::keys
