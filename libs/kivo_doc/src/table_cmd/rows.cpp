// Inserting a row next to the caret's row, and deleting the caret's row.
#include "kivo_doc/edit_doc.h"
#include "table_cmd/common.h"

namespace kivo_doc {

using table_cmd::Refusal;
using table_cmd::RowSide;
using table_cmd::TableCmdResult;
using table_cmd::detail::index_of;
using table_cmd::detail::refuse;

TableCmdResult EditDoc::table_insert_row(NodeRef table, NodeRef row, RowSide side) {
  const auto rows = effective_rows(table);
  if (!rows) return refuse(Refusal::NotInCell);
  const auto n = index_of(*rows, row);
  if (!n) return refuse(Refusal::NotInCell);
  const auto cells = effective_cells(row);
  if (!cells || cells->empty()) return refuse(Refusal::MalformedTable);

  // A copy of the caret's row: its row and cell properties as they stand, each cell
  // holding one empty paragraph with the properties of the cell's first paragraph.
  Node<model::Row> copy{model::Row{}, kNoNode, {}, {}, {}};
  if (auto tr_pr = current_row_props(row)) {
    carry_scope(*tr_pr, row);
    copy.value.tr_pr = std::move(*tr_pr);
  }
  for (std::size_t i = 0; i < cells->size(); ++i) {
    const NodeRef c = (*cells)[i].ref;
    Node<model::Cell> cell{model::Cell{}, kNoNode, {}, {}, {}};
    cell.value.tc_pr = cell_props_copy(c);
    cell.value.items.emplace_back(0, model::BodyItem{empty_para_like(c)});
    copy.value.cells.emplace_back(static_cast<kivo_xmltree::node::SourcePos>(i), std::move(cell));
  }

  const std::uint64_t at = *n + (side == RowSide::Below ? 1 : 0);
  const auto loc = insert_row(table, at, std::move(copy));
  if (!loc) return refuse(Refusal::MalformedTable);
  return loc->first;
}

TableCmdResult EditDoc::table_delete_row(NodeRef table, NodeRef row) {
  const auto rows = effective_rows(table);
  if (!rows) return refuse(Refusal::NotInCell);
  const auto j = index_of(*rows, row);
  if (!j) return refuse(Refusal::NotInCell);
  if (rows->size() == 1) return table_delete_table(table, first_flat_para_of(row).value_or(0));

  // The caret goes to the first cell of the row that takes the deleted one's place,
  // or of the new last row: it must hold a paragraph before anything changes.
  const NodeRef next = (*rows)[*j + 1 < rows->size() ? *j + 1 : *j - 1].ref;
  const auto next_cells = effective_cells(next);
  if (!next_cells || next_cells->empty() || !first_flat_para_of(next_cells->front().ref))
    return refuse(Refusal::MalformedTable);

  if (!remove_row(row)) return refuse(Refusal::MalformedTable);
  return first_flat_para_of(next_cells->front().ref).value_or(0);
}

}  // namespace kivo_doc
