/*
 * Runs formula editing as a value-passing state machine and finds A1-style cell references in
 * formula text. Each transition takes a FormulaState by value and returns it with an output. on
 * dispatches each FormulaEvent to begin_edit, put_ref, settle_committed or an inline change of
 * mode. Its modes are Idle and Editing, plus PointReady, which waits at a character offset for a
 * cell click, and Pointing, which remembers the inserted reference's offset, length and anchor
 * cell for later drags. pointing_event_after turns typed text into pointing events, and
 * refs::highlight scans a formula for colourable references.
 */
#include <algorithm>

#include <unicode/uchar.h>

#include "kivo_base/utf8.h"
#include "kivo_ui/textline/cluster.h"
#include "kivo_ui_grid/formula_field.h"
#include "kivo_ui_grid/model.h"

namespace kivo_ui::formula_field {

namespace {

using Result = FormulaState::Result;
using kivo_textline::TextLine;

// Merges several lambdas into one visitor for std::visit.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Each step decodes one code point and advances by its byte length, so indices in the result are
// code-point offsets, the units RefSpan uses.
std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto d = kivo::utf8::decode(text, pos);
    out.push_back(d.cp);
    pos += d.length;
  }
  return out;
}

bool ascii_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool unicode_alnum(char32_t c) { return c >= 0x80 && u_isalnum(static_cast<UChar32>(c)); }

/// Characters that continue an identifier or a number.
bool ident_char(char32_t c) {
  return ascii_letter(c) || ascii_digit(c) || unicode_alnum(c) || c == '$' || c == '.' || c == '_';
}
bool ident_start(char32_t c) {
  // Digits cannot start an identifier, so highlight handles number runs separately.
  return ascii_letter(c) || c == '$' || c == '_' || (c >= 0xAA && u_isalpha(static_cast<UChar32>(c)));
}
/// A character right after a reference that makes it something else (SUM(, A1B).
bool rejects_ref(char32_t c) {
  return ascii_letter(c) || ascii_digit(c) || unicode_alnum(c) || c == '$' || c == '(' || c == '.' || c == '_';
}

// Sorts the corners so first ≤ last on each axis; for example (3,9,1,2) becomes columns 1..3 and
// rows 2..9.
CellRange normalised(std::uint32_t c0, std::uint32_t r0, std::uint32_t c1, std::uint32_t r1) {
  return {std::min(c0, c1), std::min(r0, r1), std::max(c0, c1), std::max(r0, r1)};
}

/// A reference (a cell, or a range of two) at i, its span starting at `from`.
std::optional<RefSpan> ref_at(const std::u32string& chars, std::uint32_t i, std::uint32_t from) {
  // The span starts at from, which lies before i when a sheet prefix precedes the cell.
  const auto a = refs::cell_at(chars, i);
  if (!a) return std::nullopt;
  RefSpan span{normalised(a->col, a->row, a->col, a->row), from, a->end, 0};
  // A colon followed by a valid second cell widens the span to a range. If the second cell fails
  // to parse, the single cell stands, because ':' is not a rejecting character.
  if (a->end < chars.size() && chars[a->end] == ':') {
    if (const auto b = refs::cell_at(chars, a->end + 1)) {
      span.range = normalised(a->col, a->row, b->col, b->row);
      span.end = b->end;
    }
  }
  // Rejects text such as "A1(" or "A1B", where the cell is only the start of a longer token.
  if (span.end < chars.size() && rejects_ref(chars[span.end])) return std::nullopt;
  return span;
}

}  // namespace

// Line and committed start equal, so a cancel right away restores the same text.
FormulaState FormulaState::make(std::string_view text) {
  FormulaState s;
  s.line = TextLine(text);
  s.committed = std::string(text);
  return s;
}

FormulaState FormulaState::begin_edit(FormulaState s) {
  // A second begin is a no-op, so committed keeps the text from the start of the current edit.
  if (!s.is_idle()) return s;
  s.committed = s.line.text;
  s.line.on_focus(/*by_pointer=*/true);
  s.mode = mode::Editing{};
  return s;
}

Result FormulaState::settle_committed(FormulaState s) {
  // Idle state settles to Nothing; otherwise composition is finished, the selection collapses to
  // the caret, and the text becomes committed and is reported as a copy.
  if (s.is_idle()) return {std::move(s), output::Nothing{}};
  s.line.ime_finish();
  s.line.set_caret(s.line.caret, /*extend=*/false);
  s.line.granularity = kivo_textline::Granularity::chars();
  s.committed = s.line.text;
  s.mode = mode::Idle{};
  std::string text = s.committed;
  return {std::move(s), output::Committed{std::move(text)}};
}

// Works only in PointReady, which inserts with length 0, or in Pointing, which replaces the
// previous ref_len characters at at. Both ends snap to cluster boundaries and the range is
// selected before replace_range. Example: at 5 holding "B2" with anchor B2, dragging to C4
// replaces 5..7 with "B2:C4" and stores length 5 for the next drag.
Result FormulaState::put_ref(FormulaState s, std::uint32_t anchor_col, std::uint32_t anchor_row, CellRange range) {
  std::uint32_t at = 0;
  std::uint32_t old = 0;
  if (const auto* r = std::get_if<mode::PointReady>(&s.mode)) {
    at = r->at;
  } else if (const auto* p = std::get_if<mode::Pointing>(&s.mode)) {
    at = p->at;
    old = p->ref_len;
  } else {
    return {std::move(s), output::Nothing{}};
  }
  const std::string text = range_text(range);
  const auto n = kivo_textline::char_count(text);
  const std::vector<std::uint32_t> bounds = kivo_textline::cluster::boundaries(s.line.text);
  const std::uint32_t start = kivo_textline::cluster::snap(bounds, at);
  s.line.set_caret(start, /*extend=*/false);
  s.line.granularity = kivo_textline::Granularity::chars();
  const std::uint32_t end = kivo_textline::cluster::snap(bounds, at + old);
  s.line.set_caret(end, /*extend=*/true);
  s.line.replace_range(start, end, text, kivo_textline::NO_TIME);
  // at is stored unsnapped; the new length lets the next click or drag replace exactly this
  // reference.
  s.mode = mode::Pointing{anchor_col, anchor_row, n, at};
  return {std::move(s), output::RefChanged{}};
}

TextLine FormulaState::name_line(std::string_view text) {
  TextLine line(text);
  // Caps max_chars at 20 for the name box line.
  line.max_chars = 20;
  return line;
}

FormulaState FormulaState::with_line(FormulaState s, TextLine line) {
  s.line = std::move(line);
  return s;
}

Result FormulaState::on(FormulaState s, const FormulaEvent& ev) {
  return std::visit(
      Overloaded{
          [&](event::Begin) -> Result { return {begin_edit(std::move(s)), output::Nothing{}}; },
          [&](event::BeginPointing) -> Result {
            FormulaState t = begin_edit(std::move(s));
            // Starts an edit if idle, then waits at the caret so the next cell click inserts a
            // reference instead of committing.
            t.mode = mode::PointReady{t.line.caret};
            return {std::move(t), output::Nothing{}};
          },
          [&](event::ArmPointing) -> Result {
            // Arming has no effect while idle.
            if (!s.is_idle()) s.mode = mode::PointReady{s.line.caret};
            return {std::move(s), output::Nothing{}};
          },
          [&](event::StopPointing) -> Result {
            // Only the two pointing modes fall back to Editing.
            if (std::holds_alternative<mode::PointReady>(s.mode) || std::holds_alternative<mode::Pointing>(s.mode))
              s.mode = mode::Editing{};
            return {std::move(s), output::Nothing{}};
          },
          [&](event::ClickCell c) -> Result {
            // In Editing a cell click commits. In the pointing modes it inserts or replaces a
            // single-cell reference anchored at that cell. In Idle, put_ref returns Nothing.
            if (std::holds_alternative<mode::Editing>(s.mode)) return settle_committed(std::move(s));
            return put_ref(std::move(s), c.col, c.row, CellRange{c.col, c.row, c.col, c.row});
          },
          [&](event::DragToCell c) -> Result {
            // Drags count only in Pointing; the anchor from the first click is kept and the range
            // is normalised against it.
            const auto* p = std::get_if<mode::Pointing>(&s.mode);
            if (!p) return {std::move(s), output::Nothing{}};
            const std::uint32_t ac = p->anchor_col, ar = p->anchor_row;
            return put_ref(std::move(s), ac, ar, normalised(ac, ar, c.col, c.row));
          },
          [&](event::Commit) -> Result { return settle_committed(std::move(s)); },
          [&](event::Settle) -> Result { return settle_committed(std::move(s)); },
          [&](event::Cancel) -> Result {
            if (s.is_idle()) return {std::move(s), output::Nothing{}};
            // Restores the committed text as a fresh line, so the caret and selection are not
            // kept.
            s.line = TextLine(s.committed);
            s.mode = mode::Idle{};
            return {std::move(s), output::Cancelled{}};
          },
          [&](event::ToggleExpanded) -> Result {
            // Toggling works in every mode, including Idle.
            s.expanded = !s.expanded;
            return {std::move(s), output::Nothing{}};
          },
      },
      ev);
}

// Decides from the last inserted character. Example: "=" into an empty line gives BeginPointing,
// "=" after "A1" gives ArmPointing, "+" gives ArmPointing and "5" gives StopPointing.
std::optional<FormulaEvent> pointing_event_after(std::string_view inserted, bool line_was_empty, bool from_ime) {
  // Empty input produces no event.
  if (inserted.empty()) return std::nullopt;
  const std::u32string chars = decode(inserted);
  const char32_t last = chars.back();
  if (last == '=') {
    if (line_was_empty || chars.front() == '=' || from_ime) return event::BeginPointing{};
    return event::ArmPointing{};
  }
  if (std::u32string_view(U"&(*+,-/;<>^").find(last) != std::u32string_view::npos) return event::ArmPointing{};
  return event::StopPointing{};
}

// Converts zero-based indexes to A1 text, adding ":" and the last cell only for a multi-cell
// range. Example: {0,0,2,9} gives "A1:C10". Widening to 64 bits before + 1 keeps UINT32_MAX from
// wrapping.
std::string range_text(CellRange r) {
  std::string out = grid::col_label(r.first_col);
  out.append(std::to_string(std::uint64_t{r.first_row} + 1));
  if (r.first_col != r.last_col || r.first_row != r.last_row) {
    out.push_back(':');
    out.append(grid::col_label(r.last_col));
    out.append(std::to_string(std::uint64_t{r.last_row} + 1));
  }
  return out;
}

namespace refs {

// Reads an optional $, one to three letters in any case, an optional $, then one to seven digits.
// The column must be within 16384 and the row within 1048576. Returns the end index and zero-based
// column and row. Example: "$b$12" gives col 1, row 11, end 5; "ABCD1" fails because 'D' is not a
// digit.
std::optional<CellAt> cell_at(const std::u32string& chars, std::uint32_t start) {
  std::size_t i = start;
  const std::size_t n = chars.size();
  if (i < n && chars[i] == '$') ++i;
  std::uint32_t col = 0;
  std::size_t letters = 0;
  while (i < n && letters < 3 && ascii_letter(chars[i])) {
    // OR-ing 0x20 lower-cases an ASCII letter, so both cases map to 1..26.
    const char32_t c = chars[i] | 0x20;  // lower case
    col = col * 26 + static_cast<std::uint32_t>(c - 'a' + 1);
    ++i;
    ++letters;
  }
  if (letters == 0 || col < 1 || col > 16'384) return std::nullopt;
  // The second $ is skipped only when something follows it.
  if (i < n && chars[i] == '$' && i + 1 < n) ++i;
  std::uint32_t row = 0;
  std::size_t digits = 0;
  // At most seven digits keeps row well inside uint32 before the range check.
  while (i < n && digits < 7 && ascii_digit(chars[i])) {
    row = row * 10 + static_cast<std::uint32_t>(chars[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || row < 1 || row > 1'048'576) return std::nullopt;
  return CellAt{static_cast<std::uint32_t>(i), col - 1, row - 1};
}

// Scans only text starting with '=', skipping string literals, number runs and non-reference
// identifiers; references may carry a bare or quoted sheet prefix. Colour indexes cycle 0 to 5 in
// the order found. Example: "=SUM(A1:B2)": SUM fails because no digits follow, so scanning jumps
// to '(' and A1:B2 becomes span [5,10) with colour 0.
std::vector<RefSpan> highlight(std::string_view text) {
  std::vector<RefSpan> out;
  const std::u32string chars = decode(text);
  if (chars.empty() || chars[0] != '=') return out;
  const auto n = static_cast<std::uint32_t>(chars.size());
  // Returns the span end so scanning resumes right after the reference.
  const auto accept = [&](std::optional<RefSpan> span) -> std::optional<std::uint32_t> {
    if (!span) return std::nullopt;
    span->colour = static_cast<std::uint32_t>(out.size() % 6);
    out.push_back(*span);
    return span->end;
  };
  const auto run_end = [&](std::uint32_t j) {
    while (j < n && ident_char(chars[j])) ++j;
    return j;
  };
  bool in_string = false;
  std::uint32_t i = 1;
  while (i < n) {
    const char32_t c = chars[i];
    // Inside a double-quoted literal, every character up to the next quote is skipped.
    if (in_string || c == '"') {
      if (c == '"') in_string = !in_string;
      ++i;
    } else if (c == '\'') {
      // Two quotes in a row stand for an escaped quote; an unterminated quote ends the scan with
      // the spans found so far.
      std::uint32_t j = i + 1;
      for (;; ++j) {
        if (j >= n) return out;  // no closing quote
        if (chars[j] == '\'') {
          if (j + 1 < n && chars[j + 1] == '\'') {
            ++j;
            continue;
          }
          break;
        }
      }
      // The span starts at the opening quote, so the sheet name is coloured too.
      if (j + 1 < n && chars[j + 1] == '!') {
        if (const auto e = accept(ref_at(chars, j + 2, i))) {
          i = *e;
          continue;
        }
      }
      i = j + 1;
    } else if (ascii_digit(c)) {
      // A number run is skipped whole; because run_end also takes letters, text such as "1A1" is
      // never read as a reference.
      i = run_end(i);
    } else if (ident_start(c)) {
      const std::uint32_t e = run_end(i);
      // An identifier followed by '!' is a sheet prefix, and the span starts at that prefix. If no
      // reference follows, scanning continues past the '!'.
      if (e < n && chars[e] == '!') {
        if (const auto r = accept(ref_at(chars, e + 1, i))) {
          i = *r;
          continue;
        }
        i = e + 1;
      } else {
        // Otherwise the identifier may be a cell itself; if it is not, the whole run is skipped so
        // its tail is never re-read as a reference.
        if (const auto r = accept(ref_at(chars, i, i))) {
          i = *r;
          continue;
        }
        i = e;
      }
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace refs

}  // namespace kivo_ui::formula_field
