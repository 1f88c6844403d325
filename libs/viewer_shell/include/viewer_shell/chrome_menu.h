// The chrome's menu trees as the menu bar's key table reads them.
#pragma once

#include <functional>
#include <span>

#include "viewer_chrome_model/menu.h"
#include "viewer_shell/overlay_keys.h"

namespace viewer::shell::keys {

/// A menu tree of the chrome (the document's or the spreadsheet's) with the
/// enabling rule of the current snapshot.
class ChromeMenuTree : public MenuTree {
 public:
  ChromeMenuTree(std::span<const ui::menu::MenuNode> tree, std::function<bool(const ui::cmd::Cmd&)> enabled)
      : m_tree(tree), m_enabled(std::move(enabled)) {}

  std::size_t count(std::span<const std::uint8_t> path) const override;
  MenuItem item(std::span<const std::uint8_t> path, std::size_t index) const override;

  /// The command of the item at `path`, none for a submenu or separator.
  std::optional<ui::cmd::Cmd> command(std::span<const std::uint8_t> path) const;

 private:
  std::span<const ui::menu::MenuNode> children(std::span<const std::uint8_t> path) const;

  std::span<const ui::menu::MenuNode> m_tree;
  std::function<bool(const ui::cmd::Cmd&)> m_enabled;
};

}  // namespace viewer::shell::keys
