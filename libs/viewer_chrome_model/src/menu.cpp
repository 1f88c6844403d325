/*
 * Answers questions about the menu tree: which node a path of indices selects, which label belongs
 * to a command, and what shortcut text to show for an action. A shortcut is found by probing the
 * key bindings with a fixed list of keys and modifier sets. The first combination that maps to the
 * action is formatted in either the Ctrl or the command-key flavour.
 */
#include "viewer_chrome_model/menu.h"

#include <array>

namespace viewer::ui::menu {

namespace {

using binding::Flavour;
using binding::Key;
using binding::KeyMods;
using binding::NamedKey;

// Searches depth-first in tree order, so the first item whose command matches wins; separators are
// skipped and their label is never read.
std::optional<LabelFn> find_label(std::span<const MenuNode> nodes, const Cmd& cmd) {
  for (const MenuNode& n : nodes) {
    switch (n.kind) {
      case MenuNode::Kind::Item:
        if (n.cmd && *n.cmd == cmd) return n.label;
        break;
      case MenuNode::Kind::Submenu:
        if (auto found = find_label(n.children, cmd)) return found;
        break;
      case MenuNode::Kind::Separator:
        break;
    }
  }
  return std::nullopt;
}

// The keys tried for a shortcut, in order: 42 character keys, then 12 named keys.
constexpr std::array<std::string_view, 42> kCharKeys = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "=", "-", "+", "/", "[", "]",
};
struct NamedText {
  NamedKey key;
  std::string_view ctrl_text;     // as written in the Ctrl flavour
  std::string_view command_text;  // as written in the command-key flavour
};
constexpr std::array<NamedText, 12> kNamedKeys = {{
    {NamedKey::Enter, "Enter", "\u21A9"},
    {NamedKey::Escape, "Esc", "\u238B"},
    {NamedKey::Tab, "Tab", "\u21E5"},
    {NamedKey::Space, "Space", "\u2423"},
    {NamedKey::Home, "Home", "\u2196"},
    {NamedKey::End, "End", "\u2198"},
    {NamedKey::PageUp, "PgUp", "\u21DE"},
    {NamedKey::PageDown, "PgDn", "\u21DF"},
    {NamedKey::Delete, "Del", "\u2326"},
    {NamedKey::Backspace, "Backspace", "\u232B"},
    {NamedKey::ArrowLeft, "Left", "\u2190"},
    {NamedKey::ArrowRight, "Right", "\u2192"},
}};

// Only ASCII letters change, so digits and punctuation from kCharKeys pass through unchanged.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The Ctrl flavour spells the modifiers as Ctrl+, Super+, Alt+ and Shift+, in that order. The
// other flavour writes one glyph per modifier, in ctrl, alt, shift, super order, with no
// separators. For example, ctrl and shift on key S give "Ctrl+Shift+S".
std::string shortcut_text(Flavour flavour, KeyMods m, std::string_view key) {
  std::string out;
  if (flavour == Flavour::Ctrl) {
    if (m.ctrl) out += "Ctrl+";
    if (m.super) out += "Super+";
    if (m.alt) out += "Alt+";
    if (m.shift) out += "Shift+";
  } else {
    if (m.ctrl) out += "\u2303";
    if (m.alt) out += "\u2325";
    if (m.shift) out += "\u21E7";
    if (m.super) out += "\u2318";
  }
  out += key;
  return out;
}

}  // namespace

const MenuNode* item_at_in(std::span<const MenuNode> tree, const MenuPath& path) {
  // path.depth counts how many entries of idx are used. Depth 0, a depth beyond idx, an
  // out-of-range index, or stepping into a node that is not a submenu all give null. The result
  // may be an item, a submenu or a separator.
  if (path.depth == 0 || path.depth > path.idx.size()) return nullptr;
  if (path.idx[0] >= tree.size()) return nullptr;
  const MenuNode* node = &tree[path.idx[0]];
  for (std::size_t k = 1; k < path.depth; ++k) {
    if (node->kind != MenuNode::Kind::Submenu || path.idx[k] >= node->children.size()) return nullptr;
    node = &node->children[path.idx[k]];
  }
  return node;
}

std::optional<LabelFn> label_of_in(std::span<const MenuNode> tree, const Cmd& cmd) { return find_label(tree, cmd); }

// Looks the command up in the document window's tree only.
std::optional<LabelFn> label_of(const Cmd& cmd) { return label_of_in(MENU_TREE, cmd); }

std::optional<std::string> shortcut_for(Flavour flavour, const binding::Action& action) {
  // w selects the ctrl modifier and mac the super modifier, so each set uses the flavour's primary
  // modifier where one appears. In the Ctrl flavour the last two sets repeat the first two; in the
  // command flavour they add Alt-only combinations.
  const bool w = flavour == Flavour::Ctrl;
  const bool mac = !w;
  // (super, ctrl, alt, shift), in the order they are tried.
  const std::array<KeyMods, 7> sets = {{
      {mac, w, false, false},
      {mac, w, false, true},
      {mac, w, true, false},
      {false, false, false, false},
      {false, false, false, true},
      {false, w, mac, false},
      {false, w, mac, true},
  }};
  // Modifier sets are tried before keys, and character keys before named keys. As a result, a
  // binding on the primary modifier alone is shown in preference to shifted or unmodified ones.
  for (const KeyMods& mods : sets) {
    for (std::string_view c : kCharKeys)
      if (auto a = binding::action_for(flavour, Key::character(c), mods); a && *a == action)
        return shortcut_text(flavour, mods, upper(c));
    for (const NamedText& n : kNamedKeys)
      if (auto a = binding::action_for(flavour, Key::of(n.key), mods); a && *a == action)
        return shortcut_text(flavour, mods, w ? n.ctrl_text : n.command_text);
  }
  return std::nullopt;
}

}  // namespace viewer::ui::menu
