// A wordprocessing group (wpg:wgp and the grpSp groups nested in it).
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "kivo_dml/model/box.h"
#include "kivo_dml/model/ctx.h"
#include "kivo_dml/model/pic.h"
#include "kivo_dml/model/shape.h"
#include "kivo_dml/model/xfrm.h"

namespace kivo_dml::model::group {

/// Groups nested deeper than this are recorded by id only.
inline constexpr std::uint32_t kMaxGroupDepth = 32;

struct Group;

/// A graphicFrame child, or a group beyond the nesting limit.
struct OtherChild {
  friend bool operator==(const OtherChild&, const OtherChild&) = default;
};

/// One drawing object of a group.
struct GraphicChild {
  NodeId id{};
  std::variant<Box<Node<shape::Shape>>, Box<Node<pic::Pic>>, Box<Node<Group>>, OtherChild> kind;
  friend bool operator==(const GraphicChild& a, const GraphicChild& b);  // defined once Group is complete
};

struct Group {
  std::optional<Node<xfrm::Xfrm>> xfrm;  // a:xfrm inside grpSpPr, with child offset and extent
  std::vector<GraphicChild> children;     // in document order
  friend bool operator==(const Group&, const Group&) = default;
};

inline bool operator==(const GraphicChild& a, const GraphicChild& b) { return a.id == b.id && a.kind == b.kind; }

/// Reads a group at nesting depth `depth` (0 for the group a:graphicData holds); never fails.
Node<Group> parse_group(Ctx& ctx, NodeId id, std::uint32_t depth);

}  // namespace kivo_dml::model::group
