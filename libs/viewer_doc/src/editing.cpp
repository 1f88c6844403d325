/*
 * Runs the editing commands of the document state. Each command first needs an editable document
 * in `edit`, and most also need a text selection rather than a cell block. It turns caret and
 * anchor into an ordered start/end range through `range()`, hands the change to the edit document,
 * and then resets the caret bookkeeping: `goal_x`, `caret_line_hint`, the selection and the
 * pending marks. Formatting chosen with a collapsed caret goes into `pending_marks` instead of the
 * document. Typing consumes those marks, and `marks_now` lays them over the document-derived
 * toolbar state. `para_ruler_props` turns a paragraph's resolved layout properties into ruler
 * positions clamped to a given width.
 */
#include <algorithm>

#include "kivo_style/adapt.h"
#include "viewer_chrome_model/cell_grid.h"
#include "viewer_doc/doc_state.h"
#include "viewer_input/insert.h"
#include "viewer_layout/para_flow.h"

namespace viewer::doc_state {

namespace {

// Upper bound on the number of lines a paste may split into. The test accepts 20,000 lines and
// refuses 20,001, and a refused paste leaves the document untouched.
constexpr std::size_t kMaxPasteLines = 20'000;

// The effective formatting of a run through the engine's style sheet, for the toolbar.
kivo_doc::marks::state::RunFacts facts_of(const layout::Engine& engine, const kivo_xmltree::XmlTree& tree,
                                          std::optional<std::string_view> para_style,
                                          const kivo_xmltree::node::Node<kivo_wml::model::Run>& run) {
  // The run's direct formatting comes back as a patch plus an optional character-style name, and
  // both are resolved together with the paragraph style in the call below.
  auto [patch, char_style] = kivo_style::adapt::run_patch(tree, run.value);
  std::optional<std::string_view> cs;
  if (char_style) cs = *char_style;
  const kivo_style::RunProps rp = engine.styles.resolve_run(para_style, cs, &patch);
  kivo_doc::marks::state::RunFacts f;
  f.bold = rp.bold;
  f.italic = rp.italic;
  // Underline counts as on only when it is set to something other than "none".
  f.underline = rp.underline && *rp.underline != "none";
  f.strike = rp.strike;
  f.superscript = rp.vert_align == "superscript";
  f.subscript = rp.vert_align == "subscript";
  f.sz_half_pt = rp.size;
  // The ASCII font is preferred and the hAnsi font is the fallback, so a run with only hAnsi still
  // shows a font name.
  f.font = rp.ascii ? rp.ascii : rp.h_ansi;
  f.color = rp.color;
  f.shd_fill = rp.shd_fill;
  return f;
}

// Case-insensitive comparison that folds only 'A' to 'Z'; every other byte must match exactly.
// Strings of different lengths are unequal before any byte is compared.
bool ascii_iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

// Refused without an editable document or while a cell block is selected. The tests show the caret
// ending up after the inserted text, for example {0,3} becoming {0,4} after typing "d", and the
// pending marks surviving the insertion.
bool DocState::type_text(std::string_view text) {
  if (!edit || std::holds_alternative<CellBlock>(selection)) return false;
  // `text_anchor()` yields a pointer to the anchor slot of the text selection, and the reference
  // lets `insert_plain` see and change the anchor in place.
  std::optional<DocPos>& anchor = *text_anchor();
  return viewer::input::insert_plain(*edit, caret, anchor, text, pending_marks);
}

bool DocState::delete_selection() {
  // Cell-block deletion clears the paragraphs of the selected cells and leaves the table structure
  // in place.
  if (const auto* block = std::get_if<CellBlock>(&selection)) {
    // The whole block is refused if any laid cell inside it holds a nested table, even when only
    // one cell does.
    for (const layout::LaidCell& c : laid.cells)
      if (c.nested_table && ui::cell_grid::inside(c, *block)) return false;
    // One paragraph range is produced for each cell of the block; the test's row of a merged cell
    // and a plain cell gives two.
    const auto blocks = ui::cell_grid::para_blocks(laid.cells, *block);
    if (blocks.empty() || !edit) return false;
    if (!edit->clear_cell_blocks(blocks)) return false;
    // The caret goes to offset 0 of the first cleared paragraph, while the selection stays the
    // cell block.
    caret = DocPos{blocks.front().first, 0};
    clamp_cursor();
    return true;
  }
  const auto* anchor = text_anchor();
  // A text deletion needs an anchor that differs from the caret; a collapsed selection deletes
  // nothing and returns false.
  if (!edit || !*anchor || **anchor == caret) return false;
  // `range()` puts the two ends in document order, so an anchor {1,1} with the caret at {0,2}
  // deletes from {0,2} to {1,1}.
  const auto [start, end] = range();
  if (!edit->edit_selection(start.para, start.offset, end.para, end.offset,
                            kivo_doc::selection::SelectionInsert::nothing()))
    return false;
  // After the deletion the caret collapses to the range start, and the old goal column, line hint,
  // selection and pending marks no longer apply.
  caret = start;
  goal_x.reset();
  caret_line_hint.reset();
  selection = TextSelection{};
  pending_marks.reset();
  clamp_cursor();
  return true;
}

// Splits only at the caret. Any selected text stays in place and the selection is dropped; the
// caret moves to offset 0 of the new next paragraph.
bool DocState::split_para_at_caret() {
  if (!edit || !edit->split_para(caret.para, caret.offset)) return false;
  caret = DocPos{caret.para + 1, 0};
  goal_x.reset();
  caret_line_hint.reset();
  selection = TextSelection{};
  pending_marks.reset();
  return true;
}

// Splits the text into lines where "\r\n", a lone "\r" and a lone "\n" each count as one break.
// For example, "a\r\nb\rc" becomes {"a","b","c"}, and "abc\n" becomes {"abc",""}.
bool DocState::paste(std::string_view text) {
  if (!edit || std::holds_alternative<CellBlock>(selection)) return false;
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR directly followed by LF is consumed as a single break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (lines.size() > kMaxPasteLines) return false;  // refused before anything changes
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  // Only an entirely empty text is refused here; a text of just "\n" yields two empty lines and is
  // pasted.
  if (lines.size() == 1 && lines.front().empty()) return false;
  // Catches a text whose last line pushes the count over the limit, which the check inside the
  // loop does not see.
  if (lines.size() > kMaxPasteLines) return false;
  // Without an anchor the range is the collapsed caret, so the lines are inserted at the caret;
  // with an anchor they replace the selected range.
  const auto [start, end] = range();
  const bool done = edit->paste_selection(start.para, start.offset, end.para, end.offset, lines);
  *text_anchor() = std::nullopt;
  if (!done) return false;
  // The caret lands after the last pasted line. With one line it moves along the same paragraph,
  // so "XY" at {0,1} gives {0,3}. With several lines it goes to the last new paragraph, so three
  // lines at {5,0} give {7,1}.
  const std::uint32_t last = viewer::input::char_count(lines.back());
  caret = lines.size() == 1 ? DocPos{start.para, start.offset + last} : DocPos{start.para + lines.size() - 1, last};
  return true;
}

// `redo` chooses the direction. The cursor is clamped and pending marks are dropped whether or not
// anything changed, and the return value reports only the change.
bool DocState::undo(bool redo) {
  if (!edit) return false;
  const bool changed = redo ? edit->redo() : edit->undo();
  clamp_cursor();
  pending_marks.reset();
  return changed;
}

// With a non-empty text selection the marks go straight into the document over the range.
// Otherwise they are merged into `pending_marks` and the document revision does not change.
bool DocState::apply_marks(const kivo_doc::marks::RunMarks& marks) {
  if (std::holds_alternative<CellBlock>(selection) || !edit) return false;
  const auto* anchor = text_anchor();
  if (*anchor && **anchor != caret) {
    const auto [start, end] = range();
    return edit->apply_run_marks(start.para, start.offset, end.para, end.offset, marks);
  }
  // Merging is field by field: a field set in `marks` overrides, and a field left unset keeps the
  // earlier pending value. Bold, then size 30, leaves both set.
  kivo_doc::marks::RunMarks merged = pending_marks.value_or(kivo_doc::marks::RunMarks{});
  if (marks.bold) merged.bold = marks.bold;
  if (marks.italic) merged.italic = marks.italic;
  if (marks.underline) merged.underline = marks.underline;
  // `strike_off_removes` travels only together with `strike`, so it cannot change while strike is
  // unset.
  if (marks.strike) {
    merged.strike = marks.strike;
    merged.strike_off_removes = marks.strike_off_removes;
  }
  if (marks.vert_align) merged.vert_align = marks.vert_align;
  if (marks.sz_half_pt) merged.sz_half_pt = marks.sz_half_pt;
  if (marks.color) merged.color = marks.color;
  if (marks.font) merged.font = marks.font;
  // A fill of "auto" in any case shows as no shading; it is kept in the one spelling
  // the editing core writes, so that the next typed text is not refused for it.
  if (marks.shd_fill) merged.shd_fill = ascii_iequal(*marks.shd_fill, "auto") ? std::string("auto") : *marks.shd_fill;
  pending_marks = std::move(merged);
  return true;
}

// Toolbar state for the current range, or nullopt when there is no document or the range's marks
// are not editable.
std::optional<kivo_doc::marks::state::MarksState> DocState::marks_now() const {
  if (!edit) return std::nullopt;
  // A cell block is read as the collapsed caret position.
  const auto [start, end] = std::holds_alternative<CellBlock>(selection) ? std::pair{caret, caret} : range();
  if (!edit->marks_editable(start.para, start.offset, end.para, end.offset)) return std::nullopt;
  const kivo_xmltree::XmlTree& tree = edit->tree();
  kivo_doc::marks::state::MarksState state =
      edit->marks_in(start.para, start.offset, end.para, end.offset,
                     [&](std::optional<std::string_view> para_style, const auto& run) {
                       return facts_of(engine, tree, para_style, run);
                     });
  // Pending marks override what the document's runs report, so a bold pending mark shows as bold
  // before anything is typed.
  if (!pending_marks) return state;
  using kivo_doc::marks::state::MarkTri;
  // Pending booleans map to a definite On or Off, never to a mixed state.
  const auto tri = [](bool on) { return on ? MarkTri::On : MarkTri::Off; };
  const kivo_doc::marks::RunMarks& p = *pending_marks;
  if (p.bold) state.bold = tri(*p.bold);
  if (p.italic) state.italic = tri(*p.italic);
  if (p.underline) state.underline = tri(*p.underline);
  if (p.sz_half_pt) state.sz_half_pt = p.sz_half_pt;
  if (p.color) state.color = p.color;
  if (p.font) state.font = p.font;
  if (p.shd_fill)
    state.shd_fill = ascii_iequal(*p.shd_fill, "auto") ? std::optional<std::string>() : std::optional(*p.shd_fill);
  return state;
}

// The size passed along is the document-default run size with no paragraph or character style,
// resolved from the engine's current style sheet.
bool DocState::apply_para_attrs(kivo_doc::para_attrs::ParaAttrs attrs) {
  if (std::holds_alternative<CellBlock>(selection)) return false;
  const std::optional<std::uint32_t> size = engine.styles.run_props(std::nullopt, std::nullopt).size;
  if (!edit) return false;
  const auto [start, end] = range();
  return edit->apply_para_attrs(start.para, start.offset, end.para, end.offset, std::move(attrs), size);
}

// Builds attributes that set only the alignment and applies them over the selected paragraphs.
bool DocState::set_align(kivo_doc::marks::Jc alignment) {
  kivo_doc::para_attrs::ParaAttrs attrs;
  attrs.jc = alignment;
  return apply_para_attrs(std::move(attrs));
}

// Refused during a cell block or without a document; otherwise the tab stops go to the paragraphs
// of the ordered range.
bool DocState::set_tabs(std::vector<kivo_doc::tabs::TabStopSet> stops) {
  if (std::holds_alternative<CellBlock>(selection) || !edit) return false;
  const auto [start, end] = range();
  return edit->set_tabs(start.para, start.offset, end.para, end.offset, std::move(stops));
}

// Returns nullopt for a missing document or a paragraph index with no node.
std::optional<RulerProps> DocState::para_ruler_props(std::uint64_t para, float width) const {
  if (!edit) return std::nullopt;
  const auto* node = edit->para_node(para);
  if (!node) return std::nullopt;
  layout::para_flow::ParaLayoutProps lp = layout::para_flow::para_layout_props(engine, edit->tree(), node->value);
  const kivo_style::ParaProps& p = lp.props;
  RulerProps r;
  // 60 units of the width are held back, so indents are kept within `width - 60`, which is floored
  // at 0.
  const float avail = std::max(width - 60.0f, 0.0f);
  r.left = std::clamp(p.ind_left, 0.0f, avail);
  // The right indent may use only what the left indent leaves. At width 50 both end up 0.
  r.right = std::clamp(p.ind_right, 0.0f, std::max(avail - r.left, 0.0f));
  r.numbered = lp.numbered;
  // A numbered paragraph shows its first line at the left indent.
  if (lp.numbered) {
    r.first_line = r.left;
  } else {
    // `tw` is the text width, which is at least 60.
    const float tw = std::max(width - r.left - r.right, 60.0f);
    // A positive hanging indent wins; otherwise the first-line indent is negated, so both feed one
    // formula.
    const float delta = p.hanging > 0.0f ? p.hanging : -p.first_line;
    // The first line is placed by the same 60-unit floor on its own width. With left 720 and
    // hanging 360 at width 9000: tw = 8280 and delta = 360, giving 720 + 8280 − 8640 = 360. With
    // firstLine 360: delta = −360, giving 720 + 8280 − 7920 = 1080.
    r.first_line = r.left + tw - std::max(tw + delta, 60.0f);
  }
  // Tab stops whose value `classify_tab_val` does not recognise, such as "clear" in the tests, are
  // left off the ruler.
  for (const kivo_style::TabStopDef& t : p.tabs)
    if (const auto kind = kivo_inline::classify_tab_val(t.val)) r.tabs.push_back(RulerTab{t.pos, *kind, t.leader});
  // `p` aliases `lp.props`, so the alignment is moved out only after `p` has been used for the
  // last time.
  r.alignment = std::move(lp.props.jc);
  return r;
}

}  // namespace viewer::doc_state
