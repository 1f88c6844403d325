// Taking a table, row or cell offered for insertion apart into Insert records.
#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

// Content is valid only when it is non-empty and holds at least one paragraph at its own level.
// Every nested table must have rows, every row must have cells, and every cell must recursively be
// valid. Any other element fails, so a cell holding only a table is rejected because has_paragraph
// stays false.
bool validate_cell(const std::vector<model::BodyEntry>& items) {
  if (items.empty()) return false;
  bool has_paragraph = false;
  for (const auto& [pos, item] : items) {
    if (std::holds_alternative<Node<model::Paragraph>>(item)) {
      has_paragraph = true;
    } else if (const auto* t = std::get_if<Node<model::Table>>(&item)) {
      if (t->value.rows.empty()) return false;
      for (const auto& [rpos, row] : t->value.rows) {
        if (row.value.cells.empty()) return false;
        for (const auto& [cpos, cell] : row.value.cells)
          if (!validate_cell(cell.value.items)) return false;
      }
    } else {
      return false;  // section properties, alternate content
    }
  }
  return has_paragraph;
}

namespace {

/// The element data of `from` (attributes, declarations, kept children) around a new
/// value, as a node made by editing.
template <typename T, typename U>
Node<T> as_new(Node<U>& from, T value) {
  // The attributes, declarations and kept children are moved out of `from`, which is left
  // moved-from. The id kNoNode marks the result as a node made by editing.
  return Node<T>{std::move(value), kNoNode, std::move(from.attrs), std::move(from.xmlns_decls), std::move(from.kept)};
}

}  // namespace

// The table's own Insert is pushed with its rows removed, then each row follows as its own Insert
// parented by NodeRef::fresh(uid). The output therefore lists each parent before its children,
// depth first. The uid is taken before any child's, so a parent's uid is always lower than its
// descendants'.
Uid EditDoc::decompose_table(Node<model::Table> table, NodeRef parent, std::optional<NodeRef> before,
                             std::vector<insert::Insert>& out) {
  const Uid uid = ++m_next_uid;
  auto rows = std::move(table.value.rows);
  auto node = as_new(table, model::Table{std::move(table.value.tbl_pr), std::move(table.value.tbl_grid), {}});
  out.push_back(insert::Insert{{}, std::move(node), parent, before, uid});
  // Rows keep their source order and carry no `before` reference of their own.
  for (auto& [pos, row] : rows) decompose_row(std::move(row), NodeRef::fresh(uid), std::nullopt, out);
  return uid;
}

Uid EditDoc::decompose_row(Node<model::Row> row, NodeRef parent, std::optional<NodeRef> before,
                           std::vector<insert::Insert>& out) {
  const Uid uid = ++m_next_uid;
  auto cells = std::move(row.value.cells);
  auto node = as_new(row, model::Row{std::move(row.value.tr_pr), row.value.tbl_pr_ex, {}});
  out.push_back(insert::Insert{{}, std::move(node), parent, before, uid});
  for (auto& [pos, cell] : cells) decompose_cell(std::move(cell), NodeRef::fresh(uid), std::nullopt, out);
  return uid;
}

// The cell's paragraphs travel inside the cell's own Insert, each with a fresh uid. Nested tables
// become separate Inserts that are pushed after the cell's record.
Uid EditDoc::decompose_cell(Node<model::Cell> cell, NodeRef parent, std::optional<NodeRef> before,
                            std::vector<insert::Insert>& out) {
  const Uid uid = ++m_next_uid;
  std::vector<std::pair<Uid, Node<model::Paragraph>>> paras;
  std::vector<std::pair<Node<model::Table>, std::optional<NodeRef>>> tables;
  // For items P1, T1, T2, P2, both T1 and T2 get `before` pointing at P2. Tables after the last
  // paragraph keep no `before` reference.
  std::size_t waiting = 0;  // tables at the end of `tables` that still wait for a following paragraph
  for (auto& [pos, item] : cell.value.items) {
    if (auto* p = std::get_if<Node<model::Paragraph>>(&item)) {
      const Uid p_uid = ++m_next_uid;
      // Clearing the id makes the paragraph count as new rather than as its loaded node.
      p->id = kNoNode;
      paras.emplace_back(p_uid, std::move(*p));
      // Only the tables since the last paragraph are updated, i.e. the trailing `waiting` entries;
      // earlier tables already point at their own following paragraph.
      for (std::size_t i = tables.size() - waiting; i < tables.size(); ++i) tables[i].second = NodeRef::fresh(p_uid);
      waiting = 0;
    } else if (auto* t = std::get_if<Node<model::Table>>(&item)) {
      tables.emplace_back(std::move(*t), std::nullopt);
      ++waiting;
    }
  }
  auto node = as_new(cell, model::Cell{std::move(cell.value.tc_pr), {}});
  out.push_back(insert::Insert{std::move(paras), std::move(node), parent, before, uid});
  // Nested tables are decomposed only after the cell record is pushed, so the cell and its
  // paragraph uids exist in the output before any Insert refers to them.
  for (auto& [table, table_before] : tables) decompose_table(std::move(table), NodeRef::fresh(uid), table_before, out);
  return uid;
}

}  // namespace kivo_doc
