/*
 * Builds the sheet toolbar as an ordered list of slots from ToolbarFacts and draws as many as fit,
 * left to right. slot_extent gives each slot's width and trailing gap. Both fit and place step
 * through slots with it, so measuring and drawing advance x the same way. Tools that do not fit
 * are handed to the frame's overflow list, and a "more" button is drawn at the right end. Buttons
 * reflect undo/redo availability, per-tool on/off states, and text and fill colour bars.
 */
#include "viewer_sheet_chrome/toolbar.h"

#include <algorithm>
#include <cmath>

#include "kivo_ui/widget.h"
#include "viewer_i18n/sheet.h"

namespace viewer::ui::sheet::toolbar {

namespace {

using kivo_ui::frame::ColorTok;
using kivo_ui::measure::TextSize;
namespace wid = kivo_ui::frame::ids::wid;

// A Button slot has zero width and empty text. Its width comes from the toolbar height in
// slot_extent.
Slot button(ToolId tool, Face face) { return Slot{Slot::Kind::Button, tool, face, 0, {}}; }
Slot icon(ToolId tool, IconId id) { return button(tool, IconFace{id}); }
// Separators are default-constructed slots.
Slot separator() { return Slot{}; }

}  // namespace

std::vector<Slot> slots(const ToolbarFacts& facts, const i18n::Strings& texts) {
  using T = ToolId;
  using I = IconId;
  std::vector<Slot> s;
  // The list below pushes 38 slots, which this reservation matches.
  s.reserve(38);
  s.push_back(icon(T::SheetUndo, I::Undo));
  s.push_back(icon(T::SheetRedo, I::Redo));
  s.push_back(icon(T::SheetPrint, I::Print));
  s.push_back(separator());
  // The zoom combo is 84 units wide. Its text comes from the percent as a factor, so 125 becomes
  // 1.25.
  s.push_back(Slot{Slot::Kind::Combo, T::SheetZoomCombo, IconFace{}, 84,
                   i18n::sheet::zoom_text(texts, facts.zoom_percent / 100.0)});
  s.push_back(separator());
  s.push_back(button(T::SheetCurrency, TextFace{"₫"}));
  s.push_back(icon(T::SheetPercent, I::Percent));
  s.push_back(button(T::SheetDecimalDec, TextFace{".0"}));
  s.push_back(button(T::SheetDecimalInc, TextFace{".00"}));
  s.push_back(button(T::SheetNumberFormat, ChevronFace{"123"}));
  s.push_back(separator());
  s.push_back(Slot{Slot::Kind::Combo, T::SheetFontCombo, IconFace{}, 150, facts.font_name});
  s.push_back(icon(T::SheetSizeDown, I::TextDecrease));
  s.push_back(Slot{Slot::Kind::Field, T::SheetSizeField, IconFace{}, 48, facts.font_size});
  s.push_back(icon(T::SheetSizeUp, I::TextIncrease));
  s.push_back(separator());
  s.push_back(icon(T::SheetBold, I::Bold));
  s.push_back(icon(T::SheetItalic, I::Italic));
  s.push_back(icon(T::SheetStrike, I::Strikethrough));
  s.push_back(icon(T::SheetTextColor, I::ColorText));
  s.push_back(separator());
  s.push_back(icon(T::SheetFillColor, I::ColorFill));
  s.push_back(icon(T::SheetBorders, I::TableChart));
  s.push_back(icon(T::SheetMerge, I::MergeCells));
  s.push_back(separator());
  s.push_back(icon(T::SheetHAlign, I::AlignLeft));
  s.push_back(icon(T::SheetVAlign, I::VerticalAlignCenter));
  s.push_back(icon(T::SheetWrap, I::LineBreak));
  s.push_back(icon(T::SheetRotate, I::TextRotate));
  s.push_back(separator());
  s.push_back(icon(T::SheetLink, I::Link));
  s.push_back(icon(T::SheetComment, I::Comment));
  s.push_back(icon(T::SheetChart, I::InsertChart));
  s.push_back(icon(T::SheetFilter, I::FilterAlt));
  s.push_back(icon(T::SheetFunctions, I::Functions));
  s.push_back(separator());
  s.push_back(icon(T::SheetHideToolbar, I::ChevronUp));
  return s;
}

std::pair<float, float> slot_extent(const Slot& slot, float h, const TextMeasure& measure) {
  switch (slot.kind) {
    case Slot::Kind::Combo:
    // Combos and fields use their own scaled width, followed by a 4-unit gap. A separator is 1
    // unit wide with an 8-unit gap.
    case Slot::Kind::Field: return {measure.px(slot.width), measure.px(4)};
    case Slot::Kind::Separator: return {measure.px(1), measure.px(8)};
    case Slot::Kind::Button:
      if (const auto* c = std::get_if<ChevronFace>(&slot.face))
        return {measure.measure_px(c->text, TextSize::LabelLarge) + h, measure.px(4)};
      return {h, measure.px(4)};
  }
  // This fallback covers kind values outside the enum's cases.
  return {0, 0};
}

namespace {

// A slot fits if its right edge stays within avail; the gap after the last slot is not counted.
// Example: avail 100 and slots 40 wide with 4-unit gaps occupy 0–40 and 44–84. The third would end
// at 128, so the result is 2.
std::size_t count_fitting(const std::vector<Slot>& slots, float avail, float h, const TextMeasure& measure) {
  float x = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const auto [w, gap] = slot_extent(slots[i], h, measure);
    if (x + w > avail) return i;
    x += w + gap;
  }
  return slots.size();
}

}  // namespace

std::pair<std::size_t, bool> fit(const std::vector<Slot>& slots, float avail, float h, const TextMeasure& measure) {
  // When everything fits, no overflow button is needed.
  if (count_fitting(slots, avail, h, measure) == slots.size()) return {slots.size(), false};
  // Otherwise the slots are counted again without the square overflow button and its 4-unit gap.
  // Separators left at the end are then trimmed so no bar dangles before the button.
  std::size_t n = count_fitting(slots, avail - h - measure.px(4), h, measure);
  while (n > 0 && slots[n - 1].kind == Slot::Kind::Separator) --n;
  return {n, true};
}

void combo_box(Frame& frame, RectPx r, const WidgetId& id, std::string_view text, bool hovered, bool arrow,
               std::string_view ellipsis, const TextMeasure& measure) {
  if (r.is_empty() || !r.is_finite()) return;
  const float radius = measure.px(6);
  frame.rect(r, ColorTok::ControlBackground, radius);
  if (hovered) frame.rect(r, ColorTok::ControlHover, radius);
  frame.border(r, ColorTok::ControlBorder, measure.px(1), radius);
  // The hit area covers the whole box, including the chevron.
  frame.hit_area(r, id);
  RectPx text_r{r.x0 + measure.px(8), r.y0, r.x1 - measure.px(8), r.y1};
  if (arrow) {
    // The chevron is at most 20 units square, 4 units in from the right. The text area stops where
    // the chevron starts.
    const float side = std::min(r.height(), measure.px(20));
    const RectPx chevron{r.x1 - measure.px(4) - side, r.y0 + (r.height() - side) / 2, r.x1 - measure.px(4),
                         r.y0 + (r.height() + side) / 2};
    frame.icon(chevron, IconId::ChevronDown, ColorTok::TextMuted);
    text_r.x1 = chevron.x0;
  }
  if (text_r.is_empty()) return;
  kivo_ui::widget::Label{text, ColorTok::Text, TextSize::LabelLarge}.draw_elided(frame, text_r, ellipsis, measure);
}

void place(Frame& frame, RectPx inner, const ToolbarFacts& facts, const std::optional<WidgetId>& hovered,
           const i18n::Strings& texts, const TextMeasure& measure) {
  if (inner.is_empty() || !inner.is_finite()) return;
  auto list = slots(facts, texts);
  const float h = inner.height();
  const auto [shown, overflow] = fit(list, inner.width(), h, measure);
  std::vector<ToolId> hidden;
  for (std::size_t i = shown; i < list.size(); ++i)
    if (list[i].kind != Slot::Kind::Separator) hidden.push_back(list[i].tool);
  frame.set_overflow(std::move(hidden));

  auto is_hovered = [&](const WidgetId& id) { return hovered && *hovered == id; };
  float x = inner.x0;
  for (std::size_t i = 0; i < shown; ++i) {
    const Slot& slot = list[i];
    const auto [w, gap] = slot_extent(slot, h, measure);
    const RectPx r{x, inner.y0, x + w, inner.y1};
    const WidgetId id = wid::Tool{slot.tool};
    switch (slot.kind) {
      case Slot::Kind::Separator:
        frame.rect(RectPx{x, inner.y0 + measure.px(4), x + w, inner.y1 - measure.px(4)}, ColorTok::Border, 0);
        break;
      case Slot::Kind::Combo:
      case Slot::Kind::Field:
        combo_box(frame, r, id, slot.text, is_hovered(id), slot.kind == Slot::Kind::Combo, texts.ui.ellipsis, measure);
        break;
      case Slot::Kind::Button: {
        // Undo and redo are the only buttons that can be disabled.
        const bool enabled = slot.tool == ToolId::SheetUndo   ? facts.can_undo
                             : slot.tool == ToolId::SheetRedo ? facts.can_redo
                                                              : true;
        std::uint8_t state = 0;
        // The first state recorded for this tool wins. Any nonzero state draws the button in the
        // On style.
        for (const auto& [tool, s] : facts.tool_states)
          if (tool == slot.tool) {
            state = s;
            break;
          }
        kivo_ui::widget::Button b;
        b.id = id;
        b.enabled = enabled;
        b.hovered = enabled && is_hovered(id);
        b.style = state != 0 ? kivo_ui::widget::ButtonStyle::On : kivo_ui::widget::ButtonStyle::Flat;
        RectPx face_r = r;
        if (const auto* ic = std::get_if<IconFace>(&slot.face)) {
          b.content = ic->icon;
        } else if (const auto* t = std::get_if<TextFace>(&slot.face)) {
          b.content = t->text;
        } else {
          const auto& c = std::get<ChevronFace>(slot.face);
          b.content = c.text;
          // A chevron button's label is left-aligned 4 units in, with one toolbar height kept free
          // on the right for its arrow.
          b.insets = std::pair{measure.px(4), h};
          b.centered = false;
        }
        // The colour buttons get a bar in the current text or fill colour.
        if (slot.tool == ToolId::SheetTextColor) b = b.with_color_bar(facts.text_color);
        if (slot.tool == ToolId::SheetFillColor) b = b.with_color_bar(facts.fill_color);
        b.draw(frame, face_r, measure);
        if (std::holds_alternative<ChevronFace>(slot.face)) {
          const float side = 0.65f * std::min(h, w);
          // The arrow is centred in the button's last h pixels.
          const float cx = r.x1 - h / 2, cy = (r.y0 + r.y1) / 2;
          frame.icon(RectPx{cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, IconId::ChevronDown,
                     enabled ? ColorTok::TextMuted : ColorTok::TextDisabled);
        }
        break;
      }
    }
    x += w + gap;
  }
  if (overflow) {
    kivo_ui::widget::Button b;
    b.id = wid::Tool{ToolId::Overflow};
    b.content = IconId::MoreHorizontal;
    b.hovered = is_hovered(b.id);
    // The overflow button is a square of toolbar height at the right end of the inner area.
    b.draw(frame, RectPx{inner.x1 - h, inner.y0, inner.x1, inner.y1}, measure);
  }
}

}  // namespace viewer::ui::sheet::toolbar
