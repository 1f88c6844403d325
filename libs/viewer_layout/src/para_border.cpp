/*
 * Draws paragraph border rules as filled rectangles on pages, keeping one open border group across
 * consecutive paragraphs whose edges match. enter either extends the open group or flushes it and
 * opens a new one. Extending draws the side segments down to the cursor plus any between rule;
 * opening draws the new group's top rule at the cursor. flush closes the group by drawing its
 * remaining side segments and then its bottom rule. Sides are drawn in pieces, each from the
 * group's recorded top down to the cursor, and only while the group and the cursor are on the same
 * page. Every horizontal rule moves the shared cursor down past itself.
 */
#include "viewer_layout/para_border.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "viewer_layout/cursor_page.h"
#include "viewer_layout/run_props.h"

namespace viewer::layout::para_border {

namespace {

using kivo_style::BorderKind;

// Caps the squares a dotted or wave edge may use; above it the edge is drawn as one solid bar.
constexpr int kMaxSquares = 512;

// An edge with its own colour text uses that text, parsed (malformed text gives the default Rgb);
// otherwise the paragraph default applies.
Rgb color_of(const BorderSpec& edge, Rgb fallback) {
  return edge.color ? run_props::parse_color_str(*edge.color) : fallback;
}

// Drops the rectangle when there is no page or the height is not positive, NaN included; the width
// is not checked.
void rect(Page* page, Rgb c, float x, float y, float w, float h) {
  if (page && h > 0.0f) page->rects.push_back(RectTw{c, x, y, w, h, 0});
}

// Same edge: presence, colour text, width, space and kind.
bool same_edge(const std::optional<BorderSpec>& a, const std::optional<BorderSpec>& b) { return a == b; }

// Draws the side segment from the group's top to the cursor when both are on the same page. It
// then restarts the group's top at the cursor on the cursor's page, so successive calls tile the
// sides without overlap.
void sides_to(BorderGroup& g, const cursor_page::Cursor& cur, std::vector<Page>& pages) {
  if (g.page == cur.page && cur.page < pages.size()) emit_sides(pages[cur.page], g, g.left, g.right, g.top, cur.y, g.color);
  g.page = cur.page;
  g.top = cur.y;
}

// Null when the cursor's page has not been created; drawing then does nothing, but callers still
// advance by the returned thickness.
Page* page_at(const cursor_page::Cursor& cur, std::vector<Page>& pages) {
  return cur.page < pages.size() ? &pages[cur.page] : nullptr;
}

}  // namespace

// Vertical space an edge takes. Double is two rules of the size with an equal gap (3w); the
// thin-thick-thin kind is 8w/3, so size 6 gives 16; Wave adds a fixed 52 to the size.
float thickness(const BorderSpec& e) {
  const float w = e.size;
  switch (e.kind) {
    case BorderKind::Single:
    case BorderKind::Dotted:
    case BorderKind::Other:
      return w;
    case BorderKind::Double:
      return 3.0f * w;
    case BorderKind::Wave:
      return w + 52.0f;
    case BorderKind::ThinThickThinMediumGap:
      return 8.0f * w / 3.0f;
    case BorderKind::Nil:
      return 0.0f;
  }
  return w;
}

float emit_horizontal(Page* page, const BorderSpec& edge, float left, float right, float y, Rgb default_color) {
  const float t = thickness(edge);
  if (edge.kind == BorderKind::Nil) return 0.0f;
  // An empty span, or a thickness that is zero, negative or NaN, draws nothing but still reports
  // the thickness clamped at zero; a null page also draws nothing but returns the full thickness.
  if (left >= right || !(t > 0.0f)) return std::max(t, 0.0f);
  const float w = edge.size;
  const float len = right - left;
  const Rgb c = color_of(edge, default_color);
  switch (edge.kind) {
    case BorderKind::Single:
    case BorderKind::Other:
      rect(page, c, left, y, len, w);
      break;
    case BorderKind::Double:
      // The second rule starts at y + 2w, leaving a gap of w, which matches the 3w thickness.
      rect(page, c, left, y, len, w);
      rect(page, c, left, y + 2.0f * w, len, w);
      break;
    case BorderKind::ThinThickThinMediumGap: {
      const float h = 8.0f * w / 3.0f;
      // Bands of 0.16h, 0.36h and 0.16h at offsets 0, 0.32h and 0.84h fill exactly h; for size 6,
      // h is 16 and the bands are 2.56, 5.76 and 2.56 tall.
      rect(page, c, left, y, len, 0.16f * h);
      rect(page, c, left, y + 0.32f * h, len, 0.36f * h);
      rect(page, c, left, y + 0.84f * h, len, 0.16f * h);
      break;
    }
    case BorderKind::Dotted: {
      // Counts w-wide cells from one cell left of left up to right and fills every second one. For
      // left 0, right 100 and size 10, n is 11, giving 6 squares at x = -10, 10, 30, 50, 70 and
      // 90.
      const double n = std::ceil((right - (left - w)) / w);
      if (n > kMaxSquares) {
        rect(page, c, left, y, len, w);
        break;
      }
      const int m = std::max(static_cast<int>(n), 1);
      for (int k = 0; k < (m + 1) / 2; ++k) rect(page, c, left - w + 2.0f * static_cast<float>(k) * w, y, w, w);
      break;
    }
    case BorderKind::Wave: {
      // Wave's thickness is positive even for a zero size, so the size is checked here before it
      // is divided by below.
      if (w <= 0.0f) break;
      const double n = std::ceil(len / w);
      if (n > kMaxSquares) {
        rect(page, c, left, y + 26.0f, len, w);
        break;
      }
      const int m = std::max(static_cast<int>(n), 1);
      for (int i = 0; i < m; ++i) {
        const float fi = static_cast<float>(i);
        // Each w-wide square sits on a sine of period 80 along x, centred on y + 26 with amplitude
        // 26; for size 20 the offsets run 26, 52, 26, 0 and repeat.
        rect(page, c, left + fi * w, y + 26.0f + 26.0f * std::sin(2.0f * std::numbers::pi_v<float> * fi * w / 80.0f), w, w);
      }
      break;
    }
    case BorderKind::Nil:
      break;
  }
  return t;
}

// Draws the left and right edges as vertical bars from top to bottom, each as wide as its
// thickness and kept inside the span: the left bar starts at left and the right bar ends at right.
void emit_sides(Page& page, const BorderGroup& group, float left, float right, float top, float bottom,
                Rgb default_color) {
  if (!(bottom - top > 0.0f)) return;
  if (const auto& e = group.borders.left) {
    const float t = thickness(*e);
    if (t > 0.0f) rect(&page, color_of(*e, default_color), left, top, t, bottom - top);
  }
  if (const auto& e = group.borders.right) {
    const float t = thickness(*e);
    if (t > 0.0f) rect(&page, color_of(*e, default_color), right - t, top, t, bottom - top);
  }
}

// Clears open before drawing, so the group is consumed exactly once.
void flush(PendBorder& open, cursor_page::Cursor& cursor, std::vector<Page>& pages) {
  if (!open) return;
  BorderGroup g = std::move(*open);
  open.reset();
  // Adding the bottom space before drawing the sides makes the side bars reach down to the bottom
  // rule drawn after them.
  if (g.borders.bottom) cursor.y += g.borders.bottom->space;
  if (g.page == cursor.page && cursor.page < pages.size())
    emit_sides(pages[cursor.page], g, g.left, g.right, g.top, cursor.y, g.color);
  if (g.borders.bottom)
    cursor.y += emit_horizontal(page_at(cursor, pages), *g.borders.bottom, g.left, g.right, cursor.y, g.color);
}

// Indents are clamped so at least 60 of text width remains. The box then extends past the text on
// each side by that side's space, thickness and 28.8, and on the left also by a positive hanging
// indent. Example: area x 1000, width 9000, left indent 720, hanging 360, a left edge of size 4
// and space 24, no right edge. That gives left = 1720 - 360 - 56.8 = 1303.2 and right = 10000 +
// 28.8.
std::pair<float, float> box_range(const ParaBorders& b, float ind_left, float ind_right, float hanging, float area_x,
                                  float area_w) {
  const float l = std::clamp(ind_left, 0.0f, std::max(area_w - 60.0f, 0.0f));
  const float r = std::clamp(ind_right, 0.0f, std::max(area_w - 60.0f - l, 0.0f));
  const float text_left = area_x + l;
  const float text_w = std::max(area_w - l - r, 60.0f);
  const float ext_l = b.left ? b.left->space + thickness(*b.left) + 28.8f : 28.8f;
  const float ext_r = b.right ? b.right->space + thickness(*b.right) + 28.8f : 28.8f;
  return {text_left - std::max(hanging, 0.0f) - ext_l, text_left + text_w + ext_r};
}

void enter(PendBorder& open, const ParaBorders& b, float ind_left, float ind_right, float hanging, float area_x,
           float area_w, cursor_page::Cursor& cursor, std::vector<Page>& pages) {
  const auto [left, right] = box_range(b, ind_left, ind_right, hanging, area_x, area_w);
  const bool any = b.top || b.left || b.bottom || b.right || b.between || b.bar;
  // A paragraph joins the open group only if it has some border and its four edges, raw indents
  // and computed box all equal the group's, and the group's colour is the default Rgb.
  if (open && any && same_edge(open->borders.top, b.top) && same_edge(open->borders.left, b.left) &&
      same_edge(open->borders.bottom, b.bottom) && same_edge(open->borders.right, b.right) &&
      open->left_indent == ind_left && open->right_indent == ind_right && open->left == left && open->right == right &&
      open->color == Rgb{}) {
    BorderGroup& g = *open;
    sides_to(g, cursor, pages);
    // A between rule is drawn only when both the previous paragraph and this one carry it. Sides
    // are drawn before and after each cursor move so they run through the space and past the rule.
    if (g.pending_between && b.between) {
      const BorderSpec& e = *b.between;
      cursor.y += e.space;
      sides_to(g, cursor, pages);
      const float t = emit_horizontal(page_at(cursor, pages), e, g.left, g.right, cursor.y, g.color);
      cursor.y += e.space + t;
      sides_to(g, cursor, pages);
    }
    g.pending_between = b.between;
    return;
  }
  // A paragraph that does not join closes the open group first; one with no border then leaves no
  // group open.
  flush(open, cursor, pages);
  if (!any) return;
  BorderGroup g;
  g.borders = b;
  g.left_indent = ind_left;
  g.right_indent = ind_right;
  g.pending_between = b.between;
  g.left = left;
  g.right = right;
  g.page = cursor.page;
  g.top = cursor.y;
  // The group's top starts below the top rule so the side bars do not overlap it; the cursor moves
  // past the rule and its space.
  if (b.top) {
    const float t = emit_horizontal(page_at(cursor, pages), *b.top, left, right, cursor.y, g.color);
    g.top = cursor.y + t;
    cursor.y += t + b.top->space;
  }
  open = std::move(g);
}

}  // namespace viewer::layout::para_border
