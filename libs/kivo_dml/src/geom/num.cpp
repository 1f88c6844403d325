/*
 * Number helpers for geometry parsing: parse_number defers to the base library parser,
 * require_within turns out-of-range values into GeomError, and shortest uses fmt's default
 * shortest round-trip form.
 */
#include "kivo_dml/geom/num.h"

#include <cmath>

#include <fmt/format.h>

#include "kivo_base/number.h"

namespace kivo_dml::geom::num {

std::optional<double> parse_number(std::string_view text) { return kivo::parse_f64(text); }

std::expected<double, GeomError> require_within(double value, double bound, std::string_view ctx, std::string_view at,
                                                std::string_view detail) {
  // NaN and infinities fail whatever the bound.
  if (std::isfinite(value) && std::fabs(value) <= bound) return value;
  return std::unexpected(GeomError::bad_value(std::string(ctx), std::string(at), std::string(detail)));
}

std::string shortest(double value) { return fmt::format("{}", value); }

}  // namespace kivo_dml::geom::num
