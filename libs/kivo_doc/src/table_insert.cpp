// Inserting a new table at the caret: before or after the caret's paragraph, or
// splitting it in two.
#include "kivo_doc/table_insert.h"

#include <algorithm>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"

namespace kivo_doc {

using table_anchor::TableInsertRefused;

// Without a styles part, no style is reported present.
bool EditDoc::has_style(std::string_view id) const { return m_parts.styles && m_parts.styles->has(id); }

// Inserts `table` after the body item that holds paragraph `p`'s slot. It refuses when that item
// or the next one is a table. It then moves the slot's paragraphs from the caret on to after the
// table. When the caret is inside a paragraph, that paragraph is split and its first half stays.
std::optional<std::pair<std::uint64_t, Uid>> EditDoc::insert_table_split_at(std::uint64_t p, std::uint32_t offset,
                                                                            Node<model::Table> table) {
  const auto loc = locate(p);
  if (!loc) return std::nullopt;
  const std::uint64_t s = loc->slot;
  const std::uint32_t len = para_edit::para_len_of(m_slots[s].paras[loc->index].value.items);
  if (offset > len) return std::nullopt;

  const auto items = non_sect_body_items();
  if (!items) return std::nullopt;
  const NodeRef key = m_slots[s].key;
  const auto at = std::find_if(items->begin(), items->end(), [&](const auto& e) { return e.node_ref == key; });
  if (at == items->end()) return std::nullopt;
  const auto pos = static_cast<std::uint64_t>(at - items->begin());
  auto is_table = [](const effective::BodyEntry& e) {
    return e.kind == effective::BodyKind::SrcTable || e.kind == effective::BodyKind::NewTable;
  };
  const bool last = pos + 1 == items->size();
  if (is_table(*at) || (!last && is_table((*items)[pos + 1]))) return std::nullopt;
  // The table is inserted before the next body item, or before the body's sectPr when the slot is
  // last.
  const std::optional<NodeRef> before = last ? body_sect_pr_ref() : std::optional((*items)[pos + 1].node_ref);
  const NodeRef parent = NodeRef::src(m_doc.value.body->id);

  auto inserted = with_table_normal(parent, before, std::move(table));
  if (!inserted) return std::nullopt;
  const Uid uid = inserted->first;
  auto changes = std::move(inserted->second);

  // `k` is the first paragraph that moves after the table. For example, in a three-paragraph slot,
  // the end of a non-empty paragraph 1 gives k = 2, its start gives k = 1, and a point inside it
  // gives k = 1 with a split.
  const bool inside = offset > 0 && offset < len;
  const std::uint64_t k = loc->index + (offset != 0 && offset == len ? 1 : 0);
  auto& paras = m_slots[s].paras;
  std::vector<SlotChange> slot_changes;
  // When nothing moves, the table follows all of the slot's paragraphs. If the slot was the last
  // body item, a trailing paragraph is added after the table.
  if (!inside && k >= paras.size()) {
    if (last) push_trailing_para(parent, before, changes);
  } else {
    const std::uint64_t count = paras.size();
    // `touched` is computed before the slot is marked below.
    const bool touched =
        m_touched_slots.contains(s) || (m_slots[s].source_id != kNoNode && m_patches.contains(m_slots[s].source_id));
    // `copies` keeps the moved paragraphs as they were before any split, for the SlotChange.
    SlotParas copies(paras.begin() + static_cast<std::ptrdiff_t>(k), paras.end());
    SlotParas taken(std::make_move_iterator(paras.begin() + static_cast<std::ptrdiff_t>(k)),
                    std::make_move_iterator(paras.end()));
    paras.erase(paras.begin() + static_cast<std::ptrdiff_t>(k), paras.end());
    if (inside) {
      // The section break stays with the second half, which ends where the paragraph ended.
      const auto ids = edit_ops::sect_pr_uids(tree(), taken.front());
      auto r_pr = para_edit::inherit_rpr(tree(), taken.front(), offset);
      auto [first, second] = para_edit::split_para_at(std::move(taken.front()), offset, std::move(r_pr));
      para_edit::strip_sect_pr(first, ids);
      paras.push_back(std::move(first));
      taken.front() = std::move(second);
    }
    const std::uint64_t stays = inside ? 1 : 0;
    // The tail that leaves the slot is marked dirty, keeping one paragraph when the first half of
    // a split stays behind.
    mark_dirty_span(s, k, count - k, stays, count);
    m_touched_slots.insert(s);
    for (auto& para : taken) {
      auto r = insert_node_no_step(parent, before, std::move(para));
      if (r) std::move(r->second.begin(), r->second.end(), std::back_inserter(changes));
    }
    slot_changes.push_back(SlotChange{std::move(copies), key, k, stays, touched});
  }
  finish_batch_step_with(std::move(slot_changes), std::move(changes));
  // The result is the table's flat position and its uid.
  const auto where = located(uid);
  return std::pair{where.first, uid};
}

}  // namespace kivo_doc

namespace kivo_doc::table_anchor {

namespace {

/// Whether position q of the body items admits a table.
bool body_position_allowed(const EditDoc& doc, std::uint64_t q) { return doc.insert_table_editable(q); }

}  // namespace

std::expected<std::uint64_t, TableInsertRefused> finish_body_insert(EditDoc& doc, std::uint64_t q,
                                                                    Node<model::Table> table) {
  // A position that is not allowed and an insert that fails are both reported as AdjacentTable.
  if (!body_position_allowed(doc, q)) return std::unexpected(TableInsertRefused::AdjacentTable);
  const auto loc = doc.insert_table(q, std::move(table));
  if (!loc) return std::unexpected(TableInsertRefused::AdjacentTable);
  return loc->first;
}

// Refuses when there is a selection. Inside a cell, a table may go only at paragraph boundaries.
// In the body it goes before the slot when the caret is at the start of the slot's first
// paragraph, and after it at the end of the last. Anywhere else it splits the paragraph.
std::expected<std::uint64_t, TableInsertRefused> insert_table_at_caret(EditDoc& doc, std::uint64_t p,
                                                                       std::uint32_t offset, bool has_selection,
                                                                       const table_new::TableSpec& request) {
  if (has_selection) return std::unexpected(TableInsertRefused::HasSelection);
  const auto len = doc.para_len(p);
  if (!len || offset > *len) return std::unexpected(TableInsertRefused::Malformed);
  const auto loc = doc.locate(p);
  if (!loc) return std::unexpected(TableInsertRefused::Malformed);
  const auto& slot = doc.m_slots[loc->slot];
  const bool last_in_slot = loc->index + 1 == slot.paras.size();

  if (!slot.cells.empty()) {
    if (offset > 0 && offset < *len) return std::unexpected(TableInsertRefused::MidParagraphInCell);
    const NodeRef cell = slot.cells.back().cell;
    const auto items = doc.effective_cell_body(cell);
    if (!items) return std::unexpected(TableInsertRefused::Malformed);
    // The item of the caret's paragraph: paragraphs created by editing end the
    // search, as they do for the layout's map of cell paragraphs.
    std::optional<std::uint64_t> n;
    // The search stops at the first paragraph created by editing.
    for (std::uint64_t k = 0; k < items->size() && !n; ++k) {
      const auto& item = (*items)[k];
      if (item.kind != effective::CellItemKind::Paragraph) continue;
      if (item.ref.is_new()) break;
      const auto s = doc.find_slot(item.ref);
      if (!s || !doc.slot_live(*s)) continue;
      const std::uint64_t first = doc.flat_of_slot(*s);
      // A live slot covers flat positions [first, first + paragraph count).
      if (p >= first && p < first + doc.m_slots[*s].paras.size()) n = k;
    }
    if (!n) return std::unexpected(TableInsertRefused::Malformed);
    std::uint64_t pos = 0;
    // Inside a cell, a table goes before the item only at an empty first paragraph. Offset 0 in a
    // paragraph with text falls through to the refusal.
    if (offset == 0 && *len == 0 && loc->index == 0)
      pos = *n;
    else if (offset == *len && last_in_slot)
      pos = *n + 1;
    else
      return std::unexpected(TableInsertRefused::MidParagraphInCell);
    const auto inserted = doc.insert_table_in_cell(cell, pos, table_new::fresh_table(request));
    if (!inserted) return std::unexpected(TableInsertRefused::AdjacentTable);
    return inserted->first;
  }

  if (offset == 0 && loc->index == 0) {
    const auto pos = doc.body_pos_of_para(p);
    if (!pos) return std::unexpected(TableInsertRefused::Malformed);
    return finish_body_insert(doc, *pos, table_new::fresh_table(request));
  }
  // An empty paragraph that is both first and last in its slot takes the earlier branch, so the
  // table goes before it.
  if (offset == *len && last_in_slot) {
    const auto pos = doc.body_pos_of_para(p);
    if (!pos) return std::unexpected(TableInsertRefused::Malformed);
    return finish_body_insert(doc, *pos + 1, table_new::fresh_table(request));
  }
  const auto split = doc.insert_table_split_at(p, offset, table_new::fresh_table(request));
  if (!split) return std::unexpected(TableInsertRefused::AdjacentTable);
  return split->first;
}

// Mirrors insert_table_at_caret without editing. Inside a cell it asks only that the caret be at
// either end of the paragraph. In the body, any caret other than the start of the slot checks the
// position after the slot.
bool table_insert_editable(const EditDoc& doc, std::uint64_t p, std::uint32_t offset) {
  const auto len = doc.para_len(p);
  if (!len || offset > *len) return false;
  const auto loc = doc.locate(p);
  if (!loc) return false;
  if (!doc.m_slots[loc->slot].cells.empty()) return offset == 0 || offset == *len;
  const auto pos = doc.body_pos_of_para(p);
  if (!pos) return false;
  if (offset == 0 && loc->index == 0) return body_position_allowed(doc, *pos);
  return body_position_allowed(doc, *pos + 1);
}

}  // namespace kivo_doc::table_anchor
