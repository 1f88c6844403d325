// Word counting for the document statistics.
//
// A text is split at white space (Unicode White_Space; runs of it are one
// separator); a piece is a word when it holds a character other than the en dash
// U+2013 and the em dash U+2014, so a dash standing alone between spaces is not.
#pragma once

#include <cstdint>
#include <string_view>

namespace kivo_text::word_count {

/// The number of words in `text`.
std::uint32_t word_count(std::string_view text);

/// Whether `text` holds at least one word.
bool counts_as_paragraph(std::string_view text);

}  // namespace kivo_text::word_count
