/*
 * Frame collects one frame's draw commands in cmds and its clickable areas in hits, both in the
 * order widgets are laid out. Widget helpers such as swatch and floating_panel append several
 * commands in a fixed stacking order. hit_area registers an area and also draws the focus ring for
 * the focused widget. One call to begin_overlay marks where overlay content starts, and the base
 * and overlay accessors split both lists at that mark. Lookups for hits, tooltips and scroll
 * content sizes are linear scans.
 */
#include "kivo_ui/frame/frame.h"

#include "kivo_base/panic.h"

namespace kivo_ui::frame {
namespace {

// With no split, everything is base content. A split beyond the list's length panics rather than
// clamping.
template <class T>
std::span<const T> before(const std::vector<T>& list, std::optional<std::size_t> split) {
  if (!split) return list;
  if (*split > list.size()) kivo::panicf("Frame: điểm tách {} vượt quá danh sách dài {}", *split, list.size());
  return std::span<const T>(list).first(*split);
}

// With no split there is no overlay, so the view is empty; the same length check as in before
// applies.
template <class T>
std::span<const T> after(const std::vector<T>& list, std::optional<std::size_t> split) {
  if (!split) return {};
  if (*split > list.size()) kivo::panicf("Frame: điểm tách {} vượt quá danh sách dài {}", *split, list.size());
  return std::span<const T>(list).subspan(*split);
}

// The first pair whose key matches wins, so a later entry for the same id is never returned.
template <class Value>
std::optional<Value> first_of(const std::vector<std::pair<ScrollId, Value>>& list, const ScrollId& id) {
  for (const auto& [key, value] : list)
    if (key == id) return value;
  return std::nullopt;
}

}  // namespace

// Active wins over hover: active and hovered draws ElementSelected, active alone draws
// ElementActive, hovered alone draws the caller's hover_tok, and neither draws nothing.
void Frame::state_fill(RectPx r, bool active, bool hovered, ColorTok hover_tok, float radius) {
  if (active) rect(r, hovered ? ColorTok::ElementSelected : ColorTok::ElementActive, radius);
  else if (hovered) rect(r, hover_tok, radius);
}

void Frame::swatch(RectPx r, std::optional<std::string_view> hex, bool marked, bool hovered,
                   const measure::TextMeasure& measure) {
  const float radius = measure.px(4);
  const float width = measure.px(1);
  // A missing or unparseable hex string still emits a swatch, just with no colour.
  const std::optional<Rgb> color = hex ? color::parse_hex(*hex) : std::nullopt;
  cmds.emplace_back(draw::Swatch{color, r, marked});
  border(r, ColorTok::Border, width, radius);
  // The hover layer is appended after the border so it paints over both the fill and the border.
  if (hovered) rect(r, ColorTok::ElementHover, radius);
}

void Frame::floating_panel(RectPx r, float radius) {
  shadow(r, radius);
  rect(r, ColorTok::MenuBackground, radius);
  overlay_region(r);
}

// Only the first call for the focused id in a frame adds a ring; focus_ring_drawn blocks any later
// one, and nothing is drawn when no widget has focus.
void Frame::focus_ring_for(const WidgetId& id, RectPx r) {
  if (focus_ring_drawn || !focused || *focused != id) return;
  focus_ring_drawn = true;
  cmds.emplace_back(draw::FocusRing{r});
}

RectPx Frame::hit_area(RectPx r, const WidgetId& id) {
  focus_ring_for(id, r);
  hits.push_back({r, id});
  return r;
}

// Scanning from the end lets the most recently added area, the one painted on top, take the point
// first.
std::optional<WidgetId> Frame::hit(float x, float y) const {
  for (auto it = hits.rbegin(); it != hits.rend(); ++it)
    if (it->rect.contains(x, y)) return it->id;
  return std::nullopt;
}

// Unlike hit, this returns the first rectangle registered for id.
std::optional<RectPx> Frame::widget_rect(const WidgetId& id) const {
  for (const HitEntry& h : hits)
    if (h.id == id) return h.rect;
  return std::nullopt;
}

// Only the first call records the split; later calls keep it, so everything appended after the
// first call counts as overlay.
void Frame::begin_overlay() {
  if (!overlay_split) overlay_split = OverlaySplit{hits.size(), cmds.size()};
}

std::span<const DrawCmd> Frame::base_cmds() const {
  return before(cmds, overlay_split ? std::optional(overlay_split->cmds) : std::nullopt);
}
std::span<const DrawCmd> Frame::overlay_cmds() const {
  return after(cmds, overlay_split ? std::optional(overlay_split->cmds) : std::nullopt);
}
std::span<const HitEntry> Frame::base_hits() const {
  return before(hits, overlay_split ? std::optional(overlay_split->hits) : std::nullopt);
}
std::span<const HitEntry> Frame::overlay_hits() const {
  return after(hits, overlay_split ? std::optional(overlay_split->hits) : std::nullopt);
}

std::optional<float> Frame::scroll_content_h(const ScrollId& id) const { return first_of(scroll_content_h_list, id); }
std::optional<float> Frame::scroll_content_w(const ScrollId& id) const { return first_of(scroll_content_w_list, id); }

std::optional<TooltipKey> Frame::tooltip_of(const WidgetId& id) const {
  for (const auto& [key, tip] : tooltips)
    if (key == id) return tip;
  return std::nullopt;
}

// Viewports are checked in order and the first one that contains the point wins, which is the
// opposite priority to Frame::hit.
std::optional<ScrollId> scroll_target(float x, float y, std::span<const std::pair<ScrollId, RectPx>> viewports) {
  for (const auto& [id, r] : viewports)
    if (r.contains(x, y)) return id;
  return std::nullopt;
}

// Picks the mark token by luma, 0.299 r + 0.587 g + 0.114 b, against a threshold of 140. White
// (255) gives Text, pure red (about 76) gives WindowBackground, and no colour gives Text.
ColorTok swatch_mark_token(std::optional<Rgb> color) {
  if (!color) return ColorTok::Text;
  const double luma = 0.299 * color->r + 0.587 * color->g + 0.114 * color->b;
  return luma > 140 ? ColorTok::Text : ColorTok::WindowBackground;
}

}  // namespace kivo_ui::frame
