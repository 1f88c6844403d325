/*
 * Gathers one level's values: the typed fields of the Word model, then any still missing are taken
 * from the Fallback branch of each AlternateContent kept among the level's children. Typed values
 * are never replaced. Among Fallbacks, the first one that sets a field wins. rPr comes from the
 * typed level only.
 */
#include "levels.h"

#include "kivo_xmltree/tag.h"

namespace kivo_numbering::detail {

namespace {

using kivo_xmltree::NodeId;
using kivo_xmltree::XmlTree;

/// Fills the fields still missing from the children of a Fallback branch, by local
/// name; a nested AlternateContent is read through its own Fallback.
void fill_from_fallback(const XmlTree& tree, NodeId alt, LvlValues& v) {
  for (const auto& branch : tree.children(alt)) {
    if (!branch.is_elem()) continue;
    auto branch_tag = tree.read_tag(branch.node());
    // Choice branches are skipped; only Fallback children are read.
    if (!branch_tag || !branch_tag->is("Fallback")) continue;
    for (const auto& child : tree.children(branch.node())) {
      if (!child.is_elem()) continue;
      auto tag = tree.read_tag(child.node());
      if (!tag) continue;
      const std::string_view name = tag->local_name();
      auto take = [&](std::optional<std::string>& field) {
        // Fills only an empty field, so the typed value or an earlier Fallback keeps precedence.
        if (!field) field = tag->attr("val");
      };
      if (name == "start") take(v.start);
      else if (name == "numFmt") take(v.num_fmt);
      else if (name == "lvlRestart") take(v.lvl_restart);
      else if (name == "isLgl") take(v.is_lgl);
      else if (name == "suff") take(v.suff);
      else if (name == "lvlJc") take(v.lvl_jc);
      else if (name == "lvlText" && !v.lvl_text) v.lvl_text.emplace(tag->attr("val"));
      else if (name == "AlternateContent") fill_from_fallback(tree, child.node(), v);
    }
  }
}

}  // namespace

LvlValues lvl_values(const XmlTree& tree, const kivo_xmltree::node::Node<kivo_wml::model::Lvl>& node) {
  const auto& lvl = node.value;
  // The element id is kept so `lvl_ind` can read pPr/ind from the tree later.
  LvlValues v{lvl.start, lvl.num_fmt, lvl.lvl_restart, lvl.is_lgl, lvl.suff, lvl.lvl_jc, lvl.lvl_text, {}, node.id};
  if (lvl.r_pr) v.r_pr = lvl.r_pr->value;
  for (const auto& [pos, id] : node.kept) {
    auto tag = tree.read_tag(id);
    if (tag && tag->is("AlternateContent")) fill_from_fallback(tree, id, v);
  }
  return v;
}

}  // namespace kivo_numbering::detail
