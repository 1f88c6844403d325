// Typing: text from the keyboard or an input method put into the edit document at
// the caret, replacing the selection when there is one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_doc/marks.h"
#include "kivo_doc/slot.h"

namespace kivo_doc {
class EditDoc;
}

namespace viewer::input {

/// Inserts typed text as one undo step. The text is composed to normalisation form C
/// first. A selection (an anchor other than the caret) is replaced by it; otherwise
/// it goes in at the caret, with `marks` over the inherited formatting when given.
/// On success the caret stands behind the inserted characters; the anchor is cleared
/// whether the insertion succeeded or was refused. False when the edit document
/// refuses (a position out of range, refused characters, a selection it cannot edit).
bool insert_plain(kivo_doc::EditDoc& doc, kivo_doc::DocPos& caret, std::optional<kivo_doc::DocPos>& anchor,
                  std::string_view text, const std::optional<kivo_doc::marks::RunMarks>& marks);

/// The text in normalisation form C; text that is not UTF-8 comes back unchanged.
std::string to_nfc(std::string_view text);

/// The number of Unicode scalar values of UTF-8 text (bytes that start a sequence).
std::uint32_t char_count(std::string_view text);

}  // namespace viewer::input
