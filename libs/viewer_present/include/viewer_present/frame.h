// What a presenter is handed and where it shows it.
//
// A frame is premultiplied RGBA, 8 bits a channel, rows of 4 * width bytes. The
// presenters reach the window only through NativeWindow, so no windowing header
// leaks into the painting code: the shell's window type implements it.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace viewer::present {

/// A borrowed frame: `rgba` holds at least 4 * width * height bytes.
struct FrameView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;
};

/// A window's software pixel surface: one buffer of width x height pixels, each
/// 0x00RRGGBB, shown in the window's top-left corner by show().
class PixelSurface {
public:
  virtual ~PixelSurface() = default;
  /// Replaces the buffer by one of the given size (contents undefined).
  virtual void reallocate(std::uint32_t width, std::uint32_t height) = 0;
  /// The buffer, row-major, width words a row; empty before the first reallocate().
  virtual std::span<std::uint32_t> pixels() = 0;
  /// Copies the whole buffer to the window at (0, 0). Failures are dropped: the
  /// next frame tries again.
  virtual void show() = 0;
};

/// The window a presenter is built on.
class NativeWindow {
public:
  virtual ~NativeWindow() = default;
  /// Attaches a software pixel surface to the window, or says why it cannot.
  virtual std::expected<std::unique_ptr<PixelSurface>, std::string> attach_pixel_surface() = 0;
};

}  // namespace viewer::present
