/*
 * Lays out a document ruler from a RulerGeom in twips and the pixel rects of the horizontal and
 * vertical bars. items yields bands, ticks, margin and indent markers, tab marks and table column
 * or row boxes, each clipped to its bar. Twips become pixels as twips times geom.scale plus the
 * page origin. Horizontal positions count from the content left edge (margin or cell), vertical
 * ones from each page's top. For dragging, handle_tw gives a handle's position in those twips, and
 * drag_display_value with drag_display_text turn a dragged position into the tooltip quantity in
 * the ruler's unit.
 */
#include "viewer_chrome_model/ruler.h"

#include <algorithm>
#include <cmath>

#include "viewer_i18n/format.h"

namespace viewer::ui::ruler {

namespace {

using kivo_ui::frame::draw::Text;
using kivo_ui::measure::TextSize;

// Tick spacing in twips at three levels, plus the twips in one displayed unit.
struct Steps {
  float minor, medium, major, per_unit;
};

Steps steps_of(Unit unit) {
  switch (unit) {
    case Unit::Cm: return {141.73228f, 283.46457f, 566.92914f, 566.92914f};
    case Unit::Inch: return {180.0f, 720.0f, 1440.0f, 1440.0f};
    // Pt keeps inch tick spacing but counts 20 twips per unit, so a Pt major tick at 1440 twips is
    // labelled 72.
    case Unit::Pt: return {120.0f, 720.0f, 1440.0f, 20.0f};
  }
  // Unknown units fall back to the inch steps.
  return {180.0f, 720.0f, 1440.0f, 1440.0f};
}

/// [lo, hi] of one axis clamped into [min, max].
std::pair<float, float> clamp_span(float lo, float hi, float min, float max) {
  // A span 5..15 clamped into 10..100 becomes 10..15; a span wholly outside collapses onto one
  // bound.
  return {std::clamp(lo, min, max), std::clamp(hi, min, max)};
}

bool positive(std::pair<float, float> s) { return s.first < s.second; }

/// The rectangle clamped into the bar; none when it has no positive area there.
std::optional<RectPx> clip(RectPx r, RectPx bar) {
  auto [x0, x1] = clamp_span(r.x0, r.x1, bar.x0, bar.x1);
  auto [y0, y1] = clamp_span(r.y0, r.y1, bar.y0, bar.y1);
  // A rect clipped to zero width or height yields none, so items entirely outside the bar are
  // dropped.
  if (!(x0 < x1) || !(y0 < y1)) return std::nullopt;
  return RectPx{x0, y0, x1, y1};
}

Handle handle_of(HandleKind k, std::size_t v = 0) { return Handle{k, v}; }

// SectionGeom is indexed as page width, page height, then top, right, bottom and left margin.
float page_width(const SectionGeom& s) { return s[0]; }
float page_height(const SectionGeom& s) { return s[1]; }
float margin_top(const SectionGeom& s) { return s[2]; }
float margin_right(const SectionGeom& s) { return s[3]; }
float margin_bottom(const SectionGeom& s) { return s[4]; }
float margin_left(const SectionGeom& s) { return s[5]; }

float content_width(const RulerGeom& g) {
  // Inside a table cell the content width is the cell's; otherwise it is the page width minus the
  // side margins.
  return g.cell ? g.cell_width : page_width(g.section) - margin_left(g.section) - margin_right(g.section);
}

const RulerPage* page_numbered(const RulerGeom& g, std::size_t n) {
  // Matches the page's index field, not its position in the vector; returns the first match or
  // null.
  for (const RulerPage& p : g.pages)
    if (p.index == n) return &p;
  return nullptr;
}

const Edge* edge_with(const std::vector<Edge>& edges, std::uint64_t id) {
  for (const Edge& e : edges)
    if (e.id == id) return &e;
  return nullptr;
}

// Appends the horizontal bar's items, placing a content-relative offset t at x(t) = (c + t) *
// scale + page_x.
void horizontal_items(const RulerGeom& g, RectPx h, Lang lang, std::vector<RulerItem>& out) {
  const float f = g.scale, gx = g.page_x;
  const float c = g.cell ? g.cell_left : margin_left(g.section);
  const float k = content_width(g);
  auto x = [&](float t) { return (c + t) * f + gx; };

  if (h.y0 < h.y1) {
    // Three bands run between page left, content left, content right and page right, and only the
    // middle one is flagged false. Taking the max with left turns an inverted span into an empty
    // band that clip drops.
    const float edges[4] = {gx, x(0), x(k), page_width(g.section) * f + gx};
    for (int i = 0; i < 3; ++i) {
      const float left = edges[i];
      const float right = std::max(edges[i + 1], left);
      if (auto r = clip({left, h.y0, right, h.y1}, h)) out.push_back(item::Band{i != 1, *r});
    }
  }

  const float per_unit = twips_per_unit(g.unit);
  // Ticks cover the page in content-relative twips, so tick 0 sits at the content left. Only major
  // ticks get a number, the absolute distance in units; with Inch, a major tick 2880 twips left of
  // the content reads 2.
  for (const TickPos& t : ticks(g.unit, -c, page_width(g.section) - c)) {
    const float tx = x(t.pos);
    if (!(h.x0 <= tx && tx <= h.x1)) continue;
    std::optional<std::string> number;
    if (t.size == 2) number = i18n::format::decimal2(std::fabs(t.pos) / per_unit, lang);
    out.push_back(item::Tick{t.size, tx, std::move(number)});
  }

  if (!g.cell) {
    // Outside a cell, the left margin marker is a 6 by 8 pixel box 14 to 22 below the bar top. The
    // right marker reuses that vertical span and is skipped when none of it lies inside the bar.
    const RectPx left{x(0) - 3, h.y0 + 14, x(0) + 3, h.y0 + 22};
    if (auto r = clip(left, h)) out.push_back(item::Marker{*r, handle_of(HandleKind::MarginL)});
    const auto vy = clamp_span(left.y0, left.y1, h.y0, h.y1);
    if (positive(vy))
      if (auto r = clip({x(k) - 3, vy.first, x(k) + 3, vy.second}, h))
        out.push_back(item::Marker{*r, handle_of(HandleKind::MarginR)});
  }

  if (g.para) {
    const ParaRulerGeom& p = *g.para;
    // The right indent is measured back from the content right edge.
    const float k_right = k - p.right;
    // Markers stack downward: first line in the top 7 pixels, hanging 7 to 11, and left indent 11
    // to 14 across the hanging marker's width; the right indent uses the first-line band.
    const RectPx first{x(p.first_line) - 4, h.y0, x(p.first_line) + 4, h.y0 + 7};
    if (auto r = clip(first, h)) out.push_back(item::Marker{*r, handle_of(HandleKind::FirstLine)});
    const RectPx hanging{x(p.left) - 3, h.y0 + 7, x(p.left) + 3, h.y0 + 11};
    if (auto r = clip(hanging, h)) out.push_back(item::Marker{*r, handle_of(HandleKind::Hanging)});
    const auto hx = clamp_span(hanging.x0, hanging.x1, h.x0, h.x1);
    const auto ly = clamp_span(h.y0 + 11, h.y0 + 14, h.y0, h.y1);
    if (positive(hx) && positive(ly))
      out.push_back(item::Marker{{hx.first, ly.first, hx.second, ly.second}, handle_of(HandleKind::LeftIndent)});
    const auto fy = clamp_span(first.y0, first.y1, h.y0, h.y1);
    if (positive(fy))
      if (auto r = clip({x(k_right) - 4, fy.first, x(k_right) + 4, fy.second}, h))
        out.push_back(item::Marker{*r, handle_of(HandleKind::RightIndent)});
    for (std::size_t i = 0; i < p.tabs.size(); ++i) {
      const float tx = x(p.tabs[i].pos);
      // Each tab mark keeps its index into p.tabs, the same index handle_tw reads for
      // HandleKind::Tab.
      if (h.x0 <= tx && tx <= h.x1) out.push_back(item::TabMark{p.tabs[i].kind, tx, i});
    }
  }

  if (g.cell) {
    const auto vy = clamp_span(h.y0 + 14, h.y0 + 22, h.y0, h.y1);
    if (positive(vy))
      for (const Edge& e : g.cell->cols)
        if (auto r = clip({e.end * f + gx - 3, vy.first, e.end * f + gx + 3, vy.second}, h))
          out.push_back(item::ColBox{e.id, *r});
  }
}

// For each page, appends three vertical bands, ticks measured from the page top, and top and
// bottom margin markers, each tagged with the page index.
void vertical_items(const RulerGeom& g, RectPx v, std::vector<RulerItem>& out) {
  const float f = g.scale;
  const auto hx = clamp_span(v.x0 + 14, v.x0 + 22, v.x0, v.x1);
  for (const RulerPage& p : g.pages) {
    const float top = p.top, ph = page_height(p.section);
    const float tm = margin_top(p.section), bm = margin_bottom(p.section);
    if (v.x0 < v.x1) {
      const float edges[4] = {top, tm * f + top, (ph - bm) * f + top, ph * f + top};
      for (int i = 0; i < 3; ++i) {
        const float a = edges[i];
        const float b = std::max(edges[i + 1], a);
        if (auto r = clip({v.x0, a, v.x1, b}, v)) out.push_back(item::VBand{i != 1, p.index, *r});
      }
    }
    for (const TickPos& t : ticks(g.unit, 0, ph)) {
      const float y = t.pos * f + top;
      if (v.y0 <= y && y <= v.y1) out.push_back(item::VTick{t.size, y, p.index});
    }
    if (positive(hx)) {
      const float yt = tm * f + top, yb = (ph - bm) * f + top;
      if (auto r = clip({hx.first, yt - 3, hx.second, yt + 3}, v))
        out.push_back(item::Marker{*r, handle_of(HandleKind::MarginT, p.index)});
      if (auto r = clip({hx.first, yb - 3, hx.second, yb + 3}, v))
        out.push_back(item::Marker{*r, handle_of(HandleKind::MarginB, p.index)});
    }
  }
  // Table row boxes are drawn only for g.pages[caret_page], and only when that index is in range,
  // the cell has rows and the marker column is inside the bar. Row edges count in twips from that
  // page's top.
  if (g.cell && g.caret_page && *g.caret_page < g.pages.size() && !g.cell->rows.empty() && positive(hx)) {
    const float top = g.pages[*g.caret_page].top;
    for (const Edge& e : g.cell->rows) {
      const float y = e.end * f + top;
      if (auto r = clip({hx.first, y - 3, hx.second, y + 3}, v)) out.push_back(item::RowBox{e.id, *r});
    }
  }
}

}  // namespace

float minor_step(Unit unit) { return steps_of(unit).minor; }
float twips_per_unit(Unit unit) { return steps_of(unit).per_unit; }

// Lists ticks from from to to, widened outward to whole minor steps; a non-finite or inverted
// range gives none.
std::vector<TickPos> ticks(Unit unit, float from, float to) {
  std::vector<TickPos> out;
  if (!std::isfinite(from) || !std::isfinite(to) || from > to) return out;
  const Steps s = steps_of(unit);
  // Major and medium intervals in minor steps: 4 and 2 for Cm, 8 and 4 for Inch, 12 and 6 for Pt.
  const auto majors = static_cast<std::int64_t>(std::lround(s.major / s.minor));
  const auto mediums = static_cast<std::int64_t>(std::lround(s.medium / s.minor));
  const double first = std::floor(from / s.minor), last = std::ceil(to / s.minor);
  // Page sizes come from the document; a hostile size must not make the list endless.
  if (last - first + 1 > static_cast<double>(kMaxTicks)) return out;
  // A multiple of majors is size 2, else a multiple of mediums is size 1, else 0; negative exact
  // multiples also give a zero remainder. Inch from -200 to 400 spans i -2 to 3, giving six ticks
  // from -360 to 540 with only i=0 major.
  for (auto i = static_cast<std::int64_t>(first); i <= static_cast<std::int64_t>(last); ++i) {
    std::uint8_t size = 0;
    if (majors >= 1 && i % majors == 0) size = 2;
    else if (mediums >= 1 && i % mediums == 0) size = 1;
    out.push_back({static_cast<float>(i) * s.minor, size});
  }
  return out;
}

// Horizontal items come first, then vertical ones, in one list.
std::vector<RulerItem> items(const RulerGeom& geom, RectPx h, RectPx v, Lang lang) {
  std::vector<RulerItem> out;
  horizontal_items(geom, h, lang, out);
  vertical_items(geom, v, out);
  return out;
}

// Returns the handle's position in twips from its axis origin (content left, or page top for top
// and bottom margins). It gives none when the handle is absent: margin handles inside a cell, a
// missing page, paragraph or edge, or a tab index out of range.
std::optional<float> handle_tw(const RulerGeom& g, const Handle& handle) {
  const SectionGeom& s = g.section;
  switch (handle.kind) {
    case HandleKind::MarginL:
      if (g.cell) return std::nullopt;
      return 0.0f;
    case HandleKind::MarginR:
      if (g.cell) return std::nullopt;
      return page_width(s) - margin_left(s) - margin_right(s);
    case HandleKind::MarginT:
      if (const RulerPage* p = page_numbered(g, handle.value)) return margin_top(p->section);
      return std::nullopt;
    case HandleKind::MarginB:
      if (const RulerPage* p = page_numbered(g, handle.value)) return page_height(p->section) - margin_bottom(p->section);
      return std::nullopt;
    case HandleKind::FirstLine:
      if (!g.para) return std::nullopt;
      return g.para->first_line;
    case HandleKind::Hanging:
    case HandleKind::LeftIndent:
      if (!g.para) return std::nullopt;
      return g.para->left;
    case HandleKind::RightIndent:
      if (!g.para) return std::nullopt;
      return content_width(g) - g.para->right;
    case HandleKind::Tab:
      if (!g.para || handle.value >= g.para->tabs.size()) return std::nullopt;
      return g.para->tabs[handle.value].pos;
    case HandleKind::Col:
      if (!g.cell) return std::nullopt;
      // Column edges count from the page left, so cell_left is removed to make them
      // content-relative.
      if (const Edge* e = edge_with(g.cell->cols, handle.value)) return e->end - g.cell_left;
      return std::nullopt;
    case HandleKind::Row:
      if (!g.cell) return std::nullopt;
      if (const Edge* e = edge_with(g.cell->rows, handle.value)) return e->end;
      return std::nullopt;
  }
  return std::nullopt;
}

// Turns a dragged position v, in handle_tw's twips, into the quantity shown while dragging.
// Margins show the resulting margin, the right indent its distance from the content right edge,
// and columns and rows the distance from the edge's start. With a left margin of 1440, dragging
// MarginL to -720 shows 720.
float drag_display_value(const Handle& handle, float v, const RulerGeom& g) {
  const SectionGeom& s = g.section;
  switch (handle.kind) {
    case HandleKind::MarginL: return v + margin_left(s);
    case HandleKind::MarginR: return page_width(s) - margin_left(s) - v;
    case HandleKind::MarginT: return v;
    case HandleKind::MarginB:
      if (const RulerPage* p = page_numbered(g, handle.value)) return page_height(p->section) - v;
      // Without a matching page, the section's own height is used.
      return page_height(s) - v;
    case HandleKind::FirstLine:
    case HandleKind::Hanging:
    case HandleKind::LeftIndent:
    case HandleKind::Tab:
      return v;
    case HandleKind::RightIndent:
      return g.cell ? g.cell_width - v : page_width(s) - margin_left(s) - margin_right(s) - v;
    case HandleKind::Col:
      if (g.cell)
        if (const Edge* e = edge_with(g.cell->cols, handle.value)) return v - (e->start - g.cell_left);
      return v;
    case HandleKind::Row:
      if (g.cell)
        if (const Edge* e = edge_with(g.cell->rows, handle.value)) return v - e->start;
      return v;
  }
  return v;
}

std::string_view unit_name(Unit unit) {
  switch (unit) {
    case Unit::Cm: return "cm";
    case Unit::Inch: return "inch";
    case Unit::Pt: return "pt";
  }
  // Unknown units fall back to "cm".
  return "cm";
}

std::string drag_display_text(const Handle& handle, float v, const RulerGeom& geom, Lang lang) {
  // For Inch, MarginL with v 0 and a left margin of 1440 shows 1440/1440 = 1, formatted by
  // decimal2 and followed by "inch" with no space.
  const float value = drag_display_value(handle, v, geom) / twips_per_unit(geom.unit);
  return i18n::format::decimal2(value, lang) + std::string(unit_name(geom.unit));
}

void draw_drag_tooltip(Frame& frame, float x, float y, std::string_view text, const TextMeasure& measure,
                       RectPx bounds) {
  // The panel is the text width plus 12 and the line height plus 6 pixels; empty text is not
  // measured.
  const float w = (text.empty() ? 0.0f : measure.measure_px(text, TextSize::LabelSmall)) + 12;
  const float h = measure.line_height_px(TextSize::LabelSmall) + 6;
  float left = x, top = y;
  // Far edges first, then near edges, so the near edges win for a panel larger than the bounds.
  if (left + w > bounds.x1) left = bounds.x1 - w;
  if (top + h > bounds.y1) top = bounds.y1 - h;
  if (left < bounds.x0) left = bounds.x0;
  if (top < bounds.y0) top = bounds.y0;
  const RectPx panel{left, top, left + w, top + h};
  frame.floating_panel(panel, 4);
  // The text is drawn 6 pixels in from the panel's left and 5 above its bottom.
  frame.push(Text{std::string(text), left + 6, panel.y1 - 5, TextSize::LabelSmall, ColorTok::Text});
}

// Draws a 1-pixel stem of height size, starting half above cy. Left, Center and Right add a
// 1-pixel foot along the top that points right, is centred or points left. Decimal adds a 2 by 1
// dot at the bottom, and Bar is the stem alone. half and foot never go below 1 and 2 pixels.
void draw_tab_glyph(Frame& frame, float cx, float cy, float size, TabKind kind, ColorTok tok) {
  const float half = std::max(0.5f * size, 1.0f);
  const float foot = std::max(0.5f * size, 2.0f);
  const float top = cy - half;
  frame.rect({cx - 0.5f, top, cx + 0.5f, top + std::max(size, 0.0f)}, tok, 0);
  switch (kind) {
    case TabKind::Left: frame.rect({cx, top, cx + foot, top + 1}, tok, 0); break;
    case TabKind::Center: frame.rect({cx - foot / 2, top, cx + foot / 2, top + 1}, tok, 0); break;
    case TabKind::Right: frame.rect({cx - foot, top, cx, top + 1}, tok, 0); break;
    case TabKind::Decimal: frame.rect({cx - 1, cy + half - 1, cx + 1, cy + half}, tok, 0); break;
    case TabKind::Bar: break;
  }
}

}  // namespace viewer::ui::ruler
