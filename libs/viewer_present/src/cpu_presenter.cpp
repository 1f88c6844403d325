/*
 * Copies RGBA frames into a software pixel surface attached to a native window, one 0x00RRGGBB
 * word per pixel. try_new attaches the surface. resize must have run at least once before present,
 * which panics otherwise. present greys the whole buffer, copies the part where frame and buffer
 * overlap into the top-left corner, then shows the surface.
 */
#include "viewer_present/cpu_presenter.h"

#include <algorithm>

#include "kivo_base/panic.h"

namespace viewer::present {

std::expected<CpuPresenter, std::string> CpuPresenter::try_new(NativeWindow& window) {
  auto surface = window.attach_pixel_surface();
  // The attach error gets a prefix, so a window that answers "no surface" yields "softbuffer: no
  // surface".
  if (!surface) return std::unexpected("softbuffer: " + surface.error());
  return CpuPresenter(std::move(*surface));
}

CpuPresenter::CpuPresenter(std::unique_ptr<PixelSurface> surface) : m_surface(std::move(surface)) {
  if (!m_surface) kivo::panic("CpuPresenter: thiếu surface");
}

void CpuPresenter::resize(std::uint32_t width, std::uint32_t height) {
  // A side above 2^31 - 1 is ignored, and the earlier buffer and size stay in place.
  constexpr std::uint32_t kMaxSide = 0x7fffffff;
  if (width > kMaxSide || height > kMaxSide) return;
  // Asking again for the current size keeps the existing buffer and skips reallocation.
  if (m_has_buffer && width == m_width && height == m_height) return;
  m_surface->reallocate(width, height);
  m_has_buffer = true;
  m_width = width;
  m_height = height;
}

void CpuPresenter::present(const FrameView& frame) {
  if (!m_has_buffer) kivo::panic("CpuPresenter::present: chưa resize lần nào");
  std::span<std::uint32_t> px = m_surface->pixels();
  const std::size_t w = m_width;
  const std::size_t h = m_height;
  if (px.size() < w * h) kivo::panicf("CpuPresenter::present: bộ đệm {} điểm, cần {}x{}", px.size(), w, h);
  std::fill(px.begin(), px.begin() + w * h, kPresentGrey);
  // Only the overlap is copied: a 2x1 frame on a 4x3 buffer fills pixels 0 and 1 and leaves the
  // other ten grey, while a 10x10 frame is cut to 4x3.
  const std::size_t rows = std::min<std::size_t>(h, frame.height);
  const std::size_t cols = std::min<std::size_t>(w, frame.width);
  if (frame.rgba.size() < std::size_t(frame.width) * frame.height * 4)
    kivo::panicf("CpuPresenter::present: khung {}x{} thiếu byte", frame.width, frame.height);
  for (std::size_t y = 0; y < rows; ++y) {
    // The source row step uses the full frame width, not cols, so a cut frame skips its right-hand
    // bytes on each row.
    const std::uint8_t* s = frame.rgba.data() + y * frame.width * 4;
    std::uint32_t* d = px.data() + y * w;
    // The alpha byte s[3] is dropped; bytes 10, 20, 30 become 0x000a141e.
    for (std::size_t x = 0; x < cols; ++x, s += 4)
      d[x] = std::uint32_t(s[0]) << 16 | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]);
  }
  m_surface->show();
}

}  // namespace viewer::present
