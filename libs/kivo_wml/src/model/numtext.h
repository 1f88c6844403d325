// Number parsing shared by the model's accessors.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo_wml::model::detail {

/// An unsigned 32-bit decimal: an optional "+", then one or more digits, nothing else.
std::optional<std::uint32_t> parse_u32_plus(std::string_view text);

/// A signed 64-bit decimal: an optional "+" or "-", then one or more digits, nothing else.
std::optional<std::int64_t> parse_i64(std::string_view text);

}  // namespace kivo_wml::model::detail
