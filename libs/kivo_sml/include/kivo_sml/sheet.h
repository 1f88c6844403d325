// One worksheet: its cells, row and column records, merges, first view and format
// defaults, with the parsed part kept for saving.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kivo_sml/addr.h"
#include "kivo_sml/cell.h"
#include "kivo_sml/error.h"
#include "kivo_sml/strings.h"
#include "kivo_xmltree/tree.h"

namespace kivo_sml::sheet {

inline constexpr std::size_t max_cells_per_sheet = 4'000'000;

/// An inclusive rectangle of cells, first <= last in row and column.
struct CellRange {
  CellAddr first;
  CellAddr last;
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

/// "A1:B2" (spaces around either address allowed); nothing for a single address,
/// an unreadable half or a reversed pair.
std::optional<CellRange> parse_range(std::string_view text);

struct RowProps {
  std::optional<double> height;       // points, 0 to 409
  std::optional<std::uint32_t> style; // only with customFormat
  bool hidden = false;
  friend bool operator==(const RowProps&, const RowProps&) = default;
};

struct ColProps {
  std::uint32_t first = 0;  // 0-based, inclusive
  std::uint32_t last = 0;
  std::optional<double> width;  // characters, 0 to 255
  std::optional<std::uint32_t> style;
  bool hidden = false;
  friend bool operator==(const ColProps&, const ColProps&) = default;
};

struct Pane {
  std::string state = "split";
  double x_split = 0.0;
  double y_split = 0.0;
  std::optional<CellAddr> top_left;
  friend bool operator==(const Pane&, const Pane&) = default;
};

struct Sheet {
  // Identity and the kept source.
  std::string name;
  std::string path;  // part name in the package
  kivo_xmltree::XmlTree tree;
  std::optional<kivo_xmltree::NodeId> sheet_data;
  std::string prefix;  // "x:" when sheetData is written x:sheetData

  // Cells and rows.
  std::map<CellAddr, Cell> cells;
  std::map<std::uint32_t, RowProps> rows;
  std::map<std::uint32_t, kivo_xmltree::NodeId> row_elems;

  // Columns, merges and view.
  std::vector<ColProps> cols;
  std::vector<CellRange> merges;
  std::optional<std::string> dimension;
  std::optional<Pane> pane;
  bool show_grid_lines = true;

  // Sheet format defaults.
  std::optional<double> default_col_width;
  std::optional<double> default_row_height;
  std::optional<std::uint32_t> base_col_width;
  bool custom_height = false;
  bool zero_height = false;

  // Editing state.
  std::uint64_t dirty_cells = 0;  // cells without a source
  std::set<CellAddr> touched;     // every address put() wrote

  // Added by workbook reading: the sheetId of the workbook part's `sheet` element.
  std::optional<std::uint32_t> sheet_id;

  /// Reads a worksheet part. Fails with TooLarge "xml part bytes", Xml, Xml
  /// "worksheet part has no root element", or TooLarge "cells in one sheet".
  [[nodiscard]] static std::expected<Sheet, SmlError> parse(std::string name, std::string path, std::string bytes,
                                                            StringPool& pool);

  /// The smallest range holding every cell (style-only cells included); nothing when empty.
  std::optional<CellRange> used_range() const;
  const Cell* cell(std::uint32_t row, std::uint32_t col) const;

  /// Writes (or, without a cell, removes) the cell at the address and gives the one
  /// that was there; keeps `dirty_cells` and `touched`.
  std::optional<Cell> put(std::uint32_t row, std::uint32_t col, std::optional<Cell> cell);
};

}  // namespace kivo_sml::sheet

namespace kivo_sml {
using sheet::CellRange;
using sheet::Sheet;
}
