/*
 * Merges adjacent line items that share a decoration into single page rectangles. advance_band is
 * called once per item, in drawing order, for one kind: background, underline or strike. While
 * colour, size, baseline and shift still match, it widens the open band. Otherwise it closes the
 * band and opens a new one. close_band turns a band into a RectTw whose top and height depend on
 * the kind, and the caller must close the last open band after the final item.
 */
#include "viewer_layout/line/band.h"

#include <algorithm>
#include <cmath>

namespace viewer::layout::line::band {

namespace {

std::optional<Rgb> decoration(BandKind kind, const out::LineItem& item) {
  switch (kind) {
    case BandKind::Underline:
      return item.underline ? std::optional<Rgb>(item.color) : std::nullopt;
    case BandKind::Strike:
      return item.strike ? std::optional<Rgb>(item.color) : std::nullopt;
    case BandKind::Background:
      return item.background;
  }
  return std::nullopt;
}

float to_i32(float v) {
  if (std::isnan(v)) return 0.0f;
  // 2147483520 is the largest float below 2^31, so the cast cannot overflow; the shift is
  // truncated toward zero, e.g. 3.7 becomes 3.
  return static_cast<float>(static_cast<std::int32_t>(std::clamp(v, -2147483648.0f, 2147483520.0f)));
}

}  // namespace

void close_band(const Band& band, const LineCtx& ctx, Page& page) {
  const float w = band.x1 - band.x0;
  if (!(w > 0.0f)) return;
  const float s = to_i32(band.shift);
  // The height is scaled by size times 10: size 24 gives z 240, so an underline is 0.049 × 240 ≈
  // 11.8 tall and sits 0.109 × 240 ≈ 26 below the shifted baseline.
  const float z = static_cast<float>(band.size) * 10.0f;
  float top = 0.0f, h = 0.0f;
  std::uint8_t kind = 0;
  switch (band.kind) {
    case BandKind::Background:
      top = ctx.top;
      h = ctx.line ? ctx.line->height : 0.0f;
      kind = 1;
      break;
    case BandKind::Strike:
      top = band.y - s - 0.225f * z;
      h = 0.049f * z;
      break;
    case BandKind::Underline:
      top = band.y - s + 0.109f * z;
      h = 0.049f * z;
      break;
  }
  // The height never drops below 1, so thin decorations at small sizes still draw; kind 1 marks a
  // background rectangle, 0 a stroke.
  page.rects.push_back(RectTw{band.color, band.x0, top, w, std::max(h, 1.0f), kind});
}

std::optional<Band> advance_band(BandKind kind, std::optional<Band> band, const out::LineItem& item, float x,
                                 float width, const LineCtx& ctx, Page& page) {
  const std::optional<Rgb> color = decoration(kind, item);
  if (!color) {
    if (band) close_band(*band, ctx, page);
    return std::nullopt;
  }
  const float shift = static_cast<float>(item.baseline_shift);
  // Any change of size, colour, baseline or shift starts a new band, so a raised word breaks an
  // underline into separate rectangles.
  if (band && band->size == item.size && band->color == *color && band->y == ctx.baseline && band->shift == shift) {
    band->x1 = x + width;
    return band;
  }
  if (band) close_band(*band, ctx, page);
  return Band{x, x + width, item.size, ctx.baseline, shift, *color, kind};
}

}  // namespace viewer::layout::line::band
