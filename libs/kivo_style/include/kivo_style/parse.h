// Readers of property elements straight from an XmlTree, and the small tree
// helpers the style and numbering readers share.
//
// Elements are recognised by local name (the part after the last colon), byte for
// byte; prefixes and namespaces are never checked. A child whose start tag cannot
// be read again is skipped. Nothing here fails: an unusable value leaves its field
// as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_style/patch.h"
#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/tree.h"

namespace kivo_style::parse {

/// The patch of a pPr element. `ppr` must belong to `tree`.
ParaPatch parse_ppr(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId ppr);

/// The patch of an rPr element. `rpr` must belong to `tree`.
RunPatch parse_rpr(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId rpr);

/// The element children of an element in document order; text and other markup skipped.
std::vector<kivo_xmltree::NodeId> elem_children(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id);

/// The part of a qualified name after its last colon (the whole name without one).
std::string_view local(std::string_view qname);

/// The unescaped value of the first attribute whose local name is `name`;
/// namespace declarations never match.
std::optional<std::string> attr(const kivo_xmltree::ParsedTag& tag, std::string_view name);

/// A length of 0 to 31680 twips inclusive; absent for an absent text, a text that
/// is not a decimal float, an infinity, NaN or a value out of range.
std::optional<float> twips_measure(std::optional<std::string_view> text);

/// Any finite decimal float, without range check.
std::optional<float> parse_len(std::optional<std::string> text);

}  // namespace kivo_style::parse
