// An open workbook in the spreadsheet window: the model with its computed values,
// the navigation state of the shown sheet, the open cell edit, and the snapshot
// the chrome draws from. Everything here runs on the event-loop thread.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kivo_sml/addr.h"
#include "kivo_sml/calc_value.h"
#include "kivo_sml/error.h"
#include "kivo_sml/text_fmt.h"
#include "kivo_sml/workbook.h"
#include "kivo_ui/lang.h"
#include "kivo_ui/frame/ids.h"
#include "kivo_ui/textline/text_line.h"
#include "kivo_ui_grid/formula_field.h"
#include "kivo_ui_grid/geom.h"
#include "kivo_ui_grid/model.h"
#include "kivo_ui_grid/sheet_tabs.h"
#include "viewer_sheet/grid_model.h"
#include "viewer_sheet_host/chart_frame.h"

namespace viewer::shell::sheet_host {

/// The computed value of every formula cell, keyed as the grid model reads it.
using ValuesMap = viewer::ui::sheet::ValueMap;
using viewer::ui::sheet::ValueKey;

/// Workbook bytes made into a model with computed values.
struct OpenedWorkbook {
  std::uint64_t parse_ms = 0;
  std::uint64_t calc_ms = 0;
  std::uint64_t computed = 0;  // entries of `values` (0 after a failed recalculation)
  std::uint64_t formulas = 0;  // formula cells at open; while 0, recalculation is skipped
  std::shared_ptr<kivo_sml::Workbook> workbook;
  std::shared_ptr<const ValuesMap> values;
  std::optional<std::string> engine_error;  // text of the last failed recalculation
};

/// Today as a day number counted from 1899-12-30 (1900-01-01 is 2), local time.
std::int64_t today_serial();

/// Parses and recalculates; a failed recalculation still opens (empty values and
/// the engine's text in `engine_error`).
[[nodiscard]] std::expected<OpenedWorkbook, kivo_sml::SmlError> open_workbook_bytes(std::string bytes,
                                                                                    std::int64_t today);

/// Every computed formula cell of a successful run, or the run's error text.
[[nodiscard]] std::expected<ValuesMap, std::string> compute_values(const kivo_sml::Workbook& wb, std::int64_t today);

/// The number separators that typing and the formula bar use under a UI language:
/// "12.5" and "1,000" in English, "12,5" and "1.000" in Vietnamese.
kivo_sml::NumLocale typing_locale(kivo_ui::lang::Lang lang);

/// The text the formula bar shows for a cell: "=" and the formula, the shared
/// string, else the general display of the stored value; empty without a cell.
std::string formula_bar_text(const kivo_sml::Workbook& wb, std::uint64_t sheet, std::uint32_t col, std::uint32_t row,
                             const kivo_sml::NumLocale& locale);

/// The geometry of a sheet at a zoom, hidden rows and columns hidden; a default
/// geometry for a sheet index past the end.
kivo_ui::grid::GridGeom base_geom(const kivo_sml::Workbook& wb, std::uint64_t sheet, float zoom);

/// Pixel width and height of the sheet's used range under `geom`; (0, 0) for an
/// empty sheet or an index past the end.
std::pair<float, float> used_extent(const kivo_sml::Workbook& wb, std::uint64_t sheet,
                                    const kivo_ui::grid::GridGeom& geom);

/// Pixel extent of the first `cols` columns and `rows` rows, the counts capped at
/// the axes and the grid.
std::pair<float, float> extent_of(const kivo_ui::grid::GridGeom& geom, std::uint64_t cols, std::uint64_t rows);

/// The strip state of the workbook's sheets.
kivo_ui::sheet_tabs::SheetTabsState tabs_for(const kivo_sml::Workbook& wb, std::uint64_t active, std::uint16_t first,
                                             std::uint16_t fit);

/// Navigation of the shown sheet.
struct SheetNav {
  std::uint64_t sheet = 0;
  std::uint32_t active_col = 0;  // at most 16,383
  std::uint32_t active_row = 0;  // at most 1,048,575
  float scroll_x = 0.0f, scroll_y = 0.0f;
  std::uint16_t tab_first = 0;
  std::uint16_t tab_fit = 1;
  std::uint16_t tab_drawn_first = 0;
  bool list_open = false;
  bool reveal_tab = false;
};

inline constexpr std::uint32_t kLastCol = 16'383;
inline constexpr std::uint32_t kLastRow = 1'048'575;

/// One open cell edit.
struct CellEditSession {
  kivo_ui::formula_field::FormulaState formula;  // the edited line, its first text and the pointing mode
  std::uint64_t sheet = 0;
  std::uint32_t col = 0, row = 0;
  bool in_place = false;  // began on the cell's content: arrows move the caret
};

/// What the spreadsheet window draws; rebuilt after every change and never changed
/// afterwards. It shares the workbook and the values with the open workbook.
struct SheetView {
  std::shared_ptr<const kivo_sml::Workbook> workbook;  // none once its hold was dropped
  std::shared_ptr<const ValuesMap> values;
  std::shared_ptr<const kivo_ui::grid::GridModel> model;  // the shown sheet; an empty table once dropped
  kivo_ui::grid::GridGeom geom = kivo_ui::grid::GridGeom::make(1, 1);
  std::pair<float, float> used_extent{};
  kivo_ui::sheet_tabs::SheetTabsState tabs;
  kivo_ui::measure::DocFont editor_font;  // the edited cell's font
  std::uint64_t sheet = 0;  // the shown sheet
  std::uint32_t active_col = 0, active_row = 0;
  std::string formula_text;  // the edited line while an edit is open here, else the active cell's
  kivo_ui::formula_field::FormulaState formula;  // the open edit's state here, else idle over formula_text
  std::string name_box;      // A1 form of the active cell
  std::vector<std::string> tab_names;
  std::uint16_t tab_first = 0, tab_fit = 1;
  std::string font_name;  // the workbook's first font
  std::string font_size;  // "11", "10,5"
  std::optional<kivo_textline::TextLine> editor_line;  // the open edit on the shown sheet
  std::uint32_t editor_col = 0, editor_row = 0;
  bool show_gridlines = true;
  bool list_open = false;
  bool can_undo = false, can_redo = false;
  bool number_menu_open = false, toolbar_hidden = false;
  std::uint8_t number_format = 0;
  std::uint32_t zoom_percent = 100;
  // Read by the chrome; nothing in the spreadsheet mode fills them yet.
  std::vector<std::pair<std::uint8_t, std::string>> stats;  // statistic kind (sum, count, average) and value
  std::vector<std::pair<kivo_ui::frame::ids::ToolId, std::uint8_t>> tool_states;
  std::optional<std::string> text_color, fill_color;
  std::optional<viewer::ui::sheet::ChartFrame> chart;
  std::uint32_t inspector_width = 280;
  bool inspector_open = false;
  std::uint8_t inspector_tab = 0;
  bool chart_selected = false;
  bool formula_expanded = false;
};

/// The workbook's first font as the toolbar shows it: family and size text
/// ("Calibri" and "11" without fonts; 10.5 as "10,5").
std::pair<std::string, std::string> toolbar_font(const kivo_sml::Workbook& wb);

/// The open workbook.
struct SheetDoc {
  std::optional<CellEditSession> edit;
  std::optional<std::filesystem::path> path;
  OpenedWorkbook opened;
  SheetNav nav;
  std::string name;  // file name shown in the title and offered by Save As
  std::shared_ptr<const SheetView> view;
  kivo_ui::grid::GridGeom geom = kivo_ui::grid::GridGeom::make(1, 1);  // the shown sheet at `zoom`
  std::pair<float, float> extent{};  // pixel size of the shown sheet's used range
  std::uint64_t saved_mark = 0;  // edit counter at the last successful save
  float zoom = 1.0f;
  kivo_sml::NumLocale locale;  // typing and formula bar, from the UI language

  /// Builds the view of the shown sheet from the fields above.
  void refresh();
  /// Recomputes the formulas after an edit; a failure keeps the old values.
  void recalc(std::int64_t today);
  /// Makes the open workbook the only holder of the model (the view keeps none).
  void drop_view_hold();
  /// True while the workbook has edits since the last save.
  bool is_modified() const;
};

/// Builds the view of a document's state.
SheetView build_view(const SheetDoc& doc);

/// The whole file, or "đọc {path}: {reason}".
[[nodiscard]] std::expected<std::string, std::string> read_workbook_file(const std::filesystem::path& path);

/// Reads a workbook file and builds the view of its first sheet at a zoom, as
/// opened; the error as text ("đọc {path}: {reason}" when the file cannot be read).
[[nodiscard]] std::expected<SheetView, std::string> sheet_view_from_path(const std::filesystem::path& path, float zoom,
                                                                       kivo_ui::lang::Lang lang);

}  // namespace viewer::shell::sheet_host
