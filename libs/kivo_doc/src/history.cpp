// Recording edits as Steps, and undo and redo.
#include <algorithm>
#include <iterator>

#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_wml/serialize/sectpr.h"

namespace kivo_doc {

namespace oc = insert::obj_change;

// --- Recording -------------------------------------------------------------------------

EditDoc::MutateRecord EditDoc::mutate_begin(std::span<const SlotRange> ranges) {
  // Checks each declared range and copies its paragraphs as they stand before the edit. Slots must
  // be strictly ascending and each range must fit in its slot, or the call panics.
  MutateRecord rec;
  rec.changes.reserve(ranges.size());
  rec.count_before.reserve(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const auto& r = ranges[i];
    if (r.slot >= m_slots.size()) kivo::panicf("mutate: slot {} vượt số slot {}", r.slot, m_slots.size());
    if (i > 0 && r.slot <= ranges[i - 1].slot)
      kivo::panicf("mutate: các slot khai phải tăng dần ({} sau {})", r.slot, ranges[i - 1].slot);
    const auto& slot = m_slots[r.slot];
    if (r.start + r.count > slot.paras.size())
      kivo::panicf("dải khai vượt slot: {}+{} > {}", r.start, r.count, slot.paras.size());
    SlotChange change;
    change.paras.assign(slot.paras.begin() + static_cast<std::ptrdiff_t>(r.start),
                        slot.paras.begin() + static_cast<std::ptrdiff_t>(r.start + r.count));
    change.key = slot.key;
    change.start = r.start;
    change.count = r.count;
    // Records whether the slot already differed from its source before this edit, so undoing it
    // later knows whether the slot returns to its source state.
    change.touched = m_touched_slots.contains(r.slot) ||
                     (slot.source_id != kNoNode && m_patches.contains(slot.source_id));
    rec.changes.push_back(std::move(change));
    rec.count_before.push_back(slot.paras.size());
  }
  return rec;
}

// After the edit, works out how many paragraphs now fill each declared range: the slot's new size
// minus the paragraphs outside the range. For example, a slot of 10 with range 3..7 (count 5) that
// now has 8 paragraphs gives 8 - 5 = 3.
void EditDoc::mutate_end(std::span<const SlotRange> ranges, MutateRecord rec) {
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const auto& r = ranges[i];
    const std::uint64_t after = m_slots[r.slot].paras.size();
    const std::uint64_t outside = rec.count_before[i] - r.count;
    if (after < outside) kivo::panicf("op xoá nhiều đoạn hơn dải đã khai (slot {})", r.slot);
    rec.changes[i].count = after - outside;
  }
  for (const auto& r : ranges) m_touched_slots.insert(r.slot);
  for (std::size_t i = 0; i < ranges.size(); ++i)
    mark_dirty_span(ranges[i].slot, ranges[i].start, ranges[i].count, rec.changes[i].count, rec.count_before[i]);

  Step step;
  step.changes = std::move(rec.changes);
  // Pending styles and numbering are moved into this step and reset, so the next step does not
  // carry them.
  step.added_styles = std::exchange(m_pending_styles, {});
  if (m_pending_numbering) {
    step.numbering_added = std::move(*m_pending_numbering);
    step.numbering_created = m_numbering_created;
  }
  m_pending_numbering.reset();
  m_numbering_created = false;
  push_step(std::move(step));
}

// The revision bump makes find results from before this step stale. Redo is cleared unless
// m_keep_redo is set.
void EditDoc::push_step(Step step) {
  m_undo.push_back(std::move(step));
  if (!m_keep_redo) m_redo.clear();
  ++m_revision;
}

// Covers every paragraph from (first_slot, first_para) to (last_slot, last_para) inclusive, with
// the middle slots whole. For example, 2/4 to 4/1 with a 6-paragraph slot 2 gives {2,4,2},
// {3,0,count(3)} and {4,0,2}. A slot beyond m_slots counts as empty.
std::vector<SlotRange> EditDoc::span_ranges(std::uint64_t first_slot, std::uint64_t first_para,
                                            std::uint64_t last_slot, std::uint64_t last_para) const {
  if (first_slot == last_slot) return {SlotRange{first_slot, first_para, last_para - first_para + 1}};
  auto count = [&](std::uint64_t s) -> std::uint64_t { return s < m_slots.size() ? m_slots[s].paras.size() : 0; };
  std::vector<SlotRange> out;
  out.push_back(SlotRange{first_slot, first_para, count(first_slot) - first_para});
  for (std::uint64_t s = first_slot + 1; s < last_slot; ++s) out.push_back(SlotRange{s, 0, count(s)});
  out.push_back(SlotRange{last_slot, 0, last_para + 1});
  return out;
}

// Exchanges the slot's paragraphs with the stored ones, so the same change both reverts and
// reapplies. Afterwards it holds the removed paragraphs and, as count, the number inserted. A key
// with no slot does nothing.
void EditDoc::swap_change(SlotChange& change, bool reverting) {
  const auto s = find_slot(change.key);
  if (!s) return;
  auto& paras = m_slots[*s].paras;
  if (change.start + change.count > paras.size())
    kivo::panicf("swap_change: dải {}+{} nằm ngoài slot {} ({} đoạn)", change.start, change.count, *s, paras.size());
  const std::uint64_t before = paras.size();
  const auto first = paras.begin() + static_cast<std::ptrdiff_t>(change.start);
  const auto last = first + static_cast<std::ptrdiff_t>(change.count);
  SlotParas taken(std::make_move_iterator(first), std::make_move_iterator(last));
  const auto at = paras.erase(first, last);
  const std::uint64_t put = change.paras.size();
  paras.insert(at, std::make_move_iterator(change.paras.begin()), std::make_move_iterator(change.paras.end()));
  change.paras = std::move(taken);
  const std::uint64_t out = change.count;
  change.count = put;
  mark_dirty_span(*s, change.start, out, put, before);

  // A slot that was untouched before the change reverts to its source state. Its patch and its
  // touched mark are dropped.
  if (!reverting || change.touched) {
    m_touched_slots.insert(*s);
  } else {
    // The slot is back in its source state: serialisation copies the source bytes again.
    if (m_slots[*s].source_id != kNoNode) m_patches.erase(m_slots[*s].source_id);
    m_touched_slots.erase(*s);
  }
}

// --- Whether a step still fits -------------------------------------------------------

namespace {

/// The uid an object change is about.
Uid change_uid(const insert::ObjChange& c) {
  // Gives 0 for the other kinds of change, which check ignores anyway.
  if (const auto* i = std::get_if<oc::Inserted>(&c)) return i->insert.uid;
  if (const auto* r = std::get_if<oc::Removed>(&c)) return r->insert.uid;
  return 0;
}

}  // namespace

// A dry run on copies of paragraph pointers and insert uids, so nothing in the document changes.
// The slot changes are simulated in the order swap_change applies them.
bool EditDoc::step_fits(const Step& step, bool reverting) const {
  // Slot changes: the key must name a slot and the range lie inside it, counting the
  // earlier changes of the same step.
  std::unordered_map<std::uint64_t, std::vector<const Node<model::Paragraph>*>> simulated;
  for (const auto& c : step.changes) {
    const auto s = find_slot(c.key);
    if (!s) return false;
    auto [it, fresh] = simulated.try_emplace(*s);
    if (fresh)
      for (const auto& p : m_slots[*s].paras) it->second.push_back(&p);
    auto& paras = it->second;
    if (c.start + c.count > paras.size()) return false;
    const auto first = paras.begin() + static_cast<std::ptrdiff_t>(c.start);
    const auto at = paras.erase(first, first + static_cast<std::ptrdiff_t>(c.count));
    std::vector<const Node<model::Paragraph>*> put;
    for (const auto& p : c.paras) put.push_back(&p);
    paras.insert(at, put.begin(), put.end());
  }

  // Object changes: every entry to remove must be where the step left it.
  std::vector<Uid> uids;
  uids.reserve(m_inserts.size());
  // uids mirrors m_inserts, so the object changes can be simulated in order.
  for (const auto& ins : m_inserts) uids.push_back(ins.uid);
  auto remove_at = [&](std::uint64_t index, Uid uid) {
    if (index >= uids.size() || uids[index] != uid) return false;
    uids.erase(uids.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  };
  auto put_at = [&](std::uint64_t index, Uid uid) {
    uids.insert(uids.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(index, uids.size())), uid);
  };
  auto check = [&](const insert::ObjChange& c) {
    const bool is_inserted = std::holds_alternative<oc::Inserted>(c);
    const bool is_removed = std::holds_alternative<oc::Removed>(c);
    if (!is_inserted && !is_removed) return true;
    const std::uint64_t index = is_inserted ? std::get<oc::Inserted>(c).index : std::get<oc::Removed>(c).index;
    // Reverting an insertion and redoing a removal take the entry out.
    if (is_inserted == reverting) return remove_at(index, change_uid(c));
    put_at(index, change_uid(c));
    return true;
  };
  // Object changes are checked in reverse when reverting, matching the order revert_last_step
  // uses.
  if (reverting) {
    for (auto it = step.obj_changes.rbegin(); it != step.obj_changes.rend(); ++it)
      if (!check(*it)) return false;
  } else {
    for (const auto& c : step.obj_changes)
      if (!check(c)) return false;
  }

  // Section changes of paragraphs, as the paragraphs stand after the slot changes.
  // After object changes the slots are rebuilt, so they are checked when applied.
  if (step.obj_changes.empty()) {
    for (const auto& c : step.para_sect_changes) {
      if (c.slot >= m_slots.size()) return false;
      const Node<model::Paragraph>* para = nullptr;
      if (auto it = simulated.find(c.slot); it != simulated.end()) {
        if (c.para < it->second.size()) para = it->second[c.para];
      } else if (c.para < m_slots[c.slot].paras.size()) {
        para = &m_slots[c.slot].paras[c.para];
      }
      // Reverting expects the paragraph to carry the new section id, and redoing expects the old
      // one.
      const NodeId want = reverting ? c.new_sect.id : c.old_sect.id;
      if (!para || !para->value.p_pr || !para->value.p_pr->value.sect_pr ||
          para->value.p_pr->value.sect_pr->id != want)
        return false;
    }
  }
  return true;
}

// --- Undo and redo ---------------------------------------------------------------------

void EditDoc::set_object_deleted(std::uint64_t top_pos, NodeId id, bool deleted) {
  // The item count is read before the deletion state changes, so the dirty marking sees the old
  // size. Deleting records an empty patch for the id, and restoring erases the patch.
  const std::uint64_t before = items_of_body_item(top_pos);
  m_word_cache.reset();
  mark_dirty_refined(TopKey{top_pos, kSourceOrd}, before, std::nullopt);
  if (deleted) {
    m_deleted.insert(id);
    m_patches[id] = std::string();
  } else {
    m_deleted.erase(id);
    m_patches.erase(id);
  }
  invalidate_indexes();
}

void EditDoc::revert_obj_change(const insert::ObjChange& change) {
  // Undoes one object change: a source deletion gets its earlier state and its saved bodies back,
  // an inserted entry is erased, and a removed entry goes back at its index, clamped to the list's
  // end.
  if (const auto* c = std::get_if<oc::SourceDeleted>(&change)) {
    m_pending_bodies.insert(m_pending_bodies.end(), c->saved.begin(), c->saved.end());
    set_object_deleted(c->top_pos, c->id, c->was_deleted);
  } else if (const auto* c = std::get_if<oc::Inserted>(&change)) {
    if (c->index >= m_inserts.size()) kivo::panicf("undo: chỉ số insert {} vượt {}", c->index, m_inserts.size());
    m_inserts.erase(m_inserts.begin() + static_cast<std::ptrdiff_t>(c->index));
  } else if (const auto* c = std::get_if<oc::Removed>(&change)) {
    m_pending_bodies.insert(m_pending_bodies.end(), c->saved.begin(), c->saved.end());
    const auto at = std::min<std::uint64_t>(c->index, m_inserts.size());
    m_inserts.insert(m_inserts.begin() + static_cast<std::ptrdiff_t>(at), c->insert);
  } else if (const auto* c = std::get_if<oc::TablePr>(&change)) {
    revert_table_pr_change(*c->change);
  } else if (const auto* c = std::get_if<oc::RowPr>(&change)) {
    revert_row_pr_change(*c->change);
  }
}

// Redoes one object change, mirroring the revert: the new deletion state is set, an insertion goes
// back at a clamped index, and a removal erases the entry or panics if the index is past the end.
void EditDoc::apply_obj_change_redo(const insert::ObjChange& change) {
  if (const auto* c = std::get_if<oc::SourceDeleted>(&change)) {
    set_object_deleted(c->top_pos, c->id, c->now_deleted);
  } else if (const auto* c = std::get_if<oc::Inserted>(&change)) {
    const auto at = std::min<std::uint64_t>(c->index, m_inserts.size());
    m_inserts.insert(m_inserts.begin() + static_cast<std::ptrdiff_t>(at), c->insert);
  } else if (const auto* c = std::get_if<oc::Removed>(&change)) {
    if (c->index >= m_inserts.size()) kivo::panicf("redo: chỉ số insert {} vượt {}", c->index, m_inserts.size());
    m_inserts.erase(m_inserts.begin() + static_cast<std::ptrdiff_t>(c->index));
  } else if (const auto* c = std::get_if<oc::TablePr>(&change)) {
    apply_table_pr_change(*c->change);
  } else if (const auto* c = std::get_if<oc::RowPr>(&change)) {
    apply_row_pr_change(*c->change);
  }
}

namespace {

/// The typed section properties of a paragraph section change's paragraph, when
/// that paragraph exists and they carry `id`.
model::Box<Node<model::SectPr>>* sect_of(std::vector<EditSlot>& slots, const ParaSectChange& c, NodeId id) {
  // Gives null when the paragraph is gone or its section id differs, so a section change lands
  // only where its id still stands.
  if (c.slot >= slots.size() || c.para >= slots[c.slot].paras.size()) return nullptr;
  auto& p_pr = slots[c.slot].paras[c.para].value.p_pr;
  if (!p_pr || !p_pr->value.sect_pr || p_pr->value.sect_pr->id != id) return nullptr;
  return &p_pr->value.sect_pr;
}

/// Restores the header/footer map and the style sheet state of a PartsState.
void restore_parts(parts::PartMap& parts, const parts::PartsState& state) {
  // Only what the state holds is restored. Styles or a map it does not hold are left as they are.
  if (state.styles && parts.styles) parts.styles->state() = *state.styles;
  if (state.hf) parts.hf.current = *state.hf;
}

}  // namespace

std::optional<Step> EditDoc::revert_last_step() {
  // A step that no longer fits stays on the undo stack and nothing is changed.
  if (m_undo.empty() || !step_fits(m_undo.back(), /*reverting=*/true)) return std::nullopt;
  Step step = std::move(m_undo.back());
  m_undo.pop_back();

  for (auto& change : step.changes) swap_change(change, /*reverting=*/true);

  for (auto it = step.obj_changes.rbegin(); it != step.obj_changes.rend(); ++it) revert_obj_change(*it);
  if (!step.obj_changes.empty()) {
    // Slots are rebuilt after object changes, because inserts and deletions change what the slots
    // stand for.
    rebuild_slots();
    m_full_relayout = true;
  }

  if (m_parts.styles) {
    auto& added = m_parts.styles->state().added;
    // Drops as many trailing added styles as the step added, clamped at zero.
    added.resize(added.size() - std::min(added.size(), step.added_styles.size()));
  }

  // A numbering part created by the step is removed whole. Otherwise only the entries the step
  // appended are cut from the end.
  if (step.numbering_created) {
    if (m_parts.numbering) m_full_relayout = true;
    m_parts.numbering.reset();
  } else if (!step.numbering_added.empty() && m_parts.numbering) {
    auto& part = *m_parts.numbering;
    auto cut = [](auto& list, std::size_t n) { list.resize(list.size() - std::min(list.size(), n)); };
    cut(part.added_abstract, step.numbering_added.abstract_nums.size());
    cut(part.added_nums, step.numbering_added.nums.size());
    part.defs_cache.reset();
    ++part.change_counter;
    m_full_relayout = true;
  }

  if (const auto& c = step.body_sect_change) {
    edit_ops::apply_patch(m_patches, c->new_sect.id, c->old_patch);
    m_body_sect_pr = c->old_sect;
    m_full_relayout = true;
  }

  for (const auto& c : step.para_sect_changes) {
    auto* sect = sect_of(m_slots, c, c.new_sect.id);
    if (!sect) continue;
    *sect = c.old_sect;
    edit_ops::apply_patch(m_patches, c.new_sect.id, c.old_patch);
    m_full_relayout = true;
  }

  if (step.hf_parts) {
    restore_parts(m_parts, step.hf_parts->first);
    m_full_relayout = true;
  }

  ++m_revision;
  return step;
}

bool EditDoc::undo() {
  auto step = revert_last_step();
  if (!step) return false;
  m_redo.push_back(std::move(*step));
  return true;
}

// Reverts like undo but keeps nothing on the redo stack, so the step cannot be redone.
bool EditDoc::discard_last_step() { return revert_last_step().has_value(); }

bool EditDoc::redo() {
  // The same fit check as undo. A step that does not fit stays on the redo stack.
  if (m_redo.empty() || !step_fits(m_redo.back(), /*reverting=*/false)) return false;
  Step step = std::move(m_redo.back());
  m_redo.pop_back();

  for (auto& change : step.changes) swap_change(change, /*reverting=*/false);

  for (const auto& change : step.obj_changes) apply_obj_change_redo(change);
  if (!step.obj_changes.empty()) {
    rebuild_slots();
    m_full_relayout = true;
  }

  if (m_parts.styles) {
    auto& added = m_parts.styles->state().added;
    added.insert(added.end(), step.added_styles.begin(), step.added_styles.end());
  }

  const bool had_part = m_parts.numbering.has_value();
  const std::uint64_t counter_before = had_part ? m_parts.numbering->change_counter : 0;
  // Recreates a minimal numbering part when the step had created one and none exists now.
  if (!m_parts.numbering && step.numbering_created) m_parts.numbering = numbering_part::NumberingPartEdit::new_minimal();
  if (!step.numbering_added.empty() && m_parts.numbering) {
    auto& part = *m_parts.numbering;
    // Appends the entries and raises the highest id to the largest id appended.
    auto append = [](auto& list, const auto& add, std::int64_t& highest) {
      for (const auto& entry : add) {
        list.push_back(entry);
        highest = std::max(highest, entry.first);
      }
    };
    append(part.added_abstract, step.numbering_added.abstract_nums, part.highest_abstract_id);
    append(part.added_nums, step.numbering_added.nums, part.highest_num_id);
    ++part.change_counter;
  }
  const bool has_part = m_parts.numbering.has_value();
  // Relayout is needed when the numbering part appeared, changed or vanished.
  if ((has_part && (!had_part || m_parts.numbering->change_counter != counter_before)) || (had_part && !has_part))
    m_full_relayout = true;

  if (const auto& c = step.body_sect_change) {
    std::string bytes;
    kivo_wml::serialize::regen_sect_pr(tree(), c->new_sect, bytes);
    m_patches[c->new_sect.id] = std::move(bytes);
    m_body_sect_pr = c->new_sect;
    m_full_relayout = true;
  }

  for (const auto& c : step.para_sect_changes) {
    auto* sect = sect_of(m_slots, c, c.old_sect.id);
    if (!sect) continue;
    *sect = c.new_sect;
    std::string bytes;
    kivo_wml::serialize::regen_sect_pr(tree(), c.new_sect, bytes);
    m_patches[c.new_sect.id] = std::move(bytes);
    m_full_relayout = true;
  }

  if (step.hf_parts) {
    restore_parts(m_parts, step.hf_parts->second);
    m_full_relayout = true;
  }

  // The step goes straight back onto undo instead of through push_step, so the rest of the redo
  // stack survives.
  m_undo.push_back(std::move(step));
  ++m_revision;
  return true;
}

}  // namespace kivo_doc
