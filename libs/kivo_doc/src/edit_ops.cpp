#include "kivo_doc/edit_ops.h"

namespace kivo_doc::edit_ops {

std::unordered_set<kivo_xmltree::NodeId> sect_pr_uids(const kivo_xmltree::XmlTree& tree,
                                                      const kivo_xmltree::node::Node<kivo_wml::model::Paragraph>& para) {
  std::unordered_set<kivo_xmltree::NodeId> ids;
  const auto& p_pr = para.value.p_pr;
  if (!p_pr) return ids;
  for (const auto& [pos, id] : p_pr->kept)
    if (auto tag = tree.read_tag(id); tag && tag->local_name() == "sectPr") ids.insert(id);
  if (p_pr->value.sect_pr) ids.insert(p_pr->value.sect_pr->id);
  return ids;
}

void apply_patch(kivo_xmltree::PatchMap& patches, kivo_xmltree::NodeId id, const std::optional<std::string>& bytes) {
  if (bytes)
    patches[id] = *bytes;
  else
    patches.erase(id);
}

}  // namespace kivo_doc::edit_ops
