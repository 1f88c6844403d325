// Deleting a table, setting a grid column's width and a row's height.
#include "kivo_doc/edit_doc.h"
#include "table_cmd/common.h"

namespace kivo_doc {

using table_cmd::HeightRule;
using table_cmd::Refusal;
using table_cmd::TableCmdRefused;
using table_cmd::TableCmdResult;
using table_cmd::detail::refuse;

// Finds the cell that directly holds the table, from the table path of paragraph p. A path shorter
// than 2, or one whose last entry is not this table, means a body-level table: an empty optional,
// not an error. Otherwise the outer entry's row and cell indices must resolve, or the table is
// MalformedTable.
std::expected<std::optional<NodeRef>, TableCmdRefused> EditDoc::table_container(NodeRef table, std::uint64_t p) const {
  const auto path = table_path_of(p);
  if (!path || path->size() < 2 || !(path->back().table == table)) return std::optional<NodeRef>{};
  const auto& outer = (*path)[path->size() - 2];
  const auto rows = effective_rows(outer.table);
  if (!rows || outer.row >= rows->size()) return refuse(Refusal::MalformedTable);
  const auto cells = effective_cells((*rows)[outer.row].ref);
  if (!cells || outer.cell >= cells->size()) return refuse(Refusal::MalformedTable);
  return std::optional((*cells)[outer.cell].ref);
}

// With a cell: that cell's body items, nullopt if they cannot be read. Without one: the body items
// other than sectPrs, and an unreadable body gives an empty list, not nullopt.
std::optional<std::vector<NodeRef>> EditDoc::container_items(std::optional<NodeRef> cell) const {
  std::vector<NodeRef> out;
  if (cell) {
    const auto items = effective_cell_body(*cell);
    if (!items) return std::nullopt;
    for (const auto& item : *items) out.push_back(item.ref);
  } else if (const auto items = non_sect_body_items()) {
    for (const auto& e : *items) out.push_back(e.node_ref);
  }
  return out;
}

// table_container and container_items joined, with an unreadable cell body turned into
// MalformedTable.
std::expected<std::vector<NodeRef>, TableCmdRefused> EditDoc::table_container_siblings(NodeRef table,
                                                                                       std::uint64_t p) const {
  const auto container = table_container(table, p);
  if (!container) return std::unexpected(container.error());
  auto items = container_items(*container);
  if (!items) return refuse(Refusal::MalformedTable);
  return std::move(*items);
}

TableCmdResult EditDoc::table_delete_table(NodeRef table, std::uint64_t p) {
  const auto container = table_container(table, p);
  if (!container) return std::unexpected(container.error());
  const auto items = container_items(*container);
  if (!items) return refuse(Refusal::MalformedTable);
  // The table must be found among its container's items; otherwise it is refused.
  const auto i = std::find(items->begin(), items->end(), table);
  // A body or a cell is never left empty.
  if (i == items->end() || items->size() == 1) return refuse(Refusal::MalformedTable);
  const auto index = static_cast<std::size_t>(i - items->begin());
  // A false return from remove_table is refused as MalformedTable.
  if (!remove_table(table)) return refuse(Refusal::MalformedTable);

  // The caret goes to the item that took the table's place, or to the container's
  // new last item when the table was last.
  const auto after = container_items(*container);
  if (!after || after->empty()) return p;
  // The old index is clamped into the new list. Items [P1, T, P2] with T at 1 give [P1, P2] and
  // item 1, P2; items [P1, T] give [P1] and min(1, 0) = 0, P1. With no paragraph found there, p is
  // kept.
  return first_flat_para_of((*after)[std::min(index, after->size() - 1)]).value_or(p);
}

// Sets one gridCol's width and records the change as its own step; the caret stays at p. A zero
// width is refused as ColumnTooNarrow before any lookup.
TableCmdResult EditDoc::table_set_col_width(NodeRef table, std::uint64_t col, std::uint32_t twips, std::uint64_t p) {
  if (twips == 0) return refuse(Refusal::ColumnTooNarrow);
  const auto widths = read_grid_widths(table);
  if (!widths) return refuse(Refusal::MalformedTable);
  // `col` past the grid's readable widths is the caller's error (InvalidRegion). Past the grid
  // node's cols, checked next, the table itself is at fault.
  if (col >= widths->size()) return refuse(Refusal::InvalidRegion);
  const auto refs = table_pr_refs(table);
  if (!refs || col >= refs->first->value.cols.size()) return refuse(Refusal::MalformedTable);

  // A column is never set narrower than 581 twips.
  const std::uint32_t w = std::max<std::uint32_t>(twips, 581);
  // Edits a copy; the stored grid changes only through apply_table_pr_change. The tblPr is passed
  // along unchanged.
  Node<model::TblGrid> grid = *refs->first;
  grid.value.cols[col].second.w = std::to_string(w);
  renumber_grid(grid);
  auto change = table_pr_change_for(table, std::move(grid), *refs->second);
  apply_table_pr_change(change);
  std::vector<insert::ObjChange> changes;
  changes.push_back(insert::obj_change::TablePr{std::move(change)});
  finish_batch_step_with({}, std::move(changes));
  return p;
}

// Writes a row's trHeight and records the change as its own step; the caret stays at p. Rows
// carrying tbl_pr_ex are refused.
TableCmdResult EditDoc::table_set_row_height(NodeRef table, std::uint64_t row, std::uint32_t twips, HeightRule rule,
                                             std::uint64_t p) {
  if (twips == 0) return refuse(Refusal::InvalidRegion);
  const auto rows = effective_rows(table);
  if (!rows) return refuse(Refusal::MalformedTable);
  if (row >= rows->size()) return refuse(Refusal::InvalidRegion);
  const NodeRef ref = (*rows)[row].ref;
  if ((*rows)[row].row->value.tbl_pr_ex) return refuse(Refusal::MalformedTable);

  // Starts from the row's current properties, or from an empty TrPr when it has none, so other row
  // properties survive.
  Node<model::TrPr> tr_pr = current_row_props(ref).value_or(Node<model::TrPr>{model::TrPr{}, kNoNode, {}, {}, {}});
  // Without an explicit rule the height carries no hRule; only Exact writes "exact".
  tr_pr.value.tr_height = model::TrHeight{std::to_string(twips), std::nullopt};
  if (rule == HeightRule::Exact) tr_pr.value.tr_height->h_rule = "exact";
  table_cmd::detail::drop_kept_named(tree(), tr_pr, "trHeight");
  auto change = row_pr_change_for(ref, std::move(tr_pr));
  apply_row_pr_change(change);
  std::vector<insert::ObjChange> changes;
  changes.push_back(insert::obj_change::RowPr{std::move(change)});
  finish_batch_step_with({}, std::move(changes));
  return p;
}

}  // namespace kivo_doc
