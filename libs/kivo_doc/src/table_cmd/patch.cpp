// Table-property and row-property changes: building the records, applying them
// forward, and putting the old values back.
#include <limits>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_wml/serialize/table_props.h"
#include "table_cmd/common.h"

namespace kivo_doc {

namespace tp = kivo_wml::serialize::table_props;
using table_cmd::patch::GridEdit;
using table_cmd::patch::RowPrChange;
using table_cmd::patch::TablePrChange;
namespace tpc = table_cmd::patch::table_pr_change;

namespace table_cmd::patch {

// Searches the pending inserts for the record with `uid`. It swaps grid and tblPr on that record
// only when the node is a table. It stops at the first matching uid, and without a match nothing
// changes.
void set_new_table_pr(std::vector<insert::Insert>& inserts, Uid uid, std::optional<Node<model::TblGrid>> grid,
                      std::optional<Node<model::TblPr>> tbl_pr) {
  for (auto& ins : inserts) {
    if (ins.uid != uid) continue;
    auto* table = std::get_if<Node<model::Table>>(&ins.node);
    if (!table) return;
    table->value.tbl_grid = std::move(grid);
    table->value.tbl_pr = std::move(tbl_pr);
    return;
  }
}

// Like set_new_table_pr, but sets trPr on a pending inserted row.
void set_new_row_tr_pr(std::vector<insert::Insert>& inserts, Uid uid, std::optional<Node<model::TrPr>> tr_pr) {
  for (auto& ins : inserts) {
    if (ins.uid != uid) continue;
    if (auto* row = std::get_if<Node<model::Row>>(&ins.node)) row->value.tr_pr = std::move(tr_pr);
    return;
  }
}

}  // namespace table_cmd::patch

namespace {

// Gives the patch bytes currently stored for `id`, or nullopt when there are none, so that a
// change can record exactly what to put back.
std::optional<std::string> patch_of(const kivo_xmltree::PatchMap& patches, NodeId id) {
  const auto it = patches.find(id);
  if (it == patches.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// Records old and new values for one of two cases. For a table created in this session, the record
// holds the values to swap on its pending insert. For a source table, it holds the ids of the grid
// and tblPr nodes, their old typed values and patch bytes, and whether m_table_props already had
// an entry. That is everything revert_table_pr_change needs.
TablePrChange EditDoc::table_pr_change_for(NodeRef table, Node<model::TblGrid> new_grid,
                                           Node<model::TblPr> new_tbl_pr) const {
  if (table.is_new()) {
    tpc::New change;
    change.table = table.uid();
    if (const auto* t = container<model::Table>(table)) {
      change.old_grid = t->value.tbl_grid;
      change.old_tbl_pr = t->value.tbl_pr.to_optional();
    }
    change.new_grid = std::move(new_grid);
    change.new_tbl_pr = std::move(new_tbl_pr);
    return change;
  }
  tpc::Src change;
  change.table = table.node_id();
  // A source change is keyed by the node ids that the new grid and tblPr carry, which the callers
  // copy from the table's current nodes.
  change.grid_id = new_grid.id;
  change.tbl_pr_id = new_tbl_pr.id;
  const auto* grid = table_grid_ref(table);
  const auto* tbl_pr = table_tbl_pr_ref(table);
  // When the table has no grid or tblPr to read, the new value doubles as the old one.
  change.old_grid = grid ? *grid : new_grid;
  change.old_tbl_pr = tbl_pr ? *tbl_pr : new_tbl_pr;
  change.old_grid_patch = patch_of(m_patches, change.grid_id);
  change.old_tbl_pr_patch = patch_of(m_patches, change.tbl_pr_id);
  change.had_props = m_table_props.contains(change.table);
  change.new_grid = std::move(new_grid);
  change.new_tbl_pr = std::move(new_tbl_pr);
  return change;
}

// Copies the current grid and applies `edit` to it. AddColumn inserts a column of the given width
// at its index, clamped to the end. RemoveColumn erases its index only when that index is in
// range. The table width is then recomputed from `widths` when `set_width` is true or the width is
// already in dxa.
std::expected<TablePrChange, table_cmd::TableCmdRefused> EditDoc::build_table_pr_change_for_new_widths(
    NodeRef table, std::span<const std::uint32_t> widths, GridEdit edit, bool set_width) const {
  const auto refs = table_pr_refs(table);
  if (!refs) return std::unexpected(table_cmd::Refusal::MalformedTable);
  Node<model::TblGrid> grid = *refs->first;
  auto& cols = grid.value.cols;
  if (const auto* add = std::get_if<table_cmd::patch::grid_edit::AddColumn>(&edit)) {
    const auto at = std::min<std::uint64_t>(add->index, cols.size());
    // The new column's position 0 is a placeholder that renumber_grid overwrites.
    cols.insert(cols.begin() + static_cast<std::ptrdiff_t>(at), {0, model::GridCol{std::to_string(add->width)}});
  } else if (const auto* remove = std::get_if<table_cmd::patch::grid_edit::RemoveColumn>(&edit)) {
    if (remove->index < cols.size()) cols.erase(cols.begin() + static_cast<std::ptrdiff_t>(remove->index));
  }
  renumber_grid(grid);

  Node<model::TblPr> tbl_pr = *refs->second;
  const bool dxa = tbl_pr.value.tbl_w && tbl_pr.value.tbl_w->type == "dxa";
  if (set_width || dxa) {
    std::uint64_t sum = 0;
    for (const std::uint32_t w : widths)
      sum = std::min<std::uint64_t>(sum + w, std::numeric_limits<std::uint32_t>::max());
    tbl_pr.value.tbl_w = model::Measure{std::to_string(sum), "dxa"};
    table_cmd::detail::drop_kept_named(tree(), tbl_pr, "tblW");
  }
  return table_pr_change_for(table, std::move(grid), std::move(tbl_pr));
}

// Sets each column's position to its index, so the stored order follows the vector after columns
// are inserted or erased.
void EditDoc::renumber_grid(Node<model::TblGrid>& grid) {
  for (std::size_t i = 0; i < grid.value.cols.size(); ++i)
    grid.value.cols[i].first = static_cast<kivo_xmltree::node::SourcePos>(i);
}

// A new table gets its values written onto its pending insert. A source table gets regenerated
// grid and tblPr bytes stored as patches under their node ids, and its typed values cached in
// m_table_props.
void EditDoc::apply_table_pr_change(const TablePrChange& change) {
  if (const auto* c = std::get_if<tpc::New>(&change)) {
    table_cmd::patch::set_new_table_pr(m_inserts, c->table, c->new_grid, c->new_tbl_pr);
    return;
  }
  const auto& c = std::get<tpc::Src>(change);
  std::string grid_bytes;
  tp::regen_tbl_grid(tree(), c.new_grid, grid_bytes);
  m_patches[c.grid_id] = std::move(grid_bytes);
  std::string pr_bytes;
  tp::regen_tbl_pr(tree(), c.new_tbl_pr, pr_bytes);
  m_patches[c.tbl_pr_id] = std::move(pr_bytes);
  m_table_props.insert_or_assign(c.table, std::pair{c.new_grid, c.new_tbl_pr});
}

// Undoes apply_table_pr_change. It restores the saved patch bytes, then restores the m_table_props
// entry when one existed before and erases it otherwise.
void EditDoc::revert_table_pr_change(const TablePrChange& change) {
  if (const auto* c = std::get_if<tpc::New>(&change)) {
    table_cmd::patch::set_new_table_pr(m_inserts, c->table, c->old_grid, c->old_tbl_pr);
    return;
  }
  const auto& c = std::get<tpc::Src>(change);
  edit_ops::apply_patch(m_patches, c.grid_id, c.old_grid_patch);
  edit_ops::apply_patch(m_patches, c.tbl_pr_id, c.old_tbl_pr_patch);
  if (c.had_props)
    m_table_props.insert_or_assign(c.table, std::pair{c.old_grid, c.old_tbl_pr});
  else
    m_table_props.erase(c.table);
}

// For a source row that already has a trPr node, the regenerated bytes patch that node. A row
// without one is recorded in m_new_row_props instead. In both cases m_row_props holds the new
// value.
void EditDoc::apply_row_pr_change(const RowPrChange& change) {
  if (change.row.is_new()) {
    table_cmd::patch::set_new_row_tr_pr(m_inserts, change.row.uid(), change.new_tr_pr);
    return;
  }
  const NodeId row = change.row.node_id();
  if (change.tr_pr_id) {
    std::string bytes;
    tp::regen_tr_pr(tree(), change.new_tr_pr, bytes);
    m_patches[*change.tr_pr_id] = std::move(bytes);
  } else {
    m_new_row_props.insert(row);
  }
  m_row_props.insert_or_assign(row, change.new_tr_pr);
}

// Undoes apply_row_pr_change. For a row with a source trPr, the cached entry comes back only if
// one existed and an old value was read. For a row without one, an earlier cached value stays
// marked in m_new_row_props, and with no old value both sets forget the row.
void EditDoc::revert_row_pr_change(const RowPrChange& change) {
  if (change.row.is_new()) {
    table_cmd::patch::set_new_row_tr_pr(m_inserts, change.row.uid(), change.old_tr_pr);
    return;
  }
  const NodeId row = change.row.node_id();
  if (change.tr_pr_id) {
    edit_ops::apply_patch(m_patches, *change.tr_pr_id, change.old_patch);
    if (change.had_props && change.old_tr_pr)
      m_row_props.insert_or_assign(row, *change.old_tr_pr);
    else
      m_row_props.erase(row);
    return;
  }
  if (change.old_tr_pr) {
    m_row_props.insert_or_assign(row, *change.old_tr_pr);
    m_new_row_props.insert(row);
  } else {
    m_row_props.erase(row);
    m_new_row_props.erase(row);
  }
}

// The old value comes from current_row_props, so it includes earlier unsaved changes. Source rows
// also record their trPr id, the prior patch, and whether a cached entry existed.
RowPrChange EditDoc::row_pr_change_for(NodeRef row, Node<model::TrPr> new_tr_pr) const {
  RowPrChange change;
  change.row = row;
  change.old_tr_pr = current_row_props(row);
  if (row.is_src()) {
    const auto* r = container<model::Row>(row);
    if (r && r->value.tr_pr) change.tr_pr_id = r->value.tr_pr->id;
    change.had_props = m_row_props.contains(row.node_id());
    if (change.tr_pr_id) change.old_patch = patch_of(m_patches, *change.tr_pr_id);
  }
  change.new_tr_pr = std::move(new_tr_pr);
  return change;
}

// For a source row, a cached value in m_row_props takes precedence over the parsed trPr. A new row
// is read only from its node.
std::optional<Node<model::TrPr>> EditDoc::current_row_props(NodeRef row) const {
  if (row.is_src())
    if (const auto it = m_row_props.find(row.node_id()); it != m_row_props.end()) return it->second;
  const auto* r = container<model::Row>(row);
  if (!r || !r->value.tr_pr) return std::nullopt;
  return *r->value.tr_pr;
}

}  // namespace kivo_doc
