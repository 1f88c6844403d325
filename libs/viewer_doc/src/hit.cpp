/*
 * Maps between points on a page and caret positions, using the caret lines of the layout.
 * `item_offsets` reshapes one laid item to get an x for every character boundary. `offset_x`
 * (offset to x) and `cp_at_x` (x to offset) are built on it. `nearest_line` picks the line a point
 * belongs to: first a line on the page that contains it, then the page's nearest line, then the
 * nearest line on the nearest page. `DocState::click_target` and `DocState::caret_xy` call these
 * to place the caret from a click and to draw it.
 */
#include <algorithm>
#include <cmath>

#include "kivo_shape/face_shaper.h"
#include "viewer_doc/doc_state.h"
#include "viewer_doc/selection.h"

namespace viewer::selection {

namespace {

using layout::CaretItem;
using layout::CaretLine;

// Floats in a total order in which NaN sorts above every number.
bool less(float a, float b) {
  // A NaN `a` is never less than anything, and any number is less than a NaN `b`, so a NaN
  // distance always loses a comparison.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// Zero inside [lo, hi], otherwise the gap to the nearer end.
float distance_to(float v, float lo, float hi) {
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0.0f;
}

// Distances from a point to one caret line, in the order `nearer` weighs them.
struct LineDist {
  float horizontal = 0.0f, vertical = 0.0f, column = 0.0f, items = 0.0f, centre = 0.0f;
};

LineDist distances(const CaretLine& l, float x, float y) {
  LineDist d;
  // Distance to the line's column bounds.
  d.column = distance_to(x, l.col_left, l.col_right);
  // The items' span starts from `start_x`, so a line with no items still has a one-point span.
  float lo = l.start_x, hi = l.start_x;
  for (const CaretItem& it : l.items) {
    lo = std::min(lo, it.x);
    hi = std::max(hi, it.x + it.width);
  }
  d.items = distance_to(x, lo, hi);
  // The horizontal distance is the smaller of the column and item distances, unless the column
  // distance is NaN, in which case the item distance is used alone.
  d.horizontal = std::isnan(d.column) ? d.items : std::min(d.column, d.items);
  d.vertical = distance_to(y, l.top, l.top + l.height);
  // Distance from y to the line's vertical middle, used to split lines that tie on everything
  // else.
  d.centre = std::fabs(y - (l.top + l.height / 2.0f));
  return d;
}

// The point lies inside the line both horizontally and vertically.
bool contains(const LineDist& d) { return d.horizontal == 0.0f && d.vertical == 0.0f; }

// Whether line r is nearer than the candidate q, by the first distance that separates them.
bool nearer(const LineDist& r, const LineDist& q) {
  // Lexicographic comparison: the first component that differs decides, and NaN components lose
  // through `less`.
  const float rs[] = {r.horizontal, r.vertical, r.column, r.items, r.centre};
  const float qs[] = {q.horizontal, q.vertical, q.column, q.items, q.centre};
  for (std::size_t k = 0; k < 5; ++k) {
    if (less(rs[k], qs[k])) return true;
    if (less(qs[k], rs[k])) return false;
  }
  // A full tie is not nearer, so the earlier candidate is kept.
  return false;
}

// Absolute difference of two page numbers without unsigned underflow.
std::uint64_t page_gap(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

// Returns n+1 x positions for an item of n characters, one per character boundary, starting at
// `item.x`.
std::vector<float> item_offsets(const layout::Engine& engine, const CaretItem& item) {
  // Soft hyphens are measured as the hyphen they show as.
  std::string text;
  text.reserve(item.text.size());
  for (std::size_t i = 0; i < item.text.size(); ++i) {
    // U+00AD is two UTF-8 bytes and is replaced by the one-byte '-'. Both are one character, so
    // character indices are unchanged.
    if (item.text.compare(i, 2, "\xC2\xAD") == 0) {
      text += '-';
      ++i;
    } else {
      text += item.text[i];
    }
  }
  // `char_at` maps each byte index of `text`, plus the end, to a character index.
  std::vector<std::uint32_t> char_at(text.size() + 1, 0);
  std::uint32_t n = 0;
  for (std::size_t b = 0; b < text.size(); ++b) {
    // Continuation bytes (10xxxxxx) stay with the character before them. For "aé" (61 C3 A9) the
    // map is [0,1,1,2] and n = 2.
    if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80 && b > 0) ++n;
    char_at[b] = n;
  }
  if (!text.empty()) ++n;
  char_at[text.size()] = n;

  // Every boundary starts at `item.x`, which is the result returned when no shaper is found for
  // the item's face.
  std::vector<float> out(n + 1, item.x);
  const kivo_text::FaceShaper* shaper = item.face.empty() ? nullptr : engine.shaper_by_key(item.face);
  if (!shaper) return out;
  const kivo_text::ShapedRun run = shaper->shape(text, item.size);
  const std::uint16_t upem = shaper->units_per_em();
  double pen = 0.0;  // twips, advanced as the layout placed the glyphs
  for (const kivo_text::ShapedGlyph& g : run.glyphs) {
    // A glyph's cluster is a byte index, mapped here to a character; out-of-range clusters clamp
    // to n.
    const std::uint32_t c = std::min(g.cluster < char_at.size() ? char_at[g.cluster] : n, n);
    const float p = item.x + static_cast<float>(pen);
    // Filling from c to the end gives each boundary the pen position of the last glyph whose
    // character is at or before it.
    std::fill(out.begin() + c, out.end(), p);
    // Each advance is scaled by the item's scale and padded by its letter spacing.
    pen += static_cast<double>(item.scale) * kivo_text::units_to_twips(g.x_advance, item.size, upem) + item.spacing;
  }
  // The end boundary is the item's full shaped width past `item.x`.
  out[n] = item.x + static_cast<float>(pen);
  return out;
}

// An offset before the first item, or on a line with no items, sits at `start_x`.
float offset_x(const layout::Engine& engine, const CaretLine& line, std::uint32_t o) {
  if (line.items.empty() || o < line.items.front().start) return line.start_x;
  for (std::size_t i = 0; i < line.items.size(); ++i) {
    const CaretItem& it = line.items[i];
    // An offset inside an item uses that item's shaped boundaries; an index past them falls back
    // to the item's right edge.
    if (o < it.end) {
      const std::vector<float> xs = item_offsets(engine, it);
      const std::uint32_t k = o - std::min(o, it.start);
      return k < xs.size() ? xs[k] : it.x + it.width;
    }
    // An offset between this item and the next is looked up on the next item; otherwise it lies
    // after this item and takes its right edge.
    if (i + 1 < line.items.size() && o >= line.items[i + 1].start) continue;
    return it.x + it.width;
  }
  return line.start_x;
}

// Scans every boundary of every item and keeps the one nearest x. Ties keep the earlier one, and
// `line.last` wins only when strictly nearer.
std::uint32_t cp_at_x(const layout::Engine& engine, const CaretLine& line, float x) {
  if (line.items.empty()) return line.first;
  std::uint32_t best = line.first;
  float d = std::fabs(offset_x(engine, line, line.first) - x);
  for (const CaretItem& it : line.items) {
    const std::vector<float> xs = item_offsets(engine, it);
    for (std::size_t k = 0; k < xs.size(); ++k) {
      const float dk = std::fabs(xs[k] - x);
      if (dk < d) {
        // Boundary k of an item is offset `it.start + k`.
        best = it.start + static_cast<std::uint32_t>(k);
        d = dk;
      }
    }
  }
  const float e = offset_x(engine, line, line.last);
  return std::fabs(e - x) < d ? line.last : best;
}

std::optional<std::size_t> nearest_line(const std::vector<CaretLine>& lines, const layout::Engine& engine,
                                        std::uint64_t page, float x, float y) {
  if (lines.empty()) return std::nullopt;
  // 1. Lines of the page that contain the point: the one whose nearest boundary lies
  // nearest to x, then the nearer centre.
  std::optional<std::size_t> hit;
  std::pair<float, float> hit_key;
  // Candidate lines that contain the point are ranked by how far x is from the nearest caret
  // boundary on the line, then by distance to the line's centre.
  const auto key_of = [&](const CaretLine& l, const LineDist& d) {
    return std::pair{std::fabs(offset_x(engine, l, cp_at_x(engine, l, x)) - x), d.centre};
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].page != page) continue;
    const LineDist d = distances(lines[i], x, y);
    if (!contains(d)) continue;
    const auto key = key_of(lines[i], d);
    // A NaN key never wins, and a tie on both keys keeps the earlier line.
    if (!hit || less(key.first, hit_key.first) || (!less(hit_key.first, key.first) && less(key.second, hit_key.second))) {
      hit = i;
      hit_key = key;
    }
  }
  if (hit) return hit;
  // 2. The page's nearest line.
  std::optional<std::size_t> best;
  LineDist best_d;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].page != page) continue;
    const LineDist d = distances(lines[i], x, y);
    if (!best || nearer(d, best_d)) {
      best = i;
      best_d = d;
    }
  }
  if (best) return best;
  // 4. No line on that page: the nearest page's nearest line.
  best = 0;
  best_d = distances(lines[0], x, y);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const LineDist d = distances(lines[i], x, y);
    const std::uint64_t gi = page_gap(lines[i].page, page), gb = page_gap(lines[*best].page, page);
    if (gi < gb || (gi == gb && nearer(d, best_d))) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

}  // namespace viewer::selection

namespace viewer::doc_state {

// Returns nullopt only when the layout has no caret lines.
std::optional<ClickTarget> DocState::click_target(std::uint64_t page, float x, float y) const {
  const auto index = selection::nearest_line(laid.carets, engine, page, x, y);
  if (!index) return std::nullopt;
  const layout::CaretLine& l = laid.carets[*index];
  // On a paragraph's first line, a click on that paragraph's list marker on this page, between the
  // marker's x and its text end, goes to offset 0.
  if (l.first == 0)
    for (const auto& [para, marker_page, run] : laid.markers)
      if (para == l.para && marker_page == page && run.x <= x && x <= run.text_end)
        return ClickTarget{l.para, 0, *index};
  // Otherwise the offset comes from the boundary nearest x on the chosen line.
  return ClickTarget{l.para, selection::cp_at_x(engine, l, x), *index};
}

std::optional<CaretPoint> DocState::caret_xy() const {
  // A line holds the caret when the offset lies within [first, last]; an offset at a line break
  // can be held by two lines.
  const auto holds = [&](const layout::CaretLine& l) {
    return l.para == caret.para && l.first <= caret.offset && caret.offset <= l.last;
  };
  const layout::CaretLine* line = nullptr;
  // The hinted line is used when it is still in range and still holds the caret, which decides
  // which of two lines sharing a boundary the caret is drawn on.
  if (caret_line_hint && *caret_line_hint < laid.carets.size() && holds(laid.carets[*caret_line_hint]))
    line = &laid.carets[*caret_line_hint];
  // Without a valid hint, the first line that holds the offset is used.
  if (!line) {
    const auto it = std::find_if(laid.carets.begin(), laid.carets.end(), holds);
    if (it != laid.carets.end()) line = &*it;
  }
  // An offset past every line of its paragraph falls back to that paragraph's last line.
  if (!line) {
    const auto it = std::find_if(laid.carets.rbegin(), laid.carets.rend(),
                                 [&](const layout::CaretLine& l) { return l.para == caret.para; });
    if (it != laid.carets.rend()) line = &*it;
  }
  if (!line) return std::nullopt;
  // Returns the page, the caret's x on the line, and the line's top and height.
  return CaretPoint{line->page, selection::offset_x(engine, *line, caret.offset), line->top, line->height};
}

}  // namespace viewer::doc_state
