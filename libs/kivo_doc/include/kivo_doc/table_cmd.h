// The table commands: their kinds, their refusals, and the cell builders they share.
//
// Every command is addressed through the caret: the innermost table cell holding
// the caret's paragraph fixes the cell, its row and its table (EditDoc::table_cmd).
// A command either applies, recording exactly one Step, and answers the flat
// paragraph index where the caret is to go, or is refused and leaves the document,
// its revision and its history as they were. Every check runs before the first
// change, so a command that changed the document never answers with a refusal.
//
// Grid column indices count the columns of the table grid (tblGrid): a cell with
// gridSpan n covers n of them. Row indices count the table's effective rows.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_doc/effective.h"
#include "kivo_doc/insert.h"
#include "kivo_wml/model/document.h"

namespace kivo_doc::table_cmd {

namespace model = kivo_wml::model;
using insert::NodeRef;
using insert::Uid;
using kivo_xmltree::node::Node;

/// The most cells a row holds after an insertion, and the largest grid span.
inline constexpr std::uint64_t kMaxCols = 63;

namespace kinds {

enum class RowSide : std::uint8_t { Above = 0, Below = 1 };
enum class ColSide : std::uint8_t { Left = 0, Right = 1 };
enum class HeightRule : std::uint8_t { AtLeast = 0, Exact = 1 };

namespace cmd {
struct InsertRow {
  RowSide side = RowSide::Below;
  friend bool operator==(const InsertRow&, const InsertRow&) = default;
};
struct InsertCol {
  ColSide side = ColSide::Right;
  friend bool operator==(const InsertCol&, const InsertCol&) = default;
};
struct DeleteRow {
  friend bool operator==(const DeleteRow&, const DeleteRow&) = default;
};
struct DeleteCol {
  friend bool operator==(const DeleteCol&, const DeleteCol&) = default;
};
struct DeleteTable {
  friend bool operator==(const DeleteTable&, const DeleteTable&) = default;
};
/// A rectangle of rows x cols grid cells from anchor (row index, grid column).
struct MergeCells {
  std::pair<std::uint64_t, std::uint64_t> anchor;
  std::uint64_t rows = 0;
  std::uint64_t cols = 0;
  friend bool operator==(const MergeCells&, const MergeCells&) = default;
};
/// The caret's cell into rows cells stacked or cols cells side by side (one is 1).
struct SplitCell {
  std::uint64_t rows = 0;
  std::uint64_t cols = 0;
  friend bool operator==(const SplitCell&, const SplitCell&) = default;
};
struct SetColWidth {
  std::uint64_t col = 0;  // grid column
  std::uint32_t twips = 0;
  friend bool operator==(const SetColWidth&, const SetColWidth&) = default;
};
struct SetRowHeight {
  std::uint64_t row = 0;  // among the table's effective rows
  std::uint32_t twips = 0;
  HeightRule rule = HeightRule::AtLeast;
  friend bool operator==(const SetRowHeight&, const SetRowHeight&) = default;
};
}  // namespace cmd

/// The nine table commands; the index is the tag.
using TableCmd = std::variant<cmd::InsertRow, cmd::InsertCol, cmd::DeleteRow, cmd::DeleteCol, cmd::DeleteTable,
                              cmd::MergeCells, cmd::SplitCell, cmd::SetColWidth, cmd::SetRowHeight>;

/// Why a command was refused.
enum class Refusal : std::uint8_t {
  NotInCell = 0,        // the caret is not in a resolvable table cell
  MergedCells = 1,      // the command does not work on tables with merged cells
  TooManyCols = 2,      // the row already has the most columns (limit below)
  MalformedTable = 3,   // the table's structure is not what the command needs
  InvalidRegion = 4,    // the region or shape cannot be merged, split or sized this way
  ColumnTooNarrow = 5,  // a column width of zero
};

struct TableCmdRefused {
  Refusal code = Refusal::NotInCell;
  std::uint64_t limit = 0;  // TooManyCols: the column limit (always kMaxCols); else 0

  constexpr TableCmdRefused() = default;
  constexpr TableCmdRefused(Refusal c) : code(c), limit(c == Refusal::TooManyCols ? kMaxCols : 0) {}  // NOLINT

  friend constexpr bool operator==(const TableCmdRefused&, const TableCmdRefused&) = default;
};

/// The refusal's name, for logs and test output.
std::string_view refusal_name(Refusal code);

}  // namespace kinds

using kinds::ColSide;
using kinds::HeightRule;
using kinds::Refusal;
using kinds::RowSide;
using kinds::TableCmd;
using kinds::TableCmdRefused;

/// The new caret's flat paragraph index, or the refusal.
using TableCmdResult = std::expected<std::uint64_t, TableCmdRefused>;

/// A table's grid widths with its effective rows and their cells, all rows holding
/// as many cells as the grid has columns.
struct EffectiveGrid {
  std::vector<std::uint32_t> widths;
  std::vector<NodeRef> rows;
  std::vector<std::vector<NodeRef>> cells;  // one list per row
};

/// Whether some cell of the source table carries a vMerge element or a gridSpan
/// element other than a span of one column.
bool table_has_merged_cells_raw(const Node<model::Table>& table);

/// Whether cell properties carry a gridSpan element (typed or kept) that merges:
/// any value but one that reads as exactly 1 (a plain cell), unreadable ones included.
bool has_merging_grid_span(const kivo_xmltree::XmlTree& tree, const Node<model::TcPr>& tc_pr);
/// Whether cell properties carry a vMerge element (typed or kept), whatever its value.
bool has_v_merge(const kivo_xmltree::XmlTree& tree, const Node<model::TcPr>& tc_pr);

/// The grid span of a cell as the commands read it: 1 without properties or without
/// gridSpan, else its value (1 when empty, not a number or 0; at most 63).
std::uint64_t cell_span(const Node<model::Cell>& cell);

namespace patch {
/// Replaces the grid and table properties of the inserted table `uid` (an absent
/// value removes it); nothing when no Insert of that uid holds a table.
void set_new_table_pr(std::vector<insert::Insert>& inserts, Uid uid, std::optional<Node<model::TblGrid>> grid,
                      std::optional<Node<model::TblPr>> tbl_pr);
/// The same for the row properties of an inserted row.
void set_new_row_tr_pr(std::vector<insert::Insert>& inserts, Uid uid, std::optional<Node<model::TrPr>> tr_pr);
}  // namespace patch

namespace merge {

/// One row of a merge rectangle.
struct RowMergeInfo {
  std::vector<NodeRef> cells;              // the row's cells inside the rectangle, left to right
  std::optional<Node<model::TcPr>> tc_pr;  // of the cell at the rectangle's left edge
  NodeRef row;
  std::optional<NodeRef> before;  // the first cell after the rectangle; none at the row's end
};

enum class MergedRow : std::uint8_t { Top, Continuation };

/// The merged cell of one row: a copy of `tc_pr` (empty when none) with tcW the
/// rectangle's width (dxa), gridSpan `cols` (removed for 1) and vMerge "restart" in
/// the top row, bare below (removed for one row); `paragraphs` as its content (the
/// top row: every merged paragraph; below: one empty paragraph).
Node<model::Cell> build_merged_cell(std::optional<Node<model::TcPr>> tc_pr, std::uint32_t width, std::uint64_t cols,
                                    std::uint64_t rows, MergedRow row, std::vector<Node<model::Paragraph>> paragraphs);

}  // namespace merge

namespace split {

/// A new cell: a copy of `tc_pr` (empty when none), tcW set to `width` (dxa) when
/// given, gridSpan set to `span` when given and 2 or more (else removed), holding
/// `paragraphs` (one empty paragraph when there are none).
Node<model::Cell> build_cell(std::optional<Node<model::TcPr>> tc_pr, std::optional<std::uint32_t> width,
                             std::optional<std::uint64_t> span, std::vector<Node<model::Paragraph>> paragraphs);

/// The paragraphs as the block items of a cell, at positions 0, 1, 2 …; one new
/// empty paragraph without properties for an empty list.
std::vector<model::BodyEntry> paras_to_content(std::vector<Node<model::Paragraph>> paragraphs);

/// The cell that covers a grid column.
struct CoveringCell {
  std::optional<Node<model::TcPr>> tc_pr;
  NodeRef cell;
  std::uint64_t index = 0;  // in the row
  std::uint64_t span = 1;
};

/// The cell of a row's effective cells whose grid columns contain `column`.
std::optional<CoveringCell> cell_covering_column(const std::vector<effective::CellEntry>& cells, std::uint64_t column);

/// `n` groups: with q = count / n and r = count % n, group i takes the next q + 1
/// paragraphs when i < r, else q. Empty for n = 0.
std::vector<std::vector<Node<model::Paragraph>>> distribute_paragraphs(std::vector<Node<model::Paragraph>> paragraphs,
                                                                       std::uint64_t n);

}  // namespace split

}  // namespace kivo_doc::table_cmd
