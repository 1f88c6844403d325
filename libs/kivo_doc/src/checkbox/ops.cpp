// Checkbox operations on one paragraph: insert, remove, tick and untick, and
// Enter in a checklist paragraph.
#include <algorithm>

#include "kivo_doc/checkbox.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/marks_patch.h"
#include "kivo_doc/para_edit.h"
#include "kivo_wml/ns.h"
#include "kivo_xmltree/nsdecl.h"

namespace kivo_doc {

namespace {

/// The index among the paragraph's items of its checkbox number k.
std::optional<std::size_t> checkbox_index(const model::Paragraph& para, std::size_t k) {
  // k counts down at each checkbox and hits zero at the k-th one, zero-based. Example: items
  // [text, box, text, box] with k = 1 yield 3.
  for (std::size_t i = 0; i < para.items.size(); ++i)
    if (checkbox::is_checkbox_item(para.items[i].second) && k-- == 0) return i;
  return std::nullopt;
}

}  // namespace

// True when the document root binds the prefix w14 to another namespace; checkbox insertion and
// checklist splitting refuse then.
bool EditDoc::w14_bound_elsewhere() const {
  const auto root = tree().root();
  return root && kivo_xmltree::nsdecl::prefix_bound_to_other_uri(tree(), *root, "w14", kivo_wml::ns::W14);
}

bool EditDoc::has_checkbox(std::uint64_t p) const {
  const auto* para = para_node(p);
  return para && checkbox::holds_checkbox(para->value);
}

// A paragraph holds at most one inserted checkbox; its id is drawn to differ from ids in the main
// part, the header and footer parts and checkboxes not yet written.
bool EditDoc::insert_checkbox(std::uint64_t p) {
  const auto loc = locate(p);
  if (!loc) return false;
  if (checkbox::holds_checkbox(m_slots[loc->slot].paras[loc->index].value)) return false;
  if (w14_bound_elsewhere()) return false;
  const std::int32_t id = checkbox::id_pool::fresh_id(existing_ids_live());
  mutate_one(loc->slot, loc->index, [&](SlotParas& paras) { checkbox::prepend_checkbox(paras[loc->index], id); });
  return true;
}

// Removes the paragraph's first checkbox; when it was ticked and its key is not in
// m_kept_strike_keys, the strike the tick added is removed too.
bool EditDoc::remove_checkbox(std::uint64_t p) {
  const auto loc = locate(p);
  if (!loc) return false;
  const auto& para = m_slots[loc->slot].paras[loc->index];
  const auto at = checkbox_index(para.value, 0);
  if (!at) return false;
  const auto& item = para.value.items[*at].second;
  const bool strike_goes = checkbox::is_ticked(item) && !m_kept_strike_keys.contains(*checkbox::key_of(item));
  // Length and demoted references are taken before the mutation, while the paragraph still holds
  // the checkbox.
  const std::uint32_t len = para_edit::para_len_of(para.value.items);
  const auto marks = marks::checkbox_strike_marks(false);
  marks::DemotedRefs refs;
  if (strike_goes) refs = demoted_refs(marks::SlotSpan{loc->slot, loc->index, loc->slot, loc->index}, marks);
  mutate_one(loc->slot, loc->index, [&](SlotParas& paras) {
    auto& target = paras[loc->index];
    target.value.items.erase(target.value.items.begin() + static_cast<std::ptrdiff_t>(*at));
    if (strike_goes) marks::demote::mark_whole(target, len, marks, refs);
  });
  return true;
}

// Unticking removes the strike unless the key is kept; ticking first records whether a run already
// struck, so a later untick keeps that strike, then strikes the whole paragraph.
bool EditDoc::toggle_checkbox(std::uint64_t p, std::size_t k) {
  const auto loc = locate(p);
  if (!loc) return false;
  const auto& para = m_slots[loc->slot].paras[loc->index];
  const auto at = checkbox_index(para.value, k);
  if (!at) return false;
  const auto& item = para.value.items[*at].second;
  const bool ticked = checkbox::is_ticked(item);
  const auto key = *checkbox::key_of(item);
  const std::uint32_t len = para_edit::para_len_of(para.value.items);
  std::optional<marks::RunMarks> marks;
  if (ticked) {
    if (!m_kept_strike_keys.contains(key)) marks = marks::checkbox_strike_marks(false);
  } else {
    // Strike the paragraph already had stays when the checkbox is unticked.
    const bool own_strike = std::any_of(para.value.items.begin(), para.value.items.end(), [](const auto& e) {
      return checkbox::strike_owner::any_run_strikes(e.second);
    });
    if (own_strike)
      m_kept_strike_keys.insert(key);
    else
      m_kept_strike_keys.erase(key);
    marks = marks::checkbox_strike_marks(true);
  }
  marks::DemotedRefs refs;
  if (marks) refs = demoted_refs(marks::SlotSpan{loc->slot, loc->index, loc->slot, loc->index}, *marks);
  mutate_one(loc->slot, loc->index, [&](SlotParas& paras) {
    auto& target = paras[loc->index];
    checkbox::set_ticked(target.value.items[*at].second, !ticked);
    if (marks) marks::demote::mark_whole(target, len, *marks, refs);
  });
  return true;
}

// The second part loses every run's strike and starts with a new unticked checkbox under a fresh
// id, like a new checklist line.
bool EditDoc::split_para_with_checkbox(std::uint64_t p, std::uint32_t offset) {
  const auto loc = locate(p);
  if (!loc) return false;
  const auto& para = m_slots[loc->slot].paras[loc->index];
  if (offset > para_edit::para_len_of(para.value.items)) return false;
  if (w14_bound_elsewhere()) return false;
  const auto ids = edit_ops::sect_pr_uids(tree(), para);
  auto r_pr = para_edit::inherit_rpr(tree(), para, offset);
  const std::int32_t id = checkbox::id_pool::fresh_id(existing_ids_live());
  mutate_one(loc->slot, loc->index, [&](SlotParas& paras) {
    const auto at = paras.begin() + static_cast<std::ptrdiff_t>(loc->index);
    auto [first, second] = para_edit::split_para_at(std::move(*at), offset, std::move(r_pr));
    // The section break stays with the second part, which ends where the paragraph ended.
    para_edit::strip_sect_pr(first, ids);
    checkbox::strip_strike_from_every_run(second.value.items);
    checkbox::prepend_checkbox(second, id);
    *at = std::move(first);
    paras.insert(at + 1, std::move(second));
  });
  return true;
}

}  // namespace kivo_doc
