// Brand-new tables, rows and cells.
#include "kivo_doc/table_new.h"

#include <algorithm>
#include <string>

#include "kivo_wml/model/paragraph.h"

namespace kivo_doc::table_new {

namespace {

using kivo_xmltree::node::SourcePos;

// The id stamped by fresh on every node built in this file, cell paragraphs, properties and grid
// included.
constexpr kivo_xmltree::NodeId kNone{0xFFFFFFFFu};

// Wraps a value as a node with id kNone and its three remaining members value-initialised; every
// part of a new table is built through it.
template <typename T>
Node<T> fresh(T value) {
  return Node<T>{std::move(value), kNone, {}, {}, {}};
}

/// The paragraph of a new cell: no runs; its properties only cancel a first-line
/// indent that the document defaults may give.
Node<model::Paragraph> fresh_paragraph() {
  model::PPr p_pr;
  // Ind is created empty first, so only first_line is set and the other indents stay unset.
  p_pr.ind = model::ppr::Ind{};
  p_pr.ind->first_line = "0";
  model::Paragraph para;
  para.p_pr = fresh(std::move(p_pr));
  return fresh(std::move(para));
}

// With table_grid_style the table names the TableGrid style and sets no borders of its own;
// without it, the table carries six single hairline borders itself. Both get automatic width and
// fixed layout, and the look value follows the same choice.
model::TblPr table_properties(bool table_grid_style) {
  model::TblPr pr;
  if (table_grid_style) pr.tbl_style = "TableGrid";
  pr.tbl_w = model::Measure{"0", "auto"};
  if (!table_grid_style) {
    model::Borders borders;
    borders.top = single_hairline();
    borders.left = single_hairline();
    borders.bottom = single_hairline();
    borders.right = single_hairline();
    borders.inside_h = single_hairline();
    borders.inside_v = single_hairline();
    pr.tbl_borders = std::move(borders);
  }
  pr.tbl_layout = "fixed";
  if (table_grid_style)
    pr.tbl_look = model::TblLook{"04A0", "1", "0", "1", "0", "0", "1"};
  else
    pr.tbl_look = model::TblLook{"0000", "0", "0", "0", "0", "0", "0"};
  return pr;
}

}  // namespace

// Splits total evenly over n columns, at most kMaxCols; the last column takes the remainder, so
// the widths add up to total exactly. Example: total 3000 and n 7 give per 428, six columns of 428
// and a last one of 432. An n of 0 gives no columns.
std::vector<std::uint32_t> col_widths(std::uint32_t total, std::uint64_t n) {
  if (n == 0) return {};
  // The clamp is done in 64 bits before narrowing, so a huge n cannot wrap to a small or zero
  // count.
  const auto m = static_cast<std::uint32_t>(std::min(n, kMaxCols));
  const std::uint32_t per = total / m;
  std::vector<std::uint32_t> out(m, per);
  out.back() = total - per * (m - 1);
  return out;
}

model::Border single_hairline() {
  model::Border b;
  b.val = "single";
  b.sz = "4";
  b.space = "0";
  b.color = "auto";
  return b;
}

// The cell gets its width in dxa and one empty paragraph from fresh_paragraph, since a cell must
// hold at least one paragraph.
Node<model::Cell> fresh_cell(std::uint32_t width) {
  model::TcPr tc_pr;
  tc_pr.tc_w = model::Measure{std::to_string(width), "dxa"};
  model::Cell cell;
  cell.tc_pr = fresh(std::move(tc_pr));
  cell.items.emplace_back(0, model::BodyItem{fresh_paragraph()});
  return fresh(std::move(cell));
}

// Makes n cells of the same width at source positions 0 to n-1; n is not limited by kMaxCols here.
Node<model::Row> fresh_row(std::uint64_t n, std::uint32_t width) {
  model::Row row;
  row.cells.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) row.cells.emplace_back(static_cast<SourcePos>(i), fresh_cell(width));
  return fresh(std::move(row));
}

// The grid columns and every row's cells come from the same widths, so each cell's width matches
// its grid column; the row count is not limited.
Node<model::Table> fresh_table(const TableSpec& request) {
  const auto widths = col_widths(request.text_width, request.cols);
  model::Table table;
  table.tbl_pr = fresh(table_properties(request.table_grid_style));
  model::TblGrid grid;
  for (std::size_t j = 0; j < widths.size(); ++j)
    grid.cols.emplace_back(static_cast<SourcePos>(j), model::GridCol{std::to_string(widths[j])});
  table.tbl_grid = fresh(std::move(grid));
  for (std::uint64_t r = 0; r < request.rows; ++r) {
    model::Row row;
    row.cells.reserve(widths.size());
    // Cells are made per column rather than with fresh_row, because the last column's width may
    // differ from the others.
    for (std::size_t j = 0; j < widths.size(); ++j)
      row.cells.emplace_back(static_cast<SourcePos>(j), fresh_cell(widths[j]));
    table.rows.emplace_back(static_cast<SourcePos>(r), fresh(std::move(row)));
  }
  return fresh(std::move(table));
}

}  // namespace kivo_doc::table_new
