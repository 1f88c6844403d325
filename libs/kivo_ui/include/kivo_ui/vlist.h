// The scroll position of a virtual list: long lists of equal rows draw only the
// rows in view.
#pragma once

#include <cstddef>
#include <utility>

namespace kivo_ui::vlist {

/// The scroll position of a list of equal rows: a first row and the pixels of
/// it above the viewport. Readers normalise an offset of more than one row.
struct VList {
  std::size_t first = 0;
  float offset = 0;
  float row_h = 0;

  /// The rows to draw [first, last): one more than the viewport needs.
  std::pair<std::size_t, std::size_t> visible_range(std::size_t rows, float viewport_h) const;
  /// Scrolls to `top` pixels, clamped so the last row ends at the bottom at most.
  void set_scroll_top_px(float top, std::size_t rows, float viewport_h);
  /// Scrolls by whole rows so that row `index` is wholly visible; the list then
  /// starts at a whole row.
  void ensure_visible_whole_rows(std::size_t index, std::size_t rows, float viewport_h);
};

}  // namespace kivo_ui::vlist
