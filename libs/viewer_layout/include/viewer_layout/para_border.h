// Border boxes shared by consecutive paragraphs with the same borders.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kivo_style/border.h"
#include "viewer_layout/rgb.h"

namespace viewer::layout::para_border {

using kivo_style::BorderSpec;
using kivo_style::ParaBorders;

/// The open border box of a run of paragraphs.
struct BorderGroup {
  ParaBorders borders;                    // of the paragraph that opened the group
  float left_indent = 0.0f;               // the opening paragraph's indents, unclamped
  float right_indent = 0.0f;
  std::optional<BorderSpec> pending_between;  // between edge of the last paragraph added
  float left = 0.0f, right = 0.0f;        // the box's x range on the page
  std::uint64_t page = 0;                 // where the side borders currently run
  float top = 0.0f;                       // where the current run of sides starts
  Rgb color;                              // default colour of edges without one; black
  friend bool operator==(const BorderGroup&, const BorderGroup&) = default;
};

using PendBorder = std::optional<BorderGroup>;

}  // namespace viewer::layout::para_border

namespace viewer::layout {
struct Page;
namespace cursor_page {
struct Cursor;
}
}  // namespace viewer::layout

namespace viewer::layout::para_border {

/// The thickness a horizontal line of the edge occupies.
float thickness(const BorderSpec& edge);

/// Draws one horizontal border line with its top at y; answers its thickness.
float emit_horizontal(Page* page, const BorderSpec& edge, float left, float right, float y, Rgb default_color);
/// Draws the group's left and right sides from top to bottom.
void emit_sides(Page& page, const BorderGroup& group, float left, float right, float top, float bottom,
                Rgb default_color);
/// Closes the open group on the cursor's page and moves the cursor below it.
void flush(PendBorder& open, cursor_page::Cursor& cursor, std::vector<Page>& pages);

/// A bordered paragraph's box x range.
std::pair<float, float> box_range(const ParaBorders& b, float ind_left, float ind_right, float hanging, float area_x,
                                  float area_w);

/// Before a paragraph is placed: joins the open group (sides, between line) or
/// flushes it and opens a new one for a paragraph with any edge.
void enter(PendBorder& open, const ParaBorders& borders, float ind_left, float ind_right, float hanging, float area_x,
           float area_w, cursor_page::Cursor& cursor, std::vector<Page>& pages);

}  // namespace viewer::layout::para_border
