// Writer of section properties.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kivo_wml/model/sectpr.h"
#include "kivo_xmltree/tree.h"

namespace kivo_wml::serialize {

/// Index of a local name in the CT_SectPr child sequence after the header and
/// footer references (footnotePr 0 … sectPrChange 19), or nothing.
std::optional<std::uint32_t> sectpr_schema_pos(std::string_view local);

/// Appends one complete sectPr element.
void regen_sect_pr(const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<model::SectPr>& sect_pr,
                   std::string& out);

}  // namespace kivo_wml::serialize
