// Section numbering and the page margins of a section.
#include "kivo_doc/sect_margins.h"

#include <charconv>

#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace defaults::mid_sect {

std::vector<ParaSection> mid_sect_prs(const std::vector<EditSlot>& slots) {
  std::vector<ParaSection> out;
  for (std::uint64_t s = 0; s < slots.size(); ++s)
    for (std::uint64_t k = 0; k < slots[s].paras.size(); ++k) {
      const auto& p_pr = slots[s].paras[k].value.p_pr;
      if (p_pr && p_pr->value.sect_pr) out.push_back(ParaSection{s, k, *p_pr->value.sect_pr});
    }
  return out;
}

}  // namespace defaults::mid_sect

namespace sect_margins {

std::optional<model::PageMar> demoted_pg_mar(const kivo_xmltree::XmlTree& tree,
                                             const std::vector<kivo_xmltree::node::KeptChild>& kept) {
  for (const auto& [pos, id] : kept) {
    const auto tag = tree.read_tag(id);
    if (!tag || tag->local_name() != "pgMar") continue;
    return model::PageMar{tag->attr("top"),    tag->attr("right"),  tag->attr("bottom"), tag->attr("left"),
                          tag->attr("header"), tag->attr("footer"), tag->attr("gutter")};
  }
  return std::nullopt;
}

namespace {

/// One margin: an unsigned decimal ("+" allowed, digits only), at most 31680; 1440
/// when absent or unreadable.
std::uint32_t margin_value(const std::optional<std::string>& text) {
  if (!text) return 1440;
  std::string_view t = *text;
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return 1440;
  std::uint32_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return 1440;
  return std::min<std::uint32_t>(v, 31680);
}

}  // namespace

Margins margins_of(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& sect_pr) {
  auto mar = sect_pr.value.page_mar;
  if (!mar) mar = demoted_pg_mar(tree, sect_pr.kept);
  if (!mar) return Margins{};
  return Margins{margin_value(mar->top), margin_value(mar->right), margin_value(mar->bottom), margin_value(mar->left)};
}

}  // namespace sect_margins

sect_margins::Margins EditDoc::sect_margins(std::uint64_t index) const {
  const auto mids = sect_margins::mid_sect_prs(m_slots);
  if (index < mids.size()) return sect_margins::margins_of(tree(), mids[index].sect_pr);
  if (index > mids.size()) return {};
  if (m_body_sect_pr) return sect_margins::margins_of(tree(), *m_body_sect_pr);
  if (const auto* items = source_items())
    for (auto it = items->rbegin(); it != items->rend(); ++it)
      if (const auto* s = std::get_if<Node<model::SectPr>>(&it->second)) return sect_margins::margins_of(tree(), *s);
  return {};
}

}  // namespace kivo_doc
