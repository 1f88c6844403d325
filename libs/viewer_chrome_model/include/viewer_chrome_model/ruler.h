// The ruler model: the geometry record the shell builds for the caret's page,
// paragraph and table cell each frame, the tick rows of each unit, the drawable
// ruler items, handle positions and the values shown while a handle is dragged.
//
// Document positions are twips in 32-bit floats; item geometry is window pixels.
// The horizontal ruler measures from an origin, the left page margin or, in a
// table cell, the cell's left edge; the vertical ruler from each page's top.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kivo_inline/tab.h"
#include "kivo_ui/frame/frame.h"
#include "kivo_ui/frame/ids.h"
#include "kivo_ui/lang.h"
#include "kivo_ui/measure.h"
#include "viewer_chrome_model/cmd.h"

namespace viewer::ui::ruler {

using kivo_inline::TabKind;
using kivo_ui::frame::ColorTok;
using kivo_ui::frame::Frame;
using kivo_ui::frame::RectPx;
using kivo_ui::frame::ids::Handle;
using kivo_ui::frame::ids::HandleKind;
using kivo_ui::lang::Lang;
using kivo_ui::measure::TextMeasure;

/// A section's page: width, height, margins top, right, bottom, left, header,
/// footer (twips).
using SectionGeom = std::array<float, 8>;
inline constexpr SectionGeom kDefaultSection = {11906, 16838, 1440, 1440, 1440, 1440, 720, 720};

struct RulerPage {
  SectionGeom section = kDefaultSection;  // this page's section
  std::uint64_t index = 0;                // the page's number in the document, from 0
  float top = 0;                          // window y of the page's top edge
};

struct RulerTab {
  TabKind kind = TabKind::Left;
  float pos = 0;                      // from the horizontal origin
  std::optional<std::string> leader;  // leader text, if any
};

/// The caret paragraph's indents and tab stops, from the horizontal origin.
struct ParaRulerGeom {
  std::vector<RulerTab> tabs;
  float left = 0;        // left indent
  float right = 0;       // right indent, from the content's right edge
  float first_line = 0;  // where the first line starts
};

/// A table column (from the page's left edge) or row (from the page's top)
/// boundary; the handle sits at `end`.
struct Edge {
  std::uint64_t id = 0;  // the boundary's identity for drags and commits
  float start = 0;
  float end = 0;
};

struct CellRulerGeom {
  std::vector<Edge> cols;
  std::vector<Edge> rows;
};

struct RulerGeom {
  std::optional<std::size_t> caret_page;  // index into pages; absent when not visible
  std::vector<RulerPage> pages;           // visible pages, top to bottom
  std::optional<ParaRulerGeom> para;
  std::optional<CellRulerGeom> cell;      // present when the caret is in a table cell
  float cell_left = 0;                    // caret cell's left content edge, from the page's left edge
  float cell_width = 0;                   // caret cell's content width, never negative
  std::uint64_t caret_page_number = 0;    // from 0
  SectionGeom section = kDefaultSection;  // the caret page's section
  float scale = 1;                        // window pixels per twip
  float page_x = 0;                       // window x of the caret page's left edge
  Unit unit = Unit::Cm;
};

/// One tick row entry: position in twips and size 0 (minor), 1 (medium) or 2
/// (major, numbered).
struct TickPos {
  float pos = 0;
  std::uint8_t size = 0;
  friend bool operator==(const TickPos&, const TickPos&) = default;
};

/// Minor step, and twips per unit for the ruler numbers.
float minor_step(Unit unit);
float twips_per_unit(Unit unit);

/// The ticks from `from` to `to` (both in twips, the ends rounded outwards to
/// whole minor steps); empty when from > to, when either end is not finite, or
/// when the range would need more than kMaxTicks ticks.
std::vector<TickPos> ticks(Unit unit, float from, float to);
inline constexpr std::size_t kMaxTicks = 100000;

namespace item {
struct Tick {
  std::uint8_t size = 0;
  float x = 0;
  std::optional<std::string> number;  // size 2 only
  friend bool operator==(const Tick&, const Tick&) = default;
};
struct Band {
  bool margin = false;
  RectPx rect;
  friend bool operator==(const Band&, const Band&) = default;
};
struct Marker {
  RectPx rect;
  Handle handle;
  friend bool operator==(const Marker&, const Marker&) = default;
};
struct TabMark {
  TabKind kind = TabKind::Left;
  float x = 0;
  std::size_t index = 0;
  friend bool operator==(const TabMark&, const TabMark&) = default;
};
struct ColBox {
  std::uint64_t id = 0;
  RectPx rect;
  friend bool operator==(const ColBox&, const ColBox&) = default;
};
struct VTick {
  std::uint8_t size = 0;
  float y = 0;
  std::uint64_t page = 0;
  friend bool operator==(const VTick&, const VTick&) = default;
};
struct VBand {
  bool margin = false;
  std::uint64_t page = 0;
  RectPx rect;
  friend bool operator==(const VBand&, const VBand&) = default;
};
struct RowBox {
  std::uint64_t id = 0;
  RectPx rect;
  friend bool operator==(const RowBox&, const RowBox&) = default;
};
}  // namespace item

using RulerItem = std::variant<item::Tick, item::Band, item::Marker, item::TabMark, item::ColBox, item::VTick,
                               item::VBand, item::RowBox>;

/// The drawable items of both rulers for the horizontal bar `h` and the vertical
/// bar `v`; every rectangle is clipped to its bar and only items with a positive
/// clipped extent are listed. Numbers are written in `lang`.
std::vector<RulerItem> items(const RulerGeom& geom, RectPx h, RectPx v, Lang lang);

/// The handle's position along its ruler (horizontal: from the origin; vertical:
/// from the page top), or none when the handle does not exist in this geometry.
std::optional<float> handle_tw(const RulerGeom& geom, const Handle& handle);

/// The value the drag tooltip shows while `handle` is dragged to `v` (twips on
/// the handle_tw axis): the new margin, indent, tab position, column width or
/// row height.
float drag_display_value(const Handle& handle, float v, const RulerGeom& geom);

/// "cm", "inch" or "pt".
std::string_view unit_name(Unit unit);

/// The drag tooltip's text: drag_display_value in the ruler's unit written with
/// at most two decimals in `lang`, followed by the unit name ("2,5cm", "1.25inch").
std::string drag_display_text(const Handle& handle, float v, const RulerGeom& geom, Lang lang);

/// A small floating panel with the text, its top-left at (x, y) moved to stay
/// inside `bounds` (the near edges win when it is larger).
void draw_drag_tooltip(Frame& frame, float x, float y, std::string_view text, const TextMeasure& measure,
                       RectPx bounds);

/// The glyph of a tab stop kind centred near (cx, cy): a stem and a foot.
void draw_tab_glyph(Frame& frame, float cx, float cy, float size, TabKind kind, ColorTok tok);

}  // namespace viewer::ui::ruler
