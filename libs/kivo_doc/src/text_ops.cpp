// The four primitive text edits: typing, deleting, splitting and merging.
#include <algorithm>
#include <iterator>

#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"
#include "kivo_text/utf8.h"

namespace kivo_doc {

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

/// Whether every character may be typed; bytes that are not UTF-8 may not.
bool acceptable_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = kivo_text::utf8::decode(text.substr(i));
    if (d.cp == 0xFFFD && d.len == 1) return false;  // not UTF-8 (an encoded surrogate included)
    if (refused_char(d.cp)) return false;
    i += d.len;
  }
  return true;
}

/// The section-properties elements of `ids` taken out of a paragraph's properties:
/// its typed section properties and the kept children with those ids.
struct TakenSection {
  model::Box<Node<model::SectPr>> typed;
  std::vector<kivo_xmltree::node::KeptChild> kept;
};

TakenSection take_section(Node<model::Paragraph>& para, const std::unordered_set<NodeId>& ids) {
  TakenSection out;
  auto& p_pr = para.value.p_pr;
  if (!p_pr) return out;
  if (p_pr->value.sect_pr && ids.contains(p_pr->value.sect_pr->id)) {
    out.typed = std::move(p_pr->value.sect_pr);
    p_pr->value.sect_pr.reset();
  }
  for (const auto& k : p_pr->kept)
    if (ids.contains(k.second)) out.kept.push_back(k);
  std::erase_if(p_pr->kept, [&](const auto& k) { return ids.contains(k.second); });
  return out;
}

/// Puts a section break taken from the paragraph that was merged away into the
/// merged paragraph's properties (made when it has none), after its other children.
void give_section(Node<model::Paragraph>& para, TakenSection section) {
  auto& p_pr = para.value.p_pr;
  if (!p_pr) p_pr = Node<model::PPr>{model::PPr{}, kNoNode, {}, {}, {}};
  kivo_xmltree::node::SourcePos next = 0;
  for (const auto& [pos, kind] : p_pr->value.order) next = std::max(next, pos + 1);
  for (const auto& [pos, id] : p_pr->kept) next = std::max(next, pos + 1);
  if (section.typed) p_pr->value.sect_pr = std::move(section.typed);
  for (auto& k : section.kept) p_pr->kept.emplace_back(next++, k.second);
}

}  // namespace

bool edit_ops::typed_text_acceptable(std::string_view text) { return acceptable_text(text); }

bool EditDoc::insert_text(std::uint64_t p, std::uint32_t offset, std::string_view text) {
  const auto loc = locate(p);
  if (!loc) return false;
  if (!acceptable_text(text) || text.empty()) return false;
  const auto& para = m_slots[loc->slot].paras[loc->index];
  if (offset > para_edit::para_len_of(para.value.items)) return false;
  auto r_pr = para_edit::inherit_rpr(tree(), para, offset);
  const SlotRange range{loc->slot, loc->index, 1};
  mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
    para_edit::insert_into_para((*slots[0])[loc->index], offset, text, std::move(r_pr));
  });
  return true;
}

bool EditDoc::delete_range(std::uint64_t p, std::uint32_t from, std::uint32_t to) {
  const auto loc = locate(p);
  if (!loc) return false;
  if (from >= to || to > para_edit::para_len_of(m_slots[loc->slot].paras[loc->index].value.items)) return false;
  const SlotRange range{loc->slot, loc->index, 1};
  mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
    para_edit::delete_in_para((*slots[0])[loc->index], from, to);
  });
  return true;
}

bool EditDoc::split_para(std::uint64_t p, std::uint32_t offset) {
  const auto loc = locate(p);
  if (!loc) return false;
  const auto& para = m_slots[loc->slot].paras[loc->index];
  if (offset > para_edit::para_len_of(para.value.items)) return false;
  const auto ids = edit_ops::sect_pr_uids(tree(), para);
  auto r_pr = para_edit::inherit_rpr(tree(), para, offset);
  const SlotRange range{loc->slot, loc->index, 1};
  mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
    auto& paras = *slots[0];
    const auto at = paras.begin() + static_cast<std::ptrdiff_t>(loc->index);
    auto [first, second] = para_edit::split_para_at(std::move(*at), offset, std::move(r_pr));
    // The section break stays with the second part, which ends where the paragraph ended.
    para_edit::strip_sect_pr(first, ids);
    *at = std::move(first);
    paras.insert(at + 1, std::move(second));
  });
  return true;
}

bool EditDoc::merge_with_prev(std::uint64_t p) {
  if (p == 0) return false;
  const auto second = locate(p);
  if (!second) return false;
  const auto first = locate(p - 1);
  if (!first) kivo::panic("para-1 tồn tại");
  if (first->slot != second->slot && !slots_run_adjacent(first->slot, second->slot)) return false;

  // A section break carried by the second paragraph ends the section that the merged
  // paragraph now ends: it moves to the merged paragraph. When both carry one, merging
  // would drop a section with its page set-up, so the merge is refused.
  const auto second_ids = edit_ops::sect_pr_uids(tree(), m_slots[second->slot].paras[second->index]);
  if (!second_ids.empty() && !edit_ops::sect_pr_uids(tree(), m_slots[first->slot].paras[first->index]).empty())
    return false;

  auto merge = [&](Node<model::Paragraph>& dst, Node<model::Paragraph> src) {
    TakenSection section = take_section(src, second_ids);
    para_edit::merge_into(dst, std::move(src));
    if (!second_ids.empty()) give_section(dst, std::move(section));
  };

  if (first->slot == second->slot) {
    const SlotRange range{first->slot, first->index, 2};
    mutate(std::span(&range, 1), [&](std::span<SlotParas* const> slots) {
      auto& paras = *slots[0];
      auto src = std::move(paras[second->index]);
      paras.erase(paras.begin() + static_cast<std::ptrdiff_t>(second->index));
      merge(paras[first->index], std::move(src));
    });
  } else {
    const SlotRange ranges[] = {{first->slot, first->index, 1}, {second->slot, second->index, 1}};
    mutate(std::span(ranges), [&](std::span<SlotParas* const> slots) {
      auto& from = *slots[1];
      auto src = std::move(from[second->index]);
      from.erase(from.begin() + static_cast<std::ptrdiff_t>(second->index));
      merge((*slots[0])[first->index], std::move(src));
    });
  }
  return true;
}

}  // namespace kivo_doc
