// The outlines of the vector icons. Every icon is carried as a small SVG
// document (a 24 × 24 view box holding one path); the first call of path_of
// reads all of them once, places each drawing in the unit square (x to the
// right, y downwards) and keeps the outlines for the rest of the run. An icon
// whose document cannot be read shows the placeholder: two nested squares.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_ui/icon.h"

namespace kivo_ui::icon {

/// The kind of one path element.
enum class PathVerb : std::uint8_t { Move, Line, Quad, Cubic, Close };

template <class T>
struct PointOf {
  T x = 0, y = 0;
  friend constexpr bool operator==(const PointOf&, const PointOf&) = default;
};

/// One element: Move and Line use pts[0], Quad pts[0..1] (control, end), Cubic
/// pts[0..2] (two controls, end), Close none.
template <class T>
struct ElementOf {
  PathVerb verb = PathVerb::Move;
  std::array<PointOf<T>, 3> pts{};
  friend constexpr bool operator==(const ElementOf&, const ElementOf&) = default;
};

template <class T>
struct PathOf {
  std::vector<ElementOf<T>> elements;
  friend bool operator==(const PathOf&, const PathOf&) = default;
};

using Point = PointOf<float>;
using Element = ElementOf<float>;
/// A single-precision outline (the software rasteriser's form).
using Path = PathOf<float>;
/// The same outline in double precision (the GPU painter's form).
using BezPath = PathOf<double>;

/// The icon's SVG document; SidebarRight shares SidebarLeft's.
std::string_view svg_source(IconId id);

/// The icon's outline in the unit square: shared, read-only, built once for all
/// icons on the first call (from any thread).
const Path& path_of(IconId id);
/// The outline in double precision, built once from path_of.
const BezPath& bez_path_of(IconId id);
/// Whether the icon fell back to the placeholder.
bool is_placeholder(const Path& path);
/// The placeholder: two closed squares wound clockwise on screen.
Path placeholder_path();

/// The view box of an SVG document.
struct ViewBox {
  float x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(const ViewBox&, const ViewBox&) = default;
};

/// The outline of an icon document placed in the unit square; the placeholder
/// when the document or its path data cannot be read.
Path outline_from_svg(std::string_view svg);

/// The outline scaled uniformly so the view box fits the unit square, centred
/// along its shorter side (a 48 × 24 box: scale 1/48, moved down by 0.25).
Path fit_unit_square(Path path, const ViewBox& box);

/// The path data of the document's one `path` and the view box of its `svg`;
/// none for a malformed document, a missing or unreadable view box, or more
/// than one path with data or svg with a view box.
std::optional<std::pair<std::string, ViewBox>> extract_svg(std::string_view svg);

}  // namespace kivo_ui::icon

namespace kivo_ui::icon::path_data {

/// Four numbers separated by white space or commas; none unless all are finite
/// in single precision and width and height are positive.
std::optional<ViewBox> parse_view_box(std::string_view text);

/// SVG path data as absolute moves, lines, quadratic and cubic curves and
/// closes (arcs become cubic pieces within 0.1 units), moved so the view box's
/// corner is the origin. None for empty data, data not starting with a move,
/// any syntax error (nothing partial is kept), a non-finite coordinate, or a
/// path of a lone move.
std::optional<Path> parse_svg_path(std::string_view data, const ViewBox& box);

}  // namespace kivo_ui::icon::path_data
