// References to source and new nodes.
#pragma once

#include <cstdint>
#include <functional>

#include "kivo_xmltree/tree.h"

namespace kivo_doc::insert {

using kivo_xmltree::NodeId;

/// The id of a node created by editing.
using Uid = std::uint32_t;

/// A paragraph or block node: a source element (by NodeId) or a node created by
/// editing (by Uid).
struct NodeRef {
  std::uint32_t tag = 0;  // 0: source node, value is its NodeId; 1: new node, value is its Uid
  std::uint32_t value = 0;

  static constexpr NodeRef src(NodeId id) { return NodeRef{0, id.value}; }
  static constexpr NodeRef fresh(Uid uid) { return NodeRef{1, uid}; }

  constexpr bool is_src() const { return tag == 0; }
  constexpr bool is_new() const { return tag == 1; }
  constexpr NodeId node_id() const { return NodeId{value}; }
  constexpr Uid uid() const { return value; }

  friend constexpr bool operator==(NodeRef, NodeRef) = default;
};

}  // namespace kivo_doc::insert

template <>
struct std::hash<kivo_doc::insert::NodeRef> {
  std::size_t operator()(kivo_doc::insert::NodeRef r) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t{r.tag} << 32) | r.value);
  }
};
