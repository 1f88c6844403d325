/*
 * Turns a table element into a Table node. build_table_inner takes every W tr as a row through
 * build_row, plus the first tblPr and the first tblGrid. build_row takes every tc as a cell
 * through build_cell, plus the first trPr and the first tblPrEx. Every child that is not taken is
 * kept with its source position, so it can be written back in place. Cells walk their children by
 * hand so that a tcPr can be taken and all other content can go through recognize_block.
 */
#include "kivo_wml/model/table.h"

#include "kivo_base/panic.h"
#include "kivo_wml/model/document.h"
#include "kivo_wml/ns.h"

namespace kivo_wml::model::table {

namespace {

// A tblGrid element keeps only gridCol children that have nothing but a w attribute and no
// children of their own.
Node<TblGrid> build_tbl_grid(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  TblGrid grid;
  std::vector<KeptChild> kept;
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    if (!is_w(opened.name, "gridCol")) return false;
    GridCol col{opened.attrs.take(ns::W, "w")};
    // A gridCol with a leftover attribute or any child is kept whole, and its column is not added.
    if (!nothing_left(opened.attrs) || !ctx.tree->children(child).empty()) return false;
    grid.cols.emplace_back(pos, std::move(col));
    return true;
  });
  return make_node(std::move(grid), id, std::move(attrs), std::move(kept));
}

Node<Cell> build_cell(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  Cell cell;
  std::vector<KeptChild> kept;
  // The element-child count is an upper bound on the block items, so a single reserve suffices.
  cell.items.reserve(count_elem_children(*ctx.tree, id));
  SourcePos pos = 0;
  for (const auto& child : ctx.tree->children(id)) {
    // The position counts every child, text included, so positions follow the tree's own child
    // order.
    const SourcePos here = pos++;
    if (!child.is_elem()) continue;
    // Only the first tcPr is read as properties. Once `tc_pr` is set, later tcPr elements fall
    // through to recognize_block like any other child.
    if (!cell.tc_pr) {
      if (auto opened = open(ctx, child.node())) {
        const bool props = is_w(opened->name, "tcPr");
        if (props) cell.tc_pr = tc_pr::build_tc_pr(ctx, child.node(), std::move(opened->attrs));
        // The scope opened for the test is popped in both outcomes before recognize_block handles
        // the child.
        ctx.scopes.pop();
        if (props) continue;
      }
    }
    // A table below the nesting limit comes back as nothing and is kept whole.
    if (auto item = recognize_block(ctx, child.node(), /*allow_sect_pr=*/false))
      cell.items.emplace_back(here, std::move(*item));
    else
      kept.emplace_back(here, child.node());
  }
  return make_node(std::move(cell), id, std::move(attrs), std::move(kept));
}

Node<Row> build_row(Ctx& ctx, NodeId id, SortedAttrs attrs) {
  Row row;
  std::vector<KeptChild> kept;
  row.cells.reserve(count_elem_children(*ctx.tree, id));
  walk_children(ctx, id, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    // Children outside the W namespace are kept.
    if (opened.name.uri != ns::W) return false;
    const auto& local = opened.name.local;
    if (local == "tc") {
      row.cells.emplace_back(pos, build_cell(ctx, child, std::move(opened.attrs)));
      return true;
    }
    // Only the first trPr is read; a second one is kept.
    if (local == "trPr" && !row.tr_pr) {
      row.tr_pr = tr_pr::build_tr_pr(ctx, child, std::move(opened.attrs));
      return true;
    }
    if (local == "tblPrEx" && !row.tbl_pr_ex) {
      // Written back verbatim right after the row's start tag; it has no slot of its own.
      row.tbl_pr_ex = child;
      return true;
    }
    return false;
  });
  return make_node(std::move(row), id, std::move(attrs), std::move(kept));
}

}  // namespace

Node<Table> build_table_inner(Ctx& ctx, NodeId table, SortedAttrs attributes) {
  // An id past the tree's element table is a caller error and panics.
  if (table.value >= ctx.tree->elems().size()) kivo::panicf("build_table_inner: {} không có trong cây", table);
  Table t;
  std::vector<KeptChild> kept;
  t.rows.reserve(count_elem_children(*ctx.tree, table));
  walk_children(ctx, table, kept, [&](SourcePos pos, NodeId child, Opened& opened) {
    if (opened.name.uri != ns::W) return false;
    const auto& local = opened.name.local;
    // Rows are taken in any number and in any place among the other children.
    if (local == "tr") {
      t.rows.emplace_back(pos, build_row(ctx, child, std::move(opened.attrs)));
      return true;
    }
    // Only the first tblPr and the first tblGrid are read; repeats are kept.
    if (local == "tblPr" && !t.tbl_pr) {
      t.tbl_pr = tbl_pr::build_tbl_pr(ctx, child, std::move(opened.attrs));
      return true;
    }
    if (local == "tblGrid" && !t.tbl_grid) {
      t.tbl_grid = build_tbl_grid(ctx, child, std::move(opened.attrs));
      return true;
    }
    return false;
  });
  return make_node(std::move(t), table, std::move(attributes), std::move(kept));
}

}  // namespace kivo_wml::model::table
