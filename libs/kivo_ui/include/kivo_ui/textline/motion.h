// Caret motions and the word around an index.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace kivo_textline::motion {

enum class Motion : std::uint8_t {
  Left = 0,       // one grapheme cluster left
  Right = 1,      // one grapheme cluster right
  WordLeft = 2,   // to the start of the word span before the caret
  WordRight = 3,  // past the word span at the caret and the white space after it
  Home = 4,       // to the start of the text
  End = 5,        // to the end of the text
};

/// The word or other run around `index` (clamped to the text) without its
/// trailing white space; on white space (tabs included) the whole white-space
/// run; (index, index) when neither applies. Index right after a word selects
/// the word.
std::pair<std::uint32_t, std::uint32_t> word_span(std::string_view text, std::uint32_t index);

}  // namespace kivo_textline::motion
