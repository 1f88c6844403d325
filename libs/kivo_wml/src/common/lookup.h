// The index of a name in a fixed table of names: element names by kind number,
// ECMA-376 child sequences by schema position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo_wml::detail {

/// The index of `name` in `names` (exact comparison) as a T, or nothing.
template <typename T = std::uint32_t, std::size_t N>
std::optional<T> index_of(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<T>(i);
  return std::nullopt;
}

}  // namespace kivo_wml::detail
