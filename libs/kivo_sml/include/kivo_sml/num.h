// Number texts of the stored file and the 15-digit rounding of comparisons.
#pragma once

#include <string>

namespace kivo_sml::num {

/// The text of a number in a `v` element: integers below 1e15 without fraction,
/// else the shortest round-trip digits written positionally (never an exponent).
std::string format_stored(double x);

/// x rounded to 15 significant decimal digits (ties to even on the exact binary
/// value); zero, infinities, NaN and values that would overflow come back unchanged.
double round_15_significant(double x);

}  // namespace kivo_sml::num
