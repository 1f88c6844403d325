// Small helpers that the editing operations share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "kivo_wml/model/paragraph.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::edit_ops {

/// Whether text may be typed, pasted, put in place of a selection or written as a
/// replacement (the empty text is acceptable): UTF-8 without
/// controls other than TAB, invisible direction and separator marks, U+200B, the
/// byte-order mark and the noncharacters U+FFFE and U+FFFF.
bool acceptable_text(std::string_view text);

/// The section-properties elements a paragraph carries: kept sectPr children of its
/// paragraph properties and its typed section properties. Empty without properties.
std::unordered_set<kivo_xmltree::NodeId> sect_pr_uids(
    const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para);

/// Sets the patch of `id` to a copy of `bytes`, or removes it when there are none.
void apply_patch(kivo_xmltree::PatchMap& patches, kivo_xmltree::NodeId id, const std::optional<std::string>& bytes);


}  // namespace kivo_doc::edit_ops
