// The chroma placement of the six hue sectors, shared by the HSL and HSV
// conversions (each in its own precision).
#pragma once

#include <array>
#include <cstdint>

namespace kivo_ui::detail {

/// (r, g, b) before the lightness offset for hue sector 0 to 5 with chroma c and
/// second component x; any larger sector counts as the last.
template <class T>
constexpr std::array<T, 3> hue_sector_rgb(std::uint32_t sector, T c, T x) {
  switch (sector) {
    case 0: return {c, x, 0};
    case 1: return {x, c, 0};
    case 2: return {0, c, x};
    case 3: return {0, x, c};
    case 4: return {x, 0, c};
    default: return {c, 0, x};
  }
}

}  // namespace kivo_ui::detail
