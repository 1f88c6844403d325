/*
 * Lays text out into rows for a text field, working in grapheme clusters. Cluster boundaries are
 * turned into byte offsets, and each cluster is measured once. Rows are then filled greedily with
 * running x positions. When a cluster would pass the width, the row ends after the last
 * white-space cluster seen, or else before the overflowing cluster. A white-space cluster that
 * directly follows a non-space cluster may hang past the edge. Each Row keeps its boundary indices
 * with matching x positions, so x_of and nearest can convert between character indices and pixels.
 */
#include "kivo_ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "kivo_base/utf8.h"
#include "kivo_ui/textline/cluster.h"

namespace kivo_ui::text_field::layout {
namespace {

// Byte offset of each cluster boundary, found in one pass over the text.
std::vector<std::size_t> byte_offsets(std::string_view text, const std::vector<std::uint32_t>& bounds) {
  // offsets[k] is the byte offset at which character index bounds[k] starts; bounds must be
  // ascending, and an index past the text maps to text.size().
  std::vector<std::size_t> offsets;
  offsets.reserve(bounds.size());
  std::size_t pos = 0;
  std::uint32_t chars = 0;
  for (std::uint32_t b : bounds) {
    while (chars < b && pos < text.size()) {
      pos += kivo::utf8::decode(text, pos).length;
      ++chars;
    }
    offsets.push_back(pos);
  }
  return offsets;
}

// An empty cluster counts as not white space.
bool all_white_space(std::string_view cluster) {
  if (cluster.empty()) return false;
  for (std::size_t i = 0; i < cluster.size();) {
    const auto d = kivo::utf8::decode(cluster, i);
    if (!kivo::utf8::is_unicode_white_space(d.cp)) return false;
    i += d.length;
  }
  return true;
}

}  // namespace

// lower_bound picks the first boundary at or after index, so an index inside a cluster gets that
// cluster's end x; past the row it gets the last x, or 0 for an empty row.
float Row::x_of(std::uint32_t index) const {
  const auto it = std::lower_bound(bounds.begin(), bounds.end(), index);
  if (it == bounds.end()) return xs.empty() ? 0.0f : xs.back();
  return xs[static_cast<std::size_t>(it - bounds.begin())];
}

// Linear scan; the strict < keeps the earlier boundary on ties, and an empty row yields start.
std::uint32_t Row::nearest(float x) const {
  std::uint32_t best = start;
  float best_d = INFINITY;
  for (std::size_t k = 0; k < xs.size() && k < bounds.size(); ++k) {
    const float d = std::fabs(xs[k] - x);
    if (d < best_d) best_d = d, best = bounds[k];
  }
  return best;
}

FieldLayout FieldLayout::build(std::string_view text, float width, TextSize size, const TextMeasure& measure) {
  FieldLayout out;
  out.row_height = measure.line_height_px(size);
  const std::vector<std::uint32_t> bounds = kivo_textline::cluster::boundaries(text);
  const std::vector<std::size_t> offsets = byte_offsets(text, bounds);
  const std::size_t n = bounds.size();

  // Each cluster is measured once; a row's widths are running sums of them.
  std::vector<float> cluster_w(n, 0.0f);
  std::vector<bool> space(n, false);
  // cluster_w[j] and space[j] describe the cluster between bounds[j-1] and bounds[j]; entry 0
  // stays zero and unused.
  for (std::size_t j = 1; j < n; ++j) {
    const std::string_view cluster = text.substr(offsets[j - 1], offsets[j] - offsets[j - 1]);
    cluster_w[j] = measure.measure_px(cluster, size);
    space[j] = all_white_space(cluster);
  }

  // Zero or negative width turns wrapping off, giving a single row.
  const bool wraps = width > 0;  // false for NaN too
  auto finish = [&](std::size_t first, std::size_t last, std::vector<float> xs) {
    Row row;
    row.bounds.assign(bounds.begin() + static_cast<std::ptrdiff_t>(first),
                      bounds.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    // Keeps xs the same length as the row's inclusive boundary range, so xs[k] is the x of
    // bounds[k].
    xs.resize(row.bounds.size());
    row.xs = std::move(xs);
    row.start = bounds[first];
    row.end = bounds[last];
    out.rows.push_back(std::move(row));
  };

  // Consecutive rows share their edge boundary: the next row starts at the index where the
  // previous one ended.
  std::size_t first = 0;
  while (true) {
    std::vector<float> xs{0.0f};
    std::optional<std::size_t> opportunity;
    std::size_t j = first + 1;
    std::optional<std::size_t> ended;
    for (; j < n; ++j) {
      const float w = xs.back() + cluster_w[j];
      const bool overflows = wraps && w > width;
      // The row's first cluster (j == first + 1) is always placed even if wider than width, so
      // every row advances.
      const bool holds_one = j - 1 > first;
      const bool hangs = holds_one && !space[j - 1] && space[j];
      // Example: "ab cd" with clusters 20px wide and width 50. 'a' and 'b' reach 40; the space
      // reaches 60 but hangs and becomes the opportunity; 'c' would reach 80, so xs is cut to
      // {0,20,40,60} and the row ends at boundary 3.
      if (overflows && holds_one && !hangs) {
        if (opportunity) {
          xs.resize(*opportunity - first + 1);
          ended = *opportunity;
        } else {
          ended = j - 1;
        }
        break;
      }
      xs.push_back(w);
      if (space[j]) opportunity = j;
    }
    // Reached when the rest fits; empty text has bounds {0} and yields one row with start and end
    // both 0.
    if (!ended) {
      finish(first, n - 1, std::move(xs));
      break;
    }
    finish(first, *ended, std::move(xs));
    first = *ended;
  }
  return out;
}

std::string_view FieldLayout::row_text(std::string_view text, std::size_t r) const {
  return kivo_textline::cluster::slice(text, rows[r].start, rows[r].end);
}

// Returns the first row whose end lies past the caret, so a caret on a shared edge goes to the
// later row; a caret at the text end falls to the last row, and no rows gives 0.
std::size_t FieldLayout::caret_row(std::uint32_t caret) const {
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r].end > caret) return r;
  return rows.empty() ? 0 : rows.size() - 1;
}

}  // namespace kivo_ui::text_field::layout
