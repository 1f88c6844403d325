// Columns: the readers of a table's effective grid and properties, the text width
// of the page, and inserting and deleting a grid column in every row.
#include <algorithm>

#include "kivo_base/number.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/table_new.h"
#include "table_cmd/common.h"

namespace kivo_doc {

using table_cmd::ColSide;
using table_cmd::EffectiveGrid;
using table_cmd::Refusal;
using table_cmd::TableCmdRefused;
using table_cmd::TableCmdResult;
using table_cmd::detail::index_of;
using table_cmd::detail::refuse;
namespace ge = table_cmd::patch::grid_edit;

namespace {

/// A gridCol width: unsigned decimal with an optional "+"; anything else, and a value
/// past 32 bits, reads as 0; above 31680 (22 inches) it is held at 31680.
std::uint32_t grid_width(const std::optional<std::string>& w) {
  // An absent width attribute reads as 0, the same as an unreadable one.
  if (!w) return 0;
  const auto v = kivo::parse_u32(*w);
  // The parsed value is capped here: "40000" gives 31680, "2000" gives 2000, and a string
  // parse_u32 rejects gives 0.
  return v ? std::min<std::uint32_t>(*v, 31680) : 0;
}

}  // namespace

// For a source table, an entry in m_table_props under its node id is read first (its first member,
// the grid). Otherwise the grid comes from the table node itself. Returns null when neither yields
// one.
const Node<model::TblGrid>* EditDoc::table_grid_ref(NodeRef table) const {
  if (table.is_src())
    if (const auto it = m_table_props.find(table.node_id()); it != m_table_props.end()) return &it->second.first;
  const auto* t = container<model::Table>(table);
  return t && t->value.tbl_grid ? &*t->value.tbl_grid : nullptr;
}

// Same lookup order as table_grid_ref, but it reads the second member of the m_table_props entry,
// the tblPr.
const Node<model::TblPr>* EditDoc::table_tbl_pr_ref(NodeRef table) const {
  if (table.is_src())
    if (const auto it = m_table_props.find(table.node_id()); it != m_table_props.end()) return &it->second.second;
  const auto* t = container<model::Table>(table);
  return t && t->value.tbl_pr ? &*t->value.tbl_pr : nullptr;
}

// Both must be present. If either is missing the answer is nullopt, so callers that rebuild grid
// and tblPr together never get half a pair.
std::optional<std::pair<const Node<model::TblGrid>*, const Node<model::TblPr>*>> EditDoc::table_pr_refs(
    NodeRef table) const {
  const auto* grid = table_grid_ref(table);
  const auto* tbl_pr = table_tbl_pr_ref(table);
  if (!grid || !tbl_pr) return std::nullopt;
  return std::pair{grid, tbl_pr};
}

// One width per gridCol, in grid order, through grid_width: a broken width becomes 0 instead of
// failing. Nullopt only when the table has no grid.
std::optional<std::vector<std::uint32_t>> EditDoc::read_grid_widths(NodeRef table) const {
  const auto* grid = table_grid_ref(table);
  if (!grid) return std::nullopt;
  std::vector<std::uint32_t> out;
  out.reserve(grid->value.cols.size());
  for (const auto& [pos, col] : grid->value.cols) out.push_back(grid_width(col.w));
  return out;
}

// `n` is the column count the caller expects. The grid's widths and every effective row's cell
// count must all equal it, or the table is refused as MalformedTable. For example, n = 3 with a
// row of 2 cells is refused. On success rows[m] and cells[m] describe the same row, and
// cells[m][k] sits under widths[k].
std::expected<EffectiveGrid, TableCmdRefused> EditDoc::effective_grid(NodeRef table, std::uint64_t n) const {
  auto widths = read_grid_widths(table);
  if (!widths || widths->size() != n) return refuse(Refusal::MalformedTable);
  const auto rows = effective_rows(table);
  // Rows that cannot be read are reported as NotInCell, not MalformedTable.
  if (!rows) return refuse(Refusal::NotInCell);
  EffectiveGrid out;
  out.widths = std::move(*widths);
  for (const auto& row : *rows) {
    const auto cells = effective_cells(row.ref);
    if (!cells || cells->size() != n) return refuse(Refusal::MalformedTable);
    out.rows.push_back(row.ref);
    auto& refs = out.cells.emplace_back();
    for (const auto& c : *cells) refs.push_back(c.ref);
  }
  return out;
}

// Page width minus the right and left margins, in twips, falling back to 9071 when no usable page
// width exists. For example, page 12240 with 1440 margins on each side gives 9360.
std::uint32_t EditDoc::table_text_width_twips() const {
  constexpr std::uint32_t kDefault = 9071;
  const Node<model::SectPr>* sect = m_body_sect_pr ? &*m_body_sect_pr : nullptr;
  if (!sect)
    if (const auto* items = source_items())
      for (const auto& [pos, item] : *items)
        if (const auto* s = std::get_if<Node<model::SectPr>>(&item)) sect = s;
  if (!sect || !sect->value.page_sz || !sect->value.page_sz->w) return kDefault;
  const auto w = kivo::parse_u32(*sect->value.page_sz->w);
  if (!w) return kDefault;
  // A readable width is held to the range 144..31680 before margins are taken off.
  const std::uint32_t page = std::clamp<std::uint32_t>(*w, 144, 31680);
  const std::uint64_t sections = sect_margins::mid_sect_prs(m_slots).size() + 1;
  // The index is the count of mid-document sectPrs, that is the last section, whose margins are
  // used.
  const auto margins = sect_margins(sections - 1);
  std::uint32_t out = page;
  // Each subtraction stops at 0 instead of wrapping when a margin exceeds what is left.
  out = out > margins.right ? out - margins.right : 0;
  out = out > margins.left ? out - margins.left : 0;
  return out;
}

// Adds one grid column beside the caret's cell in every row. Every check, and the tblPr change,
// comes before the batch starts, so a refusal from those happens before any cell is touched.
TableCmdResult EditDoc::table_insert_col(NodeRef table, NodeRef row, NodeRef cell, ColSide side) {
  const auto cells = effective_cells(row);
  if (!cells) return refuse(Refusal::NotInCell);
  const auto i = index_of(*cells, cell);
  if (!i) return refuse(Refusal::NotInCell);
  const std::uint64_t c = cells->size();
  if (c >= table_cmd::kMaxCols) return refuse(Refusal::TooManyCols);
  auto grid = effective_grid(table, c);
  if (!grid) return std::unexpected(grid.error());
  // The caret's row must be one of the grid's rows; otherwise caret_cell would never be set below.
  if (std::find(grid->rows.begin(), grid->rows.end(), row) == grid->rows.end()) return refuse(Refusal::MalformedTable);

  const std::uint64_t n = grid->widths.size();
  // Insertion index: Left puts the column at the caret's index, Right one past it.
  const std::uint64_t a = side == ColSide::Left ? *i : *i + 1;
  // The new width copies the column now at `a`, or the last column when appending. n equals c, and
  // c is at least 1 because the caret cell was found. With widths {2000, 3000}: caret in column 0
  // with Right gives a = 1 and w = 3000; caret in column 1 with Right gives a = 2, so w is again
  // 3000.
  const std::uint32_t w = a < n ? grid->widths[a] : grid->widths[n - 1];
  std::vector<std::uint32_t> widths = grid->widths;
  // Taken from the widths before the insert: whether the existing columns already reach the page's
  // text width. sum_sat saturates, so huge widths cannot wrap to a small sum.
  const bool fills = table_cmd::detail::sum_sat(widths, 0, widths.size()) >= table_text_width_twips();
  widths.insert(widths.begin() + static_cast<std::ptrdiff_t>(a), w);
  auto change = build_table_pr_change_for_new_widths(table, widths, ge::AddColumn{w, a}, fills);
  if (!change) return std::unexpected(change.error());

  auto batch = begin_batch();
  std::optional<Uid> caret_cell;
  for (std::size_t m = 0; m < grid->rows.size(); ++m) {
    const auto& row_cells = grid->cells[m];
    // Insert before the row's current cell at `a`; when `a` is past the row's end, nullopt
    // appends.
    const std::optional<NodeRef> before = a < row_cells.size() ? std::optional(row_cells[a]) : std::nullopt;
    Uid uid = 0;
    if (!batch_insert(batch, grid->rows[m], before, table_new::fresh_cell(w), &uid)) {
      abandon_batch(batch);
      return refuse(Refusal::MalformedTable);
    }
    // Remembers the new cell in the caret's row; its first paragraph becomes the answer.
    if (grid->rows[m] == row) caret_cell = uid;
  }
  // The table property change is applied only after every row took its cell. It joins the same
  // batch, so cells and widths finish as one step.
  apply_table_pr_change(*change);
  batch.changes.push_back(insert::obj_change::TablePr{std::move(*change)});
  finish_batch_step_with({}, std::move(batch.changes));
  return first_flat_para_of(NodeRef::fresh(*caret_cell)).value_or(0);
}

// Removes the caret's grid column from every row. A single-column table is deleted as a whole
// table instead.
TableCmdResult EditDoc::table_delete_col(NodeRef table, NodeRef row, NodeRef cell) {
  const auto cells = effective_cells(row);
  if (!cells) return refuse(Refusal::NotInCell);
  const auto i = index_of(*cells, cell);
  if (!i) return refuse(Refusal::NotInCell);
  const std::uint64_t c = cells->size();
  auto grid = effective_grid(table, c);
  if (!grid) return std::unexpected(grid.error());
  if (*i >= grid->widths.size()) return refuse(Refusal::MalformedTable);
  // The cell's first paragraph is the position table_delete_table uses to find the table's
  // container.
  if (c == 1) return table_delete_table(table, first_flat_para_of(cell).value_or(0));

  std::vector<std::uint32_t> widths = grid->widths;
  widths.erase(widths.begin() + static_cast<std::ptrdiff_t>(*i));
  // Widths drop the entry at index i, and the caret column's index is what the grid edit removes.
  auto change = build_table_pr_change_for_new_widths(table, widths, ge::RemoveColumn{*i}, /*set_width=*/false);
  if (!change) return std::unexpected(change.error());
  // The caret goes to the cell that takes the deleted one's place, or to the new
  // last cell of its row: it must hold a paragraph before anything changes.
  const NodeRef next = (*cells)[*i + 1 < c ? *i + 1 : *i - 1].ref;
  if (!first_flat_para_of(next)) return refuse(Refusal::MalformedTable);

  auto batch = begin_batch();
  // effective_grid guaranteed each row has exactly c cells, so index *i exists in every row.
  for (const auto& row_cells : grid->cells) {
    if (!batch_remove(batch, row_cells[*i])) {
      abandon_batch(batch);
      return refuse(Refusal::MalformedTable);
    }
  }
  apply_table_pr_change(*change);
  batch.changes.push_back(insert::obj_change::TablePr{std::move(*change)});
  finish_batch_step_with({}, std::move(batch.changes));
  // Looked up again after the removal: flat paragraph indices ahead of `next` may have shifted.
  return first_flat_para_of(next).value_or(0);
}

}  // namespace kivo_doc
