// Shape geometry as read from DrawingML markup (ECMA-376 Part 1, Shape
// Definitions and Attributes). Every value stays text; evaluation interprets it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kivo_dml/geom/formula.h"

namespace kivo_dml::geom {

/// A point as written: two texts, each a guide name or a number text.
struct PtText {
  std::string x;
  std::string y;
  friend bool operator==(const PtText&, const PtText&) = default;
};

/// The text rectangle: four edges, each a guide name or a number text.
struct TextRect {
  std::string l, t, r, b;
  friend bool operator==(const TextRect&, const TextRect&) = default;
};

struct AdjustHandleXy {
  std::optional<std::string> gd_ref_x, min_x, max_x, gd_ref_y, min_y, max_y;
  PtText pos;
  friend bool operator==(const AdjustHandleXy&, const AdjustHandleXy&) = default;
};

struct AdjustHandlePolar {
  std::optional<std::string> gd_ref_r, min_r, max_r, gd_ref_ang, min_ang, max_ang;
  PtText pos;
  friend bool operator==(const AdjustHandlePolar&, const AdjustHandlePolar&) = default;
};

/// An adjust handle; kept for completeness, evaluation does not use it.
using AdjustHandle = std::variant<AdjustHandleXy, AdjustHandlePolar>;

/// A connection site; kept, not evaluated.
struct CxnSite {
  std::string ang;
  PtText pos;
  friend bool operator==(const CxnSite&, const CxnSite&) = default;
};

struct PathMoveTo {
  PtText pt;
  friend bool operator==(const PathMoveTo&, const PathMoveTo&) = default;
};
struct PathLnTo {
  PtText pt;
  friend bool operator==(const PathLnTo&, const PathLnTo&) = default;
};
struct PathArcTo {
  std::string wr, hr, st_ang, sw_ang;
  friend bool operator==(const PathArcTo&, const PathArcTo&) = default;
};
struct PathQuadBezTo {
  PtText p1, p2;
  friend bool operator==(const PathQuadBezTo&, const PathQuadBezTo&) = default;
};
struct PathCubicBezTo {
  PtText p1, p2, p3;
  friend bool operator==(const PathCubicBezTo&, const PathCubicBezTo&) = default;
};
struct PathClose {
  friend bool operator==(const PathClose&, const PathClose&) = default;
};

/// One path command, alternatives in the order MoveTo, LnTo, ArcTo, QuadBezTo, CubicBezTo, Close.
using PathCmd = std::variant<PathMoveTo, PathLnTo, PathArcTo, PathQuadBezTo, PathCubicBezTo, PathClose>;

/// One path of a geometry.
struct PathSpec {
  std::optional<std::int64_t> w;  // the path's own coordinate width, when given
  std::optional<std::int64_t> h;  // and height
  std::vector<PathCmd> cmds;
  bool fill = true;
  bool stroke = true;
  bool extrusion_ok = true;
  friend bool operator==(const PathSpec&, const PathSpec&) = default;
};

/// One shape geometry: a preset definition or a document's custom geometry.
struct Geometry {
  std::vector<Guide> av_lst;
  std::vector<Guide> gd_lst;
  std::vector<PathSpec> path_lst;
  std::vector<AdjustHandle> ah_lst;
  std::vector<CxnSite> cxn_lst;
  std::optional<TextRect> rect;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

}  // namespace kivo_dml::geom
