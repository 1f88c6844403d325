// Merging a rectangle of cells into one cell per row, horizontally through
// gridSpan and vertically through vMerge.
#include "kivo_doc/edit_doc.h"
#include "table_cmd/common.h"

namespace kivo_doc {

using table_cmd::Refusal;
using table_cmd::TableCmdResult;
using table_cmd::detail::refuse;
using table_cmd::merge::MergedRow;
using table_cmd::merge::RowMergeInfo;

namespace table_cmd::merge {

// Starts from the given cell properties, or an empty set when there are none, and overwrites three
// fields. The width becomes `width` in dxa. gridSpan is set only when `cols` is at least 2 and is
// cleared otherwise. vMerge is set only when `rows` is at least 2: "restart" for the top row and
// "" for the rows below it. An empty `paragraphs` still yields one empty paragraph, through
// paras_to_content.
Node<model::Cell> build_merged_cell(std::optional<Node<model::TcPr>> tc_pr, std::uint32_t width, std::uint64_t cols,
                                    std::uint64_t rows, MergedRow row, std::vector<Node<model::Paragraph>> paragraphs) {
  Node<model::TcPr> pr = tc_pr ? std::move(*tc_pr) : Node<model::TcPr>{model::TcPr{}, kNoNode, {}, {}, {}};
  pr.value.tc_w = model::Measure{std::to_string(width), "dxa"};
  pr.value.grid_span = cols >= 2 ? std::optional(std::to_string(cols)) : std::nullopt;
  pr.value.v_merge = rows >= 2 ? std::optional<std::string>(row == MergedRow::Top ? "restart" : "") : std::nullopt;
  model::Cell cell;
  cell.tc_pr = std::move(pr);
  cell.items = split::paras_to_content(std::move(paragraphs));
  return Node<model::Cell>{std::move(cell), kNoNode, {}, {}, {}};
}

}  // namespace table_cmd::merge

// Merges the block of `rows` × `cols` grid cells whose top-left corner is `anchor`, working in two
// passes. The first pass checks and collects every row's cells without changing anything. The
// second pass, inside one batch, removes those cells and inserts one merged cell per row. For
// example, anchor (1, 2) with rows 2 and cols 3 covers grid columns 2 to 4 (c1 = 5) of rows 1 and
// 2.
TableCmdResult EditDoc::table_merge_cells(NodeRef table, std::pair<std::uint64_t, std::uint64_t> anchor,
                                          std::uint64_t rows, std::uint64_t cols) {
  const auto [r0, c0] = anchor;
  if (rows == 0 || cols == 0 || (rows == 1 && cols == 1)) return refuse(Refusal::InvalidRegion);
  const auto widths = read_grid_widths(table);
  if (!widths) return refuse(Refusal::MalformedTable);
  // The bound is written as a subtraction so that a huge `cols` cannot overflow `c0 + cols`; the
  // same holds for the row check below.
  if (c0 > widths->size() || cols > widths->size() - c0) return refuse(Refusal::InvalidRegion);
  const std::uint64_t c1 = c0 + cols;
  const auto table_rows = effective_rows(table);
  if (!table_rows) return refuse(Refusal::MalformedTable);
  if (r0 > table_rows->size() || rows > table_rows->size() - r0) return refuse(Refusal::InvalidRegion);

  std::vector<RowMergeInfo> infos;
  for (std::uint64_t r = r0; r < r0 + rows; ++r) {
    const NodeRef row = (*table_rows)[r].ref;
    const auto cells = effective_cells(row);
    if (!cells) return refuse(Refusal::MalformedTable);
    RowMergeInfo info;
    info.row = row;
    bool left_edge = false;
    bool right_edge = false;
    std::uint64_t s = 0;
    for (std::size_t k = 0; k < cells->size(); ++k) {
      const auto& cell = (*cells)[k];
      const std::uint64_t span = table_cmd::cell_span(*cell.cell);
      // Cell k covers grid columns [s, s + span); it is collected when that range overlaps [c0,
      // c1). For example, with s = 1, span = 2 and c0 = 2, the cell overlaps the region but does
      // not start at c0.
      if (s < c1 && s + span > c0) {
        info.cells.push_back(cell.ref);
        const auto& pr = cell.cell->value.tc_pr;
        // A region that touches any vertically merged cell is refused, before anything is edited.
        if (pr && table_cmd::has_v_merge(tree(), *pr)) return refuse(Refusal::InvalidRegion);
        if (s == c0) {
          left_edge = true;
          info.tc_pr = cell_props_copy(cell.ref);
        }
        if (s + span == c1) {
          right_edge = true;
          // The merged cell will be inserted before the cell that follows the region's right edge.
          // When the region ends the row, `before` keeps whatever value RowMergeInfo starts with.
          if (k + 1 < cells->size()) info.before = (*cells)[k + 1].ref;
        }
      }
      s += span;
    }
    // Each row's region must begin and end on cell boundaries. A cell that straddles c0 or c1
    // leaves an edge flag false and refuses the whole merge.
    if (!left_edge || !right_edge || info.cells.empty()) return refuse(Refusal::InvalidRegion);
    infos.push_back(std::move(info));
  }

  // The paragraphs: every merged cell's, row by row, go into the top cell; the
  // cells below get one empty paragraph like their row's first merged cell's.
  std::vector<Node<model::Paragraph>> merged;
  // This vector is indexed by row position in the region. Entry 0 is built but never used, because
  // row 0 takes all the paragraphs.
  std::vector<Node<model::Paragraph>> continuation;
  for (const auto& info : infos) {
    continuation.push_back(empty_para_like(info.cells.front()));
    for (const NodeRef cell : info.cells) {
      auto paras = live_paragraphs_of_cell(cell);
      // Refusing here still leaves the document untouched, since the batch has not begun.
      if (!paras) return refuse(Refusal::InvalidRegion);  // a nested table, or no paragraph at all
      std::move(paras->begin(), paras->end(), std::back_inserter(merged));
    }
  }
  // The merged cell's width is the combined width of grid columns c0 to c1 - 1.
  const std::uint32_t width = table_cmd::detail::sum_sat(*widths, c0, c1);

  // Every old cell is removed before any merged cell is inserted. A failure at any point abandons
  // the batch.
  auto batch = begin_batch();
  for (const auto& info : infos)
    for (const NodeRef cell : info.cells)
      if (!batch_remove(batch, cell)) {
        abandon_batch(batch);
        return refuse(Refusal::MalformedTable);
      }
  Uid top = 0;
  for (std::size_t k = 0; k < infos.size(); ++k) {
    auto& info = infos[k];
    const MergedRow kind = k == 0 ? MergedRow::Top : MergedRow::Continuation;
    std::vector<Node<model::Paragraph>> content;
    if (kind == MergedRow::Top)
      content = std::move(merged);
    else
      content.push_back(std::move(continuation[k]));
    auto tc_pr = std::move(info.tc_pr);
    if (tc_pr) {
      // Dropping the uninterpreted copies of these elements makes the typed fields set by
      // build_merged_cell the ones that count.
      for (const char* local : {"tcW", "gridSpan", "vMerge"}) table_cmd::detail::drop_kept_named(tree(), *tc_pr, local);
    }
    auto cell = table_cmd::merge::build_merged_cell(std::move(tc_pr), width, cols, rows, kind, std::move(content));
    Uid uid = 0;
    if (!batch_insert(batch, info.row, info.before, std::move(cell), &uid)) {
      abandon_batch(batch);
      return refuse(Refusal::MalformedTable);
    }
    if (k == 0) top = uid;
  }
  // All removals and inserts are finished as one step, with no slot changes.
  finish_batch_step_with({}, std::move(batch.changes));
  // The caret goes to the first paragraph of the top merged cell, or to 0 when none is found.
  return first_flat_para_of(NodeRef::fresh(top)).value_or(0);
}

}  // namespace kivo_doc
