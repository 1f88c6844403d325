// Number and word rules shared by the readers. Number texts themselves are read by
// kivo_base/number.h.
#pragma once

#include <optional>
#include <string_view>

namespace kivo_style::values {

/// kivo::parse_f32 of a present text, kept only when finite and within [lo, hi].
std::optional<float> f32_in(std::optional<std::string_view> text, float lo, float hi);

/// The toggle rule: no val is true; "0", "off", "false" are false; anything else true.
bool toggle(std::optional<std::string_view> val);

/// The flag rule: true for exactly "1", "on" or "true".
bool flag(std::string_view text);

}  // namespace kivo_style::values
