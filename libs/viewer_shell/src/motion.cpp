/*
 * Works out where the caret goes for each motion kind (char, word, line edge, paragraph edge,
 * document edge, line) over a MotionDoc, and applies it. target computes a position plus an
 * optional caret line index; apply first collapses any selection, then tries cell_line_target for
 * vertical moves inside tables before falling back to target. The goal x is kept across
 * consecutive line motions so the column holds through short lines, and the line index is stored
 * as a hint that caret_line checks first. span_at picks the word or paragraph around a position.
 */
#include "viewer_shell/motion.h"

#include <algorithm>

#include "kivo_text/word.h"

namespace viewer::motion {

namespace {

// Both ends are inclusive, so a caret at a line's last offset belongs to that line.
bool holds(const layout::CaretLine& line, Pos p) {
  return line.para == p.para && line.first <= p.offset && p.offset <= line.last;
}

// At a paragraph's end it crosses to offset 0 of the next paragraph; at the document's end there
// is no target.
std::optional<Target> char_next(const MotionDoc& doc, Pos c) {
  if (c.offset < doc.para_len(c.para)) return Target{{c.para, c.offset + 1}, std::nullopt};
  if (c.para + 1 < doc.para_count()) return Target{{c.para + 1, 0}, std::nullopt};
  return std::nullopt;
}

// Unlike char_next, at the document start this returns {0,0} instead of no target.
std::optional<Target> char_prev(const MotionDoc& doc, Pos c) {
  if (c.offset > 0) return Target{{c.para, c.offset - 1}, std::nullopt};
  if (c.para > 0) return Target{{c.para - 1, doc.para_len(c.para - 1)}, std::nullopt};
  return Target{{0, 0}, std::nullopt};
}

Pos doc_end(const MotionDoc& doc) {
  const std::uint64_t n = doc.para_count();
  if (n == 0) return {0, 0};
  return {n - 1, doc.para_len(n - 1)};
}

// The x hit is capped at the paragraph length so the offset never passes the paragraph's end.
Target on_line(const MotionDoc& doc, std::size_t index, float goal_x) {
  const auto& line = doc.lines()[index];
  const std::uint32_t o = std::min(doc.cp_at_x(line, goal_x), doc.para_len(line.para));
  return {{line.para, o}, index};
}

// Bounds the walk over the cells of one table, whatever the document holds.
constexpr int kMaxCellSteps = 10000;

/// The first caret line of the paragraph that contains the offset.
std::optional<std::size_t> line_of(const MotionDoc& doc, Pos p) {
  const auto lines = doc.lines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (holds(lines[i], p)) return i;
  return std::nullopt;
}

}  // namespace

// Returns no target when the neighbouring caret line lies in the same cell, which leaves the move
// to plain line motion. Going down it walks forward cell by cell through para_after_cell and stops
// once it leaves the table, passes the next row, or stops advancing; a cell in the next row with
// the same column gets the caret at its start. Going up it walks back cell by cell and lands at
// the end of the matching cell in the row above.
std::optional<Target> cell_line_target(const MotionDoc& doc, MotionDir dir, float goal_x) {
  const Pos c = doc.caret();
  const auto here = doc.cell_of(c.para);
  if (!here) return std::nullopt;
  const bool down = dir == MotionDir::Next;
  if (const auto i = caret_line(doc)) {
    const auto lines = doc.lines();
    const bool has_neighbour = down ? *i + 1 < lines.size() : *i > 0;
    if (has_neighbour && doc.cell_of(lines[down ? *i + 1 : *i - 1].para) == here) return std::nullopt;
  }
  std::optional<Pos> found;
  if (down) {
    std::uint64_t p = c.para;
    for (int step = 0; step < kMaxCellSteps && !found; ++step) {
      const std::uint64_t q = doc.para_after_cell(p);
      const auto cell = q < doc.para_count() ? doc.cell_of(q) : std::nullopt;
      // q <= p ends the walk when para_after_cell does not move forward, which would otherwise
      // loop in place until the step bound.
      if (!cell || cell->table != here->table || cell->row > here->row + 1 || q <= p) break;
      if (cell->row == here->row + 1 && cell->col == here->col) found = Pos{q, 0};
      p = q;
    }
  } else if (here->row > 0) {
    std::uint64_t p = doc.first_para_of_cell(c.para);
    for (int step = 0; step < kMaxCellSteps && !found && p > 0; ++step) {
      const std::uint64_t q = p - 1;
      const auto cell = doc.cell_of(q);
      if (!cell || cell->table != here->table || cell->row + 1 < here->row) break;
      if (cell->row + 1 == here->row && cell->col == here->col) found = Pos{q, doc.para_len(q)};
      p = doc.first_para_of_cell(q);
    }
  }
  if (!found) return std::nullopt;
  const auto line = line_of(doc, *found);
  // With no caret line for the found position the caret stays where the walk put it and no line
  // hint is set.
  if (!line) return Target{*found, std::nullopt};
  const std::uint32_t o = std::min(doc.cp_at_x(doc.lines()[*line], goal_x), doc.para_len(found->para));
  return Target{{found->para, o}, line};
}

// The stored hint wins when it is in range and still holds the caret. Otherwise the first line
// that holds the caret is used, and failing that the last line of the caret's paragraph.
std::optional<std::size_t> caret_line(const MotionDoc& doc) {
  const auto lines = doc.lines();
  const Pos c = doc.caret();
  if (const auto hint = doc.caret_line_hint(); hint && *hint < lines.size() && holds(lines[*hint], c)) return hint;
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].para != c.para) continue;
    if (holds(lines[i], c)) return i;
    last = i;
  }
  return last;
}

// With no caret line the x is 0.
float caret_x(const MotionDoc& doc) {
  const auto i = caret_line(doc);
  if (!i) return 0.0f;
  return doc.offset_x(doc.lines()[*i], doc.caret().offset);
}

// Word motion stays inside the paragraph while there is text in that direction and behaves like
// char motion at a paragraph edge. Line motion past the last line goes to the document end, and
// above the first line to {0,0}.
std::optional<Target> target(const MotionDoc& doc, Motion m, float goal_x) {
  if (doc.read_only()) return std::nullopt;
  const Pos c = doc.caret();
  const bool next = m.dir == MotionDir::Next;
  switch (m.kind) {
    case MotionKind::Char: return next ? char_next(doc, c) : char_prev(doc, c);
    case MotionKind::Word: {
      const std::string text = doc.para_text(c.para);
      if (next) {
        if (c.offset < doc.para_len(c.para))
          return Target{{c.para, kivo_text::word::next_word_start(text, c.offset)}, std::nullopt};
        return char_next(doc, c);
      }
      if (c.offset > 0) return Target{{c.para, kivo_text::word::prev_word_start(text, c.offset)}, std::nullopt};
      return char_prev(doc, c);
    }
    case MotionKind::LineEdge: {
      const auto i = caret_line(doc);
      if (!i) return std::nullopt;
      const auto& line = doc.lines()[*i];
      const std::uint32_t o = std::min(next ? line.last : line.first, doc.para_len(line.para));
      return Target{{line.para, o}, *i};
    }
    case MotionKind::ParaEdge: return Target{{c.para, next ? doc.para_len(c.para) : 0}, std::nullopt};
    case MotionKind::DocEdge: return Target{next ? doc_end(doc) : Pos{0, 0}, std::nullopt};
    case MotionKind::Line: {
      const auto i = caret_line(doc);
      const std::size_t count = doc.lines().size();
      if (next) {
        if (i && *i + 1 < count) return on_line(doc, *i + 1, goal_x);
        return Target{doc_end(doc), std::nullopt};
      }
      if (i && *i > 0) return on_line(doc, *i - 1, goal_x);
      return Target{{0, 0}, std::nullopt};
    }
  }
  return std::nullopt;
}

// Returns whether anything changed. Without extend, a selection first collapses to its end in the
// motion's direction, for example to the later of anchor and caret when moving Next; for a char
// motion that collapse is the whole move.
bool apply(MotionDoc& doc, Motion m, bool extend) {
  if (doc.read_only()) return false;
  bool changed = false;
  if (const auto anchor = doc.anchor(); !extend && anchor && *anchor != doc.caret()) {
    const Pos c = doc.caret();
    doc.collapse_to(m.dir == MotionDir::Next ? std::max(*anchor, c) : std::min(*anchor, c));
    doc.set_goal_x(std::nullopt);
    doc.set_caret_line_hint(std::nullopt);
    if (m.kind == MotionKind::Char) return true;
    changed = true;
  }
  float goal = 0.0f;
  // A stored goal x comes from an earlier line motion; otherwise the caret's current x starts it.
  if (m.kind == MotionKind::Line) goal = doc.goal_x() ? *doc.goal_x() : caret_x(doc);
  std::optional<Target> t;
  if (m.kind == MotionKind::Line) t = cell_line_target(doc, m.dir, goal);
  if (!t) t = target(doc, m, goal);
  // A collapsed selection counts as a change even when the motion goes nowhere.
  if (!t) return changed;
  if (extend) {
    doc.extend_to(t->pos);
  } else {
    doc.collapse_to(t->pos);
  }
  // Only line motions keep the goal, so any other motion starts the next vertical move from the
  // caret's own x.
  doc.set_goal_x(m.kind == MotionKind::Line ? std::optional<float>(goal) : std::nullopt);
  doc.set_caret_line_hint(t->line);
  return true;
}

// Paragraph granularity spans the whole paragraph. For words, the span whose range up to end_ws
// covers the offset is chosen, and the last span when none covers it. Spaces, tabs, empty words
// and an offset that lies past the word's end give no span, while an offset equal to end still
// selects the word.
std::optional<Span> span_at(const MotionDoc& doc, Granularity g, std::uint64_t para, std::uint32_t offset) {
  if (doc.read_only() || para >= doc.para_count()) return std::nullopt;
  if (g == Granularity::Paragraph) return Span{{para, 0}, {para, doc.para_len(para)}};
  const auto spans = kivo_text::word::words_of(doc.para_text(para));
  if (spans.empty()) return std::nullopt;
  const kivo_text::word::WordSpan* found = &spans.back();
  for (const auto& s : spans) {
    if (s.start <= offset && s.end_ws > offset) {
      found = &s;
      break;
    }
  }
  using kivo_text::word::WordClass;
  if (found->cls == WordClass::Space || found->cls == WordClass::Tab) return std::nullopt;
  if (found->end < offset || found->start == found->end) return std::nullopt;
  return Span{{para, found->start}, {para, found->end}};
}

}  // namespace viewer::motion
