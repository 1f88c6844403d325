/*
 * Parses bounded numbers and applies the two on/off word rules that the style readers share.
 */
#include "values.h"

#include <cmath>

#include "kivo_base/number.h"

namespace kivo_style::values {

std::optional<float> f32_in(std::optional<std::string_view> text, float lo, float hi) {
  if (!text) return std::nullopt;
  auto v = kivo::parse_f32(*text);
  // Both bounds are inclusive. NaN and infinities are rejected before the range check.
  if (!v || !std::isfinite(*v) || *v < lo || *v > hi) return std::nullopt;
  return v;
}

bool toggle(std::optional<std::string_view> val) {
  if (!val) return true;
  return !(*val == "0" || *val == "off" || *val == "false");
}

bool flag(std::string_view text) { return text == "1" || text == "on" || text == "true"; }

}  // namespace kivo_style::values
