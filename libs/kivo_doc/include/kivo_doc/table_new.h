// Brand-new tables, rows and cells as typed model values.
//
// Nothing here touches a document: the values go to the table insertion at the
// caret, to the insert-column command (fresh_cell) and to the split-cell command
// (col_widths). Every element built here is new: the "none" NodeId, no
// uninterpreted attributes, no namespace declarations, no kept children; list items
// carry their index among their siblings as position. Widths are twips written as
// decimal digits.
#pragma once

#include <cstdint>
#include <vector>

#include "kivo_wml/model/border.h"
#include "kivo_wml/model/document.h"
#include "kivo_xmltree/node.h"

namespace kivo_doc::table_new {

namespace model = kivo_wml::model;
using kivo_xmltree::node::Node;

/// The most columns a new table is built with, and the most cells a row may hold.
inline constexpr std::uint64_t kMaxCols = 63;

/// A request for a new table.
struct TableSpec {
  std::uint64_t rows = 0;         // used unchanged
  std::uint64_t cols = 0;         // at most kMaxCols are built
  std::uint32_t text_width = 0;   // twips shared by the columns
  bool table_grid_style = false;  // style "TableGrid" and no own borders; else own hairline borders
};

/// min(n, 63) widths adding up to `total`: equal shares rounded down, the last one
/// taking the remainder. Empty for n = 0.
std::vector<std::uint32_t> col_widths(std::uint32_t total, std::uint64_t n);

/// A single hairline: val "single", sz "4", space "0", color "auto".
model::Border single_hairline();

/// A cell of `width` twips (tcW type dxa) holding one empty paragraph whose
/// properties cancel a first-line indent.
Node<model::Cell> fresh_cell(std::uint32_t width);

/// A row without row properties holding `n` cells of `width` (n is not capped).
Node<model::Row> fresh_row(std::uint64_t n, std::uint32_t width);

/// The table of `request`: table properties, grid and rows of fresh cells.
Node<model::Table> fresh_table(const TableSpec& request);

}  // namespace kivo_doc::table_new
