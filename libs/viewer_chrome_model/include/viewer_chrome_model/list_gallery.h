// List templates named by short keys ("n3", "b1", "m0": a kind letter and a
// number), the numbering gallery's cells, and the drawing of one gallery cell.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kivo_ui/frame/frame.h"
#include "kivo_ui/measure.h"
#include "viewer_chrome_model/cmd.h"

namespace viewer::ui::list_gallery {

using cmd::ListChoice;

/// One gallery cell: the marker texts of list levels 1 to 3 with the font the
/// template names for them, and the template's key; a cell without a key is
/// the "no list" cell.
struct GalleryCell {
  std::array<std::string, 3> lines;
  std::optional<std::string> font;
  std::optional<ListChoice> key;
};

/// The template a key names: "n" numbering, "b" bullets, "m" multilevel, then
/// a number 0 to 255 (digits, optionally after "+"); none for anything else.
std::optional<ListChoice> template_from_key(std::string_view key);

/// The numbering gallery: the "no list" cell, then numbering templates 1 to 8.
/// Built once per process on first use.
std::span<const GalleryCell> numbering_cells();

}  // namespace viewer::ui::list_gallery

namespace viewer::ui::list_panel {

/// Draws a gallery cell's contents into `rect`: the three marker lines in equal
/// bands, each centred and left out when wider than the cell; for the no-list
/// cell `fallback` centred, or nothing when it does not fit. Texts are drawn in
/// the interface face whatever font the template names.
void draw_preview(kivo_ui::frame::Frame& frame, kivo_ui::frame::RectPx rect, const list_gallery::GalleryCell& cell,
                  std::string_view fallback, const kivo_ui::measure::TextMeasure& measure);

}  // namespace viewer::ui::list_panel
