/*
 * Finds the horizontal segments that one line row may use beside floats that text wraps around.
 * load_row starts from the row's plain segment, which is the first-line geometry on row 0 and the
 * rest geometry after it. It then cuts away the x range that each wrapping float blocks in the
 * band [y, y + probe_height]. When nothing is left, it moves y down to the next float edge,
 * records the move in jump, and tries again. blocked supplies the x range for a rectangular or a
 * polygon exclusion.
 */
#include "viewer_layout/line/rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "viewer_layout/floats.h"
#include "viewer_layout/line/break.h"

namespace viewer::layout::line::rows {

namespace {

// Cap on moves down the page; after this many empty tries the plain segment is used even though
// floats cover it.
constexpr int kMaxAttempts = 64;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Only floats on the given page with a nonzero wrap_side cut into rows.
bool wraps(const floats::FloatBox& f, std::uint64_t page) { return f.page == page && f.wrap_side != 0; }

// The x range a float blocks in the band [y, y + h]; none when it does not block.
std::optional<std::pair<float, float>> blocked(const floats::FloatBox& f, float y, float h) {
  const auto& wb = f.exclusion;
  // The band must overlap the exclusion box vertically; a band that only touches its top or bottom
  // edge is not blocked.
  if (!(wb[3] > y && wb[1] < y + h)) return std::nullopt;
  if (!f.polygon) return std::pair{wb[0], wb[2]};
  // The band is widened by the gaps between the drawing box and the exclusion box, so the polygon
  // is probed with the same vertical margin as the rectangle.
  const float band_top = y - (f.drawing[1] - wb[1]);
  const float band_bottom = y + h + (wb[3] - f.drawing[3]);
  float lo = kInf, hi = -kInf;
  const auto& pts = *f.polygon;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    auto [x1, y1] = pts[i];
    auto [x2, y2] = pts[i + 1];
    // Each polygon edge that reaches the band adds its x at the clipped band ends. A
    // near-horizontal edge adds both endpoints instead, which avoids dividing by almost zero.
    if (std::max(y1, y2) < band_top || std::min(y1, y2) > band_bottom) continue;
    auto take = [&](float x) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    };
    if (std::fabs(y2 - y1) < 0.000001f) {
      take(x1);
      take(x2);
      continue;
    }
    for (float yc : {std::clamp(y1, band_top, band_bottom), std::clamp(y2, band_top, band_bottom)})
      take(x1 + (x2 - x1) * (yc - y1) / (y2 - y1));
  }
  // lo > hi means no edge reached the band, so the polygon blocks nothing here.
  if (lo > hi) return std::nullopt;
  // The side distances widen the polygon's extent on the left and on the right.
  return std::pair{lo - f.side_dist[0], hi + f.side_dist[1]};
}

}  // namespace

void RowCursor::load_row() {
  seg = 0;
  const Segment plain = row == 0 ? Segment{geom->first_x, geom->first_width} : Segment{0.0f, geom->rest_width};
  segments.clear();
  if (ignore_floats) {
    segments.push_back(plain);
    return;
  }
  const float h = probe_height;
  // At least 1, so y still moves down when the probe height is zero.
  const float step = std::max(h, 1.0f);
  const std::uint64_t page = geom->page;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    bool any = false;
    if (geom->floats)
      for (const auto& f : geom->floats->boxes()) any = any || (f.page >= page && f.wrap_side != 0);
    if (!any) {
      if (plain.width > 0.0f) segments.push_back(plain);
    } else {
      const float left = geom->origin_x + plain.x;
      const float right = left + plain.width;
      // Free ranges are kept in absolute x and turned back into segment-relative x only when they
      // are stored.
      std::vector<std::pair<float, float>> free{{left, right}};
      for (const auto& f : geom->floats->boxes()) {
        if (!wraps(f, page)) continue;
        auto range = blocked(f, y, h);
        if (!range) continue;
        auto [bl, br] = *range;
        // wrap_side widens the block: 2 to the right end, 3 to the left end, 5 to the whole row,
        // and 4 to the smaller side. Example: with row 0..1000 and a float at 300..500, 300 is
        // free on the left and 500 on the right, so bl becomes -inf and only [500, 1000] stays.
        switch (f.wrap_side) {
          case 2: br = kInf; break;
          case 3: bl = -kInf; break;
          case 4:
            if (bl - left >= right - br) br = kInf;
            else bl = -kInf;
            break;
          case 5: bl = -kInf; br = kInf; break;
          default: break;
        }
        std::vector<std::pair<float, float>> next;
        for (auto [s, e] : free) {
          // Each free range loses its overlap with [bl, br]; a float in the middle of a range
          // splits it in two.
          if (s >= br || bl >= e) {
            next.emplace_back(s, e);
            continue;
          }
          if (bl > s) next.emplace_back(s, bl);
          if (e > br) next.emplace_back(br, e);
        }
        free = std::move(next);
      }
      for (auto [s, e] : free)
        if (e - s > 0.0f) segments.push_back({s - geom->origin_x, e - s});
    }
    if (!segments.empty()) return;
    // The next top or bottom edge of a wrapping float below y; with no such edge, y moves down by
    // step.
    float next_y = kInf;
    if (geom->floats)
      for (const auto& f : geom->floats->boxes()) {
        if (!wraps(f, page)) continue;
        for (float edge : {f.exclusion[1], f.exclusion[3]})
          if (edge > y) next_y = std::min(next_y, edge);
      }
    y = next_y < kInf ? next_y : y + step;
    jump = std::pair{page, y};
  }
  // Reached only after kMaxAttempts tries without a usable segment; y keeps its last moved value.
  segments.push_back(plain);
}

}  // namespace viewer::layout::line::rows
