// Evaluation of a geometry at one shape size into Bézier outlines and a text rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_dml/geom/error.h"
#include "kivo_dml/geom/formula.h"
#include "kivo_dml/geom/geometry.h"
#include "kivo_geom/path.h"

namespace kivo_dml::geom {

/// Tolerance of the arc-to-cubic conversion, in shape units.
inline constexpr double kArcTolerance = 0.1;
/// Most cubic segments one arcTo may produce. A full turn of an ellipse at the
/// largest radius allowed (2^53) needs about a thousand; beyond this the sweep is
/// many turns, which no drawing needs. Exceeding it fails with BadValue at "<arc-segments>".
inline constexpr double kMaxArcSegments = 4096;
/// Most arc segments one evaluation may produce over all its paths. Exceeding it
/// fails with BadValue at "<geom-segments>".
inline constexpr double kMaxGeometryArcSegments = 65536;

/// One adjust-value override: the name of an avLst guide and its value.
struct Adjust {
  std::string name;
  std::int64_t value = 0;
  friend bool operator==(const Adjust&, const Adjust&) = default;
};

struct EvaluatedPath {
  std::vector<kivo_geom::PathEl> elements;
  bool fill = true;
  bool stroke = true;
  bool extrusion_ok = true;
};

struct Evaluated {
  std::optional<std::array<double, 4>> text_rect;  // left, top, right, bottom; when the geometry has a rect
  std::vector<EvaluatedPath> paths;                 // one per PathSpec, in order
};

/// Evaluates the geometry for a shape of width × height (any unit; the layout uses
/// EMU). Overrides apply to avLst guides of exactly that name (the last one wins).
/// The first failure is returned; nothing partial.
[[nodiscard]] std::expected<Evaluated, GeomError> evaluate(const Geometry& geometry, std::int64_t width,
                                                           std::int64_t height, std::span<const Adjust> adjusts);

/// The value of one edge of the text rectangle, checked within ±2^53 (at = label).
[[nodiscard]] std::expected<double, GeomError> rect_edge(const EvalCtx& ctx, std::string_view edge,
                                                         std::string_view label);

namespace path {

/// A coordinate: a number text is multiplied by the scale; a name is resolved and
/// taken unscaled. The result must lie within ±2^53.
[[nodiscard]] std::expected<double, GeomError> resolve_coord(std::string_view text, double scale, const EvalCtx& ctx);

}  // namespace path

}  // namespace kivo_dml::geom
