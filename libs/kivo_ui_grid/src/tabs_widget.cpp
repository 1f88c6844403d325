/*
 * Lays out and paints a sheet-tab strip: a row of square command buttons, then a horizontally
 * scrolled run of tabs, then leftover space handed back to the caller. layout turns the shared
 * state and the text measure into a TabsLayout of rectangles. place calls layout each time and
 * draws from its result, so geometry and drawing agree. field_area sizes the inline rename box
 * inside one tab, and layout calls it only for the tab that renaming() matches. The scroll
 * position, active index, mode and hover id are only read here, never changed.
 */
#include <algorithm>
#include <cmath>

#include "kivo_ui/text_field.h"
#include "kivo_ui/widget.h"
#include "kivo_ui_grid/sheet_tabs.h"

namespace kivo_ui::sheet_tabs {

namespace {

using frame::IconId;
using frame::ids::SheetTabHit;
using frame::ids::SheetTabHitKind;
using measure::TextSize;

// Text size shared by tab labels, the rename field and the bar height, so layout and drawing
// measure text the same way.
constexpr TextSize kSize = TextSize::BodyMedium;

// The index matters only for per-tab kinds such as Tab and Menu; the command buttons use 0.
WidgetId tab_id(SheetTabHitKind kind, std::uint16_t index = 0) {
  return WidgetId{frame::ids::wid::SheetTab{SheetTabHit{kind, index}}};
}

/// A flat button with every other field at its default.
widget::Button button_of(WidgetId id, widget::ButtonContent content) {
  return widget::Button{id, content, std::nullopt, std::nullopt, ColorTok::ElementHover, std::nullopt,
                        widget::ButtonStyle::Flat, TextSize::LabelLarge, true, std::nullopt, std::nullopt, true,
                        false, std::nullopt};
}

// Rectangles with non-finite coordinates or no area are neither laid out nor drawn.
bool drawable(RectPx r) { return r.is_finite() && !r.is_empty(); }

// Returns the rename mode only when the state is renaming and its rename_index equals this index;
// otherwise null, so callers test both conditions with one pointer.
const mode::Renaming* renaming(const SheetTabsState& s, std::uint16_t index) {
  const auto* r = std::get_if<mode::Renaming>(&s.mode);
  return r && s.rename_index == index ? r : nullptr;
}

}  // namespace

// One line of text plus px(8) above and below.
float SheetTabs::bar_height(const TextMeasure& measure) {
  return measure.line_height_px(kSize) + 2 * measure.px(8);
}

// The edit box is inset px(12) from each side of the label area, but by at most half its width. It
// is pushed right past the colour swatch with a px(4) gap and is one text row plus px(4) above and
// below, capped at the tab height and centred vertically. Example: tab height 32 and row height 18
// give h = 26 and top = y0 + 3.
RectPx SheetTabs::field_area(const SheetTabsState& state, const TabSlot& slot, const TextMeasure& measure) {
  const RectPx& area = slot.label_area;
  const float inset = std::min(measure.px(12), area.width() / 2);
  float left = area.x0 + inset;
  if (slot.swatch) left = std::max(left, slot.swatch->x1 + measure.px(4));
  const auto* r = renaming(state, slot.index);
  const std::string_view text = r ? std::string_view(r->line.text) : std::string_view();
  const float text_h = text_field::FieldLayout::build(text, 0, kSize, measure).row_height;
  const float h = std::min(text_h + 2 * measure.px(4), slot.tab.height());
  const float top = slot.tab.y0 + (slot.tab.height() - h) / 2;
  return {left, top, area.x1 - inset, top + h};
}

TabsLayout SheetTabs::layout(RectPx rect, const TextMeasure& measure) const {
  TabsLayout out;
  out.rest = rect;
  // A rect that cannot be drawn, or is shorter than one text line, places nothing and returns the
  // whole rect as rest.
  if (!drawable(rect) || measure.line_height_px(kSize) > rect.height()) return out;

  // The buttons, from the left edge while they fit.
  const float h = rect.height();
  const float gap = measure.px(4);
  float x = rect.x0;
  // Placement order: each button is a square of the bar height, with gap between buttons. The
  // first one that does not fit, and every later one, stays unset, so a narrow bar keeps Add
  // before List, Prev and Next.
  std::optional<RectPx>* buttons[] = {&out.add, &out.list, &out.prev, &out.next};
  bool placed = false;
  for (std::optional<RectPx>* b : buttons) {
    const float before = placed ? gap : 0;
    if (rect.x1 - x < h + before) break;
    x += before;
    *b = RectPx{x, rect.y0, x + h, rect.y1};
    x += h;
    placed = true;
  }
  // A trailing gap separates the buttons from the tabs, trimmed to whatever width remains.
  if (placed) x += std::min(gap, rect.x1 - x);

  const float room = rect.x1 - x;
  // This cap serves twice: no single tab and no tabs area may exceed 66% of the remaining room,
  // which leaves rest at least a third.
  const float max_tab = 0.66f * room;
  const float pad = measure.px(12);
  struct Need {
    std::string label;
    float width = 0;  // the whole tab
    float swatch = 0;
    float menu = 0;
    std::uint16_t index = 0;
  };
  std::vector<Need> needs;
  float total = 0;
  // Indices stop at 65535 because slots and hit ids carry a 16-bit index.
  for (std::size_t k = 0; k < state.items.size() && k <= 65535; ++k) {
    const TabItem& item = state.items[k];
    if (item.hidden) continue;
    Need n;
    n.index = static_cast<std::uint16_t>(k);
    n.swatch = item.color ? measure.px(8) + measure.px(4) : 0;
    // Only the active tab reserves a square menu button, one line height wide, at its right end.
    n.menu = k == state.active ? measure.line_height_px(kSize) : 0;
    const float label_room = std::max(0.0f, max_tab - 2 * pad - n.swatch - n.menu);
    float label_w = 0;
    // While renaming, the label is not elided and takes the wider of the edit text and the old
    // name, plus px(4); the result is still capped at label_room below.
    if (const auto* r = renaming(state, n.index)) {
      label_w = std::max(measure.measure_px(r->line.text, kSize), measure.measure_px(item.name, kSize)) + measure.px(4);
    } else {
      n.label = widget::elide(item.name, label_room, kSize, "…", measure);
      label_w = measure.measure_px(n.label, kSize);
    }
    // Label width (at most label_room) plus padding on both sides, swatch and menu, capped again
    // at max_tab in case the fixed parts alone exceed it.
    n.width = std::min(std::min(label_room, label_w) + 2 * pad + n.swatch + n.menu, max_tab);
    total += n.width;
    needs.push_back(std::move(n));
  }

  const float area_w = std::min(room, std::min(max_tab, total));
  out.tabs_area = RectPx{x, rect.y0, x + area_w, rect.y1};
  // rest starts one gap after the tabs area, clamped so it does not begin past rect.x1.
  const float rest_x = out.tabs_area.x1 + std::min(gap, rect.x1 - out.tabs_area.x1);
  out.rest = RectPx{rest_x, rect.y0, rect.x1, rect.y1};

  float before_first = 0;
  for (const Need& n : needs)
    if (n.index < state.first) before_first += n.width;
  // The scroll offset is the width of the listed tabs before state.first, clamped so the strip
  // cannot scroll past its end. Example: widths 100, 80 and 120, area 200, first 1. before_first
  // is 100 and the max offset is 300 − 200 = 100, so tab 1 starts at the area's left edge, tab 2
  // ends at its right edge, and tab 0 lies outside.
  const float offset = std::max(0.0f, std::min(before_first, std::max(0.0f, total - area_w)));
  float tx = out.tabs_area.x0 - offset;
  for (Need& n : needs) {
    const float x0 = tx;
    tx += n.width;
    // Only tabs wholly inside the area, with 0.5 px slack, get a slot; tabs that are partly in
    // view are dropped, not clipped.
    if (x0 < out.tabs_area.x0 - 0.5f || tx > out.tabs_area.x1 + 0.5f) continue;
    TabSlot slot;
    slot.label = std::move(n.label);
    slot.index = n.index;
    slot.tab = RectPx{x0, rect.y0, tx, rect.y1};
    slot.label_area = slot.tab;
    if (n.menu > 0) {
      slot.menu = RectPx{tx - n.menu, rect.y0, tx, rect.y1};
      slot.label_area.x1 = slot.menu->x0;
    }
    if (n.swatch > 0) {
      const float side = std::min(measure.px(8), slot.tab.height());
      // The swatch sits pad from the tab's left edge and is pulled left when the label area is too
      // narrow to hold it there.
      const float left = std::min(pad, std::max(0.0f, slot.label_area.width() - side));
      const float top = slot.tab.y0 + (slot.tab.height() - side) / 2;
      slot.swatch = RectPx{x0 + left, top, x0 + left + side, top + side};
    }
    if (renaming(state, slot.index)) out.field = field_area(state, slot, measure);
    out.slots.push_back(std::move(slot));
  }
  return out;
}

// Draws each tab back to front: body, swatch, active underline, then menu button. The drag marker
// comes after all tabs. Returns layout's rest.
RectPx SheetTabs::place(Frame& frame, RectPx rect, const TextMeasure& measure) const {
  const TabsLayout lay = layout(rect, measure);
  const auto button = [&](const std::optional<RectPx>& r, SheetTabHitKind kind, IconId icon, TooltipKey tip,
                          bool enabled) {
    if (!r) return;
    const WidgetId id = tab_id(kind);
    widget::Button b = button_of(id, icon);
    if (tip) b.tooltip = tip;
    b.enabled = enabled;
    b.hovered = hover == id;
    b.draw(frame, *r, measure);
  };
  button(lay.add, SheetTabHitKind::Add, IconId::Add, tooltips.add, true);
  button(lay.list, SheetTabHitKind::List, IconId::Toc, tooltips.list, true);
  // Prev and Next are disabled at the scroll limits, first == 0 and first == max_first().
  button(lay.prev, SheetTabHitKind::Prev, IconId::ChevronLeft, tooltips.prev, state.first > 0);
  button(lay.next, SheetTabHitKind::Next, IconId::ChevronRight, tooltips.next, state.first < state.max_first());

  const auto* drag = std::get_if<mode::Dragging>(&state.mode);
  for (const TabSlot& slot : lay.slots) {
    const TabItem& item = state.items[slot.index];
    const WidgetId id = tab_id(SheetTabHitKind::Tab, slot.index);
    const float pad = measure.px(12);
    if (const auto* r = renaming(state, slot.index)) {
      // The renamed tab gets a blank body. The text field drawn over it takes the label's place,
      // and only when field_area gave a drawable rect.
      widget::Button b = button_of(id, std::string_view());
      b.radius = 0.0f;
      b.draw(frame, slot.tab, measure);
      if (lay.field && drawable(*lay.field)) {
        frame.rect(*lay.field, ColorTok::ElevatedSurfaceBackground, measure.px(4));
        frame.border(*lay.field, ColorTok::Accent, measure.px(1), measure.px(4));
        text_field::TextField(r->line, 1, kSize).draw(frame, *lay.field, {"", true, caret_on}, measure);
      }
    } else {
      // The left inset starts the label past the swatch (plus a px(4) gap) or at pad. The right
      // inset equals the menu width, so the label stays clear of the chevron.
      const float left = slot.swatch ? slot.swatch->x1 + measure.px(4) - slot.tab.x0 : pad;
      widget::Button b = button_of(id, std::string_view(slot.label));
      b.fg = slot.index == state.active ? ColorTok::Text : ColorTok::TextMuted;
      b.size = kSize;
      b.centered = false;
      b.insets = std::pair{left, slot.tab.x1 - slot.label_area.x1};
      b.radius = 0.0f;
      // Hover highlight is suppressed outside idle mode, for example while dragging or renaming.
      b.hovered = hover == id && state.is_idle();
      b.draw(frame, slot.tab, measure);
      // The tab being dragged is drawn in the pressed state.
      if (drag && drag->from == slot.index) frame.state_layer(slot.tab, ColorTok::Text, frame::State::Pressed, 0);
    }
    // A radius of half its height rounds the swatch.
    if (slot.swatch && item.color) frame.rect(*slot.swatch, *item.color, slot.swatch->height() / 2);
    if (slot.index == state.active) {
      const float bar = std::min(slot.tab.height(), measure.px(2));
      frame.rect({slot.tab.x0, slot.tab.y1 - bar, slot.tab.x1, slot.tab.y1}, ColorTok::Accent, 0);
    }
    if (slot.menu) {
      const WidgetId menu_id = tab_id(SheetTabHitKind::Menu, slot.index);
      widget::Button m = button_of(menu_id, IconId::ChevronDown);
      if (tooltips.menu) m.tooltip = tooltips.menu;
      m.hovered = hover == menu_id;
      m.draw(frame, *slot.menu, measure);
    }
  }

  // Drop marker: a px(2) accent line spanning the tabs-area height. It sits on the target tab's
  // right edge when moving right and its left edge when moving left, and is skipped when the
  // target tab has no slot.
  if (drag && drag->moved) {
    for (const TabSlot& slot : lay.slots) {
      if (slot.index != drag->to) continue;
      const float at = drag->from < drag->to ? slot.tab.x1 : slot.tab.x0;
      const float w = measure.px(2);
      frame.rect({at - w / 2, lay.tabs_area.y0, at + w / 2, lay.tabs_area.y1}, ColorTok::Accent, 0);
    }
  }
  return lay.rest;
}

}  // namespace kivo_ui::sheet_tabs
