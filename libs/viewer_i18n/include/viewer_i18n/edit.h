// The messages of refused edits and failed clipboard operations (section edit).
#pragma once

#include <string>
#include <string_view>

#include "viewer_i18n/records.h"

namespace viewer::i18n::edit {

/// Whether every character of `text` (UTF-8) is a control or direction character:
/// U+0000 to U+001F but the tab, U+007F to U+009F, U+061C, U+200B, U+200E, U+200F,
/// U+2028 to U+202E, U+2066 to U+2069, U+FEFF. False for the empty text; an
/// ill-formed byte counts as an ordinary character.
bool only_control_or_direction(std::string_view text);

/// A refused edit as the editing code reports it.
struct RefusedEdit {
  bool char_flag = false;   // typed text made only of control or direction characters
  bool selection = false;   // a cell block, or a text selection whose ends differ
};

/// op_rejected_char when the flag is set, op_rejected_selection when a selection
/// is present, else nothing (a refusal at a bare caret shows no message).
const std::string* refused_text(const EditMsg& texts, const RefusedEdit& refused);

/// copy_failed or clipboard_read_failed with {detail} = the clipboard's error text.
std::string copy_failed(const EditMsg& texts, std::string_view detail);
std::string clipboard_read_failed(const EditMsg& texts, std::string_view detail);

}  // namespace viewer::i18n::edit
