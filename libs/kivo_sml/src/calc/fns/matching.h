// Matching for the lookup functions: one-dimensional views of a range, exact
// matching (wildcards for texts) and the binary search of approximate matching.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo_sml/board.h"

namespace kivo_sml::calc::kivo::fns::lookup::matching {

/// A one-dimensional view of a range (only its first rectangle is indexed).
struct Vector {
  value::RangeArg range;
  std::uint32_t len = 0;
  bool vertical = false;  ///< runs down a column

  /// A single column (also 1x1) or a single row; nothing for a 2-D or empty range.
  static std::optional<Vector> of(const value::RangeArg& range);
  /// The value at a position; Empty outside the rectangle.
  CalcValue at(std::uint32_t i) const;
};

/// A match: its 0-based position along the vector; nothing when not found.
using Match = std::optional<std::uint32_t>;

/// Match type 0: exact (over every rectangle of the range, filled cells only);
/// above 0: approximate over ascending data; below 0: over descending data.
Match position(const Vector& v, const CalcValue& x, std::int64_t match_type);

/// Binary search assuming sorted data: the last position before x, unless an
/// equal value is met first.
Match find_approx(const Vector& v, const CalcValue& x, bool ascending);

}  // namespace kivo_sml::calc::kivo::fns::lookup::matching
