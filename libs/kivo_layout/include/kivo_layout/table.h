// What the layout needs of a Word table, condensed from the typed model, and the
// table's horizontal geometry.
//
// `TableIn` owns plain values and refers to nothing of the document model, so
// later stages may keep or change it (the measured column widths are stored into
// it before the geometry is computed). All lengths are twips.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kivo_xmltree/tree.h"

namespace kivo_style {
class StyleSheet;
}
namespace kivo_wml::model {
namespace table {
struct Table;
}
namespace border {
struct Border;
struct CellMar;
}  // namespace border
}  // namespace kivo_wml::model

namespace kivo_layout::table {

/// Four optional margins; absent is not the same as zero.
struct CellMarEdges {
  std::optional<float> left, right, top, bottom;
  friend bool operator==(const CellMarEdges&, const CellMarEdges&) = default;
};

/// Kind of the table's preferred width.
enum class WidthKind : std::uint8_t {
  Dxa = 0,   // twips
  Pct = 1,   // fiftieths of a percent of the available width (5000 is all of it)
  Auto = 2,  // no usable preferred width
};

enum class TableAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

enum class HeightRule : std::uint8_t {
  Auto = 0,  // as high as the content
  AtLeast = 1,
  Exact = 2,
};

enum class VMerge : std::uint8_t {
  None = 0,
  Restart = 1,   // first cell of a vertically merged group
  Continue = 2,  // covered by the cell above
};

struct CellIn {
  std::optional<float> width;        // only a positive width in twips
  CellMarEdges mar;                  // the cell's own margins
  std::optional<float> border_left;  // the cell's own left border width
  std::uint32_t grid_span = 1;       // 1 to 63
  VMerge v_merge = VMerge::None;
  friend bool operator==(const CellIn&, const CellIn&) = default;
};

struct RowIn {
  std::vector<CellIn> cells;
  float height = 0.0f;
  float border_h = 0.0f;  // widest top or bottom border of its cells
  HeightRule height_rule = HeightRule::Auto;
  friend bool operator==(const RowIn&, const RowIn&) = default;
};

/// (preferred, minimum) content width of one grid column.
using ColWidth = std::pair<float, float>;

struct TableIn {
  std::vector<float> grid;                       // grid column widths in source order
  std::vector<RowIn> rows;
  std::optional<std::vector<ColWidth>> measured;  // filled by the caller before geo_x
  CellMarEdges cell_mar;                         // default cell margins
  WidthKind width_kind = WidthKind::Auto;
  float width = 0.0f;                            // as read: twips for Dxa, fiftieths of a percent for Pct
  float indent = 0.0f;
  float border_left = 0.0f;
  float border_right = 0.0f;
  float border_inside_v = 0.0f;
  float border_h = 0.0f;                         // widest of top, bottom and inner horizontal
  bool fixed = false;
  TableAlign align = TableAlign::Left;
  friend bool operator==(const TableIn&, const TableIn&) = default;
};

struct CellGeo {
  std::uint32_t col = 0;   // first grid column
  std::uint32_t span = 1;  // grid columns covered
  float x = 0.0f;
  float width = 0.0f;
  float content_x = 0.0f;
  float content_width = 0.0f;  // never negative
  float top = 0.0f;            // top margin, never negative
  float bottom = 0.0f;         // bottom margin, never negative
  VMerge v_merge = VMerge::None;
  friend bool operator==(const CellGeo&, const CellGeo&) = default;
};

struct RowGeo {
  std::vector<CellGeo> cells;  // one per CellIn, in order
  friend bool operator==(const RowGeo&, const RowGeo&) = default;
};

struct TableGeo {
  std::vector<RowGeo> rows;  // one per RowIn
  float x = 0.0f;            // left edge after alignment, plus half the left border
  float width = 0.0f;        // the width used for alignment
  friend bool operator==(const TableGeo&, const TableGeo&) = default;
};

/// Column widths, table edge and cell boxes of `table` placed in the space that
/// starts at `left` and is `available` wide.
TableGeo geo_x(const TableIn& table, float left, float available);

/// A plain decimal number with nothing around it, finite; nothing otherwise.
std::optional<double> parse_number(std::string_view text);

}  // namespace kivo_layout::table

namespace kivo_layout::table::from_wml_bridge {

/// The table input of a typed table whose part is `tree`. The style sheet, when
/// given, fills missing left and right default margins. Never fails.
TableIn from_wml(const kivo_xmltree::XmlTree& tree, const kivo_wml::model::table::Table& table,
                 const kivo_style::StyleSheet* styles);

/// The margins of a w:tblCellMar or w:tcMar element read from the tree.
CellMarEdges parse_cell_mar(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId element);
/// The effective width of a border edge element read from the tree (0 when unreadable).
float parse_border_edge(const kivo_xmltree::XmlTree& tree, kivo_xmltree::NodeId element);
/// The effective width of a typed border edge.
float border_eff_w_typed(const kivo_wml::model::border::Border& border);
/// The margins of a typed w:tblCellMar or w:tcMar.
CellMarEdges cell_mar_typed_edges(const kivo_wml::model::border::CellMar& mar);

}  // namespace kivo_layout::table::from_wml_bridge
