// Table command dispatch: the caret's cell, row and table, the merged-cell guard,
// and the queries the commands and the user interface share.
#include <algorithm>

#include "kivo_base/number.h"
#include "kivo_base/panic.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_doc/edit_ops.h"
#include "kivo_doc/para_edit.h"
#include "table_cmd/common.h"

namespace kivo_doc {

using table_cmd::Refusal;
using table_cmd::TableCmdRefused;
using table_cmd::TableCmdResult;
using table_cmd::detail::refuse;
namespace cmd = table_cmd::kinds::cmd;

namespace table_cmd {

namespace kinds {

// Each Refusal value maps to its enumerator's name. "?" covers a value outside those six, such as
// an integer cast to the enum.
std::string_view refusal_name(Refusal code) {
  switch (code) {
    case Refusal::NotInCell:
      return "NotInCell";
    case Refusal::MergedCells:
      return "MergedCells";
    case Refusal::TooManyCols:
      return "TooManyCols";
    case Refusal::MalformedTable:
      return "MalformedTable";
    case Refusal::InvalidRegion:
      return "InvalidRegion";
    case Refusal::ColumnTooNarrow:
      return "ColumnTooNarrow";
  }
  return "?";
}

}  // namespace kinds

namespace {

// A gridSpan whose value reads as exactly one column ("1", "+1", "01") marks no
// merge: producers write it on plain cells. Any other value, unreadable ones
// included, counts as a merge, so that a command never runs on a table it may
// misread.
bool span_merges(const std::optional<std::string>& val) {
  // A gridSpan with no val at all also counts as a merge.
  if (!val) return true;
  return kivo::parse_u32(*val) != 1u;
}

}  // namespace

// Checks the modelled gridSpan and also any kept, uninterpreted gridSpan child, so a merge the
// model did not read is still caught.
bool has_merging_grid_span(const kivo_xmltree::XmlTree& tree, const Node<model::TcPr>& tc_pr) {
  if (tc_pr.value.grid_span && span_merges(tc_pr.value.grid_span)) return true;
  return std::any_of(tc_pr.kept.begin(), tc_pr.kept.end(), [&](const auto& k) {
    const auto tag = tree.read_tag(k.second);
    return tag && tag->local_name() == "gridSpan" && span_merges(tag->attr("val"));
  });
}

// Any vMerge counts, whatever its value, whether modelled or kept.
bool has_v_merge(const kivo_xmltree::XmlTree& tree, const Node<model::TcPr>& tc_pr) {
  return tc_pr.value.v_merge.has_value() || detail::has_kept_named(tree, tc_pr, "vMerge");
}

// The span from grid_span_effective, and 1 for a cell without tcPr.
std::uint64_t cell_span(const Node<model::Cell>& cell) {
  return cell.value.tc_pr ? cell.value.tc_pr->value.grid_span_effective() : 1;
}

// Looks only at the modelled fields of the stored table's rows and cells: kept children and
// effective rows are not consulted, unlike refuse_if_merged.
bool table_has_merged_cells_raw(const Node<model::Table>& table) {
  for (const auto& [rpos, row] : table.value.rows)
    for (const auto& [cpos, cell] : row.value.cells) {
      const auto& p = cell.value.tc_pr;
      if (p && ((p->value.grid_span && span_merges(p->value.grid_span)) || p->value.v_merge)) return true;
    }
  return false;
}

}  // namespace table_cmd

// Runs one table command at paragraph p. The caret's cell is the innermost one of p's slot (the
// last cell link), so inside a nested table the command acts on the nested table. Its row and
// table must both resolve, or the command is refused as NotInCell.
TableCmdResult EditDoc::table_cmd(std::uint64_t p, const table_cmd::TableCmd& command) {
  const auto loc = locate(p);
  if (!loc) return refuse(Refusal::NotInCell);
  const auto& slot = m_slots[loc->slot];
  if (slot.cells.empty()) return refuse(Refusal::NotInCell);
  const NodeRef cell = slot.cells.back().cell;
  const auto row = owner_row_of_cell(cell);
  if (!row) return refuse(Refusal::NotInCell);
  const auto table = owner_table_of_row(*row);
  if (!table) return refuse(Refusal::NotInCell);

  // Only commands that add or remove rows, columns or the table are stopped by merged cells.
  // Merge, split and resizing go on.
  const bool structural =
      std::holds_alternative<cmd::InsertRow>(command) || std::holds_alternative<cmd::InsertCol>(command) ||
      std::holds_alternative<cmd::DeleteRow>(command) || std::holds_alternative<cmd::DeleteCol>(command) ||
      std::holds_alternative<cmd::DeleteTable>(command);
  if (structural)
    if (auto refused = refuse_if_merged(*table)) return std::unexpected(*refused);

  // Revision before the command, used to check that a refusal wrote nothing.
  const std::uint64_t revision = m_revision;
  TableCmdResult result = std::visit(
      [&](const auto& c) -> TableCmdResult {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, cmd::InsertRow>) return table_insert_row(*table, *row, c.side);
        if constexpr (std::is_same_v<C, cmd::InsertCol>) return table_insert_col(*table, *row, cell, c.side);
        if constexpr (std::is_same_v<C, cmd::DeleteRow>) return table_delete_row(*table, *row);
        if constexpr (std::is_same_v<C, cmd::DeleteCol>) return table_delete_col(*table, *row, cell);
        if constexpr (std::is_same_v<C, cmd::DeleteTable>) return table_delete_table(*table, p);
        if constexpr (std::is_same_v<C, cmd::MergeCells>) return table_merge_cells(*table, c.anchor, c.rows, c.cols);
        if constexpr (std::is_same_v<C, cmd::SplitCell>) return table_split_cell(*table, *row, cell, c.rows, c.cols);
        if constexpr (std::is_same_v<C, cmd::SetColWidth>) return table_set_col_width(*table, c.col, c.twips, p);
        if constexpr (std::is_same_v<C, cmd::SetRowHeight>)
          return table_set_row_height(*table, c.row, c.twips, c.rule, p);
      },
      command);
  if (!result) {
    // Every check runs before the first change; a refusal leaves no trace.
    if (m_revision != revision) kivo::panic("lệnh bảng đã ghi một bước rồi lại từ chối");
    return result;
  }
  // The caret goes to an existing paragraph, the nearest one when the answer points
  // past the end (an emptied container at the end of the document).
  const std::uint64_t count = para_count();
  // An answer past the last paragraph is clamped to it: count 5 and answer 7 give 4. With no
  // paragraphs the answer is returned as is.
  if (count > 0 && *result >= count) return count - 1;
  return result;
}

// Uses the effective rows and cells, skipping rows whose cells cannot be read. Nullopt means no
// merge was found, or the rows could not be read at all.
std::optional<TableCmdRefused> EditDoc::refuse_if_merged(NodeRef table) const {
  const auto rows = effective_rows(table);
  if (!rows) return std::nullopt;
  for (const auto& row : *rows) {
    const auto cells = effective_cells(row.ref);
    if (!cells) continue;
    for (const auto& cell : *cells) {
      const auto& p = cell.cell->value.tc_pr;
      if (p && (table_cmd::has_merging_grid_span(tree(), *p) || table_cmd::has_v_merge(tree(), *p)))
        return TableCmdRefused(Refusal::MergedCells);
    }
  }
  return std::nullopt;
}

// Offers a split into 1 row by s columns for the caret's cell when its effective gridSpan s is at
// least 2 and it has no vMerge. gridSpan 3 gives {1, 3}. Any lookup failure, or a cell without
// tcPr, gives nullopt.
std::optional<std::pair<std::uint64_t, std::uint64_t>> EditDoc::split_cell_plan(std::uint64_t p) const {
  const auto loc = locate(p);
  if (!loc || m_slots[loc->slot].cells.empty()) return std::nullopt;
  const NodeRef cell = m_slots[loc->slot].cells.back().cell;
  const auto row = owner_row_of_cell(cell);
  if (!row) return std::nullopt;
  const auto cells = effective_cells(*row);
  if (!cells) return std::nullopt;
  const auto i = table_cmd::detail::index_of(*cells, cell);
  if (!i) return std::nullopt;
  const auto& tc_pr = (*cells)[*i].cell->value.tc_pr;
  if (!tc_pr || table_cmd::has_v_merge(tree(), *tc_pr)) return std::nullopt;
  const std::uint64_t s = tc_pr->value.grid_span_effective();
  if (s < 2) return std::nullopt;
  return std::pair<std::uint64_t, std::uint64_t>{1, s};
}

// Nullopt when the caret is not in a table with a grid. Otherwise true only if each row's spans
// add up to the grid's column count. With 4 gridCols, a row of spans 2 and 1 sums to 3, so the
// answer is false. Unreadable rows or cells also give false.
std::optional<bool> EditDoc::table_cell_identity_is_consistent(std::uint64_t p) const {
  const auto loc = locate(p);
  if (!loc || m_slots[loc->slot].cells.empty()) return std::nullopt;
  const auto row = owner_row_of_cell(m_slots[loc->slot].cells.back().cell);
  if (!row) return std::nullopt;
  const auto table = owner_table_of_row(*row);
  if (!table) return std::nullopt;
  const auto widths = read_grid_widths(*table);
  if (!widths) return std::nullopt;
  const auto rows = effective_rows(*table);
  if (!rows) return false;
  for (const auto& r : *rows) {
    const auto cells = effective_cells(r.ref);
    if (!cells) return false;
    std::uint64_t width = 0;
    for (const auto& c : *cells) width += table_cmd::cell_span(*c.cell);
    if (width != widths->size()) return false;
  }
  return true;
}

// Flat paragraph index of a node: the paragraph counts of all earlier slots are added up, stopping
// at the first slot keyed by the node or linked to it as table, row or cell. Nullopt when no slot
// matches.
std::optional<std::uint64_t> EditDoc::first_flat_para_of(NodeRef node) const {
  std::uint64_t before = 0;
  for (const auto& slot : m_slots) {
    const bool belongs = slot.key == node || std::any_of(slot.cells.begin(), slot.cells.end(), [&](const CellLink& l) {
                           return l.table == node || l.row == node || l.cell == node;
                         });
    if (belongs) return before;
    before += slot.paras.size();
  }
  return std::nullopt;
}

// Matches only slots whose innermost cell is `cell`, so the paragraphs of a table nested in it do
// not count. Null when no slot matches or the match holds no paragraphs.
const Node<model::Paragraph>* EditDoc::first_live_para_of(const std::vector<EditSlot>& slots, NodeRef cell) {
  for (const auto& slot : slots)
    if (!slot.cells.empty() && slot.cells.back().cell == cell)
      return slot.paras.empty() ? nullptr : &slot.paras.front();
  return nullptr;
}

// Copies of every paragraph in the cell, in order. Nullopt when any item is not a paragraph (a
// nested table, say), when an item has no slot, or when nothing is collected. Each copy gets the
// namespace declarations around the cell.
std::optional<std::vector<Node<model::Paragraph>>> EditDoc::live_paragraphs_of_cell(NodeRef cell) const {
  const auto items = effective_cell_body(cell);
  if (!items) return std::nullopt;
  std::vector<Node<model::Paragraph>> out;
  for (const auto& item : *items) {
    if (item.kind != effective::CellItemKind::Paragraph) return std::nullopt;
    const auto s = find_slot(item.ref);
    if (!s) return std::nullopt;
    const auto& paras = m_slots[*s].paras;
    out.insert(out.end(), paras.begin(), paras.end());
  }
  if (out.empty()) return std::nullopt;
  for (auto& p : out) carry_scope(p, cell);
  return out;
}

// --- Copies of source content for new cells ------------------------------------------------

std::vector<kivo_xmltree::node::NsDecl> EditDoc::container_decls(NodeRef ref) const {
  // Fresh nodes have no source tags and so give no declarations.
  std::vector<kivo_xmltree::node::NsDecl> out;
  if (!ref.is_src()) return out;
  // The cell and its row (or the row alone): what lies between copied content and
  // the table, which the new cells share.
  const auto* info = src_info(ref.node_id());
  NodeId id = ref.node_id();
  // At most two levels are read, cell then row, stopping at the table. Only the first declaration
  // of each prefix is kept, so the cell's declaration wins over the row's.
  for (int level = 0; info && level < 2; ++level) {
    if (std::holds_alternative<const Node<model::Table>*>(info->node)) break;
    if (const auto tag = tree().read_tag(id))
      for (auto& d : kivo_xmltree::node::tag_ns_decls(*tag))
        if (std::none_of(out.begin(), out.end(), [&](const auto& o) { return o.prefix == d.prefix; }))
          out.push_back(std::move(d));
    id = info->parent;
    info = src_info(id);
  }
  return out;
}

// Adds the container's declarations whose prefixes the node does not already declare; the node's
// own declarations take precedence.
template <typename T>
void EditDoc::carry_scope(Node<T>& node, NodeRef from) const {
  for (auto& d : container_decls(from))
    if (std::none_of(node.xmlns_decls.begin(), node.xmlns_decls.end(),
                     [&](const auto& o) { return o.prefix == d.prefix; }))
      node.xmlns_decls.push_back(std::move(d));
}

// The template is defined in this file, so only these explicit instantiations exist for other
// files to link.
template void EditDoc::carry_scope(Node<model::Paragraph>&, NodeRef) const;
template void EditDoc::carry_scope(Node<model::TcPr>&, NodeRef) const;
template void EditDoc::carry_scope(Node<model::TrPr>&, NodeRef) const;

// A copy of the cell's tcPr carrying its container's namespace declarations; nullopt when the cell
// is not found or has no tcPr.
std::optional<Node<model::TcPr>> EditDoc::cell_props_copy(NodeRef cell) const {
  const auto* c = container<model::Cell>(cell);
  if (!c || !c->value.tc_pr) return std::nullopt;
  Node<model::TcPr> copy = *c->value.tc_pr;
  carry_scope(copy, cell);
  return copy;
}

// An empty paragraph formatted like the cell's first live paragraph: its pPr and declarations are
// copied. Without such a paragraph, or without a pPr, a bare empty paragraph is returned.
Node<model::Paragraph> EditDoc::empty_para_like(NodeRef cell) const {
  Node<model::Paragraph> para{model::Paragraph{}, kNoNode, {}, {}, {}};
  const auto* first = first_live_para_of(m_slots, cell);
  if (!first || !first->value.p_pr) return para;
  para.value.p_pr = *first->value.p_pr;
  para.xmlns_decls = first->xmlns_decls;
  carry_scope(para, cell);
  // A section break stays where it was: a new paragraph does not start a section.
  para_edit::strip_sect_pr(para, edit_ops::sect_pr_uids(tree(), *first));
  return para;
}

}  // namespace kivo_doc
