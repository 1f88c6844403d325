// Writers of paragraph and run properties.
//
// What the reader typed is written from the model, what it kept is copied, all in
// source order. A field set by editing without an order entry is written at its
// ECMA-376 place: before the first sibling with a greater schema position. When
// such a field meets a kept child of the same W name (one the reader could not
// type), the new value takes that child's place instead of doubling it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_wml/model/ppr.h"
#include "kivo_wml/model/rpr.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::serialize::props {

/// Index of a local name in the CT_PPr child sequence (36 names), or nothing.
std::optional<std::uint32_t> ppr_schema_pos(std::string_view local);
/// Index of a local name in the CT_RPr child sequence (39 names), or nothing.
std::optional<std::uint32_t> rpr_schema_pos(std::string_view local);

/// Appends one complete pPr element.
void regen_p_pr(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<model::PPr>& ppr,
                std::string& out);
/// Appends one complete rPr element.
void regen_r_pr(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<model::RPr>& rpr,
                std::string& out);

/// Appends an on/off element: bare when on, with val="0" when off.
void on_off_leaf(std::string_view prefix, std::string_view name, bool value, std::string& out);

}  // namespace kivo_wml::serialize::props
