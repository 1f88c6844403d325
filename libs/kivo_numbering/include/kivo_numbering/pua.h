// Private-use bullet characters (Symbol and Wingdings code points) swapped for
// Unicode look-alikes, for previews drawn without those fonts.
#pragma once

#include <string>
#include <string_view>

namespace kivo_numbering::pua {

/// The text with U+F076, U+F0A7, U+F0B7, U+F0D8 and U+F0FC replaced by U+25C6,
/// U+25AA, U+2022, U+25B6 and U+2713.
std::string preview_text_fallback(std::string_view text);

}  // namespace kivo_numbering::pua
