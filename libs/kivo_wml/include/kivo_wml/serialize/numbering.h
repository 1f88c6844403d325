// The numbering part written again whole from its model.
//
// Typed definitions are regenerated, kept children copied verbatim, everything
// outside the root copied from the source. Whitespace and comments inside the root
// are not written. Typed children and attributes take the prefix of the element
// they belong to ("w" when its name has none); w15:restartNumberingAfterBreak and
// w16cid:durableId keep theirs. The writer declares nothing: the caller adds
// missing declarations afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_wml/model/numbering.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::serialize::numbering {

using kivo_xmltree::XmlTree;
using kivo_xmltree::node::Node;

/// The bytes of the whole part.
std::string regen_numbering(const XmlTree& tree, const Node<model::numbering::Numbering>& numbering);
/// Appends one abstractNum element. A simple field set without a field_order entry
/// is written at its schema place.
void regen_abstract_num(const XmlTree& tree, const Node<model::numbering::AbstractNum>& abstract_num,
                        std::string& out);
/// Appends one lvl element: source children in source order, new fields at their
/// schema place.
void regen_lvl(const XmlTree& tree, const Node<model::numbering::Lvl>& lvl, std::string& out);
/// Appends one num element with its lvlOverride children.
void regen_num(const XmlTree& tree, const Node<model::numbering::Num>& num, std::string& out);

/// Index of a local name in the CT_Lvl sequence (start 0 … rPr 11), or nothing.
std::optional<std::uint32_t> lvl_schema_pos(std::string_view local);

}  // namespace kivo_wml::serialize::numbering
