// Line breaking: a paragraph's tokens greedily cut into measured lines of a column.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "kivo_inline/tab.h"
#include "viewer_layout/line/out.h"
#include "viewer_layout/props.h"

namespace viewer::layout {
class Engine;
namespace floats {
class FloatCtx;
}
}  // namespace viewer::layout

namespace viewer::layout::line {

/// What the caller knows of the paragraph's column (twips).
struct LineGeom {
  std::function<float(float, float)> pitch;  // (natural height, object height) -> advance
  std::uint64_t page = 0;
  const floats::FloatCtx* floats = nullptr;  // none: nothing narrows a row
  float rest_width = 0.0f;
  float first_width = 0.0f;
  float first_x = 0.0f;      // first row's offset inside the text area
  float origin_x = 0.0f;     // page x of the text area's left edge
  float top = 0.0f;          // page y of the first row
};

/// Where an anchored drawing sits in the text.
struct AnchorSpot {
  std::uint64_t index = 0;
  float y = 0.0f;  // page y of the row's top
  float x = 0.0f;  // page x of its place in the text
};

struct BreakParams {
  std::span<const kivo_inline::TabStop> tab_stops;
  float tab_origin = 0.0f;    // position of the line's x 0 on the tab-stop scale
  float centre_limit = 0.0f;  // right limit of centred tab text
  bool justify = false;       // tolerate a little overflow on lines to be justified
};

/// Breaks the tokens into lines; the last line is marked. `props` are the
/// paragraph mark's (fallback metrics, tab, picture and checkbox sizes).
std::vector<out::LineOut> break_lines(Engine& engine, std::span<const Tok> tokens, const LineGeom& geom,
                                      const Props& props, const BreakParams& params, std::vector<AnchorSpot>& anchors);

/// Line height and ascent of a face key's face at a size, twips; zeros for an unknown key.
std::pair<float, float> face_metrics(const Engine& engine, std::string_view face_key, std::uint32_t size);

}  // namespace viewer::layout::line

namespace viewer::layout::line::cut_debug {

/// Words cut because they are wider than the whole segment.
extern std::atomic<std::uint64_t> TRUE_LONG;
/// Words cut only because blank items already used part of the segment.
extern std::atomic<std::uint64_t> FITS_FULL_LINE;
/// KIVO_CUT_DBG equals "1" (read once per process).
bool enabled();

}  // namespace viewer::layout::line::cut_debug
