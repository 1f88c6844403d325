// Moving a formula text by a row and column offset, the way a shared formula's
// master text applies to each member of its group (ECMA-376 Part 1, 18.3.1.40).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kivo_sml {

/// `text` with every relative row moved by `dr` and every relative column by `dc`;
/// a reference that leaves the grid becomes #REF!. Strings, sheet names, function
/// names and absolute coordinates are kept as written.
std::string shift_formula(std::string_view text, std::int64_t dr, std::int64_t dc);

}  // namespace kivo_sml
