/*
 * Turns workbook bytes into a parsed workbook and a map of computed cell values, then builds from
 * them the state the sheet screen draws: grid geometry with hidden rows, hidden columns and zoom,
 * the used extent, sheet tabs, formula bar text and toolbar font. open_workbook_bytes parses and
 * recalculates once, timing each phase, and SheetDoc keeps that result together with navigation
 * and any open edit. build_view copies a SheetDoc into an immutable SheetView that shares the
 * workbook and values through shared_ptr. recalc swaps in a new value map and rebuilds the view,
 * while drop_view_hold keeps the view's other fields but releases its workbook, values and model.
 * sheet_view_from_path chains reading, opening and view building for the first sheet.
 */
#include "viewer_sheet_host/session.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "kivo_sml/calc/engine.h"
#include "kivo_sml/display.h"
#include "viewer_sheet/grid_geom.h"

namespace viewer::shell::sheet_host {

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock since start; duration_cast truncates, so a phase shorter
// than 1 ms reports 0.
std::uint64_t ms_since(Clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

// Only the local calendar date is used and the time of day is dropped, so every call on the same
// local day gives the same serial.
std::int64_t today_serial() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a caller-owned tm, so the date follows the machine's time zone rather than
  // UTC.
  localtime_r(&now, &local);
  // Days from 1970-01-01 of the local civil date, then shifted to 1899-12-30.
  const std::chrono::year_month_day ymd{std::chrono::year{local.tm_year + 1900},
                                        std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                        std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  // tm_year counts from 1900 and tm_mon from 0, which is why 1900 and 1 are added; sys_days then
  // counts whole days since 1970-01-01.
  const auto days = std::chrono::sys_days{ymd}.time_since_epoch().count();
  // Adding 25,569 moves day 0 to 1899-12-30: 1970-01-01 gives 0 + 25,569 = 25,569, and each later
  // day adds 1.
  return static_cast<std::int64_t>(days) + 25'569;
}

// Runs one full recalculation with an engine built for the given day. A failed run becomes its
// display text. Otherwise each computed cell is moved into a map keyed by (sheet, row, col), and
// insert_or_assign lets a later entry for the same cell replace an earlier one.
std::expected<ValuesMap, std::string> compute_values(const kivo_sml::Workbook& wb, std::int64_t today) {
  const kivo_sml::calc::kivo::engine::KivoEngine engine{today};
  auto run = engine.recalc(wb);
  if (!run) return std::unexpected(run.error().display_text());
  ValuesMap values;
  values.reserve(run->cells.size());
  for (auto& cell : run->cells) values.insert_or_assign(ValueKey{cell.sheet, cell.addr.row, cell.addr.col}, std::move(cell.value));
  return values;
}

// Only a parse failure fails the open and passes the SmlError through. An engine failure still
// returns the workbook, with engine_error set, computed left at its default and an empty value
// map. parse_ms covers parsing only, and calc_ms covers formula counting plus recalculation,
// including when it fails.
std::expected<OpenedWorkbook, kivo_sml::SmlError> open_workbook_bytes(std::string bytes, std::int64_t today) {
  OpenedWorkbook out;
  const auto parse_start = Clock::now();
  auto wb = kivo_sml::Workbook::parse(std::move(bytes));
  if (!wb) return std::unexpected(std::move(wb.error()));
  // The parsed workbook moves into a shared_ptr so views and grid models built later can share
  // ownership of it.
  out.workbook = std::make_shared<kivo_sml::Workbook>(std::move(*wb));
  out.parse_ms = ms_since(parse_start);

  const auto calc_start = Clock::now();
  // The formula count is taken before recalculation; SheetDoc::recalc does nothing while it is
  // zero.
  out.formulas = kivo_sml::calc::formula_cells(*out.workbook).size();
  auto values = compute_values(*out.workbook, today);
  if (values) {
    out.computed = values->size();
    out.values = std::make_shared<const ValuesMap>(std::move(*values));
  } else {
    out.engine_error = std::move(values.error());
    // An empty map rather than a null pointer keeps values dereferenceable after an engine
    // failure.
    out.values = std::make_shared<const ValuesMap>();
  }
  out.calc_ms = ms_since(calc_start);
  return out;
}

// Vietnamese uses ',' and '.', and every other language uses '.' and ','. The tests show the
// effect: under Vi, "12,5" stores 12.5 and "1.000" stores 1000, and under En, "1,000" stores 1000.
kivo_sml::NumLocale typing_locale(kivo_ui::lang::Lang lang) {
  if (lang == kivo_ui::lang::Lang::Vi) return kivo_sml::NumLocale{U',', U'.'};
  return kivo_sml::NumLocale{U'.', U','};
}

// Returns an empty string for a sheet index out of range or a cell with no stored entry. A formula
// cell shows "=" plus its stored text, so the stored text has no leading '='. A shared string is
// returned raw, with no number formatting, and an unknown index gives empty. Any other value is
// formatted with no number format, in the given locale and the workbook's date system, and a
// failed display gives empty.
std::string formula_bar_text(const kivo_sml::Workbook& wb, std::uint64_t sheet, std::uint32_t col, std::uint32_t row,
                             const kivo_sml::NumLocale& locale) {
  if (sheet >= wb.sheets.size()) return {};
  const auto& cells = wb.sheets[sheet].cells;
  // The caller passes col then row, but CellAddr takes row first.
  const auto it = cells.find(kivo_sml::CellAddr{row, col});
  if (it == cells.end()) return {};
  const kivo_sml::Cell& cell = it->second;
  if (cell.formula) return "=" + cell.formula->text;
  if (const auto* ss = std::get_if<kivo_sml::CellValue::SharedString>(&cell.value.v)) {
    const std::string* s = wb.strings.get(ss->index);
    return s ? *s : std::string();
  }
  const auto value = kivo_sml::calc::CalcValue::from_cell_value(cell.value, wb.strings);
  auto shown = kivo_sml::display::cell_display_in(value, std::nullopt, locale, wb.date_system);
  return shown ? std::string(shown->first.str()) : std::string();
}

// Uses the first font of the style table, or Calibri 11 when the table is empty. A whole size
// prints without a fraction, so 11.0 gives "11". Any other size prints through fmt with every '.'
// turned into ',', so 10.5 gives "10,5" whatever the UI language.
std::pair<std::string, std::string> toolbar_font(const kivo_sml::Workbook& wb) {
  if (wb.styles.fonts.empty()) return {"Calibri", "11"};
  const auto& font = wb.styles.fonts.front();
  std::string size;
  // The finite and magnitude checks keep the int64 cast in range; NaN, infinities and huge values
  // take the fractional path instead.
  if (std::isfinite(font.size) && font.size == std::floor(font.size) && std::abs(font.size) < 1e15) {
    size = fmt::format("{}", static_cast<std::int64_t>(font.size));
  } else {
    size = fmt::format("{}", font.size);
    for (char& c : size)
      if (c == '.') c = ',';
  }
  return {font.name, size};
}

// A sheet index out of range gives a plain grid of kLastCol + 1 columns by kLastRow + 1 rows.
// Otherwise the sheet's own geometry is taken, and hidden column ranges and hidden rows are marked
// on it.
kivo_ui::grid::GridGeom base_geom(const kivo_sml::Workbook& wb, std::uint64_t sheet, float zoom) {
  if (sheet >= wb.sheets.size()) return kivo_ui::grid::GridGeom::make(kLastCol + 1, kLastRow + 1);
  const auto& sh = wb.sheets[sheet];
  auto geom = viewer::ui::sheet::grid_geom_for(sh, wb.styles.fonts);
  for (const auto& col : sh.cols) {
    if (!col.hidden) continue;
    // The upper bound is clamped so a column range stored past the last grid column marks only
    // real columns.
    for (std::uint32_t c = col.first; c <= std::min(col.last, kLastCol); ++c) geom.cols.set_hidden(c);
  }
  for (const auto& [row, props] : sh.rows)
    if (props.hidden) geom.rows.set_hidden(row);
  // Zoom is applied only when finite and positive. Exactly 1 skips the scaling, and 0, negative or
  // NaN values leave the geometry at its base size.
  if (std::isfinite(zoom) && zoom > 0 && zoom != 1.0f) geom.scale_by(zoom);
  return geom;
}

// Each count is clamped to the request, to the geometry's own count and to the grid limit, and the
// returned pair is the offsets at those indices. For example, 6 columns asks for cols.offset(6),
// the edge just after column index 5.
std::pair<float, float> extent_of(const kivo_ui::grid::GridGeom& geom, std::uint64_t cols, std::uint64_t rows) {
  const auto c = static_cast<std::uint32_t>(std::min<std::uint64_t>({cols, geom.cols.count, kLastCol + 1ull}));
  const auto r = static_cast<std::uint32_t>(std::min<std::uint64_t>({rows, geom.rows.count, kLastRow + 1ull}));
  return {geom.cols.offset(c), geom.rows.offset(r)};
}

// An out-of-range sheet or a sheet with no used range gives {0, 0}. The +1 is done in 64 bits so
// that adding it to the largest 32-bit index cannot wrap.
std::pair<float, float> used_extent(const kivo_sml::Workbook& wb, std::uint64_t sheet,
                                    const kivo_ui::grid::GridGeom& geom) {
  if (sheet >= wb.sheets.size()) return {0, 0};
  const auto used = wb.sheets[sheet].used_range();
  if (!used) return {0, 0};
  return extent_of(geom, std::uint64_t{used->last.col} + 1, std::uint64_t{used->last.row} + 1);
}

// Each sheet becomes a tab numbered from 1 (i + 1). active is clamped to 65,535 to fit the 16-bit
// field, and a fit of 0 becomes a page of 1.
kivo_ui::sheet_tabs::SheetTabsState tabs_for(const kivo_sml::Workbook& wb, std::uint64_t active, std::uint16_t first,
                                             std::uint16_t fit) {
  kivo_ui::sheet_tabs::SheetTabsState tabs;
  tabs.items.reserve(wb.sheets.size());
  for (std::size_t i = 0; i < wb.sheets.size(); ++i)
    tabs.items.push_back(kivo_ui::sheet_tabs::TabItem{wb.sheets[i].name, i + 1});
  tabs.active = static_cast<std::uint16_t>(std::min<std::uint64_t>(active, 65'535));
  tabs.first = first;
  tabs.page = fit == 0 ? 1 : fit;
  return tabs;
}

// Requires opened.workbook to be non-null, since it is dereferenced at once. An out-of-range
// nav.sheet falls back to sheet 0. The grid model wraps the shared workbook and values for that
// sheet. With an open edit on this sheet, the formula bar and editor come from the edit; otherwise
// the formula bar shows the active cell's stored content.
SheetView build_view(const SheetDoc& doc) {
  SheetView v;
  const auto& wb = *doc.opened.workbook;
  v.workbook = doc.opened.workbook;
  v.values = doc.opened.values;
  v.sheet = doc.nav.sheet < wb.sheets.size() ? doc.nav.sheet : 0;
  v.active_col = doc.nav.active_col;
  v.active_row = doc.nav.active_row;
  // The name box is the active cell in A1 form, so column 1 and row 0 give "B1".
  v.name_box = kivo_sml::CellAddr{v.active_row, v.active_col}.to_a1();
  auto model = std::make_shared<const viewer::ui::sheet::WorkbookGridModel>(doc.opened.workbook, doc.opened.values,
                                                                           static_cast<std::size_t>(v.sheet));
  v.geom = doc.geom;
  v.used_extent = doc.extent;
  v.tabs = tabs_for(wb, v.sheet, doc.nav.tab_first, doc.nav.tab_fit);
  // An edit open on another sheet is ignored here, and the formula bar then shows the active cell
  // as stored.
  if (doc.edit && doc.edit->sheet == v.sheet) {
    // The editor takes the font of the cell being edited when the model has text for it. Otherwise
    // it takes the workbook's first font, and with no fonts at all it keeps SheetView's default.
    if (auto text = model->cell(doc.edit->col, doc.edit->row)) {
      v.editor_font = text->font;
    } else if (!wb.styles.fonts.empty()) {
      const auto& f = wb.styles.fonts.front();
      v.editor_font.family = f.name;
      v.editor_font.size_pt = static_cast<float>(f.size);
      v.editor_font.bold = f.bold;
      v.editor_font.italic = f.italic;
      v.editor_font.underline = f.underline;
    }
    v.formula_text = doc.edit->formula.line.text;
    v.formula = doc.edit->formula;
    v.editor_line = doc.edit->formula.line;
    v.editor_col = doc.edit->col;
    v.editor_row = doc.edit->row;
  } else {
    v.formula_text = formula_bar_text(wb, v.sheet, v.active_col, v.active_row, doc.locale);
    v.formula = kivo_ui::formula_field::FormulaState::make(v.formula_text);
  }
  v.tab_names.reserve(wb.sheets.size());
  for (const auto& s : wb.sheets) v.tab_names.push_back(s.name);
  v.tab_first = doc.nav.tab_first;
  // Same rule as tabs_for: a fit of 0 is shown as 1.
  v.tab_fit = doc.nav.tab_fit == 0 ? 1 : doc.nav.tab_fit;
  std::tie(v.font_name, v.font_size) = toolbar_font(wb);
  // nav.sheet is checked directly, so an out-of-range sheet shows gridlines.
  v.show_gridlines = doc.nav.sheet < wb.sheets.size() ? wb.sheets[doc.nav.sheet].show_grid_lines : true;
  v.list_open = doc.nav.list_open;
  v.can_undo = !wb.undo_stack.empty();
  v.can_redo = !wb.redo_stack.empty();
  // The model is moved in last because the edit branch above still reads through it.
  v.model = std::move(model);
  return v;
}

// Replaces the shared view with a new one. Anyone still holding the previous view keeps it through
// their own shared_ptr.
void SheetDoc::refresh() { view = std::make_shared<const SheetView>(build_view(*this)); }

// Does nothing without a view. The view points to const, so the change is made on a copy that
// keeps every plain field. The copy drops the workbook and value pointers and swaps the model for
// an empty table, so the current view no longer shares ownership of the workbook.
void SheetDoc::drop_view_hold() {
  if (!view) return;
  auto copy = std::make_shared<SheetView>(*view);
  copy->workbook.reset();
  copy->values.reset();
  copy->model = std::make_shared<const kivo_ui::grid::CellTable>();
  view = std::move(copy);
}

// Does nothing while opened.formulas is 0, so a first typed formula is computed only once that
// count has been raised. On engine failure the error is recorded and the old values and view stay.
// On success the error is cleared, the map is replaced and the view rebuilt.
void SheetDoc::recalc(std::int64_t today) {
  if (opened.formulas == 0) return;
  auto values = compute_values(*opened.workbook, today);
  if (!values) {
    opened.engine_error = std::move(values.error());
    return;
  }
  opened.computed = values->size();
  opened.engine_error.reset();
  opened.values = std::make_shared<const ValuesMap>(std::move(*values));
  refresh();
}

std::expected<std::string, std::string> read_workbook_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // On an open failure, the message text comes from errno as set by the failed open.
  if (!in)
    return std::unexpected(
        fmt::format("đọc {}: {}", path.string(), std::error_code(errno, std::generic_category()).message()));
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // bad() catches a lower-level read error after the copy; reaching end of file is not treated as
  // one.
  if (in.bad()) return std::unexpected(fmt::format("đọc {}: read error", path.string()));
  return bytes;
}

// Builds a throwaway SheetDoc for sheet 0 with today's date and the language's number locale. Only
// the returned view survives, with its shared workbook, values and model. Read and parse failures
// come back as text, and an engine failure still produces a view.
std::expected<SheetView, std::string> sheet_view_from_path(const std::filesystem::path& path, float zoom,
                                                          kivo_ui::lang::Lang lang) {
  auto bytes = read_workbook_file(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto opened = open_workbook_bytes(std::move(*bytes), today_serial());
  if (!opened) return std::unexpected(opened.error().display_text());
  SheetDoc doc;
  doc.opened = std::move(*opened);
  doc.locale = typing_locale(lang);
  doc.zoom = zoom;
  doc.geom = base_geom(*doc.opened.workbook, 0, zoom);
  doc.extent = used_extent(*doc.opened.workbook, 0, doc.geom);
  return build_view(doc);
}

// False when no workbook is loaded. The edits counter counts every step, undo and redo included,
// so undoing back to the saved content still reads as modified.
bool SheetDoc::is_modified() const { return opened.workbook && opened.workbook->edits != saved_mark; }

}  // namespace viewer::shell::sheet_host
