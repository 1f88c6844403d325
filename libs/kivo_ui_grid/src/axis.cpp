/*
 * Keeps one axis of the grid as a default length plus a list of overrides sorted by index, each
 * carrying `acc`, the running sum of (size − default) up to and including it. Any offset is then
 * the default times the index plus the `acc` of the last override below it, found by binary
 * search; `set` and `set_hidden` keep the list sorted and refresh `acc` from the changed position
 * on. `AxisView` lays that axis on a screen interval with a scroll offset and a frozen leading
 * part, splitting it at a seam. It clips each span to its side and rounds it outward to floats.
 */
#include "kivo_ui_grid/axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo_ui::grid {

namespace {

// Non-finite sizes fall back to kMinSize; others are clamped into [kMinSize, kMaxSize].
float clamp_size(double s) {
  if (!std::isfinite(s)) return kMinSize;
  return static_cast<float>(std::clamp(s, double{kMinSize}, double{kMaxSize}));
}

// The float conversion rounds to nearest and may land above v, so one step down keeps the result ≤
// v; round_up mirrors this, and round_out never narrows the double interval.
float round_down(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

float round_up(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}

}  // namespace

// Empty, inverted and NaN intervals all fail `a < b` and give none.
std::optional<ScreenSpan> round_out(double a, double b) {
  if (!(a < b)) return std::nullopt;
  return ScreenSpan{round_down(a), round_up(b)};
}

Axis::Axis(std::uint32_t n, float size) : count(n), default_size(clamp_size(size)) {}

Axis Axis::unclamped(std::uint32_t n, float size) {
  Axis a;
  a.count = n;
  a.default_size = size;
  return a;
}

// The position of the first override whose index is ≥ `index`, which is also the count of
// overrides below it.
std::size_t Axis::lower(std::uint32_t index) const {
  return static_cast<std::size_t>(
      std::partition_point(overrides.begin(), overrides.end(), [&](const AxisOverride& o) { return o.index < index; }) -
      overrides.begin());
}

// Example: default 24, an override at 2 of size 40 and one hidden at 5 give acc 16 and −8, so
// offset(6) = 24 × 6 − 8 = 136.
void Axis::recompute_from(std::size_t pos) {
  double acc = pos == 0 ? 0.0 : overrides[pos - 1].acc;
  for (std::size_t k = pos; k < overrides.size(); ++k) {
    acc += static_cast<double>(overrides[k].size) - static_cast<double>(default_size);
    overrides[k].acc = acc;
  }
}

void Axis::set(std::uint32_t index, float size) {
  if (!std::isfinite(size) || index >= count) return;
  const float s = clamp_size(size);
  const std::size_t pos = lower(index);
  const bool present = pos < overrides.size() && overrides[pos].index == index;
  // A size equal to the default is stored as no override at all; setting any size also unhides the
  // index.
  if (s == default_size) {
    if (present) {
      overrides.erase(overrides.begin() + static_cast<std::ptrdiff_t>(pos));
      recompute_from(pos);
    }
    return;
  }
  if (present) {
    overrides[pos].size = s;
    overrides[pos].hidden = false;
  } else {
    overrides.insert(overrides.begin() + static_cast<std::ptrdiff_t>(pos), AxisOverride{0, index, s, false});
  }
  recompute_from(pos);
}

void Axis::set_hidden(std::uint32_t index) {
  if (index >= count) return;
  const std::size_t pos = lower(index);
  if (pos < overrides.size() && overrides[pos].index == index) {
    overrides[pos].size = 0;
    overrides[pos].hidden = true;
  } else {
    overrides.insert(overrides.begin() + static_cast<std::ptrdiff_t>(pos), AxisOverride{0, index, 0, true});
  }
  recompute_from(pos);
}

float Axis::size(std::uint32_t index) const {
  if (index >= count) return 0;
  const std::size_t pos = lower(index);
  if (pos < overrides.size() && overrides[pos].index == index) return overrides[pos].size;
  return default_size;
}

// Indices are capped at `count`, so offset(count) and anything past it give the axis's total
// length.
float Axis::offset(std::uint32_t index) const {
  const std::uint32_t k = std::min(index, count);
  const std::size_t below = lower(k);
  const double acc = below == 0 ? 0.0 : overrides[below - 1].acc;
  return static_cast<float>(static_cast<double>(default_size) * k + acc);
}

std::optional<std::uint32_t> Axis::index_at_exact(double p) const {
  if (!(p >= 0) || p >= offset(count)) return std::nullopt;
  // The start of an index lying after the first k overrides (and before the next).
  const auto start = [&](std::uint32_t index, std::size_t k) {
    const double acc = k == 0 ? 0.0 : overrides[k - 1].acc;
    // The start goes through float exactly as `offset` does, so boundaries found here agree with
    // `offset` bit for bit.
    return static_cast<double>(static_cast<float>(static_cast<double>(default_size) * index + acc));
  };
  // The number of overrides whose start lies at or before p.
  std::size_t lo = 0, hi = overrides.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    // Valid as a binary search because starts never decrease along the list; hidden overrides have
    // zero length.
    if (start(overrides[mid].index, mid) <= p)
      lo = mid + 1;
    else
      hi = mid;
  }
  std::uint32_t first = 0;
  if (lo > 0) {
    const AxisOverride& o = overrides[lo - 1];
    // A hidden override ends where it starts, so it never matches here and p falls through to the
    // run after it.
    if (p < start(o.index + 1, lo)) return o.index;
    first = o.index + 1;
  }
  const std::uint32_t stop = lo == overrides.size() ? count : overrides[lo].index;
  if (first >= stop) return std::nullopt;
  // A run of default-size indices: estimate, then absorb rounding.
  const double guess = std::floor((p - start(first, lo)) / static_cast<double>(default_size));
  std::uint32_t i = first;
  if (guess > 0) i = static_cast<std::uint32_t>(std::min<double>(guess, stop - 1 - first)) + first;
  while (i > first && p < start(i, lo)) --i;
  while (i + 1 < stop && p >= start(i + 1, lo)) ++i;
  return i;
}

void Axis::scale(double factor) {
  const double d = static_cast<double>(default_size) * factor;
  default_size = std::isfinite(d) ? clamp_size(d) : kMinSize;
  for (AxisOverride& o : overrides) {
    if (!o.hidden) {
      const double s = static_cast<double>(o.size) * factor;
      o.size = std::isfinite(s) ? clamp_size(s) : kMinSize;
    }
    // Hidden overrides keep size 0; a non-finite product becomes kMinSize.
    o.acc *= factor;
  }
}

AxisView::AxisView(const Axis& a, double scroll_offset, double start_px, double end_px, std::uint32_t frozen_count)
    : axis(a),
      scroll(std::isfinite(scroll_offset) ? scroll_offset : 0.0),
      start(start_px),
      end(end_px),
      frozen(std::min(a.count, frozen_count)) {
  // `m_seam` is where the frozen part ends on screen, never past `end`; `m_pane` is the scrolled
  // pane's length, never negative.
  m_fz = axis.offset(frozen);
  m_seam = std::min(end, start + m_fz);
  m_pane = std::max(0.0, end - m_seam);
}

std::pair<double, double> AxisView::clip(bool in_scrolled) const {
  return in_scrolled ? std::pair{m_seam, end} : std::pair{start, m_seam};
}

// Example: total 2400, frozen 48, pane 500 allow at most 1852; negative and NaN offsets give 0.
double AxisView::clamp_scroll(double s) const {
  const double max = std::max(0.0, static_cast<double>(axis.offset(axis.count)) - m_fz - m_pane);
  if (!(s > 0)) return 0;
  return std::min(s, max);
}

// Frozen and out-of-range indices keep the current scroll. The end is aligned first and the start
// second, so an index longer than the pane shows from its start.
double AxisView::scroll_to_show(std::uint32_t i) const {
  if (i < frozen || i >= axis.count) return clamp_scroll(scroll);
  double s = scroll;
  const double end_of = axis.offset(i + 1);
  if (s + m_fz + m_pane < end_of) s = end_of - m_fz - m_pane;
  const double start_of = axis.offset(i);
  if (start_of < s + m_fz) s = start_of - m_fz;
  return clamp_scroll(s);
}

std::optional<ScreenSpan> AxisView::span(std::uint32_t i) const {
  if (i >= axis.count) return std::nullopt;
  const double a = screen(axis.offset(i), i);
  const double b = screen(axis.offset(i + 1), i);
  const auto [c0, c1] = clip(i >= frozen);
  // Each index is clipped to its own side of the seam; none when nothing of it shows.
  return round_out(std::max(c0, a), std::min(c1, b));
}

std::optional<ScreenSpan> AxisView::full_span(std::uint32_t i) const {
  if (!span(i)) return std::nullopt;
  return round_out(screen(axis.offset(i), i), screen(axis.offset(i + 1), i));
}

// A `b` past the end is cut to the last index. A range that starts frozen and ends scrolled
// reaches at least the seam, so its two parts join.
std::optional<ScreenSpan> AxisView::range_span(std::uint32_t a, std::uint32_t b) const {
  if (!(a <= b && a < axis.count)) return std::nullopt;
  const std::uint32_t last = std::min(b, axis.count - 1);
  const double lo = std::max(clip(a >= frozen).first, screen(axis.offset(a), a));
  double hi = 0;
  if (last < frozen) {
    hi = std::min(screen(axis.offset(last + 1), last), m_seam);
  } else {
    hi = std::min(end, axis.offset(last + 1) + start - scroll);
    if (a < frozen) hi = std::max(hi, m_seam);
  }
  return round_out(lo, hi);
}

std::optional<ScreenSpan> AxisView::full_range_span(std::uint32_t a, std::uint32_t b) const {
  if (!range_span(a, b)) return std::nullopt;
  const std::uint32_t first = std::min(a, axis.count);
  const std::uint32_t last = std::min(b, axis.count - 1);
  return round_out(screen(axis.offset(first), first), screen(axis.offset(last + 1), last));
}

// Left of the seam the point maps without scrolling, right of it with scrolling; the index must
// lie on that same side. The bool is true for the scrolled side.
std::optional<std::pair<std::uint32_t, bool>> AxisView::index_at(double x) const {
  if (std::isnan(x) || x < start || x >= end) return std::nullopt;
  if (x < m_seam) {
    const auto i = axis.index_at_exact(x - start);
    if (i && *i < frozen) return std::pair{*i, false};
    return std::nullopt;
  }
  const auto i = axis.index_at_exact(scroll + x - start);
  if (i && *i >= frozen) return std::pair{*i, true};
  return std::nullopt;
}

// The half-open range of indices meeting [lo, hi) in axis coordinates, never starting below
// `min_index`; {0, 0} when nothing meets it.
std::pair<std::uint32_t, std::uint32_t> AxisView::indices_in(double lo, double hi, std::uint32_t min_index) const {
  lo = std::max(lo, 0.0);
  const double total = axis.offset(axis.count);
  if (!(hi > lo) || lo >= total) return {0, 0};
  std::uint32_t first = min_index;
  if (const auto f = axis.index_at_exact(lo); f && *f >= min_index) first = *f;
  std::uint32_t last = 0;
  if (hi >= total) {
    last = axis.count;
  } else {
    const std::uint32_t j = axis.index_at_exact(hi).value_or(0);
    // The index holding `hi` counts only when `hi` lies past its start.
    last = hi > axis.offset(std::min(j, axis.count)) ? j + 1 : j;
  }
  return {first, std::max(last, first)};
}

std::pair<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> AxisView::visible() const {
  const auto frozen_range = indices_in(0, std::min(end - start, m_fz), 0);
  const double t = m_fz + scroll;
  return {frozen_range, indices_in(t, t + m_pane, frozen)};
}

// None when nothing is frozen or the frozen part fills the whole view.
std::optional<float> AxisView::seam_window() const {
  if (frozen == 0 || !(end > m_seam)) return std::nullopt;
  return static_cast<float>(m_seam);
}

}  // namespace kivo_ui::grid
