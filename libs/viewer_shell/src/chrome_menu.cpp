/*
 * Answers menu queries over a tree of menu nodes, where each node is addressed by a path of child
 * indices from the top level. Count, item and command all read through children, so an index that
 * is out of range or passes through a non-submenu gives nothing instead of failing. Whether a
 * command is enabled comes from the m_enabled callback.
 */
#include "viewer_shell/chrome_menu.h"

namespace viewer::shell::keys {

using ui::menu::MenuNode;

// For example, path {2, 0} descends into top-level node 2 and then into its child 0, and returns
// that node's children.
std::span<const MenuNode> ChromeMenuTree::children(std::span<const std::uint8_t> path) const {
  std::span<const MenuNode> level = m_tree;
  for (const std::uint8_t i : path) {
    if (i >= level.size() || level[i].kind != MenuNode::Kind::Submenu) return {};
    level = level[i].children;
  }
  return level;
}

std::size_t ChromeMenuTree::count(std::span<const std::uint8_t> path) const { return children(path).size(); }

MenuItem ChromeMenuTree::item(std::span<const std::uint8_t> path, std::size_t index) const {
  const auto level = children(path);
  // An index past the end reads as a disabled separator.
  if (index >= level.size()) return {ItemKind::Separator, false};
  const MenuNode& node = level[index];
  switch (node.kind) {
    case MenuNode::Kind::Separator: return {ItemKind::Separator, false};
    case MenuNode::Kind::Submenu: return {ItemKind::Submenu, true};
    // The item is enabled only when it has a command and m_enabled is set and returns true for it.
    case MenuNode::Kind::Item: return {ItemKind::Command, node.cmd && m_enabled && m_enabled(*node.cmd)};
  }
  return {ItemKind::Separator, false};
}

std::optional<ui::cmd::Cmd> ChromeMenuTree::command(std::span<const std::uint8_t> path) const {
  if (path.empty()) return std::nullopt;
  // The last index picks the node within its parent's level, so path {1, 3} reads node 3 of
  // children({1}).
  const auto level = children(path.first(path.size() - 1));
  const std::uint8_t last = path.back();
  if (last >= level.size() || level[last].kind != MenuNode::Kind::Item) return std::nullopt;
  return level[last].cmd;
}

}  // namespace viewer::shell::keys
