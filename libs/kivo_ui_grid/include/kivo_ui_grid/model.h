// What the grid view asks of a sheet: each visible cell's display text and style,
// its border edges and the column header labels. The grid never reads a workbook
// itself; the application implements GridModel over one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kivo_ui/frame/color.h"
#include "kivo_ui/measure.h"

namespace kivo_ui::grid {

using frame::color::Rgb;
using measure::DocFont;

enum class HAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };
enum class VAlign : std::uint8_t { Top = 0, Center = 1, Bottom = 2 };

/// One cell as the grid shows it.
struct CellText {
  std::string text;            // display text; may hold "\n" line breaks
  DocFont font;
  std::optional<Rgb> color;    // absent: the automatic text colour
  bool wrap = false;           // wrap to the cell width
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Bottom;
  friend bool operator==(const CellText&, const CellText&) = default;
};

/// Border weights: 0 thin, 1 medium, 2 thick, 3 double.
struct BorderEdge {
  std::optional<Rgb> color;  // absent: automatic
  std::uint8_t weight = 0;
  friend bool operator==(const BorderEdge&, const BorderEdge&) = default;
};

struct CellBorders {
  std::optional<BorderEdge> left, right, top, bottom;
  friend bool operator==(const CellBorders&, const CellBorders&) = default;
};

/// The letters of a column, bijective base 26: 0 "A", 25 "Z", 26 "AA", 16383 "XFD".
std::string col_label(std::uint32_t col);

/// Columns and rows from 0, column first.
class GridModel {
 public:
  virtual ~GridModel() = default;
  virtual std::optional<CellText> cell(std::uint32_t col, std::uint32_t row) const = 0;
  virtual std::optional<CellBorders> border(std::uint32_t, std::uint32_t) const { return std::nullopt; }
  virtual std::string col_label(std::uint32_t col) const { return grid::col_label(col); }
};

/// A grid of prepared cells, row by row; rows may differ in length.
struct CellTable final : GridModel {
  std::vector<std::vector<CellText>> cells;

  CellTable() = default;
  explicit CellTable(std::vector<std::vector<CellText>> rows) : cells(std::move(rows)) {}
  /// None past the row's end and for an empty text.
  std::optional<CellText> cell(std::uint32_t col, std::uint32_t row) const override;
};

}  // namespace kivo_ui::grid
