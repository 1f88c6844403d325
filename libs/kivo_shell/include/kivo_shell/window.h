// The window icon and the initial window size. Both are plain values: the
// window code hands them to the windowing library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kivo_shell::window_icon {

/// An icon image: straight (not premultiplied) alpha, 4 bytes a pixel in the
/// order red, green, blue, alpha, rows top to bottom.
struct WindowIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  friend bool operator==(const WindowIcon&, const WindowIcon&) = default;
};

/// The icon decoded from PNG bytes; none for empty or undecodable input.
std::optional<WindowIcon> from_png(std::span<const std::uint8_t> png);

}  // namespace kivo_shell::window_icon

namespace kivo_shell::window_size {

/// A size in logical pixels.
struct LogicalSize {
  double width = 0;
  double height = 0;

  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

inline constexpr LogicalSize kDefault{880, 1000};
inline constexpr LogicalSize kMin{480, 360};
inline constexpr LogicalSize kMargin{80, 120};  // taken off the monitor's size

/// The first inner window size for a monitor of `monitor` logical pixels: the
/// monitor less the margins, kept within kMin and kDefault; kDefault without a
/// monitor or for a size that is not finite.
LogicalSize initial_size(std::optional<LogicalSize> monitor);

}  // namespace kivo_shell::window_size
