/*
 * Defaults Laid's special members, reports whether any recorded caret item is a checkbox, and
 * truncates floats to 32-bit integers with saturation, NaN giving zero.
 */
#include "viewer_layout/laid.h"

#include <cmath>

#include "viewer_layout/cursor_page.h"

namespace viewer::layout {

Laid::Laid() = default;
Laid::Laid(Laid&&) noexcept = default;
Laid& Laid::operator=(Laid&&) noexcept = default;
Laid::~Laid() = default;

// emit_line stores checked as 2 for every item that is not a checkbox, so any other value means a
// checkbox was laid out.
bool Laid::scan_checkboxes() const {
  for (const CaretLine& line : carets)
    for (const CaretItem& item : line.items)
      if (item.checked != 2) return true;
  return false;
}

std::int32_t trunc_sat(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace viewer::layout
