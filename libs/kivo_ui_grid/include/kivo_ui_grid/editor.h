// The in-cell editor: the line under edit shown over the edited cell (its whole
// merge), widening to the right with the text up to the viewport's edge and
// scrolling the text so that the caret stays visible. It holds no text: the line
// is the formula state's, so the grid and the formula bar show the same text.
// Stateless: the layout is computed anew from the caret each frame.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/textline/text_line.h"
#include "kivo_ui_grid/geom.h"

namespace kivo_ui::grid {

using frame::ColorTok;
using frame::Frame;
using frame::WidgetId;
using measure::DocFont;
using measure::TextSize;
using measure::TextMeasure;

struct EditorLayout {
  RectPx box;                  // the editor's rectangle
  RectPx caret;
  float text_x = 0;            // where the shown text starts
  float baseline = 0;
  std::uint32_t first_char = 0;// first character shown
  float text_top = 0;
  float text_bottom = 0;       // clipped to the box
  float visible_width = 0;     // room for text inside the box
  float scroll_px = 0;         // width of the characters before first_char
};

struct CellEditor {
  const kivo_textline::TextLine& line;
  DocFont font;                 // the edited cell's font
  std::uint32_t col = 0, row = 0;
  bool caret_on = false;        // the caret shows in this frame

  /// The document-font width of the first n characters.
  float advance(std::uint32_t n, const TextMeasure& measure) const;
  /// None when the cell has no visible part. `viewport` is the cells viewport.
  std::optional<EditorLayout> layout(const GridGeom& geom, RectPx viewport, const TextMeasure& measure) const;
  /// The layout's box, caret, text x, baseline, first character and text top, for
  /// callers outside the view (the input-method window is placed by the caret).
  struct Placement {
    RectPx box;
    RectPx caret;
    float text_x = 0;
    float baseline = 0;
    std::uint32_t first_char = 0;
    float text_top = 0;
  };
  std::optional<Placement> geom(const GridGeom& geom, RectPx viewport, const TextMeasure& measure) const;
  /// Draws the editor; the layout used, or none when nothing was drawn.
  std::optional<EditorLayout> paint(Frame& frame, const GridGeom& geom, RectPx viewport,
                                    const TextMeasure& measure) const;
};

}  // namespace kivo_ui::grid
