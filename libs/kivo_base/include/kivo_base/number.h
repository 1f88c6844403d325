// Decimal numbers written as text, as attribute values carry them: the whole text
// must match, with no surrounding white space (callers trim first where the
// format allows it) and no locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo {

/// An optional '+' or '-', then one or more ASCII digits; none when the text has
/// another form or the value is outside the 64-bit signed range.
std::optional<std::int64_t> parse_i64(std::string_view text);

/// An optional '+', then one or more ASCII digits; none when the text has another
/// form or the value is above 2^32 - 1.
std::optional<std::uint32_t> parse_u32(std::string_view text);

/// [+-]? (digits '.'? digits? | '.' digits) ([eE] [+-]? digits)?, or "inf",
/// "infinity" or "nan" in any ASCII case after the optional sign; none for
/// anything else (hexadecimal forms, separators, commas). A value whose magnitude
/// is too large for a float gives infinity and one too small zero, both with the
/// text's sign; infinity and NaN come back as they are for the caller to refuse.
std::optional<float> parse_f32(std::string_view text);

/// parse_f32's syntax and rules, read as a double.
std::optional<double> parse_f64(std::string_view text);

}  // namespace kivo
