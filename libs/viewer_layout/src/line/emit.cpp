/*
 * Draws one broken line onto a page. It aligns the line by jc and spreads justification slack over
 * its spaces. It then emits glyphs, checkbox outlines and ticks, inline images, and background,
 * underline and strike rectangles. Backgrounds get a pass of their own so they precede glyphs in
 * the page lists; underline and strike bands merge across items in the second pass. With a caret
 * target it also records each item's position as a CaretLine, trailing blanks included.
 */
#include "viewer_layout/line/emit.h"

#include <algorithm>

#include "viewer_layout/line/band.h"

namespace viewer::layout::line::emit {

float checkbox_stroke(float w) {
  // The lower bound gives way when the box is narrower than 30, so that the
  // stroke never exceeds half the box.
  const float hi = w / 2.0f;
  const float lo = std::min(15.0f, hi);
  // w 240 gives 240/12 = 20, inside [15, 120]; w 20 gives hi 10 and lo 10, so the stroke is 10.
  return std::clamp(w / 12.0f, lo, hi);
}

namespace {

void draw_checkbox(Page& page, float x, float baseline, float w, bool checked, Rgb color) {
  const float t = checkbox_stroke(w);
  // The box is a square of side w standing on the baseline, drawn as four edge rectangles of
  // stroke thickness.
  const float top = baseline - w;
  page.rects.push_back(RectTw{color, x, top, w, t, 0});
  page.rects.push_back(RectTw{color, x, baseline - t, w, t, 0});
  page.rects.push_back(RectTw{color, x, top, t, w, 0});
  page.rects.push_back(RectTw{color, x + w - t, top, t, w, 0});
  if (!checked) return;
  const float ox = x + 0.2f * w;
  const float oy = top + 0.2f * w;
  const float i = 0.6f * w;
  static constexpr std::pair<float, float> kTick[] = {
      {0.0f, 0.5f},  {0.35f / 3.0f, 2.0f / 3.0f}, {0.7f / 3.0f, 5.0f / 6.0f}, {0.35f, 1.0f}, {0.35f, 1.0f},
      {0.48f, 0.8f}, {0.61f, 0.6f},               {0.74f, 0.4f},               {0.87f, 0.2f}, {1.0f, 0.0f},
  };
  // Each entry is a point, as a fraction of the inner square i set 20% in from the box's top-left,
  // and a stroke-sized square is drawn at each point.
  for (auto [fx, fy] : kTick) page.rects.push_back(RectTw{color, ox + fx * i, oy + fy * i, t, t, 0});
}

}  // namespace

void emit_line(const out::LineOut& line, float x, float avail, std::string_view jc, float top, Page& page,
               float col_left, float col_right, const CaretTarget& target) {
  std::size_t visible = line.items.size();
  while (visible > 0 && line.items[visible - 1].blank) --visible;

  const float slack = avail - line.width;
  float start = x;
  float stretch = 1.0f;
  if (jc == "end" || jc == "right") {
    start = x + std::max(slack, 0.0f);
  } else if (jc == "center") {
    start = x + std::max(slack, 0.0f) * 0.5f;
  } else if (jc == "both" || jc == "distribute") {
    // A last line that fits is not stretched; others, overflowing last lines included, spread
    // slack over non-tab spaces: slack 200 over 400 of spaces gives stretch 1.5, while negative
    // slack shrinks spaces.
    if (!(slack >= 0.0f && line.last)) {
      float spaces = 0.0f;
      for (std::size_t i = 0; i < visible; ++i)
        if (line.items[i].blank && line.items[i].text != "\t") spaces += line.items[i].width;
      if (spaces > 0.0f) stretch = slack / spaces + 1.0f;
    }
  }
  auto advance_of = [&](const out::LineItem& it) {
    return it.blank && it.text != "\t" ? it.width * stretch : it.width;
  };

  const float baseline = top + line.baseline;
  const band::LineCtx ctx{&line, top, baseline};

  std::optional<band::Band> bg;
  float ix = start;
  for (std::size_t i = 0; i < visible; ++i) {
    const float adv = advance_of(line.items[i]);
    bg = band::advance_band(band::BandKind::Background, bg, line.items[i], ix, adv, ctx, page);
    ix += adv;
  }
  if (bg) band::close_band(*bg, ctx, page);

  std::vector<CaretItem> caret_items;
  if (target.carets) caret_items.reserve(line.items.size());
  std::optional<band::Band> under, strike;
  ix = start;
  for (std::size_t i = 0; i < visible; ++i) {
    const out::LineItem& it = line.items[i];
    const float adv = advance_of(it);
    for (const auto& [glyph, gx] : it.glyphs)
      page.glyphs.push_back(Placed{it.face_key, glyph, ix + gx, baseline - static_cast<float>(it.baseline_shift), it.size, it.color});
    if (it.checkbox) draw_checkbox(page, ix, baseline, adv, it.checkbox->second, it.color);
    if (it.image) {
      const float h = it.object_height;
      // An image's bottom sits on the baseline and it keeps its own width, not the stretched
      // advance.
      page.images.push_back(drawing::ImageTw{it.image.bytes, it.image.crop, ix, baseline - h, it.width, h, 0});
    }
    under = band::advance_band(band::BandKind::Underline, under, it, ix, adv, ctx, page);
    strike = band::advance_band(band::BandKind::Strike, strike, it, ix, adv, ctx, page);
    if (target.carets) {
      CaretItem c;
      c.face = it.face_key;
      c.text = it.text;
      c.checkbox = it.checkbox ? it.checkbox->first : 0;
      // A checked value of 2 marks an item that is not a checkbox; Laid::scan_checkboxes relies on
      // it.
      c.checked = it.checkbox ? static_cast<std::uint8_t>(it.checkbox->second ? 1 : 0) : 2;
      c.start = it.start;
      c.end = it.end;
      c.x = ix;
      c.width = adv;
      c.size = it.size;
      c.scale = it.scale;
      c.spacing = it.spacing;
      caret_items.push_back(std::move(c));
    }
    ix += adv;
  }
  if (under) band::close_band(*under, ctx, page);
  if (strike) band::close_band(*strike, ctx, page);

  if (!target.carets) return;
  // Trailing blanks get caret items after the drawn ones, with unstretched widths, so the caret
  // can reach the line's end.
  for (std::size_t i = visible; i < line.items.size(); ++i) {
    const out::LineItem& it = line.items[i];
    CaretItem c;
    c.face = it.face_key;
    c.text = it.text;
    c.start = it.start;
    c.end = it.end;
    c.x = ix;
    c.width = it.width;
    c.size = it.size;
    c.scale = it.scale;
    c.spacing = it.spacing;
    caret_items.push_back(std::move(c));
    ix += it.width;
  }
  CaretLine cl;
  cl.items = std::move(caret_items);
  cl.para = target.para;
  cl.page = target.page;
  cl.col_left = col_left;
  cl.col_right = col_right;
  cl.top = top;
  cl.height = line.height;
  cl.baseline = line.baseline;
  cl.start_x = start;
  cl.first = line.start;
  cl.last = line.end;
  target.carets->push_back(std::move(cl));
}

}  // namespace viewer::layout::line::emit
