// What line breaking gives: measured lines of placed items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "viewer_layout/drawing.h"
#include "viewer_layout/face_name.h"
#include "viewer_layout/rgb.h"

namespace viewer::layout::line::out {

/// A glyph of an item: id and x from the item's left edge.
using ItemGlyph = std::pair<std::uint32_t, float>;

struct LineItem {
  FaceName face_key;                    // engine face key; empty for tabs, pictures and checkboxes
  std::vector<ItemGlyph> glyphs;
  std::string text;                     // "\t" for a tab
  drawing::PictureRef image;            // inline pictures only
  std::optional<std::pair<std::uint64_t, bool>> checkbox;  // ordinal, checked
  std::optional<Rgb> background;
  std::uint32_t size = 0;               // half-points as drawn
  std::int32_t baseline_shift = 0;      // twips, positive raises
  float scale = 1.0f;                   // horizontal scale of the advances (1: none)
  float spacing = 0.0f;                 // twips added after every glyph
  std::uint32_t nominal_size = 0;       // half-points for line metrics
  float width = 0.0f;
  std::uint32_t start = 0, end = 0;     // characters; end exclusive
  float object_height = 0.0f;           // pictures
  bool underline = false;
  bool strike = false;
  bool blank = false;                   // spaces and tabs: not content; trailing ones add no width
  Rgb color;
};

struct LineOut {
  std::optional<std::pair<std::uint64_t, float>> jump;  // page and y where the line really starts
  std::vector<LineItem> items;
  std::uint32_t start = 0, end = 0;
  float width = 0.0f;          // up to the last non-blank item
  float height = 0.0f;         // natural height
  float baseline = 0.0f;       // from the top
  float object_height = 0.0f;
  float seg_x = 0.0f;          // relative to the text area's left edge
  float seg_width = 0.0f;
  bool last = false;           // the paragraph's final line
  bool page_break_after = false;
  bool more_in_row = false;    // another line follows in this row
};

}  // namespace viewer::layout::line::out
