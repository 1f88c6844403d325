// Shape properties (ECMA-376 Part 1, spPr): transform, geometry, fill, outline.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_dml/geom/evaluate.h"
#include "kivo_dml/geom/geometry.h"
#include "kivo_dml/model/ctx.h"
#include "kivo_dml/model/xfrm.h"
#include "kivo_dml/theme/color.h"

namespace kivo_dml::model::sp_pr {

enum class FillKind : std::uint8_t {
  Unset,  // no fill element read
  None,   // noFill
  Solid,  // solidFill with a readable colour
  Other,  // gradFill, blipFill, pattFill, grpFill, or a solidFill without a usable colour
};

struct Fill {
  FillKind kind = FillKind::Unset;
  std::optional<theme::color::ColorSpec> color;  // Solid only
  friend bool operator==(const Fill&, const Fill&) = default;
};

/// A preset geometry: its name as written (empty when absent) and its adjust overrides.
struct PresetGeom {
  std::string prst;
  std::vector<geom::Adjust> av;  // values within the 32-bit signed range, in document order
  friend bool operator==(const PresetGeom&, const PresetGeom&) = default;
};

struct CustomGeom {
  geom::Geometry geometry;
  friend bool operator==(const CustomGeom&, const CustomGeom&) = default;
};

using Geom = std::variant<PresetGeom, CustomGeom>;

/// The outline (a:ln).
struct Line {
  std::optional<std::int64_t> w;  // EMU, within [0, 20116800]
  std::optional<std::string> cap;
  std::optional<std::string> cmpd;
  Fill fill;
  std::optional<std::string> prst_dash;
  std::optional<std::string> head_end;
  std::optional<std::string> tail_end;
  friend bool operator==(const Line&, const Line&) = default;
};

struct SpPr {
  std::optional<Node<xfrm::Xfrm>> xfrm;
  std::optional<Geom> geom;
  Fill fill;
  std::optional<Node<Line>> ln;
  friend bool operator==(const SpPr&, const SpPr&) = default;
};

/// Reads a spPr; none only when its start tag cannot be read. The last of repeated children wins.
std::optional<Node<SpPr>> parse_sp_pr(Ctx& ctx, NodeId id);

/// Reads an a:prstGeom: the geometry and the element's leftover attributes.
std::optional<std::pair<Geom, std::vector<Attr>>> parse_preset(Ctx& ctx, NodeId id);

/// Reads an a:custGeom from its source bytes; none when a tag was rewritten or the geometry does not read.
std::optional<Geom> parse_custom(const XmlTree& tree, NodeId id);

/// The fill of a fill element; none when the element is no fill element.
std::optional<Fill> parse_fill(const XmlTree& tree, NodeId id);

}  // namespace kivo_dml::model::sp_pr
