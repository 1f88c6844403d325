/*
 * Turns one key press into a FieldKey verdict for three single-line text fields: the colour
 * picker's hex field, dialog fields and the find field. Where the key is an edit, each function
 * changes the TextLine in place. Each checks named keys first, then Super with a character as
 * CommandEdit, then typed text. The verdict tells the caller whether the key was consumed, is a
 * command such as Commit or Cancel, or should go on (NotTaken).
 */
#include "viewer_shell/field_keys.h"

#include "kivo_base/utf8.h"

namespace viewer::shell::keys {

using binding::Key;
using binding::NamedKey;
using kivo_textline::Motion;

namespace {

// Refuses C0 controls below 32, DEL and the C1 range 127–159; U+0009 and U+0085 fail, while 'a'
// (97) passes.
bool printable(char32_t cp) { return cp >= 32 && !(cp >= 127 && cp <= 159); }

/// The key's text when it is exactly one printable character.
std::optional<std::string_view> one_char(Key key) {
  if (key.kind != Key::Kind::Character || key.text.empty()) return std::nullopt;
  const auto d = kivo::utf8::decode(key.text, 0);
  // The decoded length must cover the whole text, so "ab" or a base letter followed by a combining
  // mark is refused.
  if (!d.valid || d.length != key.text.size() || !printable(d.cp)) return std::nullopt;
  return key.text;
}

/// Caret keys shared by the fields: cluster steps (words with Alt when
/// `words`), Home and End; Shift extends.
bool caret_key(kivo_textline::TextLine& line, NamedKey k, binding::KeyMods mods, bool words) {
  // Alt steps by word only when the caller passed words as true.
  const bool word = words && mods.alt;
  switch (k) {
    case NamedKey::ArrowLeft: line.move_caret(word ? Motion::WordLeft : Motion::Left, mods.shift); return true;
    case NamedKey::ArrowRight: line.move_caret(word ? Motion::WordRight : Motion::Right, mods.shift); return true;
    case NamedKey::Home: line.move_caret(Motion::Home, mods.shift); return true;
    case NamedKey::End: line.move_caret(Motion::End, mods.shift); return true;
    default: return false;
  }
}

}  // namespace

FieldKey picker_hex_key(kivo_textline::TextLine& line, Key key, binding::KeyMods mods) {
  if (key.kind == Key::Kind::Named) {
    switch (key.named) {
      case NamedKey::Enter: return FieldKey::Commit;
      case NamedKey::Escape: return FieldKey::Cancel;
      case NamedKey::Backspace: line.delete_backward(/*word=*/false); return FieldKey::Edited;
      case NamedKey::Delete: line.delete_forward(/*word=*/false); return FieldKey::Edited;
      // Any other named key is swallowed as Taken, so it never reaches the document behind the
      // picker.
      default: return caret_key(line, key.named, mods, /*words=*/false) ? FieldKey::Edited : FieldKey::Taken;
    }
  }
  // Super with a character is left to the caller as CommandEdit instead of being typed.
  if (key.kind == Key::Kind::Character && mods.super) return FieldKey::CommandEdit;
  // Ctrl is not looked at: Ctrl+C types a "c" here.
  if (const auto ch = one_char(key)) {
    line.insert(*ch);
    return FieldKey::Edited;
  }
  return FieldKey::Taken;
}

FieldKey dialog_key(kivo_textline::TextLine* line, bool button_focused, Key key, binding::KeyMods mods) {
  if (key.kind == Key::Kind::Named) {
    switch (key.named) {
      case NamedKey::Enter: return FieldKey::Commit;
      case NamedKey::Tab: return mods.shift ? FieldKey::FocusPrev : FieldKey::FocusNext;
      case NamedKey::Escape: return FieldKey::Cancel;
      // In a text field, Space is consumed as Taken without inserting a space.
      case NamedKey::Space: return button_focused ? FieldKey::Activate : FieldKey::Taken;
      default: break;
    }
    // With a button focused or no text line present, the remaining keys are consumed without
    // effect.
    if (button_focused || line == nullptr) return FieldKey::Taken;
    if (key.named == NamedKey::Backspace) {
      line->delete_backward(/*word=*/false);
      return FieldKey::Edited;
    }
    if (key.named == NamedKey::Delete) {
      line->delete_forward(/*word=*/false);
      return FieldKey::Edited;
    }
    return caret_key(*line, key.named, mods, /*words=*/false) ? FieldKey::Edited : FieldKey::Taken;
  }
  if (button_focused || line == nullptr) return FieldKey::Taken;
  if (key.kind == Key::Kind::Character && mods.super) return FieldKey::CommandEdit;
  if (const auto ch = one_char(key)) {
    line->insert(*ch);
    return FieldKey::Edited;
  }
  return FieldKey::Taken;
}

// Inserts the platform's text rather than key.text, with no single-character check, and passes
// now_ms to insert_at.
FieldKey find_field_key(kivo_textline::TextLine& line, Key key, std::optional<std::string_view> text,
                        binding::KeyMods mods, std::uint64_t now_ms) {
  if (key.kind == Key::Kind::Named) {
    // Super+Left or Super+Right jumps to the start or end of the line, and Shift extends the
    // selection.
    if (mods.super && (key.named == NamedKey::ArrowLeft || key.named == NamedKey::ArrowRight)) {
      line.move_caret(key.named == NamedKey::ArrowLeft ? Motion::Home : Motion::End, mods.shift);
      return FieldKey::Edited;
    }
    switch (key.named) {
      case NamedKey::Enter: return mods.shift ? FieldKey::PrevResult : FieldKey::NextResult;
      case NamedKey::Space: line.insert_at(" ", now_ms); return FieldKey::Edited;
      case NamedKey::ArrowUp: return FieldKey::RowUp;
      case NamedKey::ArrowDown: return FieldKey::RowDown;
      // In this field Home and End are row commands for the caller, not caret moves.
      case NamedKey::Home: return FieldKey::RowStart;
      case NamedKey::End: return FieldKey::RowEnd;
      // With Alt held, deletion removes a word.
      case NamedKey::Backspace: line.delete_backward(mods.alt); return FieldKey::Edited;
      case NamedKey::Delete: line.delete_forward(mods.alt); return FieldKey::Edited;
      case NamedKey::Escape: return FieldKey::ReleaseFocus;
      case NamedKey::ArrowLeft:
      // The result of caret_key is ignored, since only arrow keys reach it here and it handles
      // both.
      case NamedKey::ArrowRight: caret_key(line, key.named, mods, /*words=*/true); return FieldKey::Edited;
      default: return FieldKey::NotTaken;  // Tab, PageUp, PageDown go on
    }
  }
  if (key.kind != Key::Kind::Character) return FieldKey::NotTaken;
  if (mods.super) return FieldKey::CommandEdit;
  // A character key with no text, or empty text, goes on as NotTaken.
  if (!text || text->empty()) return FieldKey::NotTaken;
  line.insert_at(*text, now_ms);
  return FieldKey::Edited;
}

}  // namespace viewer::shell::keys
