// Line emission: a broken line becomes aligned glyphs, decoration rectangles,
// checkboxes, pictures and a caret line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "viewer_layout/laid.h"
#include "viewer_layout/line/out.h"

namespace viewer::layout::line::emit {

struct CaretTarget {
  std::uint64_t para = 0;
  std::uint64_t page = 0;
  std::vector<CaretLine>* carets = nullptr;  // none: no caret geometry
};

/// Emits one line with its segment at page x and the given width, its top at `top`.
void emit_line(const out::LineOut& line, float x, float avail, std::string_view jc, float top, Page& page,
               float col_left, float col_right, const CaretTarget& target);

/// The stroke of a checkbox of side w: w / 12 within [15, w / 2], the lower bound
/// giving way for boxes narrower than 30.
float checkbox_stroke(float w);

}  // namespace viewer::layout::line::emit
