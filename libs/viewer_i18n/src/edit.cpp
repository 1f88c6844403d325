/*
 * Detects text made only of control and direction marks, and maps refused edits and clipboard
 * failures to EditMsg texts.
 */
#include "viewer_i18n/edit.h"

#include "kivo_base/utf8.h"
#include "viewer_i18n/format.h"

namespace viewer::i18n::edit {

namespace {

// Tab (0x09) is left out. The rest are C0 and C1 controls plus listed format and direction code
// points.
bool is_control_or_direction(char32_t c) {
  return (c <= 0x1F && c != 0x09) || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200B || c == 0x200E ||
         c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

}  // namespace

bool only_control_or_direction(std::string_view text) {
  // Empty text and any invalid UTF-8 give false, so true needs at least one valid code point, with
  // every code point in the set.
  if (text.empty()) return false;
  for (std::size_t at = 0; at < text.size();) {
    const kivo::utf8::Decoded d = kivo::utf8::decode(text, at);
    if (!d.valid || !is_control_or_direction(d.cp)) return false;
    at += d.length;
  }
  return true;
}

const std::string* refused_text(const EditMsg& texts, const RefusedEdit& refused) {
  // char_flag takes precedence when both flags are set; with neither set the result is nullptr.
  if (refused.char_flag) return &texts.op_rejected_char;
  if (refused.selection) return &texts.op_rejected_selection;
  return nullptr;
}

std::string copy_failed(const EditMsg& texts, std::string_view detail) {
  return format::fill(texts.copy_failed, {{"detail", detail}});
}

std::string clipboard_read_failed(const EditMsg& texts, std::string_view detail) {
  return format::fill(texts.clipboard_read_failed, {{"detail", detail}});
}

}  // namespace viewer::i18n::edit
