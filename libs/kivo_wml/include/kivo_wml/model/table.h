// Tables (w:tbl), their grid, rows (w:tr) and cells (w:tc).
//
// Cell content goes through the same block recognition as the body, so a cell
// holds paragraphs, nested tables and block-level AlternateContent. Tables are
// typed down to kMaxTableDepth levels of nesting; a deeper one stays a kept child
// of its cell, whole. All attributes of tbl, tr, tc and tblGrid stay
// uninterpreted; text and comments directly inside them are not carried.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kivo_wml/model/box.h"
#include "kivo_wml/model/ctx.h"
#include "kivo_wml/model/table_props.h"

namespace kivo_wml::model {

/// A block-level item (defined in document.h: the cycle table -> cell -> items ->
/// table is broken here).
struct BodyItem;

/// A block item with its position among the container's children.
using BodyEntry = std::pair<SourcePos, BodyItem>;

}  // namespace kivo_wml::model

namespace kivo_wml::model::table {

/// The deepest table nesting that is typed: the outermost table is at depth 1.
inline constexpr std::uint32_t kMaxTableDepth = 32;

/// w:gridCol: its width in twips as written.
struct GridCol {
  std::optional<std::string> w;

  friend bool operator==(const GridCol&, const GridCol&) = default;
};

struct TblGrid {
  std::vector<std::pair<SourcePos, GridCol>> cols;  // typed gridCol children, in source order

  friend bool operator==(const TblGrid&, const TblGrid&) = default;
};

struct Cell {
  Box<Node<TcPr>> tc_pr;          // the first w:tcPr (boxed: optional semantics)
  std::vector<BodyEntry> items;   // paragraphs, nested tables, AlternateContent

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Row {
  Box<Node<TrPr>> tr_pr;                              // the first w:trPr
  std::optional<NodeId> tbl_pr_ex;                    // the first w:tblPrEx, copied verbatim; no position
  std::vector<std::pair<SourcePos, Node<Cell>>> cells;  // every w:tc child, in source order

  friend bool operator==(const Row&, const Row&) = default;
};

struct Table {
  Box<Node<TblPr>> tbl_pr;                           // the first w:tblPr
  std::optional<Node<TblGrid>> tbl_grid;             // the first w:tblGrid
  std::vector<std::pair<SourcePos, Node<Row>>> rows;  // every w:tr child, in source order

  friend bool operator==(const Table&, const Table&) = default;
};

/// Builds an opened w:tbl. The table's own scope is pushed by the caller, which
/// also counts the table in ctx.table_depth and pops the scope afterwards.
/// Never fails.
Node<Table> build_table_inner(Ctx& ctx, NodeId table, SortedAttrs attributes);

}  // namespace kivo_wml::model::table

namespace kivo_wml::model {
using table::Cell;
using table::GridCol;
using table::Row;
using table::Table;
using table::TblGrid;
}  // namespace kivo_wml::model
