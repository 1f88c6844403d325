/*
 * Builds and holds an open document's state and manages its caret and selection. open() makes the
 * engine from the parts, then lays out either the editable model in full or, without one, the
 * parsed source document read-only, and attaches the package when backed by a file. The selection
 * is a variant of a text anchor or a cell block, and text_anchor() reaches the anchor only in the
 * first case. clamp_cursor() and selected_text() read laid.cells, so they reflect whatever layout
 * is current. Saving hands the model and the file back-end, each when present, to the save
 * functions.
 */
#include "viewer_doc/doc_state.h"

#include <algorithm>

#include "kivo_wml/model/document.h"
#include "viewer_input/insert.h"
#include "kivo_xmltree/tree.h"
#include "viewer_layout/page_flow.h"

namespace viewer::doc_state {

DocState::DocState() = default;
DocState::DocState(DocState&&) noexcept = default;
DocState& DocState::operator=(DocState&&) noexcept = default;
DocState::~DocState() = default;

// The engine keeps its default value and laid stays empty; only the model, the file back-end and
// the name are set.
DocState DocState::no_geometry(std::optional<kivo_doc::EditDoc> edit, std::optional<save::FileBack> file) {
  DocState s;
  s.edit = std::move(edit);
  s.file = std::move(file);
  s.display_name = "t.docx";
  return s;
}

DocState DocState::open(doc_load::DocParts parts, const std::filesystem::path& path, Backing backing,
                        std::uint64_t doc_serial) {
  DocState s;
  // The engine is built first because both layout paths below take it.
  s.engine = layout::Engine(parts.styles, parts.theme, parts.numbering, parts.settings);
  s.edit = doc_load::edit_doc(parts);
  s.hf = parts.hf;
  s.footnotes_xml = parts.footnotes;
  if (s.edit) {
    s.laid = layout::layout_edit_full(s.engine, *s.edit, s.hf, s.footnotes_xml);
  } else if (auto tree = kivo_xmltree::XmlTree::parse(parts.document)) {
    // The source model, laid out read-only.
    s.engine.images = s.hf.images;
    // A failed parse or build leaves laid empty; the next step still gives it one page.
    if (auto doc = kivo_wml::model::Document::build(*tree))
      s.laid = layout::cursor_page::layout_inner(doc->value, *tree, s.engine, s.hf, s.footnotes_xml);
  }
  // Guarantees at least one page, whichever path ran and even if both failed.
  if (s.laid.pages.empty()) s.laid.pages.emplace_back();
  s.faces = s.engine.faces_snapshot();
  // A path without a file name part, such as one ending in a separator, shows in full.
  s.display_name = path.has_filename() ? path.filename().string() : path.string();
  // The package is moved out of parts, so parts must not be read for it afterwards.
  if (backing == Backing::File) s.file = save::FileBack{std::move(parts.package), path, 0};
  s.doc_serial = doc_serial;
  return s;
}

std::optional<std::filesystem::path> DocState::path() const {
  // Gives a path only when a file back-end exists and it carries one.
  if (file && file->path) return file->path;
  return std::nullopt;
}

std::uint64_t DocState::revision() const { return edit ? edit->revision() : 0; }

// Null while a cell block is selected; the pointer refers into selection and goes stale once
// selection is reassigned.
const std::optional<DocPos>* DocState::text_anchor() const {
  const auto* t = std::get_if<TextSelection>(&selection);
  return t ? &t->anchor : nullptr;
}

std::optional<DocPos>* DocState::text_anchor() {
  auto* t = std::get_if<TextSelection>(&selection);
  return t ? &t->anchor : nullptr;
}

std::pair<DocPos, DocPos> DocState::range() const {
  const auto* anchor = text_anchor();
  // A missing anchor, or one equal to the caret, collapses to an empty range at the caret.
  if (anchor && *anchor && **anchor != caret) return kivo_doc::selection::ordered_ends(**anchor, caret);
  return {caret, caret};
}

std::uint64_t DocState::live_paras() const { return edit ? edit->para_count() : 0; }

void DocState::clamp_cursor() {
  if (!edit) return;
  const std::uint64_t n = live_paras();
  // With no paragraphs left, caret and selection fall back to the start with nothing selected.
  if (n == 0) {
    caret = DocPos{};
    selection = TextSelection{};
    return;
  }
  const auto len_of = [&](std::uint64_t p) { return edit->para_len(p).value_or(0); };
  if (auto* anchor = text_anchor(); anchor && *anchor)
    if ((*anchor)->para >= n || (*anchor)->offset > len_of((*anchor)->para)) anchor->reset();
  // The paragraph is clamped first because the offset limit is the length of the clamped
  // paragraph.
  caret.para = std::min(caret.para, n - 1);
  caret.offset = std::min(caret.offset, len_of(caret.para));
  // The cell block is checked against laid.cells, so a stale layout can keep a block that no
  // longer exists or drop a live one.
  if (const auto* block = std::get_if<CellBlock>(&selection); block && !covers_any(*block, laid.cells))
    selection = TextSelection{};
}

void DocState::select_all() {
  const std::uint64_t n = live_paras();
  // Covers the read-only case too, since live_paras() is 0 without a model; this guard is what
  // makes the edit dereference below sound.
  if (n == 0) return;
  selection = TextSelection{DocPos{0, 0}};
  // With 3 paragraphs and the last 5 characters long, the anchor is (0, 0) and the caret is (2,
  // 5).
  caret = DocPos{n - 1, edit->para_len(n - 1).value_or(0)};
  pending_marks.reset();
}

void DocState::extend_to(std::uint64_t para, std::uint32_t offset) {
  // Leaving a cell block starts a text selection anchored at the old caret; an existing text
  // anchor is kept, and a missing one becomes the current caret.
  if (std::holds_alternative<CellBlock>(selection)) selection = TextSelection{caret};
  else if (auto* anchor = text_anchor(); anchor && !*anchor) *anchor = caret;
  // The position is taken as given; nothing here clamps it.
  caret = DocPos{para, offset};
  goal_x.reset();
  caret_line_hint.reset();
  pending_marks.reset();
}

void DocState::set_cells(const CellBlock& block) {
  // The caret stays where it is; only the selection, goal x, line hint and pending marks change.
  selection = block;
  goal_x.reset();
  caret_line_hint.reset();
  pending_marks.reset();
}

namespace {

// The characters [from, to) of UTF-8 text, counted in scalar values.
std::string chars(std::string_view text, std::uint32_t from, std::uint32_t to) {
  // start and end default to the text's size, so a from or to past the last character cuts at the
  // end.
  std::size_t b = 0, k = 0, start = text.size(), end = text.size();
  // The loop runs to b == size so the boundary after the last character can match to.
  for (; b <= text.size(); ++b) {
    // Continuation bytes (10xxxxxx) are skipped, so k counts only the first bytes of code points.
    // For "héllo", chars(1, 3) finds start at byte 1 and end at byte 4, giving "él".
    if (b < text.size() && (static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) continue;
    if (k == from) start = std::min(start, b);
    if (k == to) {
      end = b;
      break;
    }
    ++k;
  }
  // An empty or reversed span gives an empty string.
  if (start >= end) return {};
  return std::string(text.substr(start, end - start));
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The separator goes only between parts; no parts gives an empty string.
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> DocState::selected_text() const {
  // Read-only documents give no text at all.
  if (!edit) return std::nullopt;
  if (const auto* block = std::get_if<CellBlock>(&selection)) {
    std::vector<std::string> rows;
    // A block whose rows run backwards selects nothing but still yields an empty string.
    if (block->last_row < block->first_row) return std::string();
    for (std::uint64_t r = block->first_row; r <= block->last_row; ++r) {
      std::vector<std::string> row;
      for (std::uint64_t c = block->first_col; c <= block->last_col; ++c) {
        const auto it = std::find_if(laid.cells.begin(), laid.cells.end(), [&](const layout::LaidCell& cell) {
          return cell.table == block->table && cell.row == r && cell.col == c;
        });
        // A cell that has no laid record is skipped, so the following cells of that row move left
        // in the output.
        if (it == laid.cells.end()) continue;
        row.push_back(it->paras ? join(edit->para_texts(it->paras->first, it->paras->second), "\n") : std::string());
        // Breaking at the last column rather than relying on ++c keeps the counter from wrapping
        // when last_col is the largest uint64; the row loop below does the same.
        if (c == block->last_col) break;
      }
      rows.push_back(join(row, "\t"));
      if (r == block->last_row) break;
    }
    // A 2 × 2 block of cells a, b / c, d yields "a\tb\nc\td".
    return join(rows, "\n");
  }
  const auto* anchor = text_anchor();
  // No selection gives none, which differs from the empty string an empty document yields.
  if (!anchor || !*anchor || **anchor == caret) return std::nullopt;
  const std::uint64_t n = live_paras();
  if (n == 0) return std::string();
  auto [start, end] = kivo_doc::selection::ordered_ends(**anchor, caret);
  // Both ends are clamped into the document, but their offsets are clamped only against the texts
  // below.
  start.para = std::min(start.para, n - 1);
  end.para = std::min(end.para, n - 1);
  std::vector<std::string> texts = edit->para_texts(start.para, end.para);
  if (texts.empty()) return std::string();
  const std::uint32_t first_len = viewer::input::char_count(texts.front());
  const bool one = start.para == end.para;
  // Only a one-paragraph selection ends inside the first text; otherwise the first paragraph runs
  // to its end.
  const std::uint32_t limit = one && end.offset <= first_len ? end.offset : first_len;
  const std::uint32_t from = std::min(start.offset, first_len);
  texts.front() = from < limit ? chars(texts.front(), from, limit) : std::string();
  // Middle paragraphs stay whole and the last is cut at the end offset. For "hello" and "world"
  // with ends (0, 3) and (1, 2), the result is "lo\nwo".
  if (!one && texts.size() > 1) {
    std::string& last = texts.back();
    last = chars(last, 0, std::min(end.offset, viewer::input::char_count(last)));
  }
  return join(texts, "\n");
}

}  // namespace viewer::doc_state

namespace viewer::doc_state {

save::Outcome DocState::save(const save::StagingEnv& env) {
  // A missing model or file back-end goes in as a null pointer; the outcome is then whatever
  // save() makes of it.
  return viewer::save::save(edit ? &*edit : nullptr, file ? &*file : nullptr, env);
}

save::Outcome DocState::save_as(const std::filesystem::path& path, const save::StagingEnv& env) {
  // Without a file back-end, save_as refuses with NotEditable before calling the save function.
  if (!file) return save::Outcome{save::Outcome::Kind::NotEditable, std::nullopt};
  return viewer::save::save_as(edit ? &*edit : nullptr, &*file, path, env);
}

}  // namespace viewer::doc_state
