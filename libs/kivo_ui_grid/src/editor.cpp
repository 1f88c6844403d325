/*
 * Lays out and paints an editor that floats over one grid cell while its text is edited. layout
 * does the geometry. It widens the cell's full rect to fit the text, clips it to the viewport,
 * scrolls the text so the caret stays in view, centres one line vertically and places the caret.
 * geom and paint each call layout afresh: geom returns a positional subset of the result, and
 * paint draws the box, border, selection, text, composition underline and caret from it. advance
 * measures prefixes of the line and underlies every x position.
 */
#include "kivo_ui_grid/editor.h"

#include <algorithm>
#include <cmath>

#include "kivo_ui/textline/cluster.h"

namespace kivo_ui::grid {

// Width of the first n clusters of line.text, measured with the editor font; n of 0 returns 0
// without a measurement call.
float CellEditor::advance(std::uint32_t n, const TextMeasure& measure) const {
  if (n == 0) return 0;
  return measure.doc_measure_px(kivo_textline::cluster::slice(line.text, 0, n), font);
}

// Returns nullopt when the cell has no full rect in this viewport, or when the clipped box is
// non-finite or has no area.
std::optional<EditorLayout> CellEditor::layout(const GridGeom& geom, RectPx v, const TextMeasure& measure) const {
  const auto full = geom.full_rect_of(v, col, row);
  if (!full) return std::nullopt;
  const float pad = measure.px(4);
  const float lh = measure.doc_line_height_px(font);
  const float tw = measure.doc_measure_px(line.text, font);
  const float cw = measure.px(1);

  EditorLayout out;
  RectPx& box = out.box;
  box.x0 = std::max(v.x0, full->x0);
  box.y0 = std::max(v.y0, full->y0);
  // The box grows right to hold the text, padding on both sides and the caret width, but it never
  // gets narrower than the cell or extends past the viewport. Example: cell 100..150, tw 80, pad
  // 4, cw 1 gives 100+80+8+1 = 189, then min with v.x1.
  const float right = std::min(v.x1, std::max(full->x1, full->x0 + tw + 2 * pad + cw));
  // Keeps x1 at or beyond x0, so a cell lying right of the viewport collapses to zero width and is
  // rejected on the next line.
  box.x1 = std::max(box.x0, std::max(full->x0, right));
  box.y1 = std::max(box.y0, std::min(v.y1, full->y1));
  if (!box.is_finite() || !(box.x0 < box.x1) || !(box.y0 < box.y1)) return std::nullopt;

  out.text_x = box.x0 + pad;
  // Room for text between the two paddings; 0 when the box is narrower than twice the padding.
  const float d = std::max(0.0f, box.x1 - pad - out.text_x);
  out.visible_width = d;

  const std::uint32_t count = kivo_textline::char_count(line.text);
  // The caret is clamped to the character count, so an out-of-range caret is measured as if it
  // were at the end.
  const std::uint32_t caret = std::min(line.caret, count);
  const float cx = advance(caret, measure);
  // first_char and scroll stay as they are unless the caret would land past the visible width.
  if (cx > d) {
    // Scroll just far enough that the caret sits at the right end: the first
    // character whose advance reaches cx − d. Advances grow with the prefix, so
    // a binary search finds it (a long line costs log n measurements, not n).
    std::uint32_t lo = 0, hi = count + 1;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (advance(mid, measure) >= cx - d)
        hi = mid;
      else
        lo = mid + 1;
    }
    out.first_char = lo <= count ? lo : caret;
  }
  // Pixel offset of the first shown character; advance makes it 0 when first_char is 0.
  out.scroll_px = advance(out.first_char, measure);

  // Centres the line in the box; when the box is shorter than a line, the text is top-aligned
  // instead.
  out.text_top = box.y0 + std::max(0.0f, (box.height() - lh) * 0.5f);
  out.text_bottom = std::min(box.y1, out.text_top + lh);
  out.baseline = out.text_top + measure.doc_baseline_px(font);

  // Caret x is its scrolled screen position, held between text_x and the end of the visible text,
  // and pulled left so its width still fits inside the box.
  const float x = std::min({std::max(out.text_x, cx + out.text_x - out.scroll_px), out.text_x + d, box.x1 - cw});
  const float x0 = std::max(box.x0, x);
  // Normally cw wide; if x fell left of the box, the rect shrinks to zero width and paint skips
  // it.
  out.caret = RectPx{x0, out.text_top, std::max(x + cw, x0), out.text_bottom};
  return out;
}

std::optional<CellEditor::Placement> CellEditor::geom(const GridGeom& g, RectPx viewport,
                                                     const TextMeasure& measure) const {
  const auto lay = layout(g, viewport, measure);
  if (!lay) return std::nullopt;
  return Placement{lay->box, lay->caret, lay->text_x, lay->baseline, lay->first_char, lay->text_top};
}

std::optional<EditorLayout> CellEditor::paint(Frame& frame, const GridGeom& geom, RectPx viewport,
                                              const TextMeasure& measure) const {
  const auto lay = layout(geom, viewport, measure);
  if (!lay) return std::nullopt;
  const float d = lay->visible_width;
  // An advance placed on screen and kept within the visible text.
  const auto screen_x = [&](float adv) {
    return std::min(lay->text_x + d, std::max(lay->text_x, adv + lay->text_x - lay->scroll_px));
  };
  // Background and border go first so that selection, text and caret are drawn over them.
  frame.rect(lay->box, ColorTok::DocumentPage, 0);
  frame.border(lay->box, ColorTok::Accent, measure.px(2), 0);

  // Either order of anchor and caret works because of the min and max below; ends scrolled out of
  // view clamp to text_x, so a fully hidden selection has zero width and is skipped.
  if (line.anchor != line.caret) {
    const float a = advance(std::min(line.anchor, line.caret), measure);
    const float b = advance(std::max(line.anchor, line.caret), measure);
    const RectPx sel{screen_x(a), lay->text_top, screen_x(b), lay->text_bottom};
    if (!sel.is_empty() && sel.is_finite()) frame.rect(sel, ColorTok::DocumentSelection, 0);
  }

  // The scrolled-out prefix is cut off, so the remaining text is pushed at text_x with no offset.
  const std::string_view shown = kivo_textline::cluster::slice(line.text, lay->first_char, UINT32_MAX);
  if (d > 0 && !shown.empty())
    frame.push(frame::draw::DocText{std::string(shown), font, lay->text_x, lay->baseline, std::nullopt, font.underline});

  // The composition pair is read as character offsets; it is underlined 1.5 px thick along the
  // bottom of the text line.
  if (line.composition) {
    const float u = measure.px(1.5f);
    const RectPx under{screen_x(advance(line.composition->first, measure)), std::max(lay->text_top, lay->text_bottom - u),
                       screen_x(advance(line.composition->second, measure)), lay->text_bottom};
    if (!under.is_empty() && under.is_finite()) frame.rect(under, ColorTok::Accent, 0);
  }

  // lay->caret is always computed, but it is drawn only while caret_on is set.
  if (caret_on && lay->caret.is_finite() && !lay->caret.is_empty()) frame.rect(lay->caret, ColorTok::Accent, 0);
  return lay;
}

}  // namespace kivo_ui::grid
