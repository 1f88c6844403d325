// Section numbering and the page margins of a section.
#include "kivo_doc/sect_margins.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_wml/serialize/sectpr.h"

namespace kivo_doc {

namespace defaults::mid_sect {

// Scans every slot, then every paragraph in it, and records each paragraph whose properties carry
// a section property, with its slot index, paragraph index and a copy of that section property.
// The result's order defines section numbering: mid-document section k is entry k, and the final
// section has index equal to the result's size.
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

// Takes the first kept child whose tag reads with local name pgMar and builds a PageMar from its
// seven attributes. Only the local name is compared, so any namespace prefix is accepted. Children
// whose tag cannot be read are skipped, and nullopt means no such child.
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
  // An absent attribute gives the default of 1440.
  if (!text) return 1440;
  std::string_view t = *text;
  // Only one leading plus sign is dropped, so "+720" reads as 720, while "++720" still starts with
  // a '+' that from_chars rejects.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  // Both an empty value and a lone "+" end up here and give the default.
  if (t.empty()) return 1440;
  std::uint32_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Trailing characters ("720tw"), a minus sign, and values past the uint32 range (from_chars
  // reports result_out_of_range) all fall back to 1440.
  if (ec != std::errc() || end != t.data() + t.size()) return 1440;
  // Readable values are clamped, so "40000" yields 31680.
  return std::min<std::uint32_t>(v, 31680);
}

}  // namespace

// Prefers the page margins held in the model and otherwise falls back to a kept pgMar child. Each
// side is read on its own, so one unreadable side becomes 1440 while the others keep their values.
// With neither source, a default-constructed Margins is returned.
Margins margins_of(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& sect_pr) {
  auto mar = sect_pr.value.page_mar;
  if (!mar) mar = demoted_pg_mar(tree, sect_pr.kept);
  if (!mar) return Margins{};
  return Margins{margin_value(mar->top), margin_value(mar->right), margin_value(mar->bottom), margin_value(mar->left)};
}

}  // namespace sect_margins

// An index below the number of mid-document sections names that paragraph's section. An index
// equal to that number names the final section, and any larger index gives default Margins. The
// list of mid-document sections is rebuilt from the slots on every call.
sect_margins::Margins EditDoc::sect_margins(std::uint64_t index) const {
  const auto mids = sect_margins::mid_sect_prs(m_slots);
  if (index < mids.size()) return sect_margins::margins_of(tree(), mids[index].sect_pr);
  if (index > mids.size()) return {};
  // The body's own section property wins over the source items, which are searched from the back
  // for the last SectPr. This is the same order that final_sect_pr uses.
  if (m_body_sect_pr) return sect_margins::margins_of(tree(), *m_body_sect_pr);
  if (const auto* items = source_items())
    for (auto it = items->rbegin(); it != items->rend(); ++it)
      if (const auto* s = std::get_if<Node<model::SectPr>>(&it->second)) return sect_margins::margins_of(tree(), *s);
  return {};
}

}  // namespace kivo_doc

namespace kivo_doc::sect_margins {

// Starts from the base's existing page margins, from the model or from a kept pgMar, so header,
// footer and gutter keep their text and only the four sides are rewritten. Values are clamped
// exactly as the reader clamps them, so writing 40000 stores "31680" and reading it back gives
// 31680.
model::PageMar margins_over(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& base, const Margins& m) {
  auto mar = base.value.page_mar;
  if (!mar) mar = demoted_pg_mar(tree, base.kept);
  if (!mar) mar = model::PageMar{};
  auto text = [](std::uint32_t v) { return std::to_string(std::min<std::uint32_t>(v, 31680)); };
  mar->top = text(m.top);
  mar->right = text(m.right);
  mar->bottom = text(m.bottom);
  mar->left = text(m.left);
  return *mar;
}

// Removes the kept children whose local name is one of names. Children whose tag cannot be read
// are left in place.
void drop_kept(const kivo_xmltree::XmlTree& tree, Node<model::SectPr>& sect_pr,
               std::initializer_list<std::string_view> names) {
  std::erase_if(sect_pr.kept, [&](const kivo_xmltree::node::KeptChild& k) {
    const auto tag = tree.read_tag(k.second);
    if (!tag) return false;
    const auto local = tag->local_name();
    return std::find(names.begin(), names.end(), local) != names.end();
  });
}

// margins_over has already folded any kept pgMar into page_mar, so that child is dropped and the
// margins live only in page_mar.
Node<model::SectPr> set_margins_only(const kivo_xmltree::XmlTree& tree, const Node<model::SectPr>& sect_pr,
                                     const Margins& m) {
  Node<model::SectPr> out = sect_pr;
  out.value.page_mar = margins_over(tree, sect_pr, m);
  drop_kept(tree, out, {"pgMar"});
  return out;
}

}  // namespace kivo_doc::sect_margins

namespace kivo_doc {

// The body's own section property first, otherwise the last SectPr among the source items. Nullopt
// when there is neither.
std::optional<Node<model::SectPr>> EditDoc::final_sect_pr() const {
  if (m_body_sect_pr) return m_body_sect_pr;
  if (const auto* items = source_items())
    for (auto it = items->rbegin(); it != items->rend(); ++it)
      if (const auto* s = std::get_if<Node<model::SectPr>>(&it->second)) return *s;
  return std::nullopt;
}

// A document with no final section property counts only its mid-document sections.
std::uint64_t EditDoc::sect_count() const {
  return sect_margins::mid_sect_prs(m_slots).size() + (final_sect_pr() ? 1 : 0);
}

void EditDoc::write_sect_pr_into_ppr(std::uint64_t slot, std::uint64_t para, const Node<model::SectPr>& node) {
  if (slot >= m_slots.size() || para >= m_slots[slot].paras.size())
    kivo::panicf("write_sect_pr_into_ppr: đoạn {}:{} không tồn tại", slot, para);
  auto& p_pr = m_slots[slot].paras[para].value.p_pr;
  // A paragraph without properties is left unchanged.
  if (!p_pr) return;
  for (const auto& [pos, id] : p_pr->kept)
    if (const auto tag = tree().read_tag(id); tag && tag->local_name() == "sectPr") m_patches[id] = std::string();
  p_pr->value.sect_pr = node;
}

// Nullopt means no patch is recorded for the node. An empty string is a recorded patch whose
// replacement is nothing.
std::optional<std::string> EditDoc::replacement_of(NodeId id) const {
  const auto it = m_patches.find(id);
  if (it == m_patches.end()) return std::nullopt;
  return it->second;
}

// Returns false when the index names no section, when there is no final section, or when the edit
// changes nothing. Otherwise it records one undo Step. Indices follow sect_margins: index equal to
// the mid-section count means the final section.
bool EditDoc::set_sect_margins(std::uint64_t index, sect_margins::Margins margins) {
  const auto mids = sect_margins::mid_sect_prs(m_slots);
  std::optional<Node<model::SectPr>> old;
  if (index < mids.size())
    old = mids[index].sect_pr;
  else if (index == mids.size())
    old = final_sect_pr();
  if (!old) return false;
  auto updated = sect_margins::set_margins_only(tree(), *old, margins);
  std::string old_bytes;
  std::string new_bytes;
  kivo_wml::serialize::regen_sect_pr(tree(), *old, old_bytes);
  kivo_wml::serialize::regen_sect_pr(tree(), updated, new_bytes);
  // Both versions are regenerated and compared as bytes. For example, setting top to 1440 where
  // "1440" is already stored leaves the bytes equal, so no Step is made.
  if (old_bytes == new_bytes) return false;

  Step step;
  // The patch in force before this edit is captured first, so that the Step can put it back.
  const auto old_patch = replacement_of(old->id);
  // A node with no id gets no patch; its change is carried only by the model.
  if (old->id != kNoNode) m_patches[old->id] = std::move(new_bytes);
  if (index < mids.size()) {
    // A mid-document section is rewritten inside its paragraph's properties. The Step keeps the
    // paragraph position together with the old and new nodes.
    write_sect_pr_into_ppr(mids[index].slot, mids[index].para, updated);
    step.para_sect_changes.push_back(
        ParaSectChange{std::move(*old), old_patch, mids[index].slot, mids[index].para, std::move(updated)});
  } else {
    // The recorded previous body property may be nullopt, which happens when the final section
    // came from the source items.
    step.body_sect_change = BodySectChange{m_body_sect_pr, old_patch, updated};
    m_body_sect_pr = std::move(updated);
  }
  // Margins change the width available to text, so all pages are laid out again.
  m_full_relayout = true;
  push_step(std::move(step));
  return true;
}

}  // namespace kivo_doc
