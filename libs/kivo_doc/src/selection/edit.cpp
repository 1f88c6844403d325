// Replacing and deleting a selection as one Step.
#include <algorithm>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"
#include "kivo_doc/selection.h"
#include "selection/clear_span.h"

namespace kivo_doc {

using selection::AcrossItems;
using selection::InContainer;
using selection::OwnedInsert;
using selection::SelectionInsert;

namespace selection {

namespace {

/// Whether the text item that text typed at offset 0 joins belongs to a run with
/// these run properties (true when there is no such item: a fresh run is made then).
bool starts_with_run_like(const Node<model::Paragraph>& para, const Node<model::RPr>& r_pr) {
  // Decides on the first gathered run that has any items; runs with no items are skipped.
  std::vector<para_edit::GatheredRun> runs;
  para_edit::gather_runs(para.value.items, runs);
  for (const auto& g : runs) {
    if (g.run->value.items.empty()) continue;
    // When that run starts with a non-text item such as a break, typed text would not join a text
    // item, so it counts as alike.
    if (!std::holds_alternative<model::run_item::Text>(g.run->value.items.front().second)) return true;
    // A run without properties never matches, so text at offset 0 then gets a fresh run.
    return g.run->value.r_pr && g.run->value.r_pr->value == r_pr.value;
  }
  // No run has items, so insert_into_para is left to make its own run.
  return true;
}

}  // namespace

// Text is copied into an owned string only for the Text kind; every other kind carries an empty
// string.
OwnedInsert OwnedInsert::from(const SelectionInsert& insert) {
  return OwnedInsert{insert.kind, std::string(insert.kind == SelectionInsert::Kind::Text ? insert.text : ""),
                     insert.break_kind};
}

void OwnedInsert::apply(Node<model::Paragraph>& para, std::uint32_t offset,
                        std::optional<Node<model::RPr>> r_pr) const {
  switch (kind) {
    // Nothing leaves the paragraph as it is.
    case SelectionInsert::Kind::Nothing: return;
    case SelectionInsert::Kind::Text:
      // At a paragraph's start typed text would join the first run after the removed
      // selection; it keeps the formatting read where the selection began instead.
      if (offset == 0 && r_pr && !starts_with_run_like(para, *r_pr)) {
        // The text goes into a new run of its own at offset 0 instead of joining the following
        // run's text.
        para_edit::insert_fresh_at(para, 0, para_edit::text_items(text), std::move(r_pr));
        return;
      }
      para_edit::insert_into_para(para, offset, text, std::move(r_pr));
      return;
    case SelectionInsert::Kind::Break: {
      para_edit::RunItems items;
      // The break becomes the only item of a new run placed at the offset.
      items.emplace_back(0, break_item(break_kind));
      para_edit::insert_fresh_at(para, offset, std::move(items), std::move(r_pr));
      return;
    }
  }
}

}  // namespace selection

// Orders the two ends, then either inserts at a collapsed point or clears the planned selection
// and inserts in its place, as one Step. Returns false, with the document untouched, for rejected
// text, a collapsed delete, or a selection that plan_selection refuses.
bool EditDoc::edit_selection(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                             std::uint32_t focus_offset, const SelectionInsert& insert) {
  const auto [start, end] = selection::ordered_ends(DocPos{anchor_para, anchor_offset}, DocPos{focus_para, focus_offset});
  SelectionInsert what = insert;
  if (what.kind == SelectionInsert::Kind::Text) {
    if (!edit_ops::acceptable_text(what.text)) return false;
    // Replacing with empty text is treated as a plain deletion.
    if (what.text.empty()) what = SelectionInsert::nothing();
  }
  if (start == end) {
    switch (what.kind) {
      // A collapsed selection with nothing to insert is not an edit.
      case SelectionInsert::Kind::Nothing: return false;
      case SelectionInsert::Kind::Text: return insert_text(start.para, start.offset, what.text);
      case SelectionInsert::Kind::Break: return insert_break_at(start.para, start.offset, what.break_kind);
    }
  }
  const auto plan = plan_selection(start.para, start.offset, end.para, end.offset);
  // The plan fails for offsets past a paragraph's length, a section break inside the selection,
  // both ends in different cells of one table, or a partly covered table.
  if (!plan) return false;

  const OwnedInsert owned = OwnedInsert::from(what);
  // What replaces the selection looks like text typed where it begins, as it stood
  // before anything was removed; a selection that begins with a whole table has its
  // first kept character at the end.
  std::optional<Node<model::RPr>> r_pr;
  // Formatting is read only when something will be inserted, and it is read before any removal.
  if (owned.kind != SelectionInsert::Kind::Nothing) {
    const auto* across = std::get_if<AcrossItems>(&*plan);
    // A plan that does not start in a paragraph began with a whole table, so the formatting is
    // read at the end position.
    const bool at_end = across && !across->starts_in_para;
    const DocPos at = at_end ? end : start;
    r_pr = para_edit::inherit_rpr(tree(), *para_node(at.para), at.offset);
  }
  if (const auto* in = std::get_if<InContainer>(&*plan))
    edit_in_container(*in, start.offset, end.offset, owned, std::move(r_pr));
  else
    edit_across_items(std::get<AcrossItems>(*plan), owned, std::move(r_pr));
  return true;
}

bool EditDoc::delete_selection(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                               std::uint32_t focus_offset) {
  return edit_selection(anchor_para, anchor_offset, focus_para, focus_offset, SelectionInsert::nothing());
}

bool EditDoc::replace_selection(std::uint64_t anchor_para, std::uint32_t anchor_offset, std::uint64_t focus_para,
                                std::uint32_t focus_offset, std::string_view text) {
  return edit_selection(anchor_para, anchor_offset, focus_para, focus_offset, SelectionInsert::typed(text));
}

// Everything happens in one mutate call: clear_span trims the head and hands back the rest of the
// end paragraph, the insert goes at start_offset, and then that rest is joined on. For example,
// "abcdef" from offset 3 to "ghij" at offset 2 with "X" becomes "abcXij".
void EditDoc::edit_in_container(const InContainer& plan, std::uint32_t start_offset, std::uint32_t end_offset,
                                const OwnedInsert& insert, std::optional<Node<model::RPr>> r_pr) {
  const auto ranges = in_container_ranges(plan);
  mutate(ranges, [&](std::span<SlotParas* const> slots) {
    auto tail = selection::detail::clear_span(slots, plan, start_offset, end_offset);
    auto& head = (*slots[0])[plan.start_index];
    insert.apply(head, start_offset, std::move(r_pr));
    if (tail) para_edit::merge_into(head, std::move(*tail));
  });
}

void EditDoc::edit_across_items(const AcrossItems& plan, const OwnedInsert& insert,
                                std::optional<Node<model::RPr>> r_pr) {
  // Collects the slots whose paragraphs change, sorted and without duplicates. position() relies
  // on the slot pointers from mutate arriving in this same order.
  std::vector<std::uint64_t> touched = plan.whole_para_slots;
  if (plan.starts_in_para) touched.push_back(plan.start_slot);
  if (plan.ends_in_para) touched.push_back(plan.end_slot);
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  std::vector<SlotRange> ranges;
  ranges.reserve(touched.size());
  for (const std::uint64_t s : touched) ranges.push_back(SlotRange{s, 0, m_slots[s].paras.size()});
  // Maps a slot number to its pointer's index by binary search in touched.
  auto position = [&](std::uint64_t slot) {
    return static_cast<std::size_t>(std::lower_bound(touched.begin(), touched.end(), slot) - touched.begin());
  };

  mutate(ranges, [&](std::span<SlotParas* const> slots) {
    SlotParas* end_slot = plan.ends_in_para ? slots[position(plan.end_slot)] : nullptr;
    SlotParas* start_slot = plan.starts_in_para ? slots[position(plan.start_slot)] : nullptr;
    if (end_slot) {
      auto& paras = *end_slot;
      if (plan.end_offset > 0) para_edit::delete_in_para(paras[plan.end_index], 0, plan.end_offset);
      // After the first end_offset characters go, the paragraphs before the end paragraph are
      // erased, which leaves the end paragraph at index 0.
      paras.erase(paras.begin(), paras.begin() + static_cast<std::ptrdiff_t>(plan.end_index));
    }
    if (start_slot) {
      auto& paras = *start_slot;
      auto& head = paras[plan.start_index];
      const std::uint32_t len = para_edit::para_len_of(head.value.items);
      // The start paragraph keeps only its first start_offset characters, and every later
      // paragraph in its slot is erased.
      if (plan.start_offset < len) para_edit::delete_in_para(head, plan.start_offset, len);
      paras.erase(paras.begin() + static_cast<std::ptrdiff_t>(plan.start_index + 1), paras.end());
    }
    for (const std::uint64_t s : plan.whole_para_slots) slots[position(s)]->clear();

    // plan_selection refuses tables at both ends, so at least one of the two slots is set. Without
    // a start paragraph, the insert goes at offset 0 of the end paragraph that is left.
    if (start_slot)
      insert.apply((*start_slot)[plan.start_index], plan.start_offset, std::move(r_pr));
    else
      insert.apply((*end_slot)[0], 0, std::move(r_pr));
    // The rest of the end paragraph is joined onto the start paragraph only when both ends lie in
    // paragraphs.
    if (start_slot && end_slot && !end_slot->empty()) {
      auto rest = std::move(end_slot->front());
      end_slot->erase(end_slot->begin());
      para_edit::merge_into((*start_slot)[plan.start_index], std::move(rest));
    }
  });

  // The whole objects go with the same Step; undo restores them after the paragraphs.
  std::vector<insert::ObjChange> removed;
  bool removed_inserted = false;
  // Whole tables and other objects are removed without Steps of their own. Nodes whose removal
  // gives no changes are skipped.
  for (const NodeRef node : plan.whole_objects) {
    auto changes = remove_node_no_step(node);
    if (!changes) continue;
    std::move(changes->begin(), changes->end(), std::back_inserter(removed));
    // Removing a newly inserted object changes the slot list itself, which is then rebuilt and
    // fully laid out again.
    removed_inserted = removed_inserted || node.is_new();
  }
  // The removals are attached to the Step that mutate left last in the undo list, so one undo
  // restores both the paragraphs and the objects.
  m_undo.back().obj_changes = std::move(removed);
  if (removed_inserted) {
    rebuild_slots();
    m_full_relayout = true;
  }
}

}  // namespace kivo_doc
