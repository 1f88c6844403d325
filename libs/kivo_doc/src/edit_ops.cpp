#include "kivo_doc/edit_ops.h"

#include "kivo_text/utf8.h"

namespace kivo_doc::edit_ops {

namespace {

/// Characters that typed text may not hold: controls other than TAB, invisible
/// direction and separator marks, the byte-order mark, and the two noncharacters
/// that XML 1.0 does not allow in a document (§2.2), which would make the saved
/// part unreadable.
bool refused_char(char32_t c) {
  return (c <= 0x1F && c != 0x09) || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200B || c == 0x200E ||
         c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF ||
         c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

bool acceptable_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = kivo_text::utf8::decode(text.substr(i));
    if (d.cp == 0xFFFD && d.len == 1) return false;  // not UTF-8 (an encoded surrogate included)
    if (refused_char(d.cp)) return false;
    i += d.len;
  }
  return true;
}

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
