// The grid models of the spreadsheet window: WorkbookGridModel shows one sheet
// of an open workbook (computed formula values, number formats, fonts,
// alignment and borders); SheetModel is the one model type the sheet view
// holds, a prepared CellTable or a workbook sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "kivo_sml/calc_value.h"
#include "kivo_sml/styles.h"
#include "kivo_sml/workbook.h"
#include "kivo_ui_grid/model.h"

namespace viewer::ui::sheet {

using kivo_ui::grid::CellBorders;
using kivo_ui::grid::CellTable;
using kivo_ui::grid::CellText;
using kivo_ui::grid::GridModel;
using kivo_ui::grid::HAlign;

/// A formula cell of the workbook: sheet index, row and column from 0.
struct ValueKey {
  std::size_t sheet = 0;
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  friend bool operator==(const ValueKey&, const ValueKey&) = default;
};
struct ValueKeyHash {
  std::size_t operator()(const ValueKey& k) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t{k.row} << 32) | k.col) ^ (k.sheet * 0x9E3779B97F4A7C15ull);
  }
};
/// The computed value of every formula cell, from the last recalculation.
using ValueMap = std::unordered_map<ValueKey, kivo_sml::calc::CalcValue, ValueKeyHash>;

/// The weight of a workbook border line: 0 thin (also hair, dotted, dashed and
/// the thin dash-dots), 1 medium (and the medium dashes, slantDashDot), 2 thick,
/// 3 double.
std::uint8_t border_weight(kivo_sml::styles::border::BorderStyle style);

class WorkbookGridModel final : public GridModel {
 public:
  WorkbookGridModel(std::shared_ptr<const kivo_sml::Workbook> workbook, std::shared_ptr<const ValueMap> values,
                    std::size_t sheet)
      : m_workbook(std::move(workbook)), m_values(std::move(values)), m_sheet(sheet) {}

  /// The display text and its alignment: the natural one (text left, numbers
  /// right, booleans and errors centred) unless the cell format aligns.
  std::optional<std::pair<std::string, HAlign>> display_of(std::uint32_t row, std::uint32_t col) const;
  std::optional<CellText> cell(std::uint32_t col, std::uint32_t row) const override;
  std::optional<CellBorders> border(std::uint32_t col, std::uint32_t row) const override;

  std::size_t sheet_index() const { return m_sheet; }

 private:
  const kivo_sml::Sheet* sheet() const;

  std::shared_ptr<const kivo_sml::Workbook> m_workbook;
  std::shared_ptr<const ValueMap> m_values;
  std::size_t m_sheet = 0;
};

/// The model the sheet view holds.
class SheetModel final : public GridModel {
 public:
  explicit SheetModel(CellTable table) : m_model(std::move(table)) {}
  explicit SheetModel(WorkbookGridModel workbook) : m_model(std::move(workbook)) {}

  std::optional<CellText> cell(std::uint32_t col, std::uint32_t row) const override;
  std::optional<CellBorders> border(std::uint32_t col, std::uint32_t row) const override;
  const std::variant<CellTable, WorkbookGridModel>& variant() const { return m_model; }

 private:
  std::variant<CellTable, WorkbookGridModel> m_model;
};

}  // namespace viewer::ui::sheet
