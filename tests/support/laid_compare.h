// The first difference between two layouts, for tests that expect equal ones
// (an incremental relayout against a full layout of the same document).
#pragma once

#include <string>

#include <fmt/format.h>

#include "viewer_layout/cursor_page.h"
#include "viewer_layout/laid.h"

namespace kivo_test {

namespace laid_detail {

using namespace viewer::layout;

// Compares float boxes field by field; fields not named here do not affect the result.
inline bool same_box(const floats::FloatBox& a, const floats::FloatBox& b) {
  return a.polygon == b.polygon && a.exclusion == b.exclusion && a.side_dist == b.side_dist && a.page == b.page &&
         a.id == b.id && a.drawing == b.drawing && a.rewind == b.rewind && a.wrap_side == b.wrap_side;
}

inline bool same_image(const ImageTw& a, const ImageTw& b) {
  return a.image == b.image && a.crop == b.crop && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h &&
         a.z_order == b.z_order;
}

// Paths with different lengths differ at once. Otherwise each path element's op and points are
// compared in order before the remaining fields.
inline bool same_shape(const ShapeTw& a, const ShapeTw& b) {
  if (a.path.size() != b.path.size()) return false;
  for (std::size_t i = 0; i < a.path.size(); ++i)
    if (a.path[i].op != b.path[i].op || a.path[i].pts != b.path[i].pts) return false;
  return a.glyphs == b.glyphs && a.rects == b.rects && a.carets == b.carets && a.box == b.box && a.line == b.line &&
         a.fill == b.fill && a.z_order == b.z_order && a.behind_text == b.behind_text;
}

// Returns empty when the lists match. Otherwise it reports either a size mismatch, as in "float: 3
// against 4", or the index of the first unequal element, as in "float 2 differs". Later
// differences are not reported.
template <typename T, typename Eq>
std::string list_diff(std::string_view what, const std::vector<T>& a, const std::vector<T>& b, Eq eq) {
  if (a.size() != b.size()) return fmt::format("{}: {} against {}", what, a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!eq(a[i], b[i])) return fmt::format("{} {} differs", what, i);
  return {};
}

// Compares the saved flow state of two checkpoints in a fixed order and names only the first
// mismatch, so the order decides which message a test sees.
inline std::string ck_diff(const cursor_page::FlowCk& a, const cursor_page::FlowCk& b) {
  const auto& s = a.state;
  const auto& t = b.state;
  if (!(s.cursor == t.cursor))
    return fmt::format("cursor page {} y {} against page {} y {}", s.cursor.page, s.cursor.y, t.cursor.page, t.cursor.y);
  if (!(s.pend_gap == t.pend_gap)) return "pending gap";
  if (!(s.pend_border == t.pend_border)) return "pending border";
  // Reserved footnotes are compared only through same_ids.
  if (!s.reserved_footnotes.same_ids(t.reserved_footnotes)) return "reserved footnotes";
  if (s.counters.counts != t.counters.counts) return "list counters";
  if (s.para != t.para) return fmt::format("para {} against {}", s.para, t.para);
  if (s.section != t.section || s.text_left != t.text_left || s.text_width != t.text_width) return "section or column";
  // Floats are compared through the boxes() lists, using same_box.
  const auto fa = s.floats.boxes(), fb = t.floats.boxes();
  if (auto d = list_diff("float", fa, fb, same_box); !d.empty()) return d;
  // A mismatch in any of the five lengths prints only the page and glyph lengths, so the numbers
  // can look equal when rects, images or shapes differ.
  if (a.pages_len != b.pages_len || a.glyphs_len != b.glyphs_len || a.rects_len != b.rects_len ||
      a.images_len != b.images_len || a.shapes_len != b.shapes_len)
    return fmt::format("page lengths {}/{} against {}/{}", a.pages_len, a.glyphs_len, b.pages_len, b.glyphs_len);
  if (a.carets_len != b.carets_len || a.markers_len != b.markers_len || a.cells_len != b.cells_len)
    return fmt::format("list lengths carets {} against {}", a.carets_len, b.carets_len);
  return {};
}

}  // namespace laid_detail

/// Empty when both layouts are equal in every list, checkpoints included;
/// otherwise what differs first.
inline std::string laid_difference(const viewer::layout::Laid& a, const viewer::layout::Laid& b) {
  using namespace laid_detail;
  // Checks page count first, then each page's contents, then document-wide lists, sections, page
  // size and checkpoints; the first difference found is the one returned.
  if (a.pages.size() != b.pages.size()) return fmt::format("pages: {} against {}", a.pages.size(), b.pages.size());
  for (std::size_t i = 0; i < a.pages.size(); ++i) {
    const Page& p = a.pages[i];
    const Page& q = b.pages[i];
    const auto eq = [](const auto& x, const auto& y) { return x == y; };
    // All four diffs for a page are built before any is checked; the first non-empty one, in
    // glyph, rect, image, shape order, is returned.
    for (auto d : {list_diff(fmt::format("page {} glyph", i), p.glyphs, q.glyphs, eq),
                   list_diff(fmt::format("page {} rect", i), p.rects, q.rects, eq),
                   list_diff(fmt::format("page {} image", i), p.images, q.images, same_image),
                   list_diff(fmt::format("page {} shape", i), p.shapes, q.shapes, same_shape)})
      if (!d.empty()) return d;
  }
  const auto eq = [](const auto& x, const auto& y) { return x == y; };
  if (auto d = list_diff("caret line", a.carets, b.carets, eq); !d.empty()) return d;
  if (auto d = list_diff("marker", a.markers, b.markers, eq); !d.empty()) return d;
  if (auto d = list_diff("cell", a.cells, b.cells, eq); !d.empty()) return d;
  if (a.sections != b.sections) return "sections";
  if (a.sect_first_page != b.sect_first_page) return "section first pages";
  if (a.page_wh != b.page_wh || a.has_checkboxes != b.has_checkboxes) return "page size or checkboxes";
  // Checkpoint counts are compared before contents, so a missing checkpoint is reported as a
  // count.
  if (a.checkpoints.size() != b.checkpoints.size())
    return fmt::format("checkpoints: {} against {}", a.checkpoints.size(), b.checkpoints.size());
  for (std::size_t i = 0; i < a.checkpoints.size(); ++i)
    if (auto d = ck_diff(a.checkpoints[i], b.checkpoints[i]); !d.empty()) return fmt::format("checkpoint {}: {}", i, d);
  return {};
}

}  // namespace kivo_test
