// Floats placed so far on the pages (for text wrap and rewinds) and the shape
// record drawn on pages.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "viewer_layout/rgb.h"

namespace viewer::layout {
struct Placed;
struct RectTw;
struct CaretLine;
}  // namespace viewer::layout

namespace viewer::layout::floats {

/// Left, top, right, bottom in page twips.
using Box4 = std::array<float, 4>;
using Point = std::pair<float, float>;

struct FloatBox {
  std::optional<std::vector<Point>> polygon;  // wrap polygon, page twips (tight and through)
  Box4 exclusion{};                           // what text avoids
  std::array<float, 2> side_dist{};           // left, right distances kept from the polygon
  std::uint64_t page = 0;
  std::uint32_t id = 0;                       // node id of the drawing element
  Box4 drawing{};                             // the drawing's own box
  bool rewind = false;                        // added by a float rewind of the flow
  std::uint8_t wrap_side = 0;                 // 0 none; 1 + wrapText for square/tight/through; 5 top and bottom
};

class FloatCtx {
public:
  static constexpr std::size_t kMaxBoxes = 256;

  /// Replaces the box of the same id in place, else appends (dropping the oldest
  /// when full).
  void push(FloatBox box);
  const std::vector<FloatBox>& boxes() const { return m_boxes ? *m_boxes : empty(); }
  /// The boxes for changing: a list still shared with a copy is copied first.
  std::vector<FloatBox>& boxes();
  /// True when both hold the very same unchanged list (copies share it).
  bool shares_with(const FloatCtx& other) const { return m_boxes && m_boxes == other.m_boxes; }

  /// Same boxes position by position, pages compared relative to their bases; a
  /// NaN never matches.
  static bool same_relative(const FloatCtx& a, std::uint64_t base_a, const FloatCtx& b, std::uint64_t base_b);

private:
  static const std::vector<FloatBox>& empty();
  // Copies (the flow's checkpoints) share one list until one of them changes it.
  std::shared_ptr<std::vector<FloatBox>> m_boxes;
};

}  // namespace viewer::layout::floats

namespace viewer::layout::floats::shape {

enum class PathOp : std::uint8_t { Move, Line, Quad, Cubic, Close };

/// One path element; `pts` holds 1 (move, line), 2 (quadratic) or 3 (cubic) points.
struct PathEl {
  PathOp op = PathOp::Move;
  std::array<Point, 3> pts{};
};

/// A DrawingML shape on a page.
struct ShapeTw {
  std::vector<PathEl> path;            // page twips, all subpaths
  std::vector<Placed> glyphs;          // text-box text
  std::vector<RectTw> rects;           // text-box rectangles
  std::vector<CaretLine> carets;       // text-box caret lines
  Box4 box{};
  std::optional<std::pair<Rgb, float>> line;  // stroke colour and width (twips)
  std::optional<Rgb> fill;
  std::uint32_t z_order = 0;           // relativeHeight, at most 2147483647
  bool behind_text = false;

  ShapeTw();
  ShapeTw(const ShapeTw&);
  ShapeTw(ShapeTw&&) noexcept;
  ShapeTw& operator=(const ShapeTw&);
  ShapeTw& operator=(ShapeTw&&) noexcept;
  ~ShapeTw();
};

}  // namespace viewer::layout::floats::shape
