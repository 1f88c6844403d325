// Tables in the layout: content widths of columns, rows laid on scratch pages,
// border lines, the unpaginated table and the paginated table step of the flow.
//
// A row is laid with its top at y = 0 on a page of its own; the caller decides
// where it goes and moves it there with translate_into. Rows are never split.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kivo_doc/view.h"
#include "kivo_layout/table.h"
#include "kivo_numbering/counter.h"
#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/cursor_page.h"
#include "viewer_layout/laid.h"
#include "viewer_layout/props.h"

namespace viewer::layout {
class Engine;
}

namespace viewer::layout::table_flow {

/// For the node id of a source paragraph in a cell, the live paragraphs of the
/// editing model that stand for it.
using ParaMap = std::unordered_map<std::uint32_t, kivo_doc::ParaMapEntry>;

using TypedRows = std::vector<std::pair<kivo_xmltree::node::SourcePos, kivo_xmltree::node::Node<kivo_wml::model::Row>>>;
using TypedCells =
    std::vector<std::pair<kivo_xmltree::node::SourcePos, kivo_xmltree::node::Node<kivo_wml::model::Cell>>>;

/// The outermost table is at depth 1; nested tables deeper than the model types
/// are not laid out.
inline constexpr std::uint32_t kMaxDepth = kivo_wml::model::table::kMaxTableDepth;

struct LaidRow {
  Page page;                      // y = 0 is the row's top; x as in the row geometry
  std::vector<CaretLine> carets;  // tops relative to the row's top
  std::vector<std::optional<std::pair<std::uint64_t, std::uint64_t>>> para_ranges;  // per geometry cell
  std::vector<bool> has_table;    // per geometry cell
  float height = 0.0f;            // content height; 0 when no cell was laid
};

/// (preferred, minimum) content width per grid column of single-span cells.
std::vector<kivo_layout::table::ColWidth> measure_columns(Engine& engine, const kivo_xmltree::XmlTree& tree,
                                                          const TypedRows& rows,
                                                          const std::vector<kivo_layout::table::RowIn>& table_rows,
                                                          const ParaMap* para_map);

/// Lays the content of one row's cells; `depth` is the depth of the row's table.
LaidRow layout_row(Engine& engine, const kivo_xmltree::XmlTree& tree, const TypedCells& cells,
                   const kivo_layout::table::RowGeo& row, const ParaMap* para_map, kivo_numbering::Counters& counters,
                   std::uint32_t depth = 1);

/// Appends copies of the source's glyphs, rectangles and images moved by (dx, dy).
void translate_into(Page& dst, const Page& src, float dx, float dy);
/// Moves caret lines by (dx, dy).
void shift_carets(std::vector<CaretLine>& lines, float dx, float dy);

/// The advance of a text at the props' size, scale and letter spacing (no kerning).
float text_width(Engine& engine, const Props& props, std::string_view text);

/// The border rectangles of row `row` with its top at `top`.
void draw_row_borders(Page& page, const kivo_layout::table::TableIn& table, const kivo_layout::table::TableGeo& geo,
                      std::size_t row, float top, float height, bool last);

/// Lays a table at (0, 0) of `page` within `width` without pagination, appends its
/// caret lines and answers its height. A table deeper than kMaxDepth lays nothing.
float layout_table_virtual(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Table& table,
                           float width, Page& page, const ParaMap* para_map, std::vector<CaretLine>& carets,
                           kivo_numbering::Counters& counters, std::uint32_t depth = 1);

/// The table step of the page flow: places a top-level table row by row from the
/// flow's cursor in its text column, breaking pages between rows, and appends
/// cell records, caret lines and page content to `out`. `table_para` is the
/// value the table's flow item carries.
void place_table(Engine& engine, const kivo_xmltree::XmlTree& tree, const kivo_wml::model::Table& table,
                 std::uint64_t table_para, const ParaMap* para_map, cursor_page::FlowState& flow, Laid& out);

}  // namespace viewer::layout::table_flow
