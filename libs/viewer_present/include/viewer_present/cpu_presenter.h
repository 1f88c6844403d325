// The software presenter: each CPU-composed frame is copied into the window's
// pixel surface and shown. It is the default way the window is drawn and the
// fallback when the GPU presenter fails.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "viewer_present/frame.h"

namespace viewer::present {

/// Grey shown where the frame does not cover the surface (80, 80, 80).
inline constexpr std::uint32_t kPresentGrey = 0x00505050;

class CpuPresenter {
public:
  /// Attaches to the window's pixel surface; the error text names the software
  /// presenter and carries the surface's own message.
  static std::expected<CpuPresenter, std::string> try_new(NativeWindow& window);
  explicit CpuPresenter(std::unique_ptr<PixelSurface> surface);

  /// Makes the buffer width x height. Sizes beyond 2^31 - 1 keep the old buffer;
  /// the same size keeps the same buffer.
  void resize(std::uint32_t width, std::uint32_t height);
  /// Grey fill, the overlapping frame pixels copied (alpha unused), then shown.
  /// resize() must have run once before.
  void present(const FrameView& frame);

  std::uint32_t width() const { return m_width; }
  std::uint32_t height() const { return m_height; }
  PixelSurface& surface() { return *m_surface; }

private:
  std::unique_ptr<PixelSurface> m_surface;
  bool m_has_buffer = false;
  std::uint32_t m_width = 1;
  std::uint32_t m_height = 1;
};

}  // namespace viewer::present
