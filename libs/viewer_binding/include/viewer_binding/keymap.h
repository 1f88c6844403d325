// The keymap: one logical key and four modifier flags to at most one Action.
//
// Two flavours: the Ctrl flavour (Ctrl is the command modifier; the document key
// handler always asks for it) and the command-key flavour (Super plays Ctrl's
// role). The keymap is a pure function that compares single bytes; it builds no
// tables, so shortcut lookups may call it many times per frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "viewer_binding/action.h"

namespace viewer::binding {

using action::Action;

/// The named keys the keymap and the shortcut texts know.
enum class NamedKey : std::uint8_t {
  Enter, Tab, Space, ArrowDown, ArrowLeft, ArrowRight, ArrowUp, End, Home, PageDown, PageUp, Backspace,
  Delete, Escape,
};

/// A logical key: a named key, a character key with the text it produces under
/// the current layout, or another key (dead, unidentified) that maps to nothing.
struct Key {
  enum class Kind : std::uint8_t { Named, Character, Other };
  Kind kind = Kind::Other;
  NamedKey named = NamedKey::Enter;  // for Named
  std::string_view text;             // for Character

  static constexpr Key of(NamedKey k) { return {Kind::Named, k, {}}; }
  static constexpr Key character(std::string_view t) { return {Kind::Character, NamedKey::Enter, t}; }
};

/// The modifier flags, in the order super, ctrl, alt, shift.
struct KeyMods {
  bool super = false;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  friend constexpr bool operator==(KeyMods, KeyMods) = default;
};

/// Which modifier is the command modifier.
enum class Flavour : std::uint8_t {
  Ctrl,        // Ctrl, as on Linux and Windows
  CommandKey,  // Super
};

/// The action bound to the key with these modifiers in that flavour, or none.
std::optional<Action> action_for(Flavour flavour, Key key, KeyMods mods);

/// The line spacing that a paragraph's w:line and w:lineRule values name: lines
/// 240, 276, 300, 360 and 480 with the rule "auto" or no rule; none otherwise
/// (another rule, no line, a line that is not an unsigned 32-bit number).
std::optional<action::LineSpacingChoice> line_spacing_from_wml(std::optional<std::string_view> line,
                                                               std::optional<std::string_view> rule);

}  // namespace viewer::binding
