// The property element rebuilder: writes a new text form of one element of a
// parsed part in which chosen descendant elements carry chosen attribute values,
// while everything else about the element stays byte for byte as loaded (its start
// tag, its other children with their white space and comments, their order).
// Missing children are created at their schema place. The tree is not changed.
//
// Example: the size of a style's run properties.
//   Leaf sz{"sz", {{"val", "28"}}, {}, {}};
//   Want rpr{{sz}, {}, kivo_wml::serialize::props::rpr_schema_pos};
//   Want style{{}, {{"rPr", rpr}}, defaults::style_schema_pos};
//   std::string bytes = rebuild(tree, style_id, "w", "style", style);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::defaults::rebuild {

/// One empty element to write.
struct Leaf {
  std::string_view local;                                  // element local name
  std::vector<std::pair<std::string_view, std::string>> attrs;  // (local name, plain value) to set, in order
  std::span<const std::string_view> attr_order;            // the order attributes are written in
  std::span<const std::string_view> drop_attrs;            // removed from an existing element
};

/// One container element to rebuild.
struct Want {
  std::vector<Leaf> leaves;
  std::vector<std::pair<std::string_view, Want>> children;  // (local name, its request)
  kivo_xmltree::SchemaPositionFn schema = nullptr;          // child order; unknown names last
};

/// The prefix, ":" and the name; the name alone for an empty prefix.
std::string qn(std::string_view prefix, std::string_view local);

/// The complete element: the existing one rebuilt, or a new one named `local` in
/// `prefix` when `existing` is nothing.
std::string rebuild(const kivo_xmltree::XmlTree& tree, std::optional<kivo_xmltree::NodeId> existing,
                    std::string_view prefix, std::string_view local, const Want& want);

/// One empty element: the leaf's attributes over those of `existing` (when given),
/// which keeps its name and its other attributes as written.
std::string leaf_bytes(std::string_view prefix, const Leaf& leaf, const kivo_xmltree::ParsedTag* existing);

}  // namespace kivo_doc::defaults::rebuild
