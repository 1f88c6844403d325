#include "viewer_shell/overlay_keys.h"

#include <algorithm>
#include <cmath>

#include "kivo_ui/slider.h"

namespace viewer::shell::keys {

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

std::optional<std::uint8_t> first_focusable(std::span<const MenuItem> items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (focusable(items[i])) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

void open_top_focused(MenuNav& nav, const MenuTree& tree, std::uint8_t top) {
  nav.open_top(top);
  nav.focus = first_focusable(tree.items(nav.open_path()));
}

void move_focus(MenuNav& nav, const MenuTree& tree, int delta) {
  const auto items = tree.items(nav.open_path());
  if (items.empty()) return;
  const int n = static_cast<int>(items.size());
  int at = nav.focus ? *nav.focus : (delta > 0 ? -1 : n);
  for (int step = 0; step < n; ++step) {
    at = ((at + delta) % n + n) % n;
    if (focusable(items[static_cast<std::size_t>(at)])) {
      nav.focus = static_cast<std::uint8_t>(at);
      return;
    }
  }
}

}  // namespace

MenuKeyResult menu_key(MenuNav& nav, const MenuTree& tree, NamedKey key,
                       std::array<std::uint8_t, kMaxMenuDepth + 1>& run_path, std::uint8_t& run_len) {
  if (!nav.open) return MenuKeyResult::Handled;
  const auto items = tree.items(nav.open_path());
  const MenuItem* focused = nav.focus && *nav.focus < items.size() ? &items[*nav.focus] : nullptr;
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
        nav.focus = first_focusable(tree.items(nav.open_path()));
      } else {
        open_top_focused(nav, tree, static_cast<std::uint8_t>((nav.path[0] + 1) % kTopMenus));
      }
      break;
    case NamedKey::Enter:
      if (!focused) break;
      if (focused->kind == ItemKind::Submenu && nav.depth < kMaxMenuDepth) {
        nav.path[nav.depth++] = *nav.focus;
        nav.focus = first_focusable(tree.items(nav.open_path()));
      } else if (focused->kind == ItemKind::Command && focused->enabled) {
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

GridKey grid_key(std::optional<std::uint32_t>& hover, NamedKey key) {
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
      hover = static_cast<std::uint32_t>(row * kGridCols + col);
      return GridKey::Moved;
    }
    default: return GridKey::NotTaken;
  }
}

std::uint32_t zoom_percent(float zoom) {
  const double p = std::round(static_cast<double>(zoom) * 100.0);
  if (!(p >= 1.0)) return 1;
  if (p >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(p);
}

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
