// Key tables of the single-line fields of the overlays: the colour picker's hex
// field, the paragraph dialog and the find panel's two fields. Caret moves and
// edits go straight to the text line; what needs the shell comes back as a
// FieldKey for the caller to carry out.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kivo_ui/textline/text_line.h"
#include "viewer_binding/keymap.h"

namespace viewer::shell::keys {

enum class FieldKey : std::uint8_t {
  NotTaken,       // the route goes on
  Taken,          // consumed; nothing for the caller to do
  Edited,         // the line changed: hand it back to its owner
  CommandEdit,    // Super with a character: the field's own copy, paste, undo ...
  Commit,         // Enter: apply the picker's colour, commit the dialog
  Cancel,         // Escape: close the picker (reopening its combo) or the dialog
  FocusNext,      // Tab
  FocusPrev,      // Shift+Tab
  Activate,       // Space on a dialog button
  NextResult,     // find: Enter
  PrevResult,     // find: Shift+Enter
  RowUp,          // find: the row above in the wrapped field (Shift extends)
  RowDown,
  RowStart,       // find: start or end of the visual row (Shift extends)
  RowEnd,
  ReleaseFocus,   // find: Escape
};

/// A key in the colour picker's hex field (every key is consumed).
FieldKey picker_hex_key(kivo_textline::TextLine& line, binding::Key key, binding::KeyMods mods);

/// A key in the paragraph dialog: `line` is the focused field, none when a
/// button (or nothing) has the focus; `button_focused` tells a button apart.
FieldKey dialog_key(kivo_textline::TextLine* line, bool button_focused, binding::Key key, binding::KeyMods mods);

/// A key in a find field (the caller has checked that Ctrl is not held);
/// `text` is the event's text; edits carry `now_ms` for undo merging.
FieldKey find_field_key(kivo_textline::TextLine& line, binding::Key key, std::optional<std::string_view> text,
                        binding::KeyMods mods, std::uint64_t now_ms);

}  // namespace viewer::shell::keys
