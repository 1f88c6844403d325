/*
 * Draws labels and buttons by pushing commands into a Frame, sizing them with a TextMeasure. A
 * Label sits vertically centred in its rect. elide cuts text at UTF-8 character boundaries and
 * adds a suffix so it fits a width. A Button paints its background from its fill or style,
 * registers its hit area and tooltip, then draws a text label or a centred icon, with an optional
 * colour strip along the bottom.
 */
#include "kivo_ui/widget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kivo_base/utf8.h"

namespace kivo_ui::widget {

void Label::draw_at_x(Frame& frame, RectPx rect, float x, const TextMeasure& measure) const {
  if (text.empty() || rect.is_empty() || !rect.is_finite()) return;
  const float h = measure.line_height_px(size);
  const float b = measure.baseline_px(size);
  // Centres the line box and adds the baseline offset: y0 10, height 30, line height 20 and
  // baseline 15 give 10+5+15 = 30.
  const float baseline = rect.y0 + (rect.height() - h) * 0.5f + b;
  frame.push(frame::draw::Text{std::string(text), x, baseline, size, tok});
}

void Label::draw_centered(Frame& frame, RectPx rect, const TextMeasure& measure) const {
  const float w = width(measure);
  const float avail = rect.x1 - rect.x0;
  // Text wider than the rect is not drawn at all.
  if (w > avail) return;
  draw_at_x(frame, rect, rect.x0 + (avail - w) * 0.5f, measure);
}

void Label::draw_elided(Frame& frame, RectPx rect, std::string_view suffix, const TextMeasure& measure) const {
  const std::string shown = elide(text, rect.x1 - rect.x0, size, suffix, measure);
  Label{shown, tok, size}.draw_at_x(frame, rect, rect.x0, measure);
}

std::string elide(std::string_view text, float max_w, TextSize size, std::string_view suffix,
                  const TextMeasure& measure) {
  // Text that fits is returned unchanged, without its suffix.
  if (max_w >= measure.measure_px(text, size)) return std::string(text);
  if (text.empty()) return std::string(suffix);
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < text.size(); i += kivo::utf8::decode(text, i).length) cuts.push_back(i);
  // Binary search over character starts: the prefix up to cuts[lo] plus the suffix fits (taken as
  // given for lo=0), and the one at hi does not or is the whole text. If nothing fits, only the
  // suffix is returned.
  std::size_t lo = 0, hi = cuts.size();
  std::string candidate;
  while (lo + 1 < hi) {
    const std::size_t mid = (lo + hi) / 2;
    candidate.assign(text.substr(0, cuts[mid]));
    candidate += suffix;
    if (max_w >= measure.measure_px(candidate, size))
      lo = mid;
    else
      hi = mid;
  }
  std::string out(text.substr(0, lo < cuts.size() ? cuts[lo] : text.size()));
  out += suffix;
  return out;
}

void Button::draw(Frame& frame, RectPx rect, const TextMeasure& measure) const {
  // The default corner radius is 4 units passed through measure.px.
  const float r = radius ? *radius : measure.px(4);
  ColorTok c = ColorTok::Text;
  if (fill) {
    frame.rect(rect, fill->first, r);
    // The fill pair gives background first, then text colour; fg overrides the text colour. Hover
    // adds a state layer instead of changing the fill.
    c = fg ? *fg : fill->second;
    if (hovered) frame.state_layer(rect, c, frame::State::Hover, r);
  } else {
    if (fg)
      c = *fg;
    else if (style == ButtonStyle::Flat && hovered)
      c = theme::token::foreground(hover).value_or(ColorTok::Text);
    switch (style) {
      case ButtonStyle::Flat:
        if (hovered) frame.rect(rect, hover, r);
        break;
      case ButtonStyle::On:
        frame.rect(rect, hovered ? ColorTok::ElementSelected : ColorTok::ElementActive, r);
        break;
      case ButtonStyle::Outlined:
        frame.border(rect, ColorTok::Border, measure.px(1), r);
        if (hovered) frame.rect(rect, hover, r);
        break;
    }
  }
  frame.hit_area(rect, id);
  if (tooltip) frame.tooltips.emplace_back(id, *tooltip);
  // Disabled changes only the content colour; the background has already been drawn with its hover
  // look.
  if (!enabled) c = ColorTok::TextDisabled;

  if (const auto* label = std::get_if<std::string_view>(&content)) {
    float x0 = rect.x0, x1 = rect.x1;
    if (insets) {
      // Negative insets become 0, and the two never cross: width 100 with insets 80 and 50 leaves
      // a zero-width area.
      const float l = std::max(insets->first, 0.0f), rgt = std::max(insets->second, 0.0f);
      x0 = rect.x0 + std::min(rect.x1 - rect.x0, l);
      x1 = rect.x1 - std::min(rect.x1 - x0, rgt);
    }
    const RectPx area{x0, rect.y0, x1, rect.y1};
    float x = x0;
    if (centered) {
      const float w = measure.measure_px(*label, size);
      // The hit area and tooltip are already registered, so a label too wide to centre leaves a
      // clickable blank button.
      if (w > x1 - x0) return;
      x = x0 + ((x1 - x0) - w) * 0.5f;
    }
    Label{*label, c, size}.draw_at_x(frame, area, x, measure);
    return;
  }

  const IconId icon = std::get<IconId>(content);
  frame.icon_buttons.emplace_back(id, tooltip.has_value());
  RectPx area = rect;
  // The outer optional reserves the strip; an empty inner one still draws a swatch, passing no
  // hex.
  if (color_bar) {
    const float bh = std::max(std::min(measure.px(4), rect.height()), 0.0f);
    const RectPx bar{rect.x0, rect.y1 - bh, rect.x1, rect.y1};
    std::optional<std::string_view> hex;
    if (*color_bar) hex = **color_bar;
    frame.swatch(bar, hex, /*marked=*/false, /*hovered=*/false, measure);
    area.y1 = rect.y1 - bh;
  }
  const float w = area.width(), h = area.height();
  // The icon is a square 65% of the shorter side, centred in what is left above any colour strip.
  const float s = std::max(0.65f * std::min(w, h), 0.0f);
  const float left = area.x0 + (w - s) * 0.5f, top = area.y0 + (h - s) * 0.5f;
  frame.icon(RectPx{left, top, left + s, top + s}, icon, c);
}

}  // namespace kivo_ui::widget
