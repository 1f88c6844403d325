// What the layout uses of a section's properties.
#pragma once

#include <optional>
#include <string>

namespace viewer::layout::sect {

/// Lengths in twips.
struct SectGeo {
  std::optional<std::string> header_rid;  // the section's default header
  std::optional<std::string> footer_rid;  // the section's default footer
  float page_w = 11906.0f;
  float page_h = 16838.0f;
  float margin_top = 1440.0f;
  float margin_right = 1440.0f;
  float margin_bottom = 1440.0f;
  float margin_left = 1440.0f;
  float header_dist = 720.0f;             // header from the top edge
  float footer_dist = 720.0f;             // footer from the bottom edge
  bool continuous = false;                // starts on the same page
  friend bool operator==(const SectGeo&, const SectGeo&) = default;
};

}  // namespace viewer::layout::sect
