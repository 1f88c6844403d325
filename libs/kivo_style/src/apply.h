// One property child applied to a patch: the rules both readers of a pPr or rPr
// share (the tree reader and the typed-model bridge for kept children).
#pragma once

#include "kivo_style/patch.h"
#include "kivo_xmltree/tag.h"
#include "kivo_xmltree/tree.h"

namespace kivo_style::detail {

enum class ReadJc : bool { No, Yes };

/// Applies one pPr child (already read as `tag`) to `patch`; unknown names do nothing.
/// With ReadJc::No a jc child is ignored.
void apply_ppr_child(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId id, const kivo_xmltree::ParsedTag& tag,
                     ParaPatch& patch, ReadJc read_jc);

/// Applies one rPr child to `patch`; unknown names (rStyle among them) do nothing.
void apply_rpr_child(const kivo_xmltree::ParsedTag& tag, RunPatch& patch);

}  // namespace kivo_style::detail
