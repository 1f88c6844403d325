// Choice widgets: radio groups, switches and checkboxes. Each draws a control
// mark and a BodyMedium label into a row and registers the row as its hit
// area; what a click does is the caller's business (it changes its own index,
// flag or CheckState and builds the widget again next frame).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "kivo_ui/frame/frame.h"

namespace kivo_ui::choice {

using frame::Frame;
using frame::RectPx;
using frame::WidgetId;
using measure::TextMeasure;

/// One option of a radio group.
struct RadioOption {
  WidgetId id;
  std::string_view label;
};

struct RadioGroup {
  std::span<const RadioOption> options;  // top to bottom
  std::size_t selected = 0;              // an index past the end selects none

  /// Rows of px(24) from the top of rect; only whole rows are drawn.
  void draw(Frame& frame, RectPx rect, const TextMeasure& measure) const;
  float natural_h(const TextMeasure& measure) const;
  float natural_w(const TextMeasure& measure) const;
};

/// One radio option in its row: hit area, circle (filled with a dot when
/// selected, outlined otherwise) and label.
void radio_row(Frame& frame, RectPx row, const WidgetId& id, std::string_view label, bool selected,
               const TextMeasure& measure);

struct Switch {
  WidgetId id;
  std::string_view label;
  bool on = false;
  bool enabled = true;
  bool hovered = false;

  void draw(Frame& frame, RectPx rect, const TextMeasure& measure) const;
  float natural_w(const TextMeasure& measure) const;
};

enum class CheckState : std::uint8_t { Off, On, Indeterminate };

struct Checkbox {
  WidgetId id;
  std::string_view label;
  bool enabled = true;
  bool hovered = false;
  CheckState state = CheckState::Off;

  void draw(Frame& frame, RectPx rect, const TextMeasure& measure) const;
  float natural_w(const TextMeasure& measure) const;
};

}  // namespace kivo_ui::choice
