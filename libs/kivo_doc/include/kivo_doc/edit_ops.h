// Small helpers that the editing operations share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "kivo_wml/model/paragraph.h"
#include "kivo_xmltree/tree.h"

namespace kivo_doc::edit_ops {

/// The section-properties elements a paragraph carries: kept sectPr children of its
/// paragraph properties and its typed section properties. Empty without properties.
std::unordered_set<kivo_xmltree::NodeId> sect_pr_uids(
    const kivo_xmltree::XmlTree& tree, const kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para);

/// Sets the patch of `id` to a copy of `bytes`, or removes it when there are none.
void apply_patch(kivo_xmltree::PatchMap& patches, kivo_xmltree::NodeId id, const std::optional<std::string>& bytes);

/// Whether typed text may hold every character of `text` (the refusals of
/// EditDoc::insert_text; bytes that are not UTF-8 are refused).
bool typed_text_acceptable(std::string_view text);

}  // namespace kivo_doc::edit_ops
