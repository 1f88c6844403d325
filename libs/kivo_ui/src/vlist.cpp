/*
 * Keeps the scroll state of a list of equal-height rows as a top row index, first, plus a pixel
 * offset into it, with row_h as the row height. visible_range turns that state into the half-open
 * range of rows to draw. set_scroll_top_px sets it from an absolute pixel position.
 * ensure_visible_whole_rows scrolls just far enough to bring a row into view and clears the
 * offset. All three accept zero rows and non-finite or non-positive sizes.
 */
#include "kivo_ui/vlist.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo_ui::vlist {
namespace {

bool positive_finite(float v) { return std::isfinite(v) && v > 0; }

std::size_t to_count(double v) {
  // NaN and values at or below zero give 0; huge values saturate; the rest truncate.
  if (!(v > 0)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::size_t>::max())) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(v);
}

// first + q clamped to [0, rows − 1], q possibly negative.
std::size_t shifted(std::size_t first, double q, std::size_t rows) {
  // rows must be at least 1, since rows − 1 would wrap at zero; every caller checks rows == 0
  // first.
  const double sum = static_cast<double>(first) + q;
  if (!(sum > 0)) return 0;
  return std::min(to_count(sum), rows - 1);
}

}  // namespace

std::pair<std::size_t, std::size_t> VList::visible_range(std::size_t rows, float viewport_h) const {
  if (rows == 0 || !positive_finite(viewport_h)) return {0, 0};
  std::size_t start = 0;
  float o = 0;
  if (positive_finite(row_h)) {
    if (!std::isfinite(offset)) {
      start = std::min(first, rows - 1);
    } else {
      // An offset bigger than a row is folded into the start. With row_h 20, first 3 and offset
      // 45, q is 2, so start is 5 and o is 5. A viewport of 100 then gives n = ceil(105/20) = 6
      // and end = 5+6+1 = 12, one row of spare.
      const double q = std::floor(static_cast<double>(offset) / row_h);
      start = shifted(first, q, rows);
      float r = static_cast<float>(offset - q * row_h);
      if (!(r >= 0) || !std::isfinite(r)) r = 0;
      o = (start == rows - 1 || r >= row_h) ? 0.0f : r;
    }
  }
  // A row height that is not a positive number gives a count that saturates:
  // every row from `start` on.
  const std::size_t n = positive_finite(row_h) ? to_count(std::ceil((static_cast<double>(viewport_h) + o) / row_h))
                                               : std::numeric_limits<std::size_t>::max();
  const std::size_t room = rows - start;
  const std::size_t end = n >= room ? rows : std::min(rows, start + n + 1);
  return {start, end};
}

void VList::set_scroll_top_px(float top, std::size_t rows, float viewport_h) {
  // The largest scroll is the content height minus the viewport, never below zero.
  const float largest = std::isfinite(viewport_h) ? std::max(static_cast<float>(rows) * row_h - viewport_h, 0.0f) : 0.0f;
  float t = std::isfinite(top) ? std::clamp(top, 0.0f, std::isnan(largest) ? 0.0f : largest) : 0.0f;
  if (rows == 0 || !positive_finite(row_h)) {
    first = 0, offset = 0;
    return;
  }
  // Splits t into whole rows and a remainder: t=130 with row_h 20 gives first 6 and offset 10. The
  // second floor pulls r back into range if float rounding left it outside [0, row_h).
  const double n = std::floor(static_cast<double>(t) / row_h);
  float r = static_cast<float>(t - n * row_h);
  if (!std::isfinite(r)) {
    first = std::min(to_count(n), rows - 1);
    offset = 0;
    return;
  }
  const double q = std::floor(static_cast<double>(r) / row_h);
  r = static_cast<float>(r - q * row_h);
  if (!(r >= 0) || !std::isfinite(r)) r = 0;
  first = shifted(to_count(n), q, rows);
  offset = (first == rows - 1 || r >= row_h) ? 0.0f : r;
}

void VList::ensure_visible_whole_rows(std::size_t index, std::size_t rows, float viewport_h) {
  if (rows == 0 || !positive_finite(viewport_h)) return;
  const std::size_t target = std::min(index, rows - 1);
  // count is the number of whole rows that fit, at least one. c is the current top row with any
  // partial offset dropped.
  const std::size_t count = std::max<std::size_t>(1, to_count(std::floor(static_cast<double>(viewport_h) / row_h)));
  std::size_t c;
  if (!positive_finite(row_h))
    c = 0;
  else if (!std::isfinite(offset))
    c = std::min(first, rows - 1);
  else
    c = shifted(first, std::floor(static_cast<double>(offset) / row_h), rows);
  std::size_t next;
  // Moves as little as possible. With count 5 and c 10, target 8 gives 8, target 12 keeps 10, and
  // target 17 gives 13.
  if (target < c)
    next = target;
  else if (target < c + count)
    next = c;
  else
    next = target - count + 1;
  first = std::min(next, rows - 1);
  offset = 0;
}

}  // namespace kivo_ui::vlist
