/*
 * Sizes, lays out and draws a formula bar made of a fixed-width name box, an "fx" label, a formula
 * field and an expand/collapse button. layout places the pieces left to right and omits any that
 * have no room; the formula box takes what remains between the label and the button. place draws
 * from that layout and registers hit areas under FormulaPart ids. It wraps the formula into rows
 * when expanded, scrolls the rows so the caret's row shows, colours reference spans, and returns
 * the layout with the caret rect. bar_height and cut_bar size the bar for one or three lines.
 */
#include <algorithm>
#include <cmath>

#include "kivo_ui/text_field.h"
#include "kivo_ui/textline/cluster.h"
#include "kivo_ui/widget.h"
#include "kivo_ui_grid/formula_field.h"

namespace kivo_ui::formula_field {

namespace {

using frame::ColorTok;
using frame::IconId;
using frame::ids::FormulaPart;
using measure::TextSize;
using text_field::FieldLayout;

// Size for all bar text except the "fx" label and the button.
constexpr TextSize kSize = TextSize::BodyMedium;

WidgetId part_id(FormulaPart p) { return WidgetId{frame::ids::wid::Formula{p}}; }

bool drawable(RectPx r) { return r.is_finite() && !r.is_empty(); }

RectPx inset_x(RectPx r, float d) { return {r.x0 + d, r.y0, r.x1 - d, r.y1}; }

// Six colours, picked in place by colour % 6.
constexpr ColorTok kRefTokens[] = {ColorTok::DocumentRef1, ColorTok::DocumentRef2, ColorTok::DocumentRef3,
                                   ColorTok::DocumentRef4, ColorTok::DocumentRef5, ColorTok::DocumentRef6};

}  // namespace

float FormulaBar::bar_height(bool expanded, const TextMeasure& measure) {
  // Example: expanded gives three line heights plus 4 × px(4) of padding; collapsed gives one line
  // height plus the same padding.
  return measure.line_height_px(kSize) * (expanded ? 3.0f : 1.0f) + 4 * measure.px(4);
}

std::optional<RectPx> FormulaBar::cut_bar(bool expanded, RectPx& rect, const TextMeasure& measure) {
  // Takes the bar height off the top of rect.
  return rect.cut_bar(bar_height(expanded, measure), [](RectPx& r, float h) { return r.cut_top(h); });
}

FormulaBarLayout FormulaBar::layout(RectPx rect, const TextMeasure& measure) const {
  FormulaBarLayout out;
  // rows is set before the early return, so callers get the row count even when nothing fits.
  out.rows = state.expanded ? 3 : 1;
  const float lh = measure.line_height_px(kSize);
  const float row = lh + measure.px(8);
  const float gap = measure.px(8);
  // A rect that is not drawable, or is shorter than one row, leaves every optional part empty.
  if (!drawable(rect) || rect.height() < row) return out;

  RectPx inner = rect;
  // Side margins are capped at half the width so inner never inverts.
  inner.x0 += std::min(gap, inner.width() / 2);
  inner.x1 -= std::min(gap, inner.width() / 2);
  // The vertical inset is at most px(4) and shrinks when rect is barely taller than a row, so one
  // row always fits.
  const float vy = std::min(measure.px(4), (rect.height() - row) / 2);
  inner.y0 += vy;
  inner.y1 -= vy;

  float x = inner.x0;
  const float name_w = measure.px(88);
  // The name box is px(88) wide and is placed only when that full width fits.
  if (inner.x1 - x >= name_w) {
    out.name_box = RectPx{x, inner.y0, x + name_w, inner.y0 + row};
    out.name_text = inset_x(*out.name_box, gap);
    x = out.name_box->x1;
  }
  const float fx_w = measure.measure_px("fx", TextSize::LabelLarge);
  if (inner.x1 - x >= gap + fx_w) {
    out.fx = RectPx{x + gap, inner.y0, x + gap + fx_w, inner.y0 + row};
    x = out.fx->x1;
  }
  float right = inner.x1;
  // The expand button is a row-by-row square pinned to the right edge.
  if (inner.x1 - x >= row) {
    out.expand = RectPx{inner.x1 - row, inner.y0, inner.x1, inner.y0 + row};
    right = out.expand->x0 - gap;
  }
  // Without fx, the field starts at the current x, which is the name box's right edge or inner.x0.
  const float left = out.fx ? out.fx->x1 + gap : x;
  // The field needs more than two gaps plus a pixel so the inset text keeps a positive width;
  // unlike the other parts, it spans the full inner height, which covers all rows when expanded.
  if (right - left > 2 * gap + measure.px(1)) {
    out.formula_box = RectPx{left, inner.y0, right, inner.y1};
    out.formula_text = inset_x(*out.formula_box, gap);
  }
  return out;
}

std::pair<FormulaBarLayout, std::optional<RectPx>> FormulaBar::place(Frame& frame, RectPx rect,
                                                                     const TextMeasure& measure) const {
  const FormulaBarLayout lay = layout(rect, measure);
  const float radius = measure.px(8);
  const float stroke = measure.px(1);
  // Rounded background plus border, with an accent border when focused.
  const auto box = [&](RectPx r, bool focused) {
    frame.rect(r, ColorTok::ControlBackground, radius);
    frame.border(r, focused ? ColorTok::Accent : ColorTok::BorderStrong, stroke, radius);
  };

  if (lay.name_box && lay.name_text) {
    box(*lay.name_box, focus == BarFocus::NameBox);
    frame.hit_area(*lay.name_box, part_id(FormulaPart::NameBox));
    text_field::TextField(name, 1, kSize)
        .draw(frame, *lay.name_text, {"", focus == BarFocus::NameBox, caret_on}, measure);
  }
  if (lay.fx) widget::Label{"fx", ColorTok::TextMuted, TextSize::LabelLarge}.draw(frame, *lay.fx, measure);

  std::optional<RectPx> caret;
  if (lay.formula_box && lay.formula_text) {
    const bool focused = focus == BarFocus::Formula;
    box(*lay.formula_box, focused);
    frame.hit_area(*lay.formula_box, part_id(FormulaPart::Field));

    const kivo_textline::TextLine& line = state.line;
    const RectPx text_box = *lay.formula_text;
    // Only an expanded bar passes the text width for wrapping; a collapsed bar passes 0.
    const FieldLayout fl = FieldLayout::build(line.text, lay.rows >= 2 ? text_box.width() : 0.0f, kSize, measure);
    const std::size_t caret_row = fl.caret_row(line.caret);
    // Keeps the caret's row as the last visible row once it goes past the window. Example: 3 rows
    // with caret_row 5 gives first 3, showing rows 3, 4 and 5; a collapsed bar shows the caret's
    // row alone.
    const std::size_t first = caret_row >= lay.rows - 1 ? caret_row - (lay.rows - 1) : 0;
    const float pad = std::min(measure.px(4), text_box.height() / 2);
    const RectPx area{text_box.x0, text_box.y0 + pad, text_box.x1, text_box.y1 - pad};
    const float lh = measure.line_height_px(kSize);
    // Number of whole lines in the area; the 1e-3 stops an exact fit such as 48 / 16 from rounding
    // down to 2.
    const std::size_t fit = lh > 0 ? static_cast<std::size_t>(std::max(0.0f, std::floor(area.height() / lh + 1e-3f))) : 0;
    const std::size_t end = std::min(fl.rows.size(), first + fit);
    // Spans are found once per draw over the whole text, in character offsets.
    const std::vector<RefSpan> spans = refs::highlight(line.text);
    const std::uint32_t sel_lo = std::min(line.anchor, line.caret), sel_hi = std::max(line.anchor, line.caret);

    for (std::size_t r = first; r < end; ++r) {
      const text_field::Row& row = fl.rows[r];
      const float y = area.y0 + static_cast<float>(r - first) * lh;
      // The selection is painted before the text so the text lies on top of it.
      if (focused && sel_lo != sel_hi)
        if (const auto sel = text_field::draw::span_rect(row, y, sel_lo, sel_hi, lh, area.x0, area.x1))
          frame.rect(*sel, ColorTok::ElementSelected, 0);
      // Pieces of the row, cut at every reference start and end inside it.
      std::vector<std::uint32_t> cuts{row.start, row.end};
      for (const RefSpan& s : spans)
        for (std::uint32_t c : {s.start, s.end})
          if (c > row.start && c < row.end) cuts.push_back(c);
      // Sorting and unique drop repeated cuts, such as one span ending where another starts.
      // Example: row [0,12) with spans [1,3) and [4,9) gives cuts 0 1 3 4 9 12.
      std::sort(cuts.begin(), cuts.end());
      cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
      for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const std::uint32_t a = cuts[k], b = cuts[k + 1];
        const std::string_view piece = kivo_textline::cluster::slice(line.text, a, b);
        if (piece.empty()) continue;
        ColorTok tok = ColorTok::Text;
        // No piece crosses a span boundary, so the span holding the piece's start colours all of
        // it.
        for (const RefSpan& s : spans) {
          if (s.start <= a && a < s.end) {
            tok = kRefTokens[s.colour % 6];
            break;
          }
        }
        // row.x_of places each piece where it would sit in the unsplit row.
        frame.push(frame::draw::Text{std::string(piece), area.x0 + row.x_of(a), y + measure.baseline_px(kSize), kSize, tok});
      }
      // The composition underline is drawn per row, 1.5 px high at the bottom of that row's line.
      if (line.composition) {
        if (const auto u = text_field::draw::span_rect(row, y, line.composition->first, line.composition->second, lh,
                                                       area.x0, area.x1)) {
          const float h = measure.px(1.5f);
          frame.rect({u->x0, u->y1 - h, u->x1, u->y1}, ColorTok::Accent, 0);
        }
      }
    }
    if (focused) {
      // The caret rect is computed whenever the field is focused and is returned even when
      // caret_on is false; it is only painted when caret_on is set.
      caret = text_field::draw::caret_rect_in(fl, area, static_cast<std::uint32_t>(first),
                                              static_cast<std::uint32_t>(end), line.caret, measure);
      if (caret && caret_on) frame.rect(*caret, ColorTok::ControlForeground, 0);
    }
  }

  if (lay.expand) {
    const WidgetId id = part_id(FormulaPart::Expand);
    widget::Button b{id,
                     state.expanded ? IconId::ChevronUp : IconId::ChevronDown,
                     std::nullopt,
                     std::nullopt,
                     ColorTok::ElementHover,
                     std::nullopt,
                     widget::ButtonStyle::Flat,
                     TextSize::LabelLarge,
                     true,
                     std::nullopt,
                     std::nullopt,
                     true,
                     hover == id,
                     std::nullopt};
    // A tooltip is attached only when the label for the current state is set.
    const TooltipKey tip = state.expanded ? collapse_label : expand_label;
    if (tip) b.tooltip = tip;
    b.draw(frame, *lay.expand, measure);
  }
  return {lay, caret};
}

}  // namespace kivo_ui::formula_field
