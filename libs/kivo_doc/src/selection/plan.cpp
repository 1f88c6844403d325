// Selection planning: what a selection covers, and the helpers that the edits over
// a planned selection share.
#include <algorithm>

#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"
#include "kivo_doc/selection.h"

namespace kivo_doc {

using selection::AcrossItems;
using selection::BodyItemRef;
using selection::InContainer;
using selection::ItemClass;
using selection::SelectionPlan;

// Maps the effective body, in its own order, to references classed as paragraphs, objects (tables
// and alternate content) or section properties.
std::vector<BodyItemRef> EditDoc::body_item_refs() const {
  std::vector<BodyItemRef> out;
  const auto body = effective_body();
  out.reserve(body.size());
  for (const auto& e : body) {
    ItemClass item_class = ItemClass::Paragraph;
    switch (e.kind) {
      case effective::BodyKind::SrcParagraph:
      case effective::BodyKind::NewParagraph: item_class = ItemClass::Paragraph; break;
      case effective::BodyKind::SrcTable:
      case effective::BodyKind::NewTable:
      case effective::BodyKind::AltContent: item_class = ItemClass::Object; break;
      case effective::BodyKind::SectPr: item_class = ItemClass::SectPr; break;
    }
    out.push_back(BodyItemRef{e.node_ref, e.top_pos, e.top_ord, item_class});
  }
  return out;
}

// Needs slots sorted by top key. When the key is missing, the index returned is the insertion
// point and the flag is false.
std::pair<bool, std::uint64_t> EditDoc::first_slot_of_item(const std::vector<EditSlot>& slots, TopKey key) {
  const auto it = std::lower_bound(slots.begin(), slots.end(), key,
                                   [](const EditSlot& s, TopKey k) { return s.top_key() < k; });
  return {it != slots.end() && it->top_key() == key, static_cast<std::uint64_t>(it - slots.begin())};
}

// Steps back from the first slot past the key. {false, 0} means every slot's key is greater.
std::pair<bool, std::uint64_t> EditDoc::last_slot_of_item(const std::vector<EditSlot>& slots, TopKey key) {
  auto it = std::upper_bound(slots.begin(), slots.end(), key,
                             [](TopKey k, const EditSlot& s) { return k < s.top_key(); });
  if (it == slots.begin()) return {false, 0};
  --it;
  return {it->top_key() == key, static_cast<std::uint64_t>(it - slots.begin())};
}

bool EditDoc::any_section_break(std::uint64_t first, std::uint64_t last) const {
  bool found = false;
  for_each_flat(first, last, [&](const Node<model::Paragraph>& p) {
    // Once a break is found the flag stays set, but for_each_flat still visits the rest of the
    // paragraphs.
    if (!found && p.value.p_pr && !edit_ops::sect_pr_uids(tree(), p).empty()) found = true;
  });
  return found;
}

// Locates both ends and checks their offsets. Ends in one slot or in adjacent run slots give an
// InContainer. Otherwise it builds an AcrossItems of whole paragraph slots, whole objects and
// partly kept end paragraphs, and returns nullopt for any shape it cannot edit.
std::optional<SelectionPlan> EditDoc::plan_selection(std::uint64_t start_para, std::uint32_t start_offset,
                                                     std::uint64_t end_para, std::uint32_t end_offset) const {
  const auto start = locate(start_para);
  const auto end = locate(end_para);
  if (!start || !end) return std::nullopt;
  const std::uint32_t start_len = para_edit::para_len_of(m_slots[start->slot].paras[start->index].value.items);
  const std::uint32_t end_len = para_edit::para_len_of(m_slots[end->slot].paras[end->index].value.items);
  if (start_offset > start_len || end_offset > end_len) return std::nullopt;
  // Joining keeps the first paragraph's properties: a section break further on would be lost.
  if (start_para < end_para && any_section_break(start_para + 1, end_para)) return std::nullopt;

  const std::uint64_t l = start->slot;
  const std::uint64_t k = end->slot;
  // start_len is kept because clear_span cuts the start paragraph from start_offset up to that
  // length.
  if (l == k || slots_run_adjacent(l, k)) return InContainer{l, start->index, k, end->index, start_len};

  const TopKey start_key = m_slots[l].top_key();
  const TopKey end_key = m_slots[k].top_key();
  if (!(start_key < end_key)) return std::nullopt;  // both ends in one table, in different cells

  const auto refs = body_item_refs();
  // Binary search, which relies on the references being ordered by key.
  auto ref_of = [&](TopKey key) -> const BodyItemRef* {
    const auto it = std::lower_bound(refs.begin(), refs.end(), key,
                                     [](const BodyItemRef& r, TopKey k) { return r.key() < k; });
    return it != refs.end() && it->key() == key ? &*it : nullptr;
  };
  auto whole_table = [&](TopKey key) -> std::optional<NodeRef> {
    const auto* ref = ref_of(key);
    if (!ref || ref->item_class != ItemClass::Object) return std::nullopt;
    return ref->node;
  };

  AcrossItems plan;
  plan.start_slot = l;
  plan.start_index = start->index;
  plan.start_offset = start_offset;
  plan.end_slot = k;
  plan.end_index = end->index;
  plan.end_offset = end_offset;
  if (!m_slots[l].path.empty()) {
    // Only a selection from the table's very first character takes the table whole.
    if (start_offset != 0 || start->index != 0) return std::nullopt;
    const auto [found, first] = first_slot_of_item(m_slots, start_key);
    if (!found || first != l) return std::nullopt;
    const auto table = whole_table(start_key);
    if (!table) return std::nullopt;
    plan.starts_in_para = false;
    plan.whole_objects.push_back(*table);
  }
  if (!m_slots[k].path.empty()) {
    // An end inside a table must be at the last character of the last paragraph of the table's
    // last slot.
    if (end_offset != end_len || end->index + 1 != m_slots[k].paras.size()) return std::nullopt;
    const auto [found, last] = last_slot_of_item(m_slots, end_key);
    if (!found || last != k) return std::nullopt;
    const auto table = whole_table(end_key);
    // A selection with tables at both ends is refused, so one paragraph always remains to take the
    // insert.
    if (!table || !plan.starts_in_para) return std::nullopt;
    plan.ends_in_para = false;
    plan.whole_objects.push_back(*table);
  }
  // Only items strictly between the two ends count. Paragraphs add their first slot, objects are
  // removed whole, and a section property item refuses the plan.
  for (const auto& ref : refs) {
    if (!(start_key < ref.key()) || !(ref.key() < end_key)) continue;
    switch (ref.item_class) {
      case ItemClass::Paragraph: {
        const auto [found, slot] = first_slot_of_item(m_slots, ref.key());
        if (!found) return std::nullopt;
        plan.whole_para_slots.push_back(slot);
        break;
      }
      case ItemClass::Object: plan.whole_objects.push_back(ref.node); break;
      case ItemClass::SectPr: return std::nullopt;
    }
  }
  return plan;
}

bool EditDoc::selection_editable(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                                 std::uint32_t focus_offset) const {
  const auto [start, end] = selection::ordered_ends(DocPos{anchor_para, anchor_offset}, DocPos{focus_para, focus_offset});
  // A collapsed selection only needs its paragraph to exist.
  if (start == end) return locate(start.para).has_value();
  return plan_selection(start.para, start.offset, end.para, end.offset).has_value();
}

std::vector<SlotRange> EditDoc::in_container_ranges(const InContainer& plan) const {
  const std::uint64_t l = plan.start_slot;
  const std::uint64_t k = plan.end_slot;
  // Within one slot, start_index 2 and end_index 5 give the range {l, 2, 4}.
  if (l == k) return {SlotRange{l, plan.start_index, plan.end_index - plan.start_index + 1}};
  // Slots of deleted tables between the ends hold nothing that is shown or saved;
  // they are left as they are.
  std::vector<SlotRange> out;
  // Otherwise the range runs from the start paragraph to the end of its slot, every live slot in
  // between is taken whole, and the end slot is taken up to and including end_index.
  out.push_back(SlotRange{l, plan.start_index, m_slots[l].paras.size() - plan.start_index});
  for (std::uint64_t s = l + 1; s < k; ++s)
    if (slot_live(s)) out.push_back(SlotRange{s, 0, m_slots[s].paras.size()});
  out.push_back(SlotRange{k, 0, plan.end_index + 1});
  return out;
}

namespace selection {

// n is the end slot's index in slots. The end paragraph is taken out, loses its first end_offset
// characters and is returned, and everything between it and the start paragraph is removed. The
// start paragraph stays for the caller to trim. Bad indices cause a panic.
Node<model::Paragraph> take_tail(std::span<SlotParas* const> slots, std::size_t n, std::uint64_t start_index,
                                 std::uint64_t end_index, std::uint32_t end_offset) {
  if (n >= slots.size()) kivo::panicf("take_tail: slot cuối {} ngoài {} slot khai", n, slots.size());
  auto& last = *slots[n];
  if (end_index >= last.size()) kivo::panicf("take_tail: đoạn cuối {} vượt slot ({} đoạn)", end_index, last.size());
  if (n == 0 && start_index >= end_index)
    kivo::panicf("take_tail: đoạn đầu {} không đứng trước đoạn cuối {}", start_index, end_index);
  if (n > 0 && start_index >= slots[0]->size())
    kivo::panicf("take_tail: đoạn đầu {} vượt slot ({} đoạn)", start_index, slots[0]->size());

  const auto end_at = last.begin() + static_cast<std::ptrdiff_t>(end_index);
  Node<model::Paragraph> tail = std::move(*end_at);
  last.erase(end_at);
  if (end_offset > 0) para_edit::delete_in_para(tail, 0, end_offset);
  if (n > 0) {
    // The end paragraph is already gone, so this erases the paragraphs that stood before it in the
    // end slot.
    last.erase(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(end_index));
    for (std::size_t m = 1; m < n; ++m) slots[m]->clear();
    auto& first = *slots[0];
    first.erase(first.begin() + static_cast<std::ptrdiff_t>(start_index + 1), first.end());
  } else {
    // With start_index 1 and end_index 4, paragraph 4 has already been taken, so old paragraphs 2
    // and 3 go and the start stays at 1.
    last.erase(last.begin() + static_cast<std::ptrdiff_t>(start_index + 1),
               last.begin() + static_cast<std::ptrdiff_t>(end_index));
  }
  return tail;
}

}  // namespace selection
}  // namespace kivo_doc
