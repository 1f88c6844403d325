/*
 * Keeps one open workbook (m_doc) for the shell and handles opening, closing, navigation, in-cell
 * editing, keys, IME input, undo/redo, saving and menu commands on it. Most edits run as: change
 * the copied nav or formula state, call doc.refresh() to rebuild the view, then redraw().
 * m_cells_area and m_fitted_tabs come from the last frame_drawn, so scrolling, clicks and tab
 * moves rely on a frame having been drawn first. Workbook writes first call drop_view_hold and
 * then proceed only while the workbook's shared_ptr count is 1. Every m_env callback is optional
 * and is checked before each call.
 */
#include "viewer_sheet_host/host.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/core.h>

#include "kivo_sml/edit.h"
#include "viewer_i18n/errors.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/strings.h"

namespace viewer::shell::sheet_host {

namespace {

namespace menu = viewer::ui::sheet::menu;
using kivo_textline::TextLine;

// C0 controls (0x00 to 0x1F), DEL (0x7F) and the C1 range (0x80 to 0x9F) count as controls.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

/// Decodes UTF-8 leniently (a bad byte stands for itself) and drops control
/// characters; the kept text re-encoded.
std::string without_controls(std::string_view text) {
  // Reserving the input size is enough, because the output keeps a subset of the input bytes.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
    // 11110xxx is 4. Any other lead byte, such as a stray continuation byte, counts as 1.
    // Continuation bytes are not checked to be 10xxxxxx.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut short at the end of the text falls back to a single byte, so the loop never
    // reads past the end.
    if (i + n > text.size()) n = 1;
    // A single byte stands for its own value. A lone byte from 0x80 to 0x9F therefore counts as a
    // C1 control and is dropped.
    char32_t c = b;
    // Example: "é" is C3 A9, so (0x03 << 6) | 0x29 = 0xE9, which is not a control and is kept.
    // Masking with 0x3F also clears the sign bits of a negative char.
    if (n == 2) c = ((b & 0x1F) << 6) | (text[i + 1] & 0x3F);
    if (n == 3) c = ((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
    if (n == 4) c = ((b & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
    // The original bytes of each kept character are copied as they are, so a kept malformed byte
    // stays malformed.
    if (!is_control(c)) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

namespace ff = kivo_ui::formula_field;

// Counts code points by counting every byte that is not a 10xxxxxx continuation byte. For example,
// "é" (2 bytes) counts as 1.
std::uint32_t char_count(std::string_view s) {
  return static_cast<std::uint32_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Bijective base 26: column 0 is "A", 25 is "Z" and 26 is "AA". For 26, n = 27 gives 'A', then n =
// 1 gives another 'A' in front. The 64-bit n keeps col + 1 from wrapping at the largest uint32_t.
std::string column_letters(std::uint32_t col) {
  std::string s;
  for (std::uint64_t n = std::uint64_t{col} + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), char('A' + (n - 1) % 26));
  return s;
}

// Wall-clock seconds since the Unix epoch, used as the timestamp for remember_recent.
std::int64_t unix_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Keeps the error's own text and maps its alternative to a localized kind. Any alternative other
// than TempFile or Overwrite becomes WriteCopy.
viewer::i18n::errors::SaveFailure save_failure(const viewer::save::SaveError& e) {
  using K = viewer::i18n::errors::SaveErrorKind;
  viewer::i18n::errors::SaveFailure f;
  f.text = e.display_text();
  f.kind = std::visit(
      [](const auto& alt) {
        using T = std::decay_t<decltype(alt)>;
        if constexpr (std::is_same_v<T, viewer::save::SaveError::TempFile>) return K::TempFile;
        else if constexpr (std::is_same_v<T, viewer::save::SaveError::Overwrite>) return K::Overwrite;
        else return K::WriteCopy;
      },
      e.value);
  return f;
}

}  // namespace

// ---- Errors and helpers ---------------------------------------------------

std::string SheetSaveError::display_text() const {
  // Any value other than Save or Rebuild is read as ReadBack.
  if (const auto* s = std::get_if<Save>(&value)) return s->error.display_text();
  if (const auto* r = std::get_if<Rebuild>(&value)) return fmt::format("cannot rebuild the workbook: {}", r->text);
  return fmt::format("the workbook just built reads back wrong: {}", std::get<ReadBack>(value).text);
}

std::function<std::optional<std::filesystem::path>(std::string_view, std::string_view, std::string_view)>
save_dialog_chooser(viewer::overlay::SaveDialog& dialog, std::function<kivo_ui::lang::Lang()> lang) {
  // The returned callable holds the dialog by reference, so the dialog must outlive it. The
  // language is read at each call, and English is used when no language function was given.
  return [&dialog, lang = std::move(lang)](std::string_view default_name, std::string_view label,
                                           std::string_view extension) {
    const auto& texts = viewer::i18n::strings::get(lang ? lang() : kivo_ui::lang::Lang::En);
    const viewer::overlay::SaveFilter filter{std::string(label), {std::string(extension)}};
    return viewer::overlay::choose_save_path(dialog, texts.file.save_as_prompt, default_name, filter);
  };
}

// Keeps a path whose extension is xlsx or xlsm in any letter case, and otherwise appends ".xlsx"
// without removing the old extension. Examples: "Book1" becomes "Book1.xlsx", "R.XLSM" stays as it
// is, and "data.csv" becomes "data.csv.xlsx".
std::filesystem::path with_xlsx_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // A path with no filename part, such as one ending in a separator, gets a file literally named
  // ".xlsx" inside it.
  if (name.empty()) return path / ".xlsx";
  const auto dot = name.rfind('.');
  // A leading dot does not count as an extension, and only 4-character extensions are compared. So
  // ".xlsx" on its own becomes ".xlsx.xlsx".
  if (dot != std::string::npos && dot != 0 && name.size() - dot - 1 == 4) {
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == "xlsx" || ext == "xlsm") return path;
  }
  auto out = path;
  out.replace_filename(name + ".xlsx");
  return out;
}

// These helpers fall back to a default, or do nothing, when the matching environment callback is
// missing. The language defaults to English and the day defaults to today_serial().
kivo_ui::lang::Lang SheetHost::lang() const { return m_env.lang ? m_env.lang() : kivo_ui::lang::Lang::En; }
std::int64_t SheetHost::today() const { return m_env.today ? m_env.today() : today_serial(); }
void SheetHost::redraw() const {
  if (m_env.request_redraw) m_env.request_redraw();
}
void SheetHost::blink() const {
  if (m_env.restart_caret_blink) m_env.restart_caret_blink();
}
void SheetHost::log(std::string_view name, std::span<const SheetHostEnv::Field> fields) const {
  if (m_env.log_event) m_env.log_event(name, fields);
}
// Shows the localized reason for the error's code through report_error, if that callback is set.
void SheetHost::refusal(const kivo_sml::SmlError& error) const {
  const auto& texts = viewer::i18n::strings::get(lang());
  if (m_env.report_error) m_env.report_error(viewer::i18n::errors::workbook_reason(texts.err, error.code()));
}

// ---- Opening and closing --------------------------------------------------

std::expected<void, kivo_sml::SmlError> SheetHost::open_bytes(std::string bytes,
                                                              std::optional<std::filesystem::path> path) {
  // The bytes are parsed before anything else. On a parse error the open workbook stays as it was.
  auto opened = open_workbook_bytes(std::move(bytes), today());
  if (!opened) return std::unexpected(std::move(opened.error()));
  // Closing the old workbook can write its recovery copy, so it happens only after the new one has
  // parsed.
  if (m_doc) close_workbook();
  SheetDoc doc;
  doc.opened = std::move(*opened);
  doc.locale = typing_locale(lang());
  // New documents start on sheet 0 at zoom 1.0.
  doc.geom = base_geom(*doc.opened.workbook, 0, 1.0f);
  doc.extent = used_extent(*doc.opened.workbook, 0, doc.geom);
  if (path) {
    std::error_code ec;
    // If canonicalization fails, the path is kept as given. The display name always comes from the
    // given path.
    auto canonical = std::filesystem::canonical(*path, ec);
    doc.path = ec ? *path : canonical;
    // Without a path, the document has no path and an empty name, so Save goes through Save As.
    doc.name = path->filename().string();
  }
  doc.refresh();
  m_doc = std::move(doc);
  return {};
}

// Read errors are passed on as their own text. Parse errors are turned into the localized workbook
// reason.
std::expected<void, std::string> SheetHost::open_file(const std::filesystem::path& path) {
  auto bytes = read_workbook_file(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto r = open_bytes(std::move(*bytes), path);
  if (!r) {
    const auto& texts = viewer::i18n::strings::get(lang());
    return std::unexpected(viewer::i18n::errors::workbook_reason(texts.err, r.error().code()));
  }
  return {};
}

// Serializes the current in-memory state, including unsaved edits. This gives the bytes used for a
// recovery copy.
std::expected<std::string, std::string> SheetHost::snapshot() const {
  if (!m_doc) return std::unexpected(std::string("no workbook is open"));
  auto bytes = m_doc->opened.workbook->serialize();
  if (!bytes) return std::unexpected(bytes.error().display_text());
  return std::move(*bytes);
}

void SheetHost::close_workbook() {
  // An unfinished cell edit is discarded, not committed, so its text is not in the recovery copy.
  cancel_edit();
  if (!m_doc) return;
  // The document is moved out and m_doc is cleared before the callbacks run, so they already see
  // no open workbook.
  SheetDoc doc = std::move(*m_doc);
  m_doc.reset();
  // Unsaved edits are never dropped: their bytes go to a recovery copy.
  if (doc.is_modified() && m_env.keep_recovery) {
    // If serializing fails, no recovery copy is written and closing goes on.
    if (auto bytes = doc.opened.workbook->serialize()) m_env.keep_recovery(doc.name, *bytes);
  }
  if (m_env.close_overlays) m_env.close_overlays();
  if (m_env.clear_notices) m_env.clear_notices();
  if (m_env.refresh_home) m_env.refresh_home();
  log("close_workbook", {});
  redraw();
}

// ---- Navigation -------------------------------------------------------------

void SheetHost::scroll_into_view() {
  // Requires an open document, because m_doc is used without a check.
  SheetDoc& doc = *m_doc;
  if (!m_cells_area) return;
  auto& geom = doc.geom;
  // doc.geom serves as scratch: it takes the scroll stored in nav, is adjusted, and the result is
  // copied back to nav.
  geom.scroll_x = doc.nav.scroll_x;
  geom.scroll_y = doc.nav.scroll_y;
  // The view only scrolls when the active cell lies inside the geometry's counted columns and
  // rows.
  if (doc.nav.active_col < geom.cols.count && doc.nav.active_row < geom.rows.count) {
    geom.ensure_visible(*m_cells_area, doc.nav.active_col, doc.nav.active_row);
    doc.nav.scroll_x = geom.scroll_x;
    doc.nav.scroll_y = geom.scroll_y;
  }
}

void SheetHost::select(std::uint32_t col, std::uint32_t row) {
  if (!m_doc) return;
  // Clamps to the last addressable column and row, so callers may pass col + 1 or row + 20 without
  // their own limit.
  m_doc->nav.active_col = std::min(col, kLastCol);
  m_doc->nav.active_row = std::min(row, kLastRow);
  scroll_into_view();
  m_doc->refresh();
}

// Records the grid viewport and how many sheet tabs fit in the frame just drawn. Later clicks,
// wheel scrolls and tab moves use these.
void SheetHost::frame_drawn(const kivo_ui::frame::Frame& frame) {
  using kivo_ui::frame::scroll::ScrollId;
  using kivo_ui::frame::scroll::ScrollKind;
  m_cells_area.reset();
  for (const auto& [id, rect] : frame.scroll_viewports)
    if (id == ScrollId::of(ScrollKind::Grid)) {
      m_cells_area = rect;
      break;
    }
  std::uint32_t tabs = 0;
  for (const auto& h : frame.hits)
    if (const auto* t = std::get_if<kivo_ui::frame::ids::wid::SheetTab>(&h.id);
        t && t->hit.kind == kivo_ui::frame::ids::SheetTabHitKind::Tab)
      ++tabs;
  // At least 1 tab is assumed to fit, even when none was drawn, and the count is capped to fit in
  // 16 bits.
  m_fitted_tabs = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(tabs, 1, 65'535));
  if (m_doc) m_doc->nav.tab_drawn_first = m_doc->nav.tab_first;
}

bool SheetHost::wheel(float dx, float dy, bool in_lines) {
  if (!m_doc) return false;
  if (!m_cells_area) return true;
  SheetDoc& doc = *m_doc;
  // Line units become 48 pixels per line, and the sign is flipped for the geometry. For example,
  // dy = 1 in lines gives sy = -48.
  const float sx = in_lines ? -48.0f * dx : -dx, sy = in_lines ? -48.0f * dy : -dy;
  doc.geom.scroll_x = doc.nav.scroll_x;
  doc.geom.scroll_y = doc.nav.scroll_y;
  doc.geom.scroll_by(*m_cells_area, sx, sy);
  // When the geometry's clamping left the scroll unchanged, refresh and redraw are skipped. The
  // event still counts as handled.
  if (doc.geom.scroll_x == doc.nav.scroll_x && doc.geom.scroll_y == doc.nav.scroll_y) return true;
  doc.nav.scroll_x = doc.geom.scroll_x;
  doc.nav.scroll_y = doc.geom.scroll_y;
  doc.refresh();
  redraw();
  return true;
}

void SheetHost::tabs_scroll(bool next) {
  if (!m_doc) return;
  auto& nav = m_doc->nav;
  // Uses the tab count from the last frame, so paging moves by what actually fit on screen.
  nav.tab_fit = m_fitted_tabs;
  auto tabs = tabs_for(*m_doc->opened.workbook, nav.sheet, nav.tab_first, nav.tab_fit);
  using kivo_ui::sheet_tabs::TabsEvent;
  using kivo_ui::sheet_tabs::TabsEventKind;
  auto [after, outcome] = kivo_ui::sheet_tabs::SheetTabsState::on(
      tabs, TabsEvent{next ? TabsEventKind::ScrollNext : TabsEventKind::ScrollPrev, 0});
  (void)outcome;
  // If the tab state machine did not move the first tab, nothing is refreshed.
  if (after.first == nav.tab_first) return;
  nav.tab_first = after.first;
  // Clears the reveal_tab flag that switch_sheet sets.
  nav.reveal_tab = false;
  m_doc->refresh();
  redraw();
}

bool SheetHost::press(float x, float y, const kivo_ui::frame::Frame& last_frame) {
  namespace wid = kivo_ui::frame::ids::wid;
  using kivo_ui::frame::ids::SheetTabHitKind;
  if (!m_doc) return false;
  // Hit-tests against the frame that was last drawn, so the position must be in that frame's
  // coordinates.
  const auto id = last_frame.hit(x, y);
  if (!id) return false;
  // Controls that have no handler here are reported through not_in_this_build and still count as
  // handled.
  auto not_here = [&] {
    if (m_env.not_in_this_build) m_env.not_in_this_build("sheet-interact");
    return true;
  };
  if (const auto* tab = std::get_if<wid::SheetTab>(&*id)) {
    switch (tab->hit.kind) {
      case SheetTabHitKind::Tab: switch_sheet(tab->hit.value); return true;
      case SheetTabHitKind::List:
        m_doc->nav.list_open = !m_doc->nav.list_open;
        m_doc->refresh();
        redraw();
        return true;
      case SheetTabHitKind::Prev: tabs_scroll(false); return true;
      case SheetTabHitKind::Next: tabs_scroll(true); return true;
      case SheetTabHitKind::ListItem:
        // Closes the open list before switching. switch_sheet also closes it, but returns early
        // when the same sheet is picked.
        if (m_doc->nav.list_open) {
          m_doc->nav.list_open = false;
          m_doc->refresh();
          redraw();
        }
        switch_sheet(tab->hit.value);
        return true;
      case SheetTabHitKind::Menu:
      case SheetTabHitKind::Add: return not_here();
    }
    return true;
  }
  if (const auto* grid = std::get_if<wid::Grid>(&*id)) {
    if (grid->hit.kind != kivo_ui::frame::ids::GridHitKind::Cell) return not_here();
    if (!m_cells_area) return true;
    // Uses the view's geometry, which matches what was drawn, to map the point to a cell.
    if (const auto cell = m_doc->view->geom.cell_at(*m_cells_area, x, y)) cell_click(cell->col, cell->row);
    return true;
  }
  if (std::holds_alternative<wid::Formula>(*id)) return not_here();
  return false;
}

void SheetHost::switch_sheet(std::uint64_t index) {
  // Runs before the checks, so even a click on the current tab or a bad index drops an unfinished
  // edit.
  cancel_edit();
  if (!m_doc || index >= m_doc->opened.workbook->sheets.size() || index == m_doc->nav.sheet) return;
  auto& nav = m_doc->nav;
  nav.sheet = index;
  nav.list_open = false;
  nav.reveal_tab = true;
  // A new sheet always opens at A1 with its scroll at the origin.
  nav.active_col = nav.active_row = 0;
  nav.scroll_x = nav.scroll_y = 0.0f;
  nav.tab_fit = m_fitted_tabs;
  auto tabs = tabs_for(*m_doc->opened.workbook, index, nav.tab_first, nav.tab_fit);
  auto [after, outcome] = kivo_ui::sheet_tabs::SheetTabsState::on(
      tabs, kivo_ui::sheet_tabs::TabsEvent{kivo_ui::sheet_tabs::TabsEventKind::Select,
                                           static_cast<std::uint16_t>(std::min<std::uint64_t>(index, 65'535))});
  (void)outcome;
  nav.tab_first = after.first;
  // The geometry and used extent are rebuilt for the new sheet at the current zoom.
  m_doc->geom = base_geom(*m_doc->opened.workbook, index, m_doc->zoom);
  m_doc->extent = used_extent(*m_doc->opened.workbook, index, m_doc->geom);
  m_doc->refresh();
  redraw();
}

bool SheetHost::cell_click(std::uint32_t col, std::uint32_t row) {
  if (!m_doc) return false;
  if (m_doc->edit) {
    auto& edit = *m_doc->edit;
    // In plain editing mode, a click commits the edit and then selects the clicked cell. Otherwise
    // the click inserts a reference to that cell into the formula.
    if (std::holds_alternative<ff::mode::Editing>(edit.formula.mode)) {
      commit_edit(Move::None);
    } else {
      // The reference goes in where pointing began, whatever the caret did since.
      edit.formula = ff::FormulaState::on(std::move(edit.formula), ff::event::ClickCell{col, row}).first;
      m_doc->refresh();
      blink();
      redraw();
      return true;
    }
  }
  // If the commit was refused, the edit is back in place, and the selection still moves to the
  // clicked cell.
  select(col, row);
  redraw();
  return true;
}

// ---- Cell editing -----------------------------------------------------------

bool SheetHost::begin_edit(bool in_place, std::string_view text) {
  // Returns false when no workbook is open or an edit is already running, so edits never nest.
  if (!m_doc || m_doc->edit) return false;
  const auto& wb = *m_doc->opened.workbook;
  // In-place editing (F2) starts from the cell's shown formula text. Otherwise the edit starts
  // empty and replaces the cell.
  const std::string initial = in_place ? m_doc->view->formula_text : std::string();
  CellEditSession edit{ff::FormulaState::on(ff::FormulaState::make(initial), ff::event::Begin{}).first, 0,
                       m_doc->nav.active_col, m_doc->nav.active_row, in_place};
  // The target sheet is clamped into range and is 0 for a workbook without sheets.
  edit.sheet = wb.sheets.empty() ? 0 : std::min<std::uint64_t>(m_doc->nav.sheet, wb.sheets.size() - 1);
  m_doc->edit = std::move(edit);
  m_doc->refresh();
  // The first character goes through insert_text, so the pointing logic sees it as it would any
  // typed text.
  if (!text.empty()) insert_text(text);
  blink();
  redraw();
  return true;
}

void SheetHost::send_pointing(std::string_view inserted, bool line_was_empty, bool from_ime) {
  // Requires an open edit. When pointing_event_after returns no event, the formula state is left
  // unchanged.
  auto& edit = *m_doc->edit;
  if (const auto ev = ff::pointing_event_after(inserted, line_was_empty, from_ime))
    edit.formula = ff::FormulaState::on(std::move(edit.formula), *ev).first;
}

void SheetHost::insert_text(std::string_view text) {
  // Text made only of control characters is ignored.
  const std::string kept = without_controls(text);
  if (kept.empty() || !m_doc || !m_doc->edit) return;
  auto& line = m_doc->edit->formula.line;
  const bool was_empty = line.text.empty();
  // The typed text replaces the selection between anchor and caret, whichever order they are in.
  // With anchor 5 and caret 2, characters 2 to 5 are replaced.
  line.replace_range(std::min(line.anchor, line.caret), std::max(line.anchor, line.caret), kept, kivo_textline::NO_TIME);
  send_pointing(kept, was_empty, /*from_ime=*/false);
  m_doc->refresh();
  blink();
  redraw();
}

void SheetHost::set_line(TextLine line) {
  if (!m_doc || !m_doc->edit) return;
  // Only the text line is replaced. The formula state's mode stays as it was.
  m_doc->edit->formula = ff::FormulaState::with_line(std::move(m_doc->edit->formula), std::move(line));
  m_doc->refresh();
  blink();
  redraw();
}

void SheetHost::cancel_edit() {
  if (!m_doc || !m_doc->edit) return;
  // Discards the typed text without writing anything to the workbook.
  m_doc->edit.reset();
  m_doc->refresh();
  redraw();
}

void SheetHost::commit_edit(Move move) {
  if (!m_doc || !m_doc->edit) return;
  SheetDoc& doc = *m_doc;
  // The session is moved out first, so that the refresh after a successful write shows no editor.
  CellEditSession edit = std::move(*doc.edit);
  doc.edit.reset();
  // The text to store is what committing the formula state settles on (a shown
  // composition kept); the edit itself is kept as it was in case the write fails.
  std::string typed = edit.formula.line.text;
  // The commit event is run on the copy that was moved out. Its Committed text wins over the raw
  // line.
  if (auto settled = ff::FormulaState::on(edit.formula, ff::event::Commit{});
      const auto* done = std::get_if<ff::output::Committed>(&settled.second))
    typed = done->text;
  // Parsed with the document's typing locale, so number and formula syntax follow the interface
  // language.
  const auto value = kivo_sml::NewValue::parse(typed, doc.locale);
  const bool is_formula = value.get<kivo_sml::NewValue::Formula>() != nullptr;

  // Releases the view's hold on the workbook. A use count of 1 then means the host is the only
  // owner and may change it. Any other holder makes the write refused.
  doc.drop_view_hold();
  std::expected<void, kivo_sml::SmlError> written =
      doc.opened.workbook.use_count() == 1
          ? doc.opened.workbook->set_value(edit.sheet, edit.row, edit.col, value)
          : std::unexpected(kivo_sml::SmlError(kivo_sml::SmlError::SaveRefused{"the workbook is shared"}));
  if (!written) {
    // The typed text stays in the editor so that nothing the user typed is lost.
    doc.edit = std::move(edit);
    doc.refresh();
    refusal(written.error());
    redraw();
    return;
  }
  doc.refresh();
  // The +1 turns the zero-based cell position into a count, so the used extent grows to include
  // the written cell.
  const auto grown = extent_of(doc.geom, std::uint64_t{edit.col} + 1, std::uint64_t{edit.row} + 1);
  doc.extent = {std::max(doc.extent.first, grown.first), std::max(doc.extent.second, grown.second)};
  // Writing a formula marks the document as having at least one formula before recalc runs.
  if (is_formula) doc.opened.formulas = std::max<std::uint64_t>(doc.opened.formulas, 1);
  doc.recalc(today());

  std::uint32_t col = edit.col, row = edit.row;
  switch (move) {
    case Move::None: break;
    // The move is clamped at the sheet's edges. Enter on the last row stays on that row.
    case Move::Down: row = std::min(row + 1, kLastRow); break;
    case Move::Up: row = row == 0 ? 0 : row - 1; break;
    case Move::Right: col = std::min(col + 1, kLastCol); break;
    case Move::Left: col = col == 0 ? 0 : col - 1; break;
  }
  select(col, row);
  redraw();
}

bool SheetHost::clear_active_cell() {
  if (!m_doc) return false;
  SheetDoc& doc = *m_doc;
  const auto& sheets = doc.opened.workbook->sheets;
  // If the sheet index is out of range or the active cell has no stored value, there is nothing to
  // clear, and the key still counts as handled.
  if (doc.nav.sheet >= sheets.size() ||
      !sheets[doc.nav.sheet].cells.contains(kivo_sml::CellAddr{doc.nav.active_row, doc.nav.active_col}))
    return true;
  doc.drop_view_hold();
  std::optional<kivo_sml::SmlError> failed;
  // When the workbook is shared, no write is attempted.
  if (doc.opened.workbook.use_count() == 1) {
    auto r = doc.opened.workbook->set_value(doc.nav.sheet, doc.nav.active_row, doc.nav.active_col,
                                            kivo_sml::NewValue(kivo_sml::NewValue::Empty{}));
    if (!r) failed = std::move(r.error());
  }
  doc.refresh();
  doc.recalc(today());
  if (failed) refusal(*failed);
  redraw();
  return true;
}

bool SheetHost::undo_redo(bool redo) {
  if (!m_doc) return false;
  SheetDoc& doc = *m_doc;
  doc.drop_view_hold();
  if (doc.opened.workbook.use_count() == 1) {
    auto& wb = *doc.opened.workbook;
    // Recalculates only when the workbook reports that an undo or redo step was applied.
    if (redo ? wb.redo() : wb.undo()) {
      doc.refresh();
      doc.recalc(today());
    }
  }
  // Refreshes in every case to rebuild the view released by drop_view_hold.
  doc.refresh();
  redraw();
  return true;
}

// ---- Keys -------------------------------------------------------------------

bool SheetHost::key(NamedKey key, Mods mods, std::string_view text) {
  if (!m_doc) return false;
  // While editing, the editor sees the key first. Keys it declines fall through to navigation.
  if (m_doc->edit && edit_key(key, mods, text)) return true;
  return nav_key(key, mods, text);
}

bool SheetHost::edit_key(NamedKey key, Mods mods, std::string_view text) {
  // Works on a copy of the line, which set_line applies only when it has changed.
  auto line = m_doc->edit->formula.line;
  const bool in_place = m_doc->edit->in_place;
  if (mods.super) {
    if (char_count(text) != 1) return false;
    // OR-ing with 0x20 lowercases ASCII letters ('A', 0x41, becomes 'a', 0x61), so Super+Shift+Z
    // still matches 'z'.
    const char c = static_cast<char>(text[0] | 0x20);
    const EditAction a = c == 'a'   ? EditAction::SelectAll
                         : c == 'c' ? EditAction::Copy
                         : c == 'v' ? EditAction::Paste
                         : c == 'x' ? EditAction::Cut
                         : c == 'z' ? (mods.shift ? EditAction::Redo : EditAction::Undo)
                                    : EditAction::Other;
    // Any other Super combination is declined, and so is one that leaves the line unchanged.
    return a != EditAction::Other && edit_action(a);
  }
  // Ctrl combinations are declined so that navigation can handle Ctrl+PageUp and Ctrl+PageDown.
  if (mods.ctrl) return false;
  using kivo_textline::Motion;
  auto move_caret = [&](Motion m) {
    line.move_caret(m, mods.shift);
    set_line(std::move(line));
    return true;
  };
  switch (key) {
    case NamedKey::Enter: commit_edit(mods.shift ? Move::Up : Move::Down); return true;
    case NamedKey::Tab: commit_edit(mods.shift ? Move::Left : Move::Right); return true;
    case NamedKey::Space: insert_text(" "); return true;
    // In an in-place edit, arrows move the caret, with Down and Up going to the end and the start.
    // In a replacing edit, arrows commit and move, as Enter and Tab do.
    case NamedKey::ArrowDown:
      if (in_place) return move_caret(Motion::End);
      commit_edit(Move::Down);
      return true;
    case NamedKey::ArrowUp:
      if (in_place) return move_caret(Motion::Home);
      commit_edit(Move::Up);
      return true;
    case NamedKey::ArrowLeft:
      if (in_place) return move_caret(mods.alt ? Motion::WordLeft : Motion::Left);
      commit_edit(Move::Left);
      return true;
    case NamedKey::ArrowRight:
      if (in_place) return move_caret(mods.alt ? Motion::WordRight : Motion::Right);
      commit_edit(Move::Right);
      return true;
    case NamedKey::End: return move_caret(Motion::End);
    case NamedKey::Home: return move_caret(Motion::Home);
    case NamedKey::Backspace:
      line.delete_backward(mods.alt);
      set_line(std::move(line));
      return true;
    case NamedKey::Delete:
      line.delete_forward(mods.alt);
      set_line(std::move(line));
      return true;
    case NamedKey::Escape: cancel_edit(); return true;
    case NamedKey::Other:
      // Text made only of control characters is declined.
      if (without_controls(text).empty()) return false;
      insert_text(text);
      return true;
    case NamedKey::PageDown:
    case NamedKey::PageUp:
    // These keys are declined and pass on to nav_key while the edit stays open.
    case NamedKey::F2: return false;
  }
  return false;
}

bool SheetHost::nav_key(NamedKey key, Mods mods, std::string_view text) {
  SheetDoc& doc = *m_doc;
  const std::uint32_t col = doc.nav.active_col, row = doc.nav.active_row;
  // Ctrl+PageDown and Ctrl+PageUp step through sheets and stop at the first and last sheet. Other
  // Ctrl keys are declined.
  if (mods.ctrl && !mods.super) {
    const auto count = doc.opened.workbook->sheets.size();
    if (key == NamedKey::PageDown) {
      if (doc.nav.sheet + 1 < count) switch_sheet(doc.nav.sheet + 1);
      return true;
    }
    if (key == NamedKey::PageUp) {
      if (doc.nav.sheet > 0) switch_sheet(doc.nav.sheet - 1);
      return true;
    }
    return false;
  }
  if (mods.super) return false;
  auto go = [&](std::uint32_t c, std::uint32_t r) {
    select(c, r);
    redraw();
    return true;
  };
  switch (key) {
    case NamedKey::Enter:
    case NamedKey::ArrowDown: return go(col, std::min(row + 1, kLastRow));
    case NamedKey::Tab:
    case NamedKey::ArrowRight: return go(std::min(col + 1, kLastCol), row);
    case NamedKey::ArrowLeft: return go(col == 0 ? 0 : col - 1, row);
    case NamedKey::ArrowUp: return go(col, row == 0 ? 0 : row - 1);
    case NamedKey::Home: return go(0, row);
    // PageDown and PageUp move by a fixed 20 rows, clamped at the sheet's edges.
    case NamedKey::PageDown: return go(col, std::min(row + 20, kLastRow));
    case NamedKey::PageUp: return go(col, row < 20 ? 0 : row - 20);
    case NamedKey::Backspace:
    case NamedKey::Delete: clear_active_cell(); return true;
    case NamedKey::Escape: return true;
    // Space starts a replacing edit that already holds the space.
    case NamedKey::Space: begin_edit(false, " "); return true;
    case NamedKey::F2: begin_edit(true, {}); return true;
    case NamedKey::End:
    case NamedKey::Other:
      // Printable text starts a replacing edit with that text. End, or a key with no printable
      // text, is declined.
      if (without_controls(text).empty()) return false;
      begin_edit(false, text);
      return true;
  }
  return false;
}

bool SheetHost::edit_action(EditAction action) {
  if (!m_doc) return false;
  if (m_doc->edit) {
    // While editing, undo, redo and select-all act on the text line, not on the workbook.
    auto line = m_doc->edit->formula.line;
    switch (action) {
      case EditAction::Undo: line.undo(); break;
      case EditAction::Redo: line.redo(); break;
      case EditAction::SelectAll: line.select_all(); break;
      // The clipboard belongs to the shell's field editing; the line is left as it is.
      case EditAction::Copy:
      case EditAction::Cut:
      case EditAction::Paste:
      case EditAction::Other: return false;
    }
    const auto& old = m_doc->edit->formula.line;
    // Returns false when the action changed nothing, so callers can tell it had no effect.
    if (line.text == old.text && line.caret == old.caret && line.anchor == old.anchor)
      return false;
    set_line(std::move(line));
    return true;
  }
  // With no edit open, undo and redo act on the workbook.
  if (action == EditAction::Undo) return undo_redo(false);
  if (action == EditAction::Redo) return undo_redo(true);
  return false;
}

bool SheetHost::ime(const ImeEvent& event) {
  if (!m_doc) return false;
  using K = ImeEvent::Kind;
  if (!m_doc->edit) {
    // Without an edit, only a preedit or commit that carries text starts one. Other IME events are
    // consumed and nothing else happens.
    if ((event.kind != K::Preedit && event.kind != K::Commit) || event.text.empty()) return true;
    // begin_edit fails only when no workbook is open or an edit already exists.
    if (!begin_edit(false, {}) || !m_doc->edit) return true;
  }
  auto line = m_doc->edit->formula.line;
  const std::string before = line.text;
  const auto caret = line.caret, anchor = line.anchor;
  switch (event.kind) {
    case K::Enabled: return true;
    case K::Preedit:
      // Without a cursor, the preedit caret goes to the end of the composed text, counted in
      // characters.
      line.ime_preedit(without_controls(event.text), event.cursor.value_or(char_count(event.text)));
      break;
    case K::Commit: line.ime_commit(without_controls(event.text)); break;
    case K::Disabled: line.ime_end(); break;
  }
  if (line.text == before && line.caret == caret && line.anchor == anchor) return true;
  // Only text added at the end of the line is passed to the pointing logic. A change in the middle
  // sends no pointing event.
  const std::string appended =
      line.text.starts_with(before) ? line.text.substr(before.size()) : std::string();
  set_line(std::move(line));
  if (!appended.empty()) {
    send_pointing(appended, before.empty(), /*from_ime=*/true);
    // Refreshes again because send_pointing may change the mode after set_line has already
    // refreshed.
    m_doc->refresh();
  }
  redraw();
  return true;
}

// ---- Saving -----------------------------------------------------------------

std::expected<void, SheetSaveError> SheetHost::write_to(std::optional<std::filesystem::path> path) {
  using E = SheetSaveError;
  // These failures are reported as Rebuild errors.
  if (!m_doc) return std::unexpected(E{E::Rebuild{"no workbook is open"}});
  SheetDoc& doc = *m_doc;
  // An explicit path wins over the document's own path.
  const auto target = path ? path : doc.path;
  if (!target) return std::unexpected(E{E::Rebuild{"no path"}});
  const auto& wb = *doc.opened.workbook;
  auto bytes = wb.serialize();
  if (!bytes) return std::unexpected(E{E::Rebuild{bytes.error().display_text()}});
  {
    // The new bytes are parsed back and compared with the workbook in memory. Nothing is written
    // when they differ.
    auto back = kivo_sml::Workbook::parse(*bytes);
    if (!back) return std::unexpected(E{E::ReadBack{fmt::format("parse: {}", back.error().display_text())}});
    // read_back_hook, when set, is called with the parsed copy before the comparison.
    if (read_back_hook) read_back_hook(*back);
    if (auto diff = wb.first_content_difference(*back)) return std::unexpected(E{E::ReadBack{std::move(*diff)}});
  }
  // A missing target is created here and removed again when the write fails, so a
  // failed save leaves no empty file behind.
  auto written = viewer::save::write_to_path(*target, *bytes, m_env.staging);
  // On failure the document's path and saved mark stay as they were.
  if (!written) return std::unexpected(E{E::Save{std::move(written.error())}});
  doc.path = *target;
  // Records the edit counter at save time. save_file compares against it to skip unchanged saves.
  doc.saved_mark = wb.edits;
  doc.refresh();
  return {};
}

std::string SheetHost::save_message(const SheetSaveError& error) const {
  const auto& texts = viewer::i18n::strings::get(lang());
  // File write errors get a specific localized message. Rebuild and read-back errors use the
  // general failure template with their text as detail.
  if (const auto* s = std::get_if<SheetSaveError::Save>(&error.value))
    return viewer::i18n::errors::save(texts, save_failure(s->error), viewer::i18n::errors::FileKind::Workbook);
  const std::string detail = error.display_text();
  return viewer::i18n::format::fill(texts.save.failed, {{"detail", detail}});
}

bool SheetHost::save_file() {
  if (!m_doc) return false;
  // Commits an unfinished edit first, so that typed text is included in the save.
  commit_edit(Move::None);
  if (!m_doc) return true;
  // A document without a path goes through Save As.
  if (!m_doc->path) return save_file_as();
  const auto& texts = viewer::i18n::strings::get(lang());
  // When the edit counter still matches the saved mark, nothing is written and a "no change"
  // message is shown.
  if (m_doc->opened.workbook->edits == m_doc->saved_mark) {
    if (m_env.report_success) m_env.report_success(texts.save.no_change);
    return true;
  }
  // The write time is measured on the steady clock and logged in milliseconds.
  const auto start = std::chrono::steady_clock::now();
  auto r = write_to(std::nullopt);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  const SheetHostEnv::Field fields[] = {{"file", m_doc ? m_doc->name : std::string()},
                                        {"kind", "xlsx"},
                                        {"ms", std::to_string(ms.count())},
                                        {"result", r ? std::string("Saved") : r.error().display_text()}};
  log("save", fields);
  if (r) {
    if (m_env.report_success) m_env.report_success(texts.save.saved);
  } else if (m_env.set_notice) {
    m_env.set_notice(save_message(r.error()));
  }
  redraw();
  return true;
}

bool SheetHost::save_file_as() {
  if (!m_doc) return false;
  commit_edit(Move::None);
  if (!m_doc) return true;
  // An unnamed document is offered the name "Book1.xlsx".
  const std::string default_name = with_xlsx_extension(m_doc->name.empty() ? "Book1" : m_doc->name).string();
  // With no chooser, or a cancelled dialog, nothing is saved and the command still counts as
  // handled.
  if (!m_env.choose_save_path) return true;
  auto chosen = m_env.choose_save_path(default_name, "Excel (*.xlsx)", "xlsx");
  if (!chosen) return true;
  // The chosen path is normalized to an xlsx or xlsm name before writing.
  const auto path = with_xlsx_extension(*chosen);
  auto r = write_to(path);
  const SheetHostEnv::Field fields[] = {{"kind", "xlsx"},
                                        {"result", r ? std::string("Saved") : r.error().display_text()}};
  log("save_as", fields);
  const auto& texts = viewer::i18n::strings::get(lang());
  if (r) {
    // On success the document takes the new file's name and is added to the recent list with the
    // current time.
    m_doc->name = path.filename().string();
    if (m_env.remember_recent) m_env.remember_recent(path, unix_seconds());
    if (m_env.refresh_home) m_env.refresh_home();
    if (m_env.report_success) m_env.report_success(texts.save.saved);
  } else if (m_env.set_notice) {
    m_env.set_notice(save_message(r.error()));
  }
  redraw();
  return true;
}

// ---- Commands -----------------------------------------------------------------

bool SheetHost::run_command(const menu::SheetCmd& cmd) {
  using K = menu::SheetCmdKind;
  if (m_doc) {
    switch (cmd.kind) {
      case K::Save: return save_file();
      case K::SaveAs: return save_file_as();
      case K::Close: close_workbook(); return true;
      // While a workbook is open, Undo and Redo always count as handled, even when nothing
      // changed.
      case K::Undo: return edit_action(EditAction::Undo) || true;
      case K::Redo: return edit_action(EditAction::Redo) || true;
      default: break;
    }
  }
  // Any other command, or any command with no workbook open, is reported through not_in_this_build
  // and returns false.
  if (m_env.not_in_this_build) m_env.not_in_this_build(fmt::format("sheet:{}", menu::debug_text(cmd)));
  return false;
}

}  // namespace viewer::shell::sheet_host
