// Block objects: inserting and removing tables, rows, cells and paragraphs as
// records of the overlay, the batch forms the table commands combine, and the
// look-ups that they and the table insertion ask first.
#include <algorithm>

#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace oc = insert::obj_change;
using insert::InsertedNode;
using insert::ObjChange;

namespace {

// Joins several lambdas into one visitor for std::visit, each lambda taking one alternative of the
// variant; C++20 aggregate deduction builds it from the lambdas without a deduction guide.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

/// What a node may be inserted into.
enum class ContainerKind : std::uint8_t { Body, Table, Row, Cell };

/// Tables nested in a cell's items below it, counting the deepest chain.
std::uint32_t nesting_below(const std::vector<model::BodyEntry>& items);

// Counts this table as one level plus the deepest chain of tables found in any of its cells; it
// and nesting_below call each other to walk down. Example: a table whose one cell holds a plain
// table gives 1 + (1 + 0) = 2.
std::uint32_t table_nesting(const Node<model::Table>& t) {
  std::uint32_t deepest = 0;
  for (const auto& [rpos, row] : t.value.rows)
    for (const auto& [cpos, cell] : row.value.cells) deepest = std::max(deepest, nesting_below(cell.value.items));
  // A table with no tables in its cells yields 1.
  return 1 + deepest;
}

// The deepest table chain among the items; paragraphs and other items add nothing, and an empty
// list yields 0.
std::uint32_t nesting_below(const std::vector<model::BodyEntry>& items) {
  std::uint32_t deepest = 0;
  for (const auto& [pos, item] : items)
    if (const auto* t = std::get_if<Node<model::Table>>(&item)) deepest = std::max(deepest, table_nesting(*t));
  return deepest;
}

/// How many table levels the node brings: a table its own nesting, a row or cell
/// the tables nested in its cells.
std::uint32_t levels_of(const InsertedNode& node) {
  return std::visit(Overloaded{
                        [](const Node<model::Table>& t) { return table_nesting(t); },
                        [](const Node<model::Row>& r) {
                          // A row is no table level of its own, so unlike table_nesting no 1 is
                          // added here.
                          std::uint32_t deepest = 0;
                          for (const auto& [pos, cell] : r.value.cells)
                            deepest = std::max(deepest, nesting_below(cell.value.items));
                          return deepest;
                        },
                        [](const Node<model::Cell>& c) { return nesting_below(c.value.items); },
                        [](const Node<model::Paragraph>&) { return std::uint32_t{0}; },
                    },
                    node);
}

// A table needs at least one row and each row at least one cell, and every cell's items must pass
// validate_cell; a paragraph is always accepted.
bool node_valid(const InsertedNode& node) {
  return std::visit(Overloaded{
                        [](const Node<model::Table>& t) {
                          if (t.value.rows.empty()) return false;
                          for (const auto& [pos, row] : t.value.rows) {
                            if (row.value.cells.empty()) return false;
                            for (const auto& [cpos, cell] : row.value.cells)
                              if (!validate_cell(cell.value.items)) return false;
                          }
                          return true;
                        },
                        [](const Node<model::Row>& r) {
                          if (r.value.cells.empty()) return false;
                          for (const auto& [pos, cell] : r.value.cells)
                            if (!validate_cell(cell.value.items)) return false;
                          return true;
                        },
                        [](const Node<model::Cell>& c) { return validate_cell(c.value.items); },
                        [](const Node<model::Paragraph>&) { return true; },
                    },
                    node);
}

/// Whether a node of this kind may stand in a container of that kind.
bool fits(const InsertedNode& node, ContainerKind parent) {
  // The cases follow the alternative order the switch in insert_node_no_step also relies on: 0
  // table, 1 row, 2 cell, anything else a paragraph; reordering InsertedNode's alternatives would
  // change both.
  switch (node.index()) {
    case 0:
      return parent == ContainerKind::Body || parent == ContainerKind::Cell;  // table
    case 1:
      return parent == ContainerKind::Table;  // row
    case 2:
      return parent == ContainerKind::Row;  // cell
    default:
      return parent == ContainerKind::Body || parent == ContainerKind::Cell;  // paragraph
  }
}

// Source tables and newly inserted tables both count, so the adjacency checks treat them alike.
bool is_table(const effective::BodyEntry& e) {
  return e.kind == effective::BodyKind::SrcTable || e.kind == effective::BodyKind::NewTable;
}

}  // namespace

// --- Batch forms ------------------------------------------------------------------------

std::optional<std::pair<Uid, std::vector<ObjChange>>> EditDoc::insert_node_no_step(NodeRef parent,
                                                                                   std::optional<NodeRef> before,
                                                                                   InsertedNode node) {
  // Checked first, before any state changes, so a rejected node leaves m_inserts and the indexes
  // untouched.
  if (!node_valid(node)) return std::nullopt;

  // The parent: an inserted node whose chain of parents reaches the body or a live
  // source container, or a live source container itself.
  const auto* items = source_items();
  if (!items) return std::nullopt;
  // The kind defaults to Body; it only stays so when the walk below ends at the body without
  // meeting an inserted container.
  ContainerKind kind = ContainerKind::Body;
  std::uint32_t level = 0;  // tables enclosing (or being) the parent
  bool kind_known = false;
  NodeRef up = parent;
  // Walks up through inserted parents until a source reference is reached: the first record met is
  // the direct parent and fixes the kind, and every inserted table met on the way adds one
  // enclosing level.
  for (std::size_t steps = 0; up.is_new(); ++steps) {
    const auto* ins = find_insert(up.uid());
    // A valid chain visits each record at most once, so more steps than records can only mean the
    // parents loop.
    if (!ins || steps > m_inserts.size()) return std::nullopt;  // missing, or a broken cycle of records
    if (!kind_known) {
      switch (ins->node.index()) {
        case 0:
          kind = ContainerKind::Table;
          break;
        case 1:
          kind = ContainerKind::Row;
          break;
        case 2:
          kind = ContainerKind::Cell;
          break;
        default:
          return std::nullopt;  // a paragraph holds no block objects
      }
      kind_known = true;
    }
    // Counted for every record on the chain, including the direct parent when it is itself a
    // table.
    if (std::holds_alternative<Node<model::Table>>(ins->node)) ++level;
    up = ins->parent;
  }
  if (pid_under_a_deleted_table(up.node_id())) return std::nullopt;
  if (up.node_id() != m_doc.value.body->id) {
    const auto* info = src_info(up.node_id());
    if (!info) return std::nullopt;
    // Worked example with d = 1: table (1 + 2) / 3 = 1, row 4 / 3 = 1, cell 5 / 3 = 1, nested
    // table 6 / 3 = 2, so each table around the container, the container itself included, adds one
    // level.
    level += (info->depth + 2) / 3;  // table d, row d + 1, cell d + 2, nested table d + 3
    // The kind comes from the source node only when no inserted record stood between it and the
    // new node.
    if (!kind_known) {
      kind = std::holds_alternative<const Node<model::Table>*>(info->node) ? ContainerKind::Table
             : std::holds_alternative<const Node<model::Row>*>(info->node) ? ContainerKind::Row
                                                                           : ContainerKind::Cell;
      kind_known = true;
    }
  } else if (kind_known && level == 0) {
    return std::nullopt;  // an inserted row or cell under the body
  }
  // Checks the node's kind against the container's kind, e.g. a row goes only into a table and a
  // cell only into a row.
  if (!fits(node, kind)) return std::nullopt;
  // Tables deeper than the model types would come back as uninterpreted content,
  // and ever deeper nesting would end in a part that no longer parses.
  if (level + levels_of(node) > model::table::kMaxTableDepth) return std::nullopt;

  // The node is flattened into one record per object, each under a fresh uid; top is the uid of
  // the node itself, which the callers locate afterwards.
  std::vector<insert::Insert> records;
  const Uid top =
      std::visit(Overloaded{
                     [&](Node<model::Table>& t) { return decompose_table(std::move(t), parent, before, records); },
                     [&](Node<model::Row>& r) { return decompose_row(std::move(r), parent, before, records); },
                     [&](Node<model::Cell>& c) { return decompose_cell(std::move(c), parent, before, records); },
                     [&](Node<model::Paragraph>& p) {
                       // A pre-increment, so uids start above the counter's current value; the id
                       // is cleared because the paragraph has no source node.
                       const Uid uid = ++m_next_uid;
                       p.id = kNoNode;
                       records.push_back(insert::Insert{{}, std::move(p), parent, before, uid});
                       return uid;
                     },
                 },
                 node);
  std::vector<ObjChange> changes;
  changes.reserve(records.size());
  // Each Inserted change carries the index its record takes in m_inserts, read just before the
  // push.
  for (auto& r : records) {
    changes.push_back(oc::Inserted{r, m_inserts.size()});
    m_inserts.push_back(std::move(r));
  }
  invalidate_indexes();
  // No Step is pushed here: batch callers collect the changes and single operations hand them to
  // finish_batch_step_with.
  return std::pair{top, std::move(changes)};
}

// Collects the key and paragraphs of every slot whose cell links name the node as their table, row
// or cell, so the paragraphs inside it can travel with its removal change.
insert::SavedBodies EditDoc::saved_bodies_of(NodeRef node) const {
  insert::SavedBodies saved;
  for (const auto& slot : m_slots) {
    const bool inside = std::any_of(slot.cells.begin(), slot.cells.end(), [&](const CellLink& l) {
      return l.table == node || l.row == node || l.cell == node;
    });
    if (inside) saved.emplace_back(slot.key, slot.paras);
  }
  return saved;
}

// An inserted node is dropped from m_inserts outright; a source node is marked deleted and
// patched, and its record stays in the source.
std::optional<std::vector<ObjChange>> EditDoc::remove_node_no_step(NodeRef node) {
  if (node.is_new()) {
    const auto it =
        std::find_if(m_inserts.begin(), m_inserts.end(), [&](const auto& i) { return i.uid == node.uid(); });
    if (it == m_inserts.end()) return std::nullopt;
    std::vector<ObjChange> changes;
    // Taken before the erase, while the iterator still points at the record.
    const auto index = static_cast<std::uint64_t>(it - m_inserts.begin());
    auto saved = saved_bodies_of(node);
    insert::Insert removed = std::move(*it);
    m_inserts.erase(it);
    const std::optional<NodeRef> next = removed.before;
    changes.push_back(oc::Removed{std::move(removed), std::move(saved), index});
    // Nodes that stood right before the removed one take its place: they stand
    // before what followed it, at its rank among the nodes of the container.
    // Without this they would lose their anchor and go to the end of the container.
    std::vector<Uid> anchored;
    // Gathered first, because the loop below erases and reinserts records in m_inserts, which
    // would invalidate an iteration over it.
    for (const auto& ins : m_inserts)
      if (ins.before == node) anchored.push_back(ins.uid);
    std::uint64_t at = index;
    // Each anchored record is taken out and put back at the removed one's rank, now anchored to
    // what followed it. Example: removed at index 2, anchored records at 0 and 5: the one at 0
    // goes out, at drops to 1, it returns at 1 and at becomes 2; the one at 5 goes out and returns
    // at 2.
    for (const Uid uid : anchored) {
      const auto j = static_cast<std::uint64_t>(
          std::find_if(m_inserts.begin(), m_inserts.end(), [&](const auto& i) { return i.uid == uid; }) -
          m_inserts.begin());
      insert::Insert moved = m_inserts[j];
      // A move is recorded as a Removed with no saved bodies followed by an Inserted, so reverting
      // the changes in reverse puts it back.
      changes.push_back(oc::Removed{m_inserts[j], {}, j});
      m_inserts.erase(m_inserts.begin() + static_cast<std::ptrdiff_t>(j));
      // Erasing an earlier record shifts the target position down by one.
      if (j < at) --at;
      moved.before = next;
      changes.push_back(oc::Inserted{moved, at});
      m_inserts.insert(m_inserts.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
      // Later anchored records go after the ones already placed, keeping their order from
      // m_inserts.
      ++at;
    }
    invalidate_indexes();
    return changes;
  }

  const auto* items = source_items();
  if (!items) return std::nullopt;
  const NodeId id = node.node_id();
  std::optional<std::uint64_t> top;
  // A source node without src_info may still be a top-level alternate-content item; the scan keeps
  // the last matching index.
  if (const auto* info = src_info(id)) {
    top = info->top_index;
  } else {
    for (std::uint64_t i = 0; i < items->size(); ++i)
      if (const auto* alt = std::get_if<model::AltContent>(&(*items)[i].second); alt && alt->node == id) top = i;
  }
  // Refusing an already deleted id keeps a second removal from recording the same deletion twice.
  if (!top || m_deleted.contains(id)) return std::nullopt;
  auto saved = saved_bodies_of(node);
  // Read before the id joins m_deleted, so the count is the item's extent before removal.
  const std::uint64_t before = items_of_body_item(*top);
  m_deleted.insert(id);
  // An empty patch for the id, alongside its entry in m_deleted.
  m_patches[id] = std::string();
  m_word_cache.reset();
  mark_dirty_refined(TopKey{*top, kSourceOrd}, before, std::nullopt);
  invalidate_indexes();
  std::vector<ObjChange> changes;
  changes.push_back(oc::SourceDeleted{std::move(saved), *top, id, false, true});
  return changes;
}

// Styles waiting in m_pending_styles are moved into this step and the list left empty, so each
// belongs to exactly one step; slots are rebuilt after the push so look-ups see the new records.
void EditDoc::finish_batch_step_with(std::vector<SlotChange> changes, std::vector<ObjChange> obj_changes) {
  Step step;
  step.changes = std::move(changes);
  step.obj_changes = std::move(obj_changes);
  step.added_styles = std::exchange(m_pending_styles, {});
  push_step(std::move(step));
  rebuild_slots();
  m_full_relayout = true;
}

// before counts the paragraphs of the slots ahead of the first slot that belongs to the node;
// count adds up the paragraphs of every belonging slot. Example: slots of 2, 3 (belongs), 1
// (belongs), 4 paragraphs give (2, 4).
std::optional<std::pair<std::uint64_t, std::uint64_t>> EditDoc::locate_inserted(const std::vector<EditSlot>& slots,
                                                                                Uid uid) {
  const NodeRef ref = NodeRef::fresh(uid);
  std::uint64_t before = 0;
  std::uint64_t count = 0;
  bool found = false;
  for (const auto& slot : slots) {
    const bool belongs = slot.key == ref || std::any_of(slot.cells.begin(), slot.cells.end(), [&](const CellLink& l) {
                           return l.table == ref || l.row == ref || l.cell == ref;
                         });
    if (belongs) {
      found = true;
      count += slot.paras.size();
    } else if (!found) {
      before += slot.paras.size();
    }
  }
  if (!found) return std::nullopt;
  return std::pair{before, count};
}

// Snapshots the dirty state and the count of pending bodies, which abandon_batch restores.
EditDoc::Batch EditDoc::begin_batch() const { return Batch{{}, m_dirty, m_pending_bodies.size()}; }

// On failure nothing is appended to the batch and uid is left unwritten; uid may be null when the
// caller needs no uid.
bool EditDoc::batch_insert(Batch& batch, NodeRef parent, std::optional<NodeRef> before, InsertedNode node, Uid* uid) {
  auto r = insert_node_no_step(parent, before, std::move(node));
  if (!r) return false;
  if (uid) *uid = r->first;
  std::move(r->second.begin(), r->second.end(), std::back_inserter(batch.changes));
  return true;
}

bool EditDoc::batch_remove(Batch& batch, NodeRef node) {
  auto r = remove_node_no_step(node);
  if (!r) return false;
  std::move(r->begin(), r->end(), std::back_inserter(batch.changes));
  return true;
}

// Changes are reverted newest first, so each is undone against the state it left behind.
void EditDoc::abandon_batch(Batch& batch) {
  for (auto it = batch.changes.rbegin(); it != batch.changes.rend(); ++it) revert_obj_change(*it);
  batch.changes.clear();
  // The min keeps resize from growing the list when it already holds fewer entries than at the
  // snapshot.
  m_pending_bodies.resize(std::min(m_pending_bodies.size(), batch.pending_before));
  m_dirty = std::move(batch.dirty_before);
  invalidate_indexes();
}

// --- Operations that record one Step ---------------------------------------------------

std::optional<InsertedLoc> EditDoc::insert_node(NodeRef parent, std::optional<NodeRef> before, InsertedNode node) {
  auto r = insert_node_no_step(parent, before, std::move(node));
  if (!r) return std::nullopt;
  finish_batch_step_with({}, std::move(r->second));
  return located(r->first);
}

// Panics when the uid is not found in the rebuilt slots, since every successful insertion must
// appear there.
InsertedLoc EditDoc::located(Uid uid) const {
  const auto loc = locate_inserted(m_slots, uid);
  if (!loc) kivo::panic("top_uid vừa chèn phải có mặt trong self.slots sau rebuild_slots");
  return InsertedLoc{loc->first, loc->second, uid};
}

// index may equal the row count, which appends: no anchor is given then.
std::optional<InsertedLoc> EditDoc::insert_row(NodeRef table, std::uint64_t index, Node<model::Row> row) {
  const auto rows = effective_rows(table);
  if (!rows || index > rows->size()) return std::nullopt;
  std::optional<NodeRef> before;
  if (index < rows->size()) before = (*rows)[index].ref;
  return insert_node(table, before, std::move(row));
}

// Only a reference to a table is accepted; any other container kind is refused.
bool EditDoc::remove_table(NodeRef table) {
  if (!container<model::Table>(table)) return false;
  auto r = remove_node_no_step(table);
  if (!r) return false;
  finish_batch_step_with({}, std::move(*r));
  return true;
}

// A table is never left without rows: with rows 2 or more the removal goes ahead, with one row it
// is refused, matching node_valid's rule that a table has at least one row.
bool EditDoc::remove_row(NodeRef row) {
  if (!container<model::Row>(row)) return false;
  const auto table = owner_table_of_row(row);
  if (!table) return false;
  const auto rows = effective_rows(*table);
  if (!rows || rows->size() < 2) return false;
  auto r = remove_node_no_step(row);
  if (!r) return false;
  finish_batch_step_with({}, std::move(*r));
  return true;
}

// --- Inserting tables --------------------------------------------------------------------

std::size_t EditDoc::begin_table_normal() {
  if (!m_parts.styles) return 0;
  auto& added = m_parts.styles->state().added;
  const std::size_t count_before = added.size();
  m_parts.styles->ensure_table_normal();
  m_pending_styles.assign(added.begin() + static_cast<std::ptrdiff_t>(count_before), added.end());
  return count_before;
}

// On rejection the styles added since count_before are dropped again and nothing stays pending; on
// acceptance new styles force a full relayout.
void EditDoc::end_table_normal(std::size_t count_before, bool accepted) {
  if (!m_parts.styles) return;
  auto& added = m_parts.styles->state().added;
  if (!accepted) {
    added.resize(std::min(added.size(), count_before));
    m_pending_styles.clear();
  } else if (added.size() != count_before) {
    m_full_relayout = true;
  }
}

std::optional<std::pair<Uid, std::vector<ObjChange>>> EditDoc::with_table_normal(NodeRef parent,
                                                                                 std::optional<NodeRef> before,
                                                                                 Node<model::Table> table) {
  const std::size_t count_before = begin_table_normal();
  auto r = insert_node_no_step(parent, before, std::move(table));
  end_table_normal(count_before, r.has_value());
  return r;
}

// The empty paragraph gets the same anchor as the table; if it cannot be inserted it is skipped
// and the table still goes in.
void EditDoc::push_trailing_para(NodeRef parent, std::optional<NodeRef> before, std::vector<ObjChange>& changes) {
  auto r = insert_node_no_step(parent, before, Node<model::Paragraph>{model::Paragraph{}, kNoNode, {}, {}, {}});
  if (r) std::move(r->second.begin(), r->second.end(), std::back_inserter(changes));
}

// The table and its optional trailing paragraph form a single step.
std::optional<InsertedLoc> EditDoc::insert_table_closing_container(NodeRef parent, std::optional<NodeRef> before,
                                                                   Node<model::Table> table, TrailingPara trailing) {
  auto r = insert_node_no_step(parent, before, std::move(table));
  if (!r) return std::nullopt;
  if (trailing == TrailingPara::Yes) push_trailing_para(parent, before, r->second);
  finish_batch_step_with({}, std::move(r->second));
  return located(r->first);
}

// The first section-properties entry of the body, used as the anchor for a table put at the end.
std::optional<NodeRef> EditDoc::body_sect_pr_ref() const {
  for (const auto& e : effective_body())
    if (e.kind == effective::BodyKind::SectPr) return e.node_ref;
  return std::nullopt;
}

// pos ranges over 0 to the item count; a table may not go directly after or before another one.
// Example: with items [P, T, P], positions 1 and 2 are refused, 0 and 3 allowed.
bool EditDoc::insert_table_editable(std::uint64_t pos) const {
  const auto items = non_sect_body_items();
  if (!items || pos > items->size()) return false;
  if (pos > 0 && is_table((*items)[pos - 1])) return false;
  if (pos < items->size() && is_table((*items)[pos])) return false;
  return true;
}

std::optional<InsertedLoc> EditDoc::insert_table(std::uint64_t pos, Node<model::Table> table) {
  if (!insert_table_editable(pos)) return std::nullopt;
  const auto items = non_sect_body_items();
  // At the end the table is anchored before the body's section properties, so it stays ahead of
  // them.
  std::optional<NodeRef> before = pos < items->size() ? std::optional((*items)[pos].node_ref) : body_sect_pr_ref();
  const bool at_end = pos == items->size();
  const std::size_t count_before = begin_table_normal();
  auto loc = insert_table_closing_container(NodeRef::src(m_doc.value.body->id), before, std::move(table),
                                            at_end ? TrailingPara::Yes : TrailingPara::No);
  end_table_normal(count_before, loc.has_value());
  return loc;
}

// A table goes only between paragraphs of the cell: at 0 the cell must be empty or start with a
// paragraph, elsewhere the item before and any item after must be paragraphs. Example: with [P, T,
// P], indexes 1 and 2 are refused, 0 and 3 allowed.
std::optional<InsertedLoc> EditDoc::insert_table_in_cell(NodeRef cell, std::uint64_t index, Node<model::Table> table) {
  const auto items = effective_cell_body(cell);
  if (!items || index > items->size()) return std::nullopt;
  auto is_para = [&](std::uint64_t k) { return (*items)[k].kind == effective::CellItemKind::Paragraph; };
  if (index == 0) {
    if (!items->empty() && !is_para(0)) return std::nullopt;
  } else if (!is_para(index - 1) || (index < items->size() && !is_para(index))) {
    return std::nullopt;
  }
  std::optional<NodeRef> before;
  if (index < items->size()) before = (*items)[index].ref;
  const std::size_t count_before = begin_table_normal();
  // A cell ends with a paragraph: a table put last gets one after it.
  auto loc = insert_table_closing_container(cell, before, std::move(table),
                                            index == items->size() ? TrailingPara::Yes : TrailingPara::No);
  end_table_normal(count_before, loc.has_value());
  return loc;
}

// --- Look-ups --------------------------------------------------------------------------------

std::optional<std::vector<effective::BodyEntry>> EditDoc::non_sect_body_items() const {
  if (!source_items()) return std::nullopt;
  std::unordered_set<NodeRef> emptied;
  for (const auto& slot : m_slots)
    if (slot.paras.empty()) emptied.insert(slot.key);
  auto body = effective_body();
  std::erase_if(body, [&](const effective::BodyEntry& e) {
    return e.kind == effective::BodyKind::SectPr ||
           (e.kind == effective::BodyKind::SrcParagraph && emptied.contains(e.node_ref));
  });
  return body;
}

// Yields 0 when there is no source body.
std::uint64_t EditDoc::body_len() const {
  const auto items = non_sect_body_items();
  return items ? items->size() : 0;
}

// Maps paragraph n to its slot and then finds the slot key among the body items; none when the key
// is not one of them.
std::optional<std::uint64_t> EditDoc::body_pos_of_para(std::uint64_t n) const {
  const auto loc = locate(n);
  if (!loc) return std::nullopt;
  const auto items = non_sect_body_items();
  if (!items) return std::nullopt;
  const NodeRef key = m_slots[loc->slot].key;
  for (std::uint64_t i = 0; i < items->size(); ++i)
    if ((*items)[i].node_ref == key) return i;
  return std::nullopt;
}

// The cell of the slot's last cell link; none for a paragraph outside any cell.
std::optional<NodeRef> EditDoc::cell_ref_of(std::uint64_t n) const {
  const auto loc = locate(n);
  if (!loc || m_slots[loc->slot].cells.empty()) return std::nullopt;
  return m_slots[loc->slot].cells.back().cell;
}

// Level i pairs the table of cell link i with the row and cell of path entry i; only as many
// levels as the shorter of the two lists.
std::optional<std::vector<TableLevel>> EditDoc::table_path_of(std::uint64_t n) const {
  const auto loc = locate(n);
  if (!loc) return std::nullopt;
  const auto& slot = m_slots[loc->slot];
  if (slot.cells.empty()) return std::nullopt;
  std::vector<TableLevel> out;
  const std::size_t levels = std::min(slot.path.size(), slot.cells.size());
  for (std::size_t i = 0; i < levels; ++i)
    out.push_back(TableLevel{slot.cells[i].table, slot.path[i].row, slot.path[i].cell});
  return out;
}

// Returns the container holding a row or cell, but only when the reference really is of type T:
// the record's parent for an inserted node, the source parent otherwise.
template <typename T>
std::optional<NodeRef> EditDoc::owner_of(NodeRef ref) const {
  if (ref.is_new()) {
    const auto* ins = find_insert(ref.uid());
    if (!ins || !std::holds_alternative<Node<T>>(ins->node)) return std::nullopt;
    return ins->parent;
  }
  const auto* info = src_info(ref.node_id());
  if (!info || !std::holds_alternative<const Node<T>*>(info->node)) return std::nullopt;
  return NodeRef::src(info->parent);
}

std::optional<NodeRef> EditDoc::owner_row_of_cell(NodeRef cell) const { return owner_of<model::Cell>(cell); }

std::optional<NodeRef> EditDoc::owner_table_of_row(NodeRef row) const { return owner_of<model::Row>(row); }

}  // namespace kivo_doc
