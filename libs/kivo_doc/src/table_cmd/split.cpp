// Splitting the caret's cell into rows (new rows below, the row's other cells
// merged vertically over them) or into columns (undoing a horizontal merge, or
// dividing one grid column).
#include <algorithm>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/table_new.h"
#include "table_cmd/common.h"

namespace kivo_doc {

using table_cmd::Refusal;
using table_cmd::TableCmdResult;
using table_cmd::detail::refuse;

namespace table_cmd::split {

// Gives each paragraph its list index as its source position. An empty list yields one empty
// paragraph, so a cell built from it always holds a paragraph.
std::vector<model::BodyEntry> paras_to_content(std::vector<Node<model::Paragraph>> paragraphs) {
  std::vector<model::BodyEntry> out;
  if (paragraphs.empty()) {
    out.emplace_back(0, model::BodyItem{Node<model::Paragraph>{model::Paragraph{}, kNoNode, {}, {}, {}}});
    return out;
  }
  out.reserve(paragraphs.size());
  for (std::size_t i = 0; i < paragraphs.size(); ++i)
    out.emplace_back(static_cast<kivo_xmltree::node::SourcePos>(i), model::BodyItem{std::move(paragraphs[i])});
  return out;
}

// `width`, when given, replaces the width. gridSpan is set only for a span of 2 or more, and is
// cleared when `span` is 1 or absent. Every other property, vMerge included, stays as `tc_pr` has
// it.
Node<model::Cell> build_cell(std::optional<Node<model::TcPr>> tc_pr, std::optional<std::uint32_t> width,
                             std::optional<std::uint64_t> span, std::vector<Node<model::Paragraph>> paragraphs) {
  Node<model::TcPr> pr = tc_pr ? std::move(*tc_pr) : Node<model::TcPr>{model::TcPr{}, kNoNode, {}, {}, {}};
  if (width) pr.value.tc_w = model::Measure{std::to_string(*width), "dxa"};
  pr.value.grid_span = span && *span >= 2 ? std::optional(std::to_string(*span)) : std::nullopt;
  model::Cell cell;
  cell.tc_pr = std::move(pr);
  cell.items = paras_to_content(std::move(paragraphs));
  return Node<model::Cell>{std::move(cell), kNoNode, {}, {}, {}};
}

// Walks the row, keeping the first grid column of each cell. It returns the cell whose columns
// [start, start + span) contain `column`, along with its properties, index and span. For example,
// with spans {1, 3, 1}, column 2 gives index 1. A column past the row's total span gives nullopt.
std::optional<CoveringCell> cell_covering_column(const std::vector<effective::CellEntry>& cells, std::uint64_t column) {
  std::uint64_t start = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::uint64_t span = cell_span(*cells[i].cell);
    if (column >= start && column < start + span)
      return CoveringCell{cells[i].cell->value.tc_pr.to_optional(), cells[i].ref, i, span};
    start += span;
  }
  return std::nullopt;
}

// Splits the paragraphs in order into `n` groups whose sizes differ by at most one, with the
// larger groups first. For example, 5 paragraphs into 3 gives 2, 2 and 1. With fewer paragraphs
// than `n`, the trailing groups are empty.
std::vector<std::vector<Node<model::Paragraph>>> distribute_paragraphs(std::vector<Node<model::Paragraph>> paragraphs,
                                                                       std::uint64_t n) {
  std::vector<std::vector<Node<model::Paragraph>>> out(n);
  if (n == 0) return out;
  const std::uint64_t q = paragraphs.size() / n;
  const std::uint64_t r = paragraphs.size() % n;
  std::size_t next = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint64_t take = q + (i < r ? 1 : 0);
    for (std::uint64_t k = 0; k < take; ++k) out[i].push_back(std::move(paragraphs[next++]));
  }
  return out;
}

}  // namespace table_cmd::split

namespace {

/// Cell properties whose typed fields that a command sets are no longer shadowed by
/// uninterpreted copies of the same elements.
void settle(const kivo_xmltree::XmlTree& tree, std::optional<Node<model::TcPr>>& tc_pr,
            std::initializer_list<std::string_view> locals) {
  // Absent properties are left as they are.
  if (!tc_pr) return;
  for (const auto local : locals) table_cmd::detail::drop_kept_named(tree, *tc_pr, local);
}

/// A cell with a copy of `tc_pr` (empty when none) carrying vMerge `value` ("" for
/// the bare continuation) and `paragraphs` as content.
Node<model::Cell> v_merged_cell(std::optional<Node<model::TcPr>> tc_pr, std::string value,
                                std::vector<Node<model::Paragraph>> paragraphs) {
  // The vMerge value is always set, even when `tc_pr` already had one.
  Node<model::TcPr> pr = tc_pr ? std::move(*tc_pr) : Node<model::TcPr>{model::TcPr{}, kNoNode, {}, {}, {}};
  pr.value.v_merge = std::move(value);
  model::Cell cell;
  cell.tc_pr = std::move(pr);
  cell.items = table_cmd::split::paras_to_content(std::move(paragraphs));
  return Node<model::Cell>{std::move(cell), kNoNode, {}, {}, {}};
}

}  // namespace

// Exactly one of `rows` and `cols` must be 2 or more. For example, rows 3 and cols 1 splits into
// three rows. The count is clamped to kMaxCols before the split runs.
TableCmdResult EditDoc::table_split_cell(NodeRef table, NodeRef row, NodeRef cell, std::uint64_t rows,
                                         std::uint64_t cols) {
  if (rows == 0 || cols == 0 || (rows == 1 && cols == 1) || (rows >= 2 && cols >= 2))
    return refuse(Refusal::InvalidRegion);
  if (cols == 1) return split_cell_into_rows(table, row, cell, std::min(rows, table_cmd::kMaxCols));
  return split_cell_into_columns(table, row, cell, std::min(cols, table_cmd::kMaxCols));
}

// The caret cell must span one grid column, and no cell in its row may be vertically merged. The
// caret cell's paragraphs are spread over `n` stacked cells. Every other cell of the row keeps its
// text in a vMerge "restart" cell and gets a bare continuation cell in each of the n - 1 new rows.
TableCmdResult EditDoc::split_cell_into_rows(NodeRef table, NodeRef row, NodeRef cell, std::uint64_t n) {
  const auto cells = effective_cells(row);
  if (!cells) return refuse(Refusal::MalformedTable);
  const auto i = table_cmd::detail::index_of(*cells, cell);
  if (!i) return refuse(Refusal::NotInCell);
  const auto& own = (*cells)[*i].cell->value.tc_pr;
  // A cell with no properties counts as spanning one column.
  if (own && own->value.grid_span_effective() != 1) return refuse(Refusal::InvalidRegion);
  for (const auto& c : *cells) {
    const auto& pr = c.cell->value.tc_pr;
    if (pr && table_cmd::has_v_merge(tree(), *pr)) return refuse(Refusal::InvalidRegion);
  }
  auto paras = live_paragraphs_of_cell(cell);
  if (!paras) return refuse(Refusal::InvalidRegion);
  auto groups = table_cmd::split::distribute_paragraphs(std::move(*paras), n);

  // The row's other cells: their text stays in the caret's row, merged down over
  // the new rows.
  struct Sibling {
    std::vector<Node<model::Paragraph>> paras;
    std::optional<Node<model::TcPr>> tc_pr;
    Node<model::Paragraph> continuation;
  };
  // Entries line up with the row's cells; the entry at the caret cell's index stays empty and is
  // never read.
  std::vector<std::optional<Sibling>> siblings(cells->size());
  for (std::size_t k = 0; k < cells->size(); ++k) {
    if (k == *i) continue;
    auto sib_paras = live_paragraphs_of_cell((*cells)[k].ref);
    if (!sib_paras) return refuse(Refusal::MalformedTable);
    siblings[k] = Sibling{std::move(*sib_paras), cell_props_copy((*cells)[k].ref), empty_para_like((*cells)[k].ref)};
  }
  auto own_pr = cell_props_copy(cell);
  // gridSpan is dropped because build_cell, given no span, clears the typed field.
  settle(tree(), own_pr, {"gridSpan"});
  const auto rows = effective_rows(table);
  if (!rows) return refuse(Refusal::MalformedTable);
  const auto r = table_cmd::detail::index_of(*rows, row);
  if (!r) return refuse(Refusal::MalformedTable);
  // Every new row is inserted before the row that followed the caret's row, or with no anchor when
  // the caret's row was the last.
  const std::optional<NodeRef> next_row = *r + 1 < rows->size() ? std::optional((*rows)[*r + 1].ref) : std::nullopt;

  auto batch = begin_batch();
  auto fail = [&] {
    abandon_batch(batch);
    return refuse(Refusal::MalformedTable);
  };
  Uid caret_cell = 0;
  // Every cell of the caret's row is removed and replaced, each replacement anchored before the
  // original cell that followed it.
  for (std::size_t k = 0; k < cells->size(); ++k) {
    const std::optional<NodeRef> next = k + 1 < cells->size() ? std::optional((*cells)[k + 1].ref) : std::nullopt;
    Node<model::Cell> replacement =
        k == *i ? table_cmd::split::build_cell(own_pr, std::nullopt, std::nullopt, std::move(groups[0]))
                : v_merged_cell(siblings[k]->tc_pr, "restart", std::move(siblings[k]->paras));
    Uid uid = 0;
    if (!batch_remove(batch, (*cells)[k].ref) || !batch_insert(batch, row, next, std::move(replacement), &uid))
      return fail();
    if (k == *i) caret_cell = uid;
  }
  for (std::uint64_t g = 1; g < n; ++g) {
    Node<model::Row> new_row{model::Row{}, kNoNode, {}, {}, {}};
    for (std::size_t k = 0; k < cells->size(); ++k) {
      Node<model::Cell> c = k == *i
                                ? table_cmd::split::build_cell(own_pr, std::nullopt, std::nullopt, std::move(groups[g]))
                                : v_merged_cell(siblings[k]->tc_pr, "", {siblings[k]->continuation});
      new_row.value.cells.emplace_back(static_cast<kivo_xmltree::node::SourcePos>(k), std::move(c));
    }
    if (!batch_insert(batch, table, next_row, std::move(new_row))) return fail();
  }
  finish_batch_step_with({}, std::move(batch.changes));
  return first_flat_para_of(NodeRef::fresh(caret_cell)).value_or(0);
}

// The caret cell is split into `m` cells in one of two ways. When it spans exactly m grid columns,
// the new cells take those columns' widths and the grid stays. When it spans one, that grid column
// is divided into m, the grid is rewritten, and every other row's cell covering it gains m - 1 to
// its span. Any other span is refused.
TableCmdResult EditDoc::split_cell_into_columns(NodeRef table, NodeRef row, NodeRef cell, std::uint64_t m) {
  const auto cells = effective_cells(row);
  if (!cells) return refuse(Refusal::MalformedTable);
  const auto i = table_cmd::detail::index_of(*cells, cell);
  if (!i) return refuse(Refusal::NotInCell);
  const auto& own = *(*cells)[*i].cell;
  const std::uint64_t s = table_cmd::cell_span(own);
  if (own.value.tc_pr && table_cmd::has_v_merge(tree(), *own.value.tc_pr)) return refuse(Refusal::InvalidRegion);
  const std::optional<NodeRef> next = *i + 1 < cells->size() ? std::optional((*cells)[*i + 1].ref) : std::nullopt;
  std::uint64_t c = 0;
  // `c` is the caret cell's first grid column: the sum of the spans before it.
  for (std::size_t k = 0; k < *i; ++k) c += table_cmd::cell_span(*(*cells)[k].cell);
  const auto widths = read_grid_widths(table);
  if (!widths) return refuse(Refusal::MalformedTable);
  if (c + s > widths->size()) return refuse(Refusal::MalformedTable);
  auto paras = live_paragraphs_of_cell(cell);
  if (!paras) return refuse(Refusal::InvalidRegion);
  auto groups = table_cmd::split::distribute_paragraphs(std::move(*paras), m);
  auto own_pr = cell_props_copy(cell);
  // Each new cell gets an explicit width and no span, so the kept copies of tcW and gridSpan are
  // dropped.
  settle(tree(), own_pr, {"tcW", "gridSpan"});

  // The new cells' widths: the grid columns that a merged cell of m columns covered
  // (the grid stays), or grid column c divided into m (the grid changes and the
  // cells of the other rows that cover it span the new columns too).
  std::vector<std::uint32_t> new_widths;
  std::optional<table_cmd::patch::TablePrChange> change;
  struct SiblingRowPlan {
    std::vector<Node<model::Paragraph>> paras;
    std::optional<Node<model::TcPr>> tc_pr;
    NodeRef row;
    NodeRef cell;
    std::uint64_t span = 1;
    std::optional<NodeRef> next;
  };
  std::vector<SiblingRowPlan> plans;
  if (s == m) {
    // For example, s = m = 3 with c = 1 takes grid widths 1 to 3 for the three new cells.
    new_widths.assign(widths->begin() + static_cast<std::ptrdiff_t>(c),
                      widths->begin() + static_cast<std::ptrdiff_t>(c + m));
  } else if (s != 1) {
    return refuse(Refusal::InvalidRegion);
  } else {
    new_widths = table_new::col_widths((*widths)[c], m);
    const auto refs = table_pr_refs(table);
    if (!refs || c >= refs->first->value.cols.size()) return refuse(Refusal::MalformedTable);
    const auto rows = effective_rows(table);
    if (!rows) return refuse(Refusal::MalformedTable);
    for (const auto& other : *rows) {
      if (other.ref == row) continue;
      const auto other_cells = effective_cells(other.ref);
      if (!other_cells) return refuse(Refusal::MalformedTable);
      const auto covering = table_cmd::split::cell_covering_column(*other_cells, c);
      if (!covering) return refuse(Refusal::MalformedTable);
      // The other rows are checked before any edit, so a vertical merge anywhere in the divided
      // column refuses the split.
      if (covering->tc_pr && table_cmd::has_v_merge(tree(), *covering->tc_pr)) return refuse(Refusal::InvalidRegion);
      // A gridSpan above the largest span would be read back as a narrower cell.
      if (covering->span + m - 1 > table_cmd::kMaxCols) return refuse(Refusal::InvalidRegion);
      auto other_paras = live_paragraphs_of_cell(covering->cell);
      if (!other_paras) return refuse(Refusal::MalformedTable);
      auto tc_pr = cell_props_copy(covering->cell);
      settle(tree(), tc_pr, {"gridSpan"});
      const auto index = covering->index;
      plans.push_back(SiblingRowPlan{
          std::move(*other_paras), std::move(tc_pr), other.ref, covering->cell, covering->span,
          index + 1 < other_cells->size() ? std::optional((*other_cells)[index + 1].ref) : std::nullopt});
    }
    // The new grid is built on a copy; the table itself changes only when the change is applied
    // below.
    Node<model::TblGrid> grid = *refs->first;
    auto& cols = grid.value.cols;
    // Each new column starts as a copy of the divided one, so only its width differs.
    const model::GridCol divided = cols[c].second;
    cols.erase(cols.begin() + static_cast<std::ptrdiff_t>(c));
    for (std::size_t k = 0; k < new_widths.size(); ++k) {
      model::GridCol col = divided;
      col.w = std::to_string(new_widths[k]);
      cols.insert(cols.begin() + static_cast<std::ptrdiff_t>(c + k), {0, std::move(col)});
    }
    renumber_grid(grid);
    // tblPr goes into the change unchanged, since only the grid changes here.
    change = table_pr_change_for(table, std::move(grid), *refs->second);
  }

  auto batch = begin_batch();
  if (change) {
    // The grid change is applied at once and recorded among the batch's changes.
    apply_table_pr_change(*change);
    batch.changes.push_back(insert::obj_change::TablePr{std::move(*change)});
  }
  bool ok = true;
  for (auto& plan : plans) {
    // Once `ok` is false, the short-circuit stops any further edit, and the batch is abandoned
    // below.
    ok = ok && batch_remove(batch, plan.cell) &&
         batch_insert(batch, plan.row, plan.next,
                      table_cmd::split::build_cell(std::move(plan.tc_pr), std::nullopt, plan.span + m - 1,
                                                   std::move(plan.paras)));
  }
  ok = ok && batch_remove(batch, cell);
  Uid first = 0;
  // The m new cells go in before the caret cell's original successor. The first one's uid gives
  // the caret.
  for (std::uint64_t k = 0; ok && k < m; ++k) {
    Uid uid = 0;
    ok = batch_insert(batch, row, next,
                      table_cmd::split::build_cell(own_pr, new_widths[k], std::nullopt, std::move(groups[k])), &uid);
    if (k == 0) first = uid;
  }
  if (!ok) {
    abandon_batch(batch);
    return refuse(Refusal::MalformedTable);
  }
  finish_batch_step_with({}, std::move(batch.changes));
  return first_flat_para_of(NodeRef::fresh(first)).value_or(0);
}

}  // namespace kivo_doc
