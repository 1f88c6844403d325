// The spacing state a flow or a column carries from one paragraph to the next.
#pragma once

#include <optional>
#include <string>

namespace viewer::layout::cursor_page::pend_gap {

struct PendGap {
  std::optional<std::string> style_id;  // previous paragraph's pStyle, else the default paragraph style
  float after = 0.0f;                   // previous paragraph's after spacing as recorded
  bool contextual = false;              // previous paragraph had contextualSpacing
  bool has_prev = false;                // a paragraph was placed before
  bool after_auto = false;              // previous paragraph had afterAutospacing
  bool numbered = false;                // previous paragraph was a list paragraph
  friend bool operator==(const PendGap&, const PendGap&) = default;
};

}  // namespace viewer::layout::cursor_page::pend_gap

namespace viewer::layout {
using cursor_page::pend_gap::PendGap;
}
