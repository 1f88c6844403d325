/*
 * Computes and paints selection highlight bands over a paginated document view. visible_pages
 * picks the page range around the viewport, and text_bands turns an anchor and caret into at most
 * one band per laid-out line within that range. fill_doc_rects maps bands from page units to
 * viewport pixels using the view's zoom, gap and scroll, then fills them with a screen or multiply
 * blend. draw_selection runs the three in that order.
 */
#include "viewer_paint/overlay.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"

namespace viewer::overlay {

std::pair<std::uint64_t, std::uint64_t> visible_pages(std::uint64_t pages, float page_h_tw, const DocView& view,
                                                      std::uint32_t viewport_h) {
  if (pages == 0) return {0, 0};
  const std::uint64_t last = pages - 1;
  // pitch is one page plus its gap in pixels; a non-positive or NaN pitch returns every page.
  const double pitch = double(page_h_tw) * view.zoom + view.gap;
  if (!(pitch > 0.0)) return {0, last};
  // E.g. pitch 1000, gap 20 and scroll 2500 give floor(2480/1000) = 2, and the decrement below
  // adds one page of margin, so first is 1.
  const double f = std::floor((double(view.scroll_y) - view.gap) / pitch);
  // Limited to the last page only after the page before is taken in.
  std::uint64_t first = f > 0.0 ? static_cast<std::uint64_t>(std::min(f, double(last) + 1.0)) : 0;
  if (first > 0) --first;
  // Adds one page past the last one reaching the viewport bottom, then clamps to the last page:
  // viewport 800 and scroll 2500 give ceil(3.3)+1 = 5.
  const double e = std::ceil((double(viewport_h) + view.scroll_y) / pitch) + 1.0;
  const std::uint64_t end = e > 0.0 ? static_cast<std::uint64_t>(std::min(e, double(last))) : 0;
  return {std::min(first, last), end};
}

float page_left(const DocView& view, std::uint32_t viewport_w, float page_w_tw) {
  const float w = page_w_tw * view.zoom;
  // A page narrower than the viewport is centred and shifted by offset_x; a wider one follows the
  // horizontal scroll.
  if (float(viewport_w) >= w) return (float(viewport_w) - w) * 0.5f + view.offset_x;
  return -view.scroll_x;
}

float page_top(const DocView& view, float page_h_tw, std::uint64_t page) {
  // Page n starts after n pitches plus one leading gap.
  return (page_h_tw * view.zoom + view.gap) * float(page) + view.gap - view.scroll_y;
}

std::vector<Band> text_bands(const layout::Laid& laid, Caret anchor, Caret caret,
                             std::pair<std::uint64_t, std::uint64_t> pages, const OffsetX& offset_x) {
  std::vector<Band> out;
  // An empty selection yields no bands.
  if (anchor == caret) return out;
  // Orders the two ends by paragraph, then offset, so the selection may run either way.
  const bool anchor_first = anchor.para < caret.para || (anchor.para == caret.para && anchor.offset < caret.offset);
  const Caret start = anchor_first ? anchor : caret, end = anchor_first ? caret : anchor;
  const auto& lines = laid.carets;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const layout::CaretLine& l = lines[i];
    if (l.para < start.para || l.para > end.para) continue;
    if (l.page < pages.first || l.page > pages.second) continue;
    // d and f are the band's start and end offsets: the selection's ends where they fall in this
    // line, else the line's own bounds.
    const std::uint32_t d = l.para == start.para && start.offset >= l.first ? start.offset : l.first;
    const std::uint32_t f = l.para == end.para && l.last >= end.offset ? end.offset : l.last;
    if (f < d) continue;
    const bool ends_para = i + 1 == lines.size() || lines[i + 1].para != l.para;
    // A line that ends a paragraph before the selection's last paragraph gets kParaMarkTw extra,
    // showing the selected paragraph mark; an empty range is kept only for that.
    const float ext = ends_para && l.para < end.para ? kParaMarkTw : 0.0f;
    if (d == f && ext == 0.0f) continue;
    const float xd = offset_x(l, d), xf = offset_x(l, f);
    // Width is at least 1, so a zero span still shows.
    out.push_back({l.page, xd, l.top, std::max(ext + xf - xd, 1.0f), l.height});
  }
  return out;
}

void fill_doc_rects(render::Pixmap& target, std::pair<std::int32_t, std::int32_t> page_wh, const DocView& view,
                    std::uint32_t viewport_w, std::span<const Band> bands, render::RgbaF color, bool screen) {
  render::Canvas c(target);
  if (!c.ok()) return;
  c.set_color(color);
  c.set_blend(screen ? render::Blend::Screen : render::Blend::Multiply);
  const float left = page_left(view, viewport_w, float(page_wh.first));
  for (const Band& b : bands) {
    const float x = left + b.x * view.zoom;
    const float y = page_top(view, float(page_wh.second), b.page) + b.top * view.zoom;
    float w = b.width * view.zoom, h = b.height * view.zoom;
    // Sizes under a pixel, and NaN sizes, become 1; bands with non-finite positions or sizes are
    // skipped.
    w = std::isnan(w) ? 1.0f : std::max(w, 1.0f);
    h = std::isnan(h) ? 1.0f : std::max(h, 1.0f);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) continue;
    c.fill_rect(x, y, w, h);
  }
}

void draw_selection(render::Pixmap& target, const layout::Laid& laid, Caret anchor, Caret caret, const DocView& view,
                    std::uint32_t viewport_w, std::uint32_t viewport_h, const render::DocOverlayColors& colors,
                    const OffsetX& offset_x) {
  const auto pages = visible_pages(laid.pages.size(), float(laid.page_wh.second), view, viewport_h);
  const auto bands = text_bands(laid, anchor, caret, pages, offset_x);
  fill_doc_rects(target, laid.page_wh, view, viewport_w, bands, colors.band, colors.screen);
}

}  // namespace viewer::overlay
