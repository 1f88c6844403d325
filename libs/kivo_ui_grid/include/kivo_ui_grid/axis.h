// The sizes along one direction of the spreadsheet grid, and a view of one axis
// through the cells viewport.
//
// An Axis stores only what differs from its default size: a sorted list of
// overrides, each carrying the running sum `acc` of (size − default_size) up to
// and including itself, so that the start of any index is default × i plus one
// binary search. Hidden indices are overrides of size 0. The invariants, kept
// by set() and set_hidden():
//  - overrides are sorted by index, at most one per index, every index < count;
//  - a visible override never has the default size (such an entry is removed);
//  - acc of an entry = sum of (size − default_size) over it and every entry before.
//
// An AxisView is built for one call from an axis, its scroll offset, the
// viewport's extent on that axis and the frozen count. The first `frozen`
// indices stay in place at the viewport's start; the rest scroll past the seam.
// Screen intervals handed out are rounded outward to f32 (they always cover the
// exact interval).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kivo_ui::grid {

inline constexpr float kMinSize = 4;     // px, smallest visible row or column
inline constexpr float kMaxSize = 2000;  // px, largest

struct AxisOverride {
  double acc = 0;            // sum of (size − default_size) over this entry and every one before, px
  std::uint32_t index = 0;
  float size = 0;            // px; 0 for a hidden index
  bool hidden = false;
  friend bool operator==(const AxisOverride&, const AxisOverride&) = default;
};

/// A screen interval [a, b), a < b, f32 px.
struct ScreenSpan {
  float a = 0;
  float b = 0;
  friend bool operator==(const ScreenSpan&, const ScreenSpan&) = default;
};

struct Axis {
  std::uint32_t count = 0;                // rows or columns on the axis
  float default_size = kMinSize;          // px, size of every index without an override
  std::vector<AxisOverride> overrides;    // sorted by index

  Axis() = default;
  /// No overrides; the default size clamped to 4..2000 (non-finite: 4).
  Axis(std::uint32_t count, float default_size);
  /// The same without clamping the default size.
  static Axis unclamped(std::uint32_t count, float default_size);

  /// Sets the size of one index (clamped to 4..2000). Ignored for a non-finite
  /// size or an index past the end. The default size removes the override,
  /// which also shows a hidden index again.
  void set(std::uint32_t index, float size);
  /// Hides one index (size 0); ignored past the end.
  void set_hidden(std::uint32_t index);
  /// 0 past the end and for a hidden index.
  float size(std::uint32_t index) const;
  /// The start of index min(i, count) from the axis origin; offset(count) is the
  /// axis length.
  float offset(std::uint32_t index) const;
  /// The index whose [offset(i), offset(i + 1)) holds p; none outside the axis.
  /// A hidden index is never answered.
  std::optional<std::uint32_t> index_at_exact(double p) const;

  /// Multiplies sizes and running sums by the factor (sizes clamped to 4..2000).
  void scale(double factor);

 private:
  std::size_t lower(std::uint32_t index) const;  // first override with index >= `index`
  void recompute_from(std::size_t pos);
};

/// One axis seen through the viewport; built for one call, never stored.
struct AxisView {
  const Axis& axis;
  double scroll = 0;        // offset of the scrolled pane, 0 when not finite
  double start = 0;         // viewport's first screen coordinate on this axis
  double end = 0;           // and its last
  std::uint32_t frozen = 0; // min(count, frozen count)

  AxisView(const Axis& a, double scroll_offset, double start_px, double end_px, std::uint32_t frozen_count);

  double frozen_len() const { return m_fz; }
  /// Where the frozen pane ends on screen.
  double seam() const { return m_seam; }
  /// Length of the scrolled pane.
  double pane() const { return m_pane; }
  /// Screen coordinate of the axis position p taken on index i's pane.
  double screen(double p, std::uint32_t i) const { return start + p - (i < frozen ? 0.0 : scroll); }

  /// The scrolled pane (seam, end) or the frozen pane (start, seam), unrounded.
  std::pair<double, double> clip(bool in_scrolled) const;
  double clamp_scroll(double s) const;
  /// The scroll offset that shows index i (frozen indices always show).
  double scroll_to_show(std::uint32_t i) const;
  /// Index i clipped to its pane.
  std::optional<ScreenSpan> span(std::uint32_t i) const;
  /// Index i unclipped, when some of it shows.
  std::optional<ScreenSpan> full_span(std::uint32_t i) const;
  /// The indices a..=b clipped; a range crossing the seam reaches at least the seam.
  std::optional<ScreenSpan> range_span(std::uint32_t a, std::uint32_t b) const;
  std::optional<ScreenSpan> full_range_span(std::uint32_t a, std::uint32_t b) const;
  /// The index under screen coordinate x and whether it lies in the scrolled pane.
  std::optional<std::pair<std::uint32_t, bool>> index_at(double x) const;
  /// Half-open index range covering axis positions lo..hi, starting no lower than min_index.
  std::pair<std::uint32_t, std::uint32_t> indices_in(double lo, double hi, std::uint32_t min_index) const;
  /// The frozen pane's and the scrolled pane's index ranges.
  std::pair<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> visible() const;
  /// The seam's screen coordinate when panes are frozen and it lies inside the viewport.
  std::optional<float> seam_window() const;

 private:
  double m_fz = 0;
  double m_seam = 0;
  double m_pane = 0;
};

/// (a, b) rounded outward to f32; none unless a < b.
std::optional<ScreenSpan> round_out(double a, double b);

}  // namespace kivo_ui::grid
