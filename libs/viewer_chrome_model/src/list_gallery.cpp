/*
 * Parses list-template keys and supplies the numbering gallery's cells and their previews. A key
 * is a kind letter followed by a decimal index. numbering_cells builds a fixed grid once, and
 * draw_preview paints a cell either as a fallback caption or as three marker lines.
 */
#include "viewer_chrome_model/list_gallery.h"

#include <vector>

#include "kivo_base/number.h"
#include "kivo_base/utf8.h"
#include "kivo_doc/numbering_templates.h"
#include "kivo_ui/widget.h"

namespace viewer::ui::list_gallery {

std::optional<ListChoice> template_from_key(std::string_view key) {
  if (key.empty()) return std::nullopt;
  // The kind letter is the first character, whatever its length in bytes.
  const kivo::utf8::Decoded first = kivo::utf8::decode(key, 0);
  // The rest must parse as an unsigned number no greater than 255 so it fits the uint8_t index;
  // for example, "n3" gives Numbering 3 and "b300" gives nothing.
  const std::optional<std::uint32_t> index = kivo::parse_u32(key.substr(first.length));
  if (!index || *index > 255) return std::nullopt;
  const auto i = static_cast<std::uint8_t>(*index);
  switch (first.cp) {
    case U'n': return ListChoice{ListChoice::Kind::Numbering, i};
    case U'b': return ListChoice{ListChoice::Kind::Bullet, i};
    case U'm': return ListChoice{ListChoice::Kind::Multilevel, i};
    default: return std::nullopt;
  }
}

std::span<const GalleryCell> numbering_cells() {
  // Built on the first call and reused afterwards. Cell 0 has no key, so draw_preview shows the
  // caller's fallback text for it; cells 1 to 8 carry Numbering keys with indices 1 to 8.
  static const std::vector<GalleryCell> cells = [] {
    std::vector<GalleryCell> out;
    out.push_back(GalleryCell{});
    for (std::uint8_t i = 1; i <= 8; ++i) {
      GalleryCell c;
      // When a template has no preview, the cell keeps its default lines and font but still gets
      // its key.
      if (auto p = kivo_doc::numbering_ops::templates::preview_marker_lines(/*kind=*/0, i)) {
        c.lines = p->lines;
        c.font = p->font;
      }
      c.key = ListChoice{ListChoice::Kind::Numbering, i};
      out.push_back(std::move(c));
    }
    return out;
  }();
  return cells;
}

}  // namespace viewer::ui::list_gallery

namespace viewer::ui::list_panel {

using kivo_ui::frame::ColorTok;
using kivo_ui::measure::TextSize;
using kivo_ui::widget::Label;

void draw_preview(kivo_ui::frame::Frame& frame, kivo_ui::frame::RectPx rect, const list_gallery::GalleryCell& cell,
                  std::string_view fallback, const kivo_ui::measure::TextMeasure& measure) {
  // A keyless cell shows only the fallback caption.
  if (!cell.key) {
    Label{fallback, ColorTok::Text, TextSize::LabelSmall}.draw_centered(frame, rect, measure);
    return;
  }
  const float band = rect.height() / 3;
  for (std::size_t i = 0; i < 3; ++i) {
    const kivo_ui::frame::RectPx r{rect.x0, rect.y0 + band * static_cast<float>(i), rect.x1,
                                   rect.y0 + band * static_cast<float>(i + 1)};
    Label{cell.lines[i], ColorTok::Text, TextSize::LabelSmall}.draw_centered(frame, r, measure);
  }
}

}  // namespace viewer::ui::list_panel
