/*
 * Draws notice lines over a finished frame by converting it to a painter pixmap, painting centred
 * text in the theme's text colour, and taking the pixmap's bytes back. The block of lines is
 * centred on the frame's middle, or on a point 12% down when a document is open.
 */
#include "notices.h"

#include <algorithm>
#include <cstring>

#include "viewer_paint/painter.h"

namespace viewer::shell {

void draw_notice_lines(RgbaImage& frame, const std::vector<std::string>& lines, const kivo_ui::theme::Theme& theme,
                       float scale, bool doc_open) {
  if (lines.empty()) return;
  auto pixmap = render::Pixmap::make(frame.width, frame.height);
  // If no pixmap can be made, the frame is left unchanged.
  if (!pixmap) return;
  // Frame bytes are premultiplied R, G, B, A; the painter's words are 0xAARRGGBB.
  for (std::size_t i = 0; i < pixmap->px.size(); ++i) {
    const std::uint8_t* b = &frame.rgba[i * 4];
    pixmap->px[i] = std::uint32_t(b[3]) << 24 | std::uint32_t(b[0]) << 16 | std::uint32_t(b[1]) << 8 | b[2];
  }
  const viewer::ui::painter::Painter painter(theme, std::max(scale, 0.5f));
  // The line pitch scales with the display: about 29.9 px at scale 1.
  const float pitch = 448.0f * scale / 15.0f;
  const float anchor = doc_open ? 0.12f : 0.5f;
  // Centres the block on the anchor, then moves down 0.8 pitch so the first baseline falls inside
  // its line; two lines on a 1000 px frame at scale 1 with no document start at 500 - 29.9 + 23.9,
  // about 494.
  float baseline = float(frame.height) * anchor - float(lines.size()) * pitch / 2 + 0.8f * pitch;
  for (const std::string& line : lines) {
    const float width = painter.measure_px(line, kivo_ui::measure::TextSize::BodyMedium);
    // A line wider than the frame is not centred but starts 16 px from the left edge.
    const float x = std::max((float(frame.width) - width) / 2, 16.0f);
    painter.draw_text(*pixmap, x, baseline, line, kivo_ui::theme::ColorTok::Text, kivo_ui::measure::TextSize::BodyMedium);
    baseline += pitch;
  }
  frame.rgba = pixmap->rgba_bytes();
}

}  // namespace viewer::shell
