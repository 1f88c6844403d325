/*
 * Maps a key and its modifiers to an Action, and parses Word line spacing. action_for drops keys
 * of kind Other and hands every other key to one flavour function. That function tests the
 * modifier flags in a fixed order: the paragraph-move combination, the paragraph-style digit
 * combination, the command modifier with Shift free, then (command-key flavour only) Alt with
 * Shift free, and finally no modifier except Shift. The first matching combination decides alone:
 * a key it does not bind yields none, and no later group is tried. Both flavours share
 * command_char, command_named_common and plain_named, so changing a binding there changes it in
 * both flavours.
 */
#include "viewer_binding/keymap.h"

#include "kivo_base/ascii.h"
#include "kivo_base/number.h"

namespace viewer::binding {

namespace {

using action::ActionKind;
using action::Jc;
using action::MarkKind;

/// A character key whose text is exactly the one byte `c`, ASCII case folded.
bool key_is_char(Key key, char c) {
  // Both sides are ASCII-lowered, so "B" matches 'b'; a text longer than one byte, such as a
  // two-byte UTF-8 letter or "ab", never matches.
  return key.kind == Key::Kind::Character && key.text.size() == 1 && kivo::ascii_lower(key.text[0]) == kivo::ascii_lower(c);
}

bool key_is(Key key, NamedKey n) { return key.kind == Key::Kind::Named && key.named == n; }

// Shorthand that packs the motion kind and direction into a Motion.
Action move(MotionKind kind, MotionDir dir, bool extend) { return Action::move({kind, dir}, extend); }

/// The paragraph-style digits: "0" body text, "1" to "6" headings.
std::optional<Action> para_style_digit(Key key) {
  // Only a one-byte text can be a digit.
  if (key.kind != Key::Kind::Character || key.text.size() != 1) return std::nullopt;
  char c = key.text[0];
  // '0' gives body text (level 0) and '1' to '6' give the heading levels; '7' to '9' and all other
  // bytes give none.
  if (c >= '0' && c <= '6') return Action::para_style(static_cast<std::uint8_t>(c - '0'));
  return std::nullopt;
}

std::optional<Action> paragraph_move(Key key) {
  // Only the vertical arrows move a paragraph; every other key under this combination gives none.
  if (key_is(key, NamedKey::ArrowDown)) return Action::move_paragraph(action::ParaMoveDir::Down);
  if (key_is(key, NamedKey::ArrowUp)) return Action::move_paragraph(action::ParaMoveDir::Up);
  return std::nullopt;
}

/// The character keys of the command group, the same in both flavours.
std::optional<Action> command_char(Key key, bool shift) {
  // Each row binds one character: plain applies without Shift and shifted applies with it; a
  // nullopt in either slot leaves that combination unbound.
  struct Entry {
    char c;
    std::optional<Action> plain;
    std::optional<Action> shifted;
  };
  const Action bold = Action::toggle_mark(MarkKind::Bold);
  // Rows differ only where Shift changes the meaning. '.' and ',' toggle superscript and subscript
  // when plain but step the size with Shift; 'x' cuts or toggles strike; 'z' undoes or redoes; 'n'
  // sets body text only with Shift; 'f' and 's' bind only without Shift; '>' and '<' bind only
  // with Shift. '0' resets the zoom to 1 and '9' picks automatic zoom.
  const Entry table[] = {
      {'b', bold, bold},
      {'i', Action::toggle_mark(MarkKind::Italic), Action::toggle_mark(MarkKind::Italic)},
      {'u', Action::toggle_mark(MarkKind::Underline), Action::toggle_mark(MarkKind::Underline)},
      {'l', Action::align(Jc::Left), Action::align(Jc::Left)},
      {'e', Action::align(Jc::Center), Action::align(Jc::Center)},
      {'r', Action::align(Jc::Right), Action::align(Jc::Right)},
      {'j', Action::align(Jc::Both), Action::align(Jc::Both)},
      {'.', Action::toggle_mark(MarkKind::Superscript), Action::size_step(true)},
      {',', Action::toggle_mark(MarkKind::Subscript), Action::size_step(false)},
      {'>', std::nullopt, Action::size_step(true)},
      {'<', std::nullopt, Action::size_step(false)},
      {']', Action::size_step(true), Action::size_step(true)},
      {'[', Action::size_step(false), Action::size_step(false)},
      {'x', Action::of(ActionKind::Cut), Action::toggle_mark(MarkKind::Strike)},
      {'n', std::nullopt, Action::para_style(0)},
      {'z', Action::of(ActionKind::Undo), Action::of(ActionKind::Redo)},
      {'a', Action::of(ActionKind::SelectAll), Action::of(ActionKind::SelectAll)},
      {'c', Action::of(ActionKind::Copy), Action::of(ActionKind::Copy)},
      {'v', Action::of(ActionKind::Paste), Action::of(ActionKind::Paste)},
      {'o', Action::of(ActionKind::OpenFile), Action::of(ActionKind::OpenFile)},
      {'f', Action::of(ActionKind::FindOpen), std::nullopt},
      {'s', Action::of(ActionKind::Save), std::nullopt},
      {'w', Action::of(ActionKind::CloseDocument), Action::of(ActionKind::CloseDocument)},
      {'q', Action::of(ActionKind::Quit), Action::of(ActionKind::Quit)},
      {'=', Action::zoom_by(action::kZoomInFactor), Action::zoom_by(action::kZoomInFactor)},
      {'+', Action::zoom_by(action::kZoomInFactor), Action::zoom_by(action::kZoomInFactor)},
      {'-', Action::zoom_by(action::kZoomOutFactor), Action::zoom_by(action::kZoomOutFactor)},
      {'0', Action::zoom_to(1.0f), Action::zoom_to(1.0f)},
      {'9', Action::of(ActionKind::ZoomAuto), Action::of(ActionKind::ZoomAuto)},
  };
  // Each character appears in one row only, so the first match is the only match and row order
  // does not matter; letters are listed in lower case because matching folds case.
  for (const Entry& e : table)
    if (key_is_char(key, e.c)) return shift ? e.shifted : e.plain;
  return std::nullopt;
}

/// Enter and Home/End of the command group, the same in both flavours; the
/// arrows differ and are handled by the caller.
std::optional<Action> command_named_common(Key key, bool shift) {
  // With the command modifier, Shift+Enter stays unbound; without Shift, Enter inserts a page
  // break.
  if (key_is(key, NamedKey::Enter)) return shift ? std::nullopt : std::optional(Action::of(ActionKind::InsertPageBreak));
  // Without Shift, Home and End jump to the document edge. With Shift they extend the selection
  // only to the paragraph edge, e.g. Ctrl+Shift+End gives Move ParaEdge(Next) with extend true.
  if (key_is(key, NamedKey::Home))
    return shift ? move(MotionKind::ParaEdge, MotionDir::Prev, true) : move(MotionKind::DocEdge, MotionDir::Prev, false);
  if (key_is(key, NamedKey::End))
    return shift ? move(MotionKind::ParaEdge, MotionDir::Next, true) : move(MotionKind::DocEdge, MotionDir::Next, false);
  return std::nullopt;
}

/// The plain group: named keys without a command modifier, Shift free.
std::optional<Action> plain_named(Key key, bool shift) {
  // Character keys are not bound here, so a letter with no modifier gives none.
  if (key.kind != Key::Kind::Named) return std::nullopt;
  switch (key.named) {
    // Enter splits the paragraph; Shift+Enter keeps the paragraph whole and inserts a line break.
    case NamedKey::Enter: return shift ? Action::of(ActionKind::InsertLineBreak) : Action::of(ActionKind::SplitPara);
    case NamedKey::Tab: return shift ? Action::of(ActionKind::Outdent) : Action::insert_fixed("\t");
    case NamedKey::Space: return Action::insert_fixed(" ");
    // For the arrows, Home and End, Shift turns the motion into a selection extension.
    case NamedKey::ArrowLeft: return move(MotionKind::Char, MotionDir::Prev, shift);
    case NamedKey::ArrowRight: return move(MotionKind::Char, MotionDir::Next, shift);
    case NamedKey::ArrowUp: return move(MotionKind::Line, MotionDir::Prev, shift);
    case NamedKey::ArrowDown: return move(MotionKind::Line, MotionDir::Next, shift);
    case NamedKey::Home: return move(MotionKind::LineEdge, MotionDir::Prev, shift);
    case NamedKey::End: return move(MotionKind::LineEdge, MotionDir::Next, shift);
    // The page keys ignore Shift and scroll 0.9 of a page, with a negative count for up.
    case NamedKey::PageUp: return Action::scroll_pages(-0.9f);
    case NamedKey::PageDown: return Action::scroll_pages(0.9f);
    case NamedKey::Backspace: return Action::of(ActionKind::DeleteBack);
    case NamedKey::Delete: return Action::of(ActionKind::DeleteForward);
    case NamedKey::Escape: return Action::of(ActionKind::ClearSelection);
  }
  // Reached only for a NamedKey value outside the enumerators.
  return std::nullopt;
}

// Ctrl flavour: Alt+Shift moves paragraphs, Ctrl+Alt picks styles, Ctrl with Shift free runs
// commands, and no modifier (Shift free) reaches the plain group. Any mix containing Super,
// Ctrl+Alt+Shift, and Alt without Shift all give none.
std::optional<Action> ctrl_flavour(Key key, KeyMods m) {
  if (m.alt && m.shift && !m.super && !m.ctrl) return paragraph_move(key);
  // Tested before the Ctrl group, so Ctrl+Alt+'0' sets body text instead of reaching the zoom row;
  // Ctrl+Alt with any other key gives none.
  if (m.ctrl && m.alt && !m.super && !m.shift) return para_style_digit(key);
  if (m.ctrl && !m.super && !m.alt) {
    // A character key returns here whatever the table says, so Ctrl plus a character never falls
    // through to the named-key checks.
    if (key.kind == Key::Kind::Character) return command_char(key, m.shift);
    if (auto a = command_named_common(key, m.shift)) return a;
    // Ctrl arrows move by word horizontally and to paragraph edges vertically.
    if (key_is(key, NamedKey::ArrowLeft)) return move(MotionKind::Word, MotionDir::Prev, m.shift);
    if (key_is(key, NamedKey::ArrowRight)) return move(MotionKind::Word, MotionDir::Next, m.shift);
    if (key_is(key, NamedKey::ArrowUp)) return move(MotionKind::ParaEdge, MotionDir::Prev, m.shift);
    if (key_is(key, NamedKey::ArrowDown)) return move(MotionKind::ParaEdge, MotionDir::Next, m.shift);
    return std::nullopt;
  }
  if (!m.super && !m.ctrl && !m.alt) return plain_named(key, m.shift);
  return std::nullopt;
}

std::optional<Action> command_key_flavour(Key key, KeyMods m) {
  // Command-key flavour: Super takes Ctrl's command role, Super+Alt picks styles, and Ctrl+Shift
  // (not Alt+Shift) moves paragraphs, so Alt+Shift+ArrowUp gives none here.
  if (m.ctrl && m.shift && !m.super && !m.alt) return paragraph_move(key);
  if (m.super && m.alt && !m.ctrl && !m.shift) return para_style_digit(key);
  if (m.super && !m.ctrl && !m.alt) {
    if (key.kind == Key::Kind::Character) return command_char(key, m.shift);
    if (auto a = command_named_common(key, m.shift)) return a;
    // Super arrows reach the line edges horizontally and the document edges vertically.
    if (key_is(key, NamedKey::ArrowLeft)) return move(MotionKind::LineEdge, MotionDir::Prev, m.shift);
    if (key_is(key, NamedKey::ArrowRight)) return move(MotionKind::LineEdge, MotionDir::Next, m.shift);
    if (key_is(key, NamedKey::ArrowUp)) return move(MotionKind::DocEdge, MotionDir::Prev, m.shift);
    if (key_is(key, NamedKey::ArrowDown)) return move(MotionKind::DocEdge, MotionDir::Next, m.shift);
    return std::nullopt;
  }
  // Alt with Shift free moves by word on the horizontal arrows only; every other key gives none.
  if (m.alt && !m.super && !m.ctrl) {
    if (key_is(key, NamedKey::ArrowLeft)) return move(MotionKind::Word, MotionDir::Prev, m.shift);
    if (key_is(key, NamedKey::ArrowRight)) return move(MotionKind::Word, MotionDir::Next, m.shift);
    return std::nullopt;
  }
  if (!m.super && !m.ctrl && !m.alt) return plain_named(key, m.shift);
  return std::nullopt;
}

}  // namespace

std::optional<Action> action_for(Flavour flavour, Key key, KeyMods mods) {
  // Dead and unidentified keys bind to nothing in either flavour.
  if (key.kind == Key::Kind::Other) return std::nullopt;
  return flavour == Flavour::Ctrl ? ctrl_flavour(key, mods) : command_key_flavour(key, mods);
}

std::optional<action::LineSpacingChoice> line_spacing_from_wml(std::optional<std::string_view> line,
                                                               std::optional<std::string_view> rule) {
  if (rule && *rule != "auto") return std::nullopt;
  if (!line) return std::nullopt;
  // Any text that kivo::parse_u32 rejects gives none.
  std::optional<std::uint32_t> v = kivo::parse_u32(*line);
  if (!v) return std::nullopt;
  // The auto rule counts 240ths of a line, so 276/240 = 1.15, 300/240 = 1.25, 360/240 = 1.5 and
  // 480/240 = 2; any other value, such as 264, gives none.
  switch (*v) {
    case 240: return action::LineSpacingChoice::Single;
    case 276: return action::LineSpacingChoice::OnePointOneFive;
    case 300: return action::LineSpacingChoice::OnePointTwoFive;
    case 360: return action::LineSpacingChoice::OnePointFive;
    case 480: return action::LineSpacingChoice::Double;
    default: return std::nullopt;
  }
}

}  // namespace viewer::binding
