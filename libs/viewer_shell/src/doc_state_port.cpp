/*
 * Adapts the document state to the shell's document port: page geometry, caret box, relayout
 * timing, saving, modified status, IME commits, new-document defaults and paragraph and cell
 * queries for caret motion. A document without edit state answers with empty, zero or false values
 * instead of failing. Save outcomes become a SaveResult, and a failed save carries a notice in the
 * current language. Cell queries compare the table paths of two paragraphs.
 */
#include "viewer_shell/doc_state_port.h"

#include "viewer_doc/selection.h"
#include "viewer_docio/save.h"
#include "viewer_shell/save_notice.h"

namespace viewer::shell::state {

namespace {

// Each kind maps one to one. Only Failed carries text: the notice of its error, or empty when the
// outcome has no error.
SaveResult result_of(const save::Outcome& o) {
  switch (o.kind) {
    case save::Outcome::Kind::Saved: return {SaveOutcome::Saved, {}};
    case save::Outcome::Kind::NoChange: return {SaveOutcome::NoChange, {}};
    case save::Outcome::Kind::NotEditable: return {SaveOutcome::NotEditable, {}};
    case save::Outcome::Kind::NeedsPath: return {SaveOutcome::NeedsPath, {}};
    case save::Outcome::Kind::Failed: return {SaveOutcome::Failed, o.error ? save_notice(*o.error) : std::string()};
  }
  return {SaveOutcome::Failed, {}};
}

// Puts the tag in the upper 32 bits and ors in the value, so tag 1 with value 5 gives 4294967301.
std::uint64_t table_id(const kivo_doc::insert::NodeRef& r) { return (std::uint64_t{r.tag} << 32) | r.value; }

}  // namespace

viewport::PageGeometry DocStatePort::pages() const {
  const auto& laid = m_state.laid;
  // The count, then the width and height in twips that page_wh holds for every page.
  return {static_cast<std::uint32_t>(laid.pages.size()), laid.page_wh.first, laid.page_wh.second};
}

std::optional<viewport::CaretBox> DocStatePort::caret_xy() const {
  const auto p = m_state.caret_xy();
  if (!p) return std::nullopt;
  return viewport::CaretBox{p->page, p->x, p->top, p->height};
}

std::pair<double, bool> DocStatePort::relayout() {
  const auto r = m_state.relayout();
  return {r.ms, r.full};
}

// Text counts as selected only when an anchor is set and differs from the caret.
bool DocStatePort::has_text_selection() const {
  const auto a = anchor();
  return a && *a != caret();
}

SaveResult DocStatePort::save() { return result_of(m_state.save()); }
SaveResult DocStatePort::save_as(const std::filesystem::path& path) { return result_of(m_state.save_as(path)); }

// A document with no file compares against revision 0, so any edit that moves the revision off 0
// marks it modified.
bool DocStatePort::modified() const {
  if (!m_state.edit) return false;
  const std::uint64_t saved = m_state.file ? m_state.file->saved_revision : 0;
  return m_state.revision() != saved;
}

// Builds a package from the edits and the original package, then returns its bytes. A package that
// fails verification gives that error's display text instead.
std::expected<std::string, std::string> DocStatePort::snapshot() const {
  if (!m_state.edit || !m_state.file) return std::unexpected("no package behind the document");
  auto zip = save::verify::verified_package(*m_state.edit, m_state.file->package);
  if (!zip) return std::unexpected(zip.error().display_text());
  return zip->save_unmodified();
}

bool DocStatePort::commit_preedit(std::string_view text) {
  // A cell block or the read-only view drops the composition instead.
  if (!m_state.edit || !std::holds_alternative<doc_state::TextSelection>(m_state.selection)) return false;
  return m_state.type_text(text);
}

bool DocStatePort::apply_doc_defaults(const kivo_doc::defaults::DocDefaults& d) {
  if (!m_state.edit) return false;
  // The body text size as the document resolves it, so that headings left at
  // their built-in size do not get it written out.
  const auto body_size = m_state.engine.styles.run_props(std::nullopt, std::nullopt).size;
  if (!m_state.edit->apply_doc_defaults(d, body_size)) return false;
  // The defaults may change paragraphs, so the cursor is pulled back into the text.
  m_state.clamp_cursor();
  return true;
}

std::uint64_t DocStatePort::para_count() const { return m_state.edit ? m_state.edit->para_count() : 0; }

std::uint32_t DocStatePort::para_len(std::uint64_t para) const {
  return m_state.edit ? m_state.edit->para_len(para).value_or(0) : 0;
}

std::string DocStatePort::para_text(std::uint64_t para) const {
  return m_state.edit ? m_state.edit->para_text(para).value_or(std::string()) : std::string();
}

float DocStatePort::offset_x(const layout::CaretLine& line, std::uint32_t o) const {
  return selection::offset_x(m_state.engine, line, o);
}

std::uint32_t DocStatePort::cp_at_x(const layout::CaretLine& line, float x) const {
  return selection::cp_at_x(m_state.engine, line, x);
}

std::optional<motion::Pos> DocStatePort::anchor() const {
  const auto* text = std::get_if<doc_state::TextSelection>(&m_state.selection);
  if (!text || !text->anchor) return std::nullopt;
  return motion::Pos{text->anchor->para, text->anchor->offset};
}

// The hint is cleared together with the anchor so that nothing from the old position is carried
// over.
void DocStatePort::collapse_to(motion::Pos p) {
  m_state.caret = {p.para, p.offset};
  m_state.selection = doc_state::TextSelection{};
  m_state.caret_line_hint.reset();
}

// Only the innermost level of the path is used, so a paragraph in a nested table reports the inner
// table's cell.
std::optional<motion::CellAt> DocStatePort::cell_of(std::uint64_t para) const {
  if (!m_state.edit) return std::nullopt;
  const auto path = m_state.edit->table_path_of(para);
  if (!path || path->empty()) return std::nullopt;
  const auto& level = path->back();
  return motion::CellAt{table_id(level.table), static_cast<std::uint32_t>(level.row),
                        static_cast<std::uint32_t>(level.cell)};
}

// q shares para's cell when para's table path is a prefix of q's path, and this includes a table
// nested inside that cell. The edit state is read without a check; both callers below test it
// first.
bool DocStatePort::in_cell_of(std::uint64_t para, std::uint64_t q) const {
  const auto a = m_state.edit->table_path_of(para);
  const auto b = m_state.edit->table_path_of(q);
  if (!a || !b || a->empty() || b->size() < a->size()) return false;
  return std::equal(a->begin(), a->end(), b->begin());
}

// For a cell holding paragraphs 4 to 6, para 4 gives 7. Outside a table the path is empty, so the
// result is para + 1.
std::uint64_t DocStatePort::para_after_cell(std::uint64_t para) const {
  if (!m_state.edit) return para + 1;
  const std::uint64_t n = para_count();
  std::uint64_t q = para + 1;
  while (q < n && in_cell_of(para, q)) ++q;
  return q;
}

// For the same cell 4 to 6, para 6 gives 4. Outside a table, para is returned unchanged.
std::uint64_t DocStatePort::first_para_of_cell(std::uint64_t para) const {
  if (!m_state.edit) return para;
  std::uint64_t q = para;
  while (q > 0 && in_cell_of(para, q - 1)) --q;
  return q;
}

}  // namespace viewer::shell::state
