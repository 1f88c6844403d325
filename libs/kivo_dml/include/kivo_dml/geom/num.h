// Numbers of the geometry layer: the number-text syntax and the bound every value passes.
#pragma once

#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_dml/geom/error.h"

namespace kivo_dml::geom::num {

/// 2^53: the largest magnitude a geometry number read from text may have.
inline constexpr double kBound53 = 9007199254740992.0;
/// Bound that only tests finiteness.
inline constexpr double kFiniteOnly = std::numeric_limits<double>::infinity();

/// The value of a number text, or none. A number text is, whole and without
/// surrounding white space: an optional sign, digits with an optional decimal point
/// (at least one digit), an optional exponent; or "inf", "infinity", "nan" in any
/// case with an optional sign. Hexadecimal, separators and commas are not numbers.
std::optional<double> parse_number(std::string_view text);

/// The value when it is finite and |value| <= bound, else BadValue(ctx, at, detail).
[[nodiscard]] std::expected<double, GeomError> require_within(double value, double bound, std::string_view ctx,
                                                              std::string_view at, std::string_view detail);

/// Shortest decimal form that reads back to the same double (used in error details).
std::string shortest(double value);

}  // namespace kivo_dml::geom::num
