/*
 * Computes scrollbar geometry. Tracks are laid out for a style, with Legacy bars outside the
 * viewport and Overlay bars inside its right and bottom edges. A thumb is sized and placed from
 * content, viewport and offset, and a dragged thumb position maps back to an offset. ScrollMetrics
 * supplies thickness, hover band and minimum thumb length in pixels. Overlay bars appear when the
 * pointer enters the hover band, and Visibility keeps them shown for kShowMs after waking.
 */
#include "kivo_ui/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo_ui::scrollbar {
namespace {

// The strip of thickness t taken from an extent, at most the extent.
float strip(float extent, float t) { return std::min(extent, std::max(t, 0.0f)); }

bool finite(float v) { return std::isfinite(v); }

}  // namespace

ScrollMetrics ScrollMetrics::from_measure(const measure::TextMeasure& measure) {
  ScrollMetrics m;
  m.thickness = measure.px(10);
  const float band = measure.px(10);
  // A NaN from either measurement falls back to the other, so the band is never narrower than a
  // valid thickness.
  m.hover_band = std::isnan(band) ? m.thickness : std::isnan(m.thickness) ? band : std::max(band, m.thickness);
  m.min_thumb = measure.px(18);
  return m;
}

Tracks tracks(RectPx v, ScrollerStyle style, const ScrollMetrics& metrics) {
  const float t = metrics.thickness;
  Tracks out;
  if (style == ScrollerStyle::Legacy) {
    // Legacy bars sit just outside the viewport, to its right and below it.
    const RectPx vert{v.x1, v.y0, v.x1 + t, v.y1};
    const RectPx horz{v.x0, v.y1, v.x1, v.y1 + t};
    if (!vert.is_empty() && vert.is_finite()) out.vertical = vert;
    if (!horz.is_empty() && horz.is_finite()) out.horizontal = horz;
    return out;
  }
  const float w = v.width(), h = v.height();
  // An overlay bar appears only when the viewport exceeds three thicknesses. Example: t 10 and
  // width 25 give no vertical track.
  if (w > 3 * t) out.vertical = RectPx{v.x1 - strip(w, t), v.y0, v.x1, v.y1};
  if (h > 3 * t) out.horizontal = RectPx{v.x0, v.y1 - strip(h, t), v.x1, v.y1};
  // With both bars present, each is cut short by t so they do not overlap in the corner; max keeps
  // y1 and x1 from crossing y0 and x0 on tiny viewports.
  if (out.vertical && out.horizontal) {
    out.vertical->y1 = std::max(v.y1 - t, v.y0);
    out.horizontal->x1 = std::max(v.x1 - t, v.x0);
  }
  return out;
}

std::optional<RectPx> track_rect(RectPx v, const ScrollMetrics& metrics) {
  const float t = metrics.thickness;
  // Same three-thickness gate as the vertical overlay track in tracks.
  if (!(v.width() > 3 * t)) return std::nullopt;
  return RectPx{v.x1 - strip(v.width(), t), v.y0, v.x1, v.y1};
}

void reserve(RectPx& v, ScrollerStyle style, const ScrollMetrics& metrics) {
  // Overlay bars float over the content, so nothing is taken from the viewport.
  if (style == ScrollerStyle::Overlay) return;
  const float t = metrics.thickness;
  if (v.width() > 3 * t) v.x1 -= strip(v.width(), t);
  if (v.height() > 3 * t) v.y1 -= strip(v.height(), t);
}

std::optional<RectPx> thumb_rect_for(RectPx track, Orient orient, float content, float viewport, float offset,
                                     const ScrollMetrics& metrics) {
  const bool vertical = orient == Orient::Vertical;
  const float len_track = vertical ? track.height() : track.width();
  const float start = vertical ? track.y0 : track.x0;
  if (!finite(content) || !finite(viewport) || !finite(len_track)) return std::nullopt;
  // No thumb when the content fits (viewport ≥ content), when the viewport is empty, or when the
  // track has no length.
  if (!(viewport < content) || !(viewport > 0) || !(len_track > 0)) return std::nullopt;
  float prop = viewport / content * len_track;
  if (std::isnan(prop)) prop = metrics.min_thumb;
  // Example: viewport 200, content 800, track 400 give prop 100 and len 100, travel 300; offset
  // 300 of a 600 range gives f 0.5 and a start 150 px down the track.
  const float len = std::min(len_track, std::max(metrics.min_thumb, prop));
  const float travel = std::max(len_track - len, 0.0f);
  // A non-finite offset puts the thumb at the track start.
  const float f = finite(offset) ? std::clamp(offset / (content - viewport), 0.0f, 1.0f) : 0.0f;
  const float s = start + travel * f;
  if (vertical) return RectPx{track.x0, s, track.x1, s + len};
  return RectPx{s, track.y0, s + len, track.y1};
}

float scroll_for_thumb_start(RectPx track, Orient orient, float thumb_len, float thumb_start, float content,
                             float viewport) {
  // Inverse of thumb_rect_for: the thumb's share of its travel times the scroll range. Example:
  // travel 300, thumb 150 px down and range 600 give 300.
  if (!finite(content) || !finite(viewport) || viewport >= content) return 0;
  const bool vertical = orient == Orient::Vertical;
  const float len_track = vertical ? track.height() : track.width();
  const float start = vertical ? track.y0 : track.x0;
  const float travel = std::max(len_track - thumb_len, 0.0f);
  // A thumb that fills the track has no travel, so the offset is 0.
  if (!(travel > 0)) return 0;
  float f = (thumb_start - start) / travel;
  f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
  return f * (content - viewport);
}

bool wakes_scrollbars(RectPx v, std::optional<std::pair<float, float>> pointer, const ScrollMetrics& metrics) {
  if (!pointer) return false;
  const auto [x, y] = *pointer;
  const float t = metrics.thickness, b = metrics.hover_band;
  // Half-open test; when hi is below lo the range is empty.
  auto in = [](float p, float lo, float hi) { return p >= lo && p < std::max(lo, hi); };
  // The hover band is measured inward from the right and bottom edges, and uses the same size gate
  // as the tracks, so the pointer wakes bars only where a bar can appear.
  const bool right = v.width() > 3 * t && in(x, v.x1 - b, v.x1) && in(y, v.y0, v.y1);
  const bool bottom = v.height() > 3 * t && in(x, v.x0, v.x1) && in(y, v.y1 - b, v.y1);
  return right || bottom;
}

bool Visibility::visible(std::uint64_t now_ms) const {
  if (!woken_at_ms) return false;
  // A wake time later than now, as after a clock change, still counts as visible.
  if (now_ms < *woken_at_ms) return true;
  // Example: woken at 1000 stays visible until just before 1000 + kShowMs and is hidden from that
  // instant on.
  return now_ms - *woken_at_ms < kShowMs;
}

std::optional<std::uint64_t> Visibility::deadline() const {
  if (!woken_at_ms) return std::nullopt;
  // The instant from which visible turns false.
  return *woken_at_ms + kShowMs;
}

}  // namespace kivo_ui::scrollbar
