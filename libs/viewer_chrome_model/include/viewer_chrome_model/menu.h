// The document window's menu tree and the lookups over it.
//
// A tree is static, immutable data: nodes with an optional icon, a label
// function that picks one text from a language's text set (so a label always
// follows the language it is read in), and for an item its Cmd, for a submenu
// its children. MENU_TREE has seven top-level submenus: File, Edit, Insert,
// Format, Table, View, Help; the spreadsheet window has a tree of the same
// shape, SHEET_MENU_TREE.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kivo_ui/frame/ids.h"
#include "kivo_ui/icon.h"
#include "viewer_binding/keymap.h"
#include "viewer_chrome_model/cmd.h"
#include "viewer_i18n/records.h"

namespace viewer::ui::menu {

using cmd::Cmd;
using i18n::Strings;
using kivo_ui::frame::ids::MenuPath;
using kivo_ui::icon::IconId;

/// Picks one text of a text set.
using LabelFn = const std::string& (*)(const Strings&);

struct MenuNode {
  enum class Kind : std::uint8_t { Item, Submenu, Separator };
  Kind kind = Kind::Separator;
  std::optional<IconId> icon;
  LabelFn label = nullptr;             // null only for a separator
  std::optional<Cmd> cmd;              // for an item
  std::span<const MenuNode> children;  // for a submenu
};

/// The document window's menu tree.
extern const std::span<const MenuNode> MENU_TREE;

/// The node a path addresses in `tree`, or none: depth 0, an index past the
/// last child, or a path that continues through an item or separator.
const MenuNode* item_at_in(std::span<const MenuNode> tree, const MenuPath& path);

/// The label of the first item (depth first, in menu order) whose command equals
/// `cmd`, or none.
std::optional<LabelFn> label_of_in(std::span<const MenuNode> tree, const Cmd& cmd);
std::optional<LabelFn> label_of(const Cmd& cmd);

/// The flavour the chrome shows shortcuts in: the one the document key handler
/// binds keys in, so every shortcut text names the keys that run the command.
inline constexpr binding::Flavour kChromeFlavour = binding::Flavour::Ctrl;

/// The shortcut text of an action found by searching the keymap of `flavour`
/// backwards: "Ctrl+Shift+Z", "Ctrl+=", "Shift+Enter"; in the command-key
/// flavour modifier symbols and no separator. None when no key gives it.
std::optional<std::string> shortcut_for(binding::Flavour flavour, const binding::Action& action);

}  // namespace viewer::ui::menu

namespace viewer::ui::sheet::menu {

/// The spreadsheet window's menu tree: File, Edit, View, Insert, Format, Data,
/// Tools, Help; its items carry UiCmd::Sheet commands.
extern const std::span<const ui::menu::MenuNode> SHEET_MENU_TREE;

}  // namespace viewer::ui::sheet::menu
