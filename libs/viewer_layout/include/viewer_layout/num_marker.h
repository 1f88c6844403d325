// List markers: counters advanced, the marker text shaped and planned beside
// the first line, and painted once the line's position is known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_numbering/counter.h"
#include "kivo_numbering/format.h"
#include "kivo_wml/model/paragraph.h"
#include "viewer_layout/laid.h"
#include "viewer_layout/para_flow.h"

namespace viewer::layout {
class Engine;
}

namespace viewer::layout::num_marker {

struct ListMarker {
  const kivo_numbering::LvlDef* level_def = nullptr;  // owned by the engine's list definitions
  std::int64_t list_id = 0;
  std::uint8_t level = 0;
  kivo_numbering::format::Marker marker;
};

/// Plan of a marker: x relative to the text area, glyph y relative to the baseline.
struct MarkerPlan {
  std::string text;
  std::vector<Placed> glyphs;
  std::string family;
  std::optional<Rgb> background;
  float start = 0.0f;
  float text_end = 0.0f;
  float end = 0.0f;  // where the first line's text may start
};

/// Advances the counters and formats the marker; none for no list, an unknown
/// list or level, or an empty format.
std::optional<ListMarker> advance(const Engine& engine, kivo_numbering::Counters& counters,
                                  std::optional<std::int64_t> num_id, std::optional<std::int64_t> ilvl);

/// Shapes and places the marker; none when the text is empty or nothing shapes it.
std::optional<MarkerPlan> plan(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Paragraph& para,
                               std::optional<std::string_view> para_style, const ListMarker& marker,
                               const para_flow::ParaLayoutProps& props);

/// Draws the marker beside the first line and answers its hit record.
MarkerRun paint(const MarkerPlan& plan, float area_x, float top, float baseline, float line_height, Page& page);

}  // namespace viewer::layout::num_marker
