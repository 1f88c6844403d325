// Labels, elided text and push buttons: the simplest widgets, which the
// others draw with. Built per redraw by the caller, drawn into a Frame and
// dropped; whether the pointer is over a button comes from the caller (the hit
// test of the previous frame).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "kivo_ui/frame/frame.h"

namespace kivo_ui::widget {

using frame::ColorTok;
using frame::Frame;
using frame::IconId;
using frame::RectPx;
using frame::TooltipKey;
using frame::WidgetId;
using measure::TextMeasure;
using measure::TextSize;

/// One line of text in a rectangle, vertically centred by the line metrics.
struct Label {
  std::string_view text;
  ColorTok tok = ColorTok::Text;
  TextSize size = TextSize::BodyMedium;

  /// Pushes the text at x with its line box centred in `rect`; nothing for an
  /// empty text or an empty or non-finite rectangle. Not clipped horizontally.
  void draw_at_x(Frame& frame, RectPx rect, float x, const TextMeasure& measure) const;
  void draw(Frame& frame, RectPx rect, const TextMeasure& measure) const { draw_at_x(frame, rect, rect.x0, measure); }
  /// Centred horizontally; nothing when the text is wider than the rectangle.
  void draw_centered(Frame& frame, RectPx rect, const TextMeasure& measure) const;
  /// Elided to the rectangle's width with `suffix`, drawn at its left edge.
  void draw_elided(Frame& frame, RectPx rect, std::string_view suffix, const TextMeasure& measure) const;
  float width(const TextMeasure& measure) const { return measure.measure_px(text, size); }
};

/// The text when it fits in max_w; otherwise its longest prefix of whole
/// characters that fits followed by `suffix` (the suffix alone when not even
/// one character fits, which may then be wider than max_w). A NaN width never fits.
std::string elide(std::string_view text, float max_w, TextSize size, std::string_view suffix,
                  const TextMeasure& measure);

/// Background of an unfilled button.
enum class ButtonStyle : std::uint8_t { Flat, On, Outlined };

/// A text label (borrowed) or an icon.
using ButtonContent = std::variant<std::string_view, IconId>;

struct Button {
  WidgetId id;
  ButtonContent content;
  std::optional<TooltipKey> tooltip;                         // recorded in the frame when present
  std::optional<std::pair<ColorTok, ColorTok>> fill;         // (background, foreground) of a filled button
  ColorTok hover = ColorTok::ElementHover;                   // fill of a hovered unfilled button
  std::optional<ColorTok> fg;                                // overrides the text and icon colour
  ButtonStyle style = ButtonStyle::Flat;
  TextSize size = TextSize::LabelLarge;
  bool centered = true;                                      // label centred, else from the inset left edge
  std::optional<std::pair<float, float>> insets;             // (left, right) of the label area, device px
  std::optional<float> radius;                               // corner radius, device px; absent: px(4)
  bool enabled = true;                                       // false: content in TextDisabled
  bool hovered = false;
  std::optional<std::optional<std::string>> color_bar;       // a bar under the icon: hex text, or none for no colour

  /// The button with a colour bar showing `hex` (none: the no-colour swatch).
  Button with_color_bar(std::optional<std::string> hex) const {
    Button b = *this;
    b.color_bar.emplace(std::move(hex));
    return b;
  }

  /// Pushes, in this order: background, hover, focus ring (through the hit
  /// area), colour bar, then the icon or text. Registers the hit area, the
  /// tooltip when present, and for an icon button its entry in icon_buttons.
  void draw(Frame& frame, RectPx rect, const TextMeasure& measure) const;
};

}  // namespace kivo_ui::widget
