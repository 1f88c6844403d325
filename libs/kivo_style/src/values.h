// Number and word rules shared by the readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo_style::values {

/// A decimal float: optional sign, digits with an optional fraction, optional
/// exponent, no surrounding space ("inf" and "nan" read, and are refused by callers).
std::optional<float> parse_f32(std::string_view text);

/// parse_f32 of a present text, kept only when finite and within [lo, hi].
std::optional<float> f32_in(std::optional<std::string_view> text, float lo, float hi);

/// A signed 64-bit decimal: an optional "+" or "-" then digits, no overflow.
std::optional<std::int64_t> parse_i64(std::string_view text);

/// An unsigned 32-bit decimal: an optional "+" then digits, no overflow.
std::optional<std::uint32_t> parse_u32(std::string_view text);

/// The toggle rule: no val is true; "0", "off", "false" are false; anything else true.
bool toggle(std::optional<std::string_view> val);

/// The flag rule: true for exactly "1", "on" or "true".
bool flag(std::string_view text);

/// ASCII case-insensitive equality.
bool eq_ignore_ascii_case(std::string_view a, std::string_view b);

}  // namespace kivo_style::values
