// The free horizontal segments of each row of a paragraph, around wrapping floats.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace viewer::layout::line {
struct LineGeom;
}

namespace viewer::layout::line::rows {

struct Segment {
  float x = 0.0f;      // relative to the text area's left edge
  float width = 0.0f;
  friend bool operator==(const Segment&, const Segment&) = default;
};

struct RowCursor {
  std::optional<std::pair<std::uint64_t, float>> jump;  // set when a row was moved down
  const LineGeom* geom = nullptr;
  std::uint64_t row = 0;            // rows completed; row 0 uses the first-line geometry
  std::vector<Segment> segments;
  std::size_t seg = 0;
  float y = 0.0f;                   // page y of the row's top
  float probe_height = 0.0f;        // height of the band tested against floats
  bool ignore_floats = false;

  /// Recomputes the segments of the row at y; a fully blocked row moves down to
  /// the next float edge (at most 64 times, then the plain row is used).
  void load_row();
  const Segment& current() const { return segments[seg]; }
};

}  // namespace viewer::layout::line::rows
