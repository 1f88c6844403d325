// Caret codes typed into the find and replace fields.
#pragma once

#include <string>
#include <string_view>

namespace kivo_find::caret {

/// Expands "^t" to a TAB and "^^" to "^", left to right; any other caret sequence,
/// and a caret at the very end, stays as typed ("^^t" gives "^t").
std::string expand_caret_codes(std::string_view text);

}  // namespace kivo_find::caret
