/*
 * A single-line editable text model. anchor and caret are character indices snapped to grapheme
 * cluster boundaries, granularity steers pointer drags, composition marks input-method text, and
 * history holds whole-text snapshots. Each recorded edit goes through replace: it filters the
 * insertion by policy, clips it to max_chars and HARD_CAP, splices it in, puts the caret after it
 * and records a snapshot. revision goes up whenever text or selection changes. Preedit text sits
 * in text unrecorded until ime_commit or ime_finish records it; replace_range, both deletes and
 * on_blur call ime_finish first.
 */
#include "kivo_ui/textline/text_line.h"

#include <algorithm>

#include "kivo_text/word.h"
#include "kivo_ui/textline/cluster.h"

namespace kivo_textline {
namespace {

// The last boundary before c, or 0.
std::uint32_t cluster_before(const std::vector<std::uint32_t>& bounds, std::uint32_t c) {
  // The greatest boundary strictly below c: with bounds {0,2,5}, c=5 gives 2 and c=3 gives 2.
  const auto it = std::lower_bound(bounds.begin(), bounds.end(), c);
  return it == bounds.begin() ? 0 : *(it - 1);
}

// The first boundary after c, or the end.
std::uint32_t cluster_after(const std::vector<std::uint32_t>& bounds, std::uint32_t c) {
  // The least boundary strictly above c: with bounds {0,2,5}, c=2 gives 5; at or past the end it
  // stays at the last boundary.
  const auto it = std::upper_bound(bounds.begin(), bounds.end(), c);
  return it == bounds.end() ? bounds.back() : *it;
}

// A clock that goes backwards counts as no gap.
std::uint64_t elapsed(std::uint64_t now, std::uint64_t since) { return now >= since ? now - since : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// History

void Undoer::record(Snapshot s, std::uint64_t now) {
  // Any new edit drops the redo history.
  redo_stack.clear();
  // The top snapshot is overwritten only when the edit has a time, a group is open, the gap and
  // group age are within limits, and at least two snapshots exist, so the state an undo returns to
  // is kept.
  const bool merge = now != NO_TIME && group_start_ms && elapsed(now, last_edit_ms) <= MERGE_GAP_MS &&
                     elapsed(now, *group_start_ms) <= GROUP_SPAN_MS && undo_stack.size() >= 2;
  if (merge) {
    undo_stack.back() = std::move(s);
  } else {
    undo_stack.push_back(std::move(s));
    // An untimed edit closes the group, so the next timed edit starts a new undo step.
    group_start_ms = now != NO_TIME ? std::optional(now) : std::nullopt;
  }
  last_edit_ms = now;

  // Bound the history: the oldest snapshots go first, the current one stays.
  std::size_t bytes = 0;
  for (const Snapshot& snap : undo_stack) bytes += snap.text.size();
  std::size_t drop = 0;
  // Drops the oldest snapshots while the count or total bytes is over the limit; the newest always
  // survives, even if it alone is over the byte limit.
  while (undo_stack.size() - drop > 1 &&
         (undo_stack.size() - drop > kMaxHistorySteps || bytes > kMaxHistoryBytes)) {
    bytes -= undo_stack[drop].text.size();
    ++drop;
  }
  if (drop > 0) undo_stack.erase(undo_stack.begin(), undo_stack.begin() + static_cast<std::ptrdiff_t>(drop));
}

// ---------------------------------------------------------------------------
// Caret and selection

TextLine::TextLine(std::string_view initial) : text(to_valid_utf8(initial)) {
  // The caret starts at the end, and the first snapshot is the base that undo never removes.
  anchor = caret = char_count(text);
  history.undo_stack.push_back({text, caret});
}

void TextLine::set_ends(std::uint32_t new_anchor, std::uint32_t new_caret) {
  // revision changes only when an end actually moves.
  if (new_anchor != anchor || new_caret != caret) ++revision;
  anchor = new_anchor;
  caret = new_caret;
}

void TextLine::set_caret(std::uint32_t index, bool extend) {
  const std::uint32_t t = cluster::snap(text, index);
  set_ends(extend ? anchor : t, t);
  granularity = Granularity::chars();
}

void TextLine::select_all() {
  set_ends(0, char_count(text));
  granularity = Granularity::all();
}

std::string TextLine::selected_text() const {
  if (anchor == caret) return {};
  const auto [a, b] = selection();
  return std::string(cluster::slice(text, a, b));
}

void TextLine::move_caret(Motion m, bool extend) {
  // Left or Right with a selection and no extend jumps to the selection's edge; word, Home and End
  // motions do not collapse first.
  const bool collapse = anchor != caret && !extend;
  std::uint32_t target = caret;
  switch (m) {
    case Motion::Left:
      target = collapse ? selection().first : cluster_before(cluster::boundaries(text), caret);
      break;
    case Motion::Right:
      target = collapse ? selection().second : cluster_after(cluster::boundaries(text), caret);
      break;
    case Motion::WordLeft: target = kivo_text::word::prev_word_start(text, caret); break;
    case Motion::WordRight: target = kivo_text::word::next_word_start(text, caret); break;
    case Motion::Home: target = 0; break;
    case Motion::End: target = char_count(text); break;
  }
  set_caret(target, extend);
}

// kind 0 places a snapped caret, 1 selects the word span and starts word-wise dragging, and any
// other value selects all.
void TextLine::press_at(std::uint32_t index, std::uint8_t kind) {
  if (kind == 0) {
    const std::uint32_t t = cluster::snap(text, index);
    set_ends(t, t);
    granularity = Granularity::chars();
  } else if (kind == 1) {
    const auto [s, e] = motion::word_span(text, index);
    set_ends(s, e);
    granularity = Granularity::word(s, e);
  } else {
    select_all();
  }
}

void TextLine::drag_to(std::uint32_t index) {
  switch (granularity.kind) {
    case Granularity::Kind::Char: set_ends(anchor, cluster::snap(text, index)); break;
    case Granularity::Kind::Word: {
      const std::uint32_t p = cluster::snap(text, index);
      const auto [s, e] = motion::word_span(text, p);
      const std::uint32_t os = granularity.origin_start, oe = granularity.origin_end;
      // Word drags grow by whole words around the first word. Before it, the anchor goes to its
      // end and the caret to the start of the word under the pointer. Otherwise the caret goes to
      // the later of the two ends. With origin [4,9) and a drag into word [0,3), anchor is 9 and
      // caret 0.
      if (p < os) set_ends(oe, s);
      else set_ends(os, std::max(e, oe));
      break;
    }
    case Granularity::Kind::All: break;
  }
}

void TextLine::on_focus(bool by_pointer) {
  const std::uint32_t n = char_count(text);
  // Focus by pointer puts the caret at the end; keyboard focus selects all.
  if (by_pointer) {
    set_ends(n, n);
    granularity = Granularity::chars();
  } else {
    set_ends(0, n);
    granularity = Granularity::all();
  }
}

// ---------------------------------------------------------------------------
// Editing

std::pair<std::string, bool> TextLine::clip(std::optional<std::uint32_t> max_chars, std::string_view text,
                                            std::uint32_t from, std::uint32_t to, std::string_view insertion) {
  // room is the limit minus the characters left once [from, to) is removed. With limit 10, 8
  // characters and 2 replaced, room is 4, so "abcdef" becomes "abcd" and is reported cut.
  const std::uint32_t limit = max_chars ? std::min(*max_chars, HARD_CAP) : HARD_CAP;
  const std::uint32_t width = from <= to ? to - from : from - to;
  const std::uint32_t count = char_count(text);
  const std::uint32_t remaining = count > width ? count - width : 0;
  const std::uint32_t room = limit > remaining ? limit - remaining : 0;
  if (char_count(insertion) <= room) return {std::string(insertion), false};
  return {std::string(cluster::slice(insertion, 0, room)), true};
}

void TextLine::replace_range(std::uint32_t from, std::uint32_t to, std::string_view insertion, std::uint64_t now) {
  ime_finish();
  replace(from, to, insertion, now, Record::IfChanged);
}

void TextLine::replace(std::uint32_t from, std::uint32_t to, std::string_view insertion, std::uint64_t now,
                       Record rec) {
  // from and to may come in either order.
  const std::uint32_t a = std::min(from, to), b = std::max(from, to);
  const std::string valid = to_valid_utf8(insertion);
  // The policy sees the text with the range already removed, so its empty-field tests apply to
  // what remains.
  const std::string filtered = policy.filter_insert(splice(text, a, b, {}), valid);
  auto [g, cut] = clip(max_chars, text, a, b, filtered);
  clipped = cut;
  std::string next = splice(text, a, b, g);
  // The caret lands after the inserted characters, rounded down to a cluster boundary, since they
  // may join the text that follows.
  const std::uint32_t t = cluster::snap(next, a + char_count(g));
  // An edit that changes nothing, with no selection to collapse, bumps no revision and adds no
  // history; Record::Always bypasses this check.
  if (rec == Record::IfChanged && next == text && t == caret && anchor == caret) return;
  text = std::move(next);
  anchor = caret = t;
  ++revision;
  granularity = Granularity::chars();
  composition.reset();
  history.record({text, t}, now);
}

void TextLine::insert_at(std::string_view insertion, std::uint64_t now) {
  const auto [a, b] = selection();
  replace_range(a, b, insertion, now);
}

void TextLine::delete_backward(bool word) {
  ime_finish();
  auto [a, b] = selection();
  if (a == b) {
    // With no selection, removes the previous cluster or back to the previous word start; untimed
    // deletes never merge into a typing group.
    a = word ? kivo_text::word::prev_word_start(text, caret) : cluster_before(cluster::boundaries(text), caret);
    b = caret;
  }
  replace_range(a, b, {}, NO_TIME);
}

void TextLine::delete_forward(bool word) {
  ime_finish();
  auto [a, b] = selection();
  if (a == b) {
    a = caret;
    b = word ? kivo_text::word::next_word_start(text, caret) : cluster_after(cluster::boundaries(text), caret);
  }
  replace_range(a, b, {}, NO_TIME);
}

void TextLine::restore(const Snapshot& s) {
  text = s.text;
  anchor = caret = s.caret;
  ++revision;
  granularity = Granularity::chars();
  composition.reset();
  clipped = false;
  // Clearing the group makes the next edit after undo or redo push a new snapshot instead of
  // overwriting the restored one.
  history.group_start_ms.reset();
}

void TextLine::undo() {
  // undo_stack.back() is the current state, so undo needs one below it to return to; the current
  // state moves onto the redo stack.
  if (history.undo_stack.size() < 2) return;
  history.redo_stack.push_back(std::move(history.undo_stack.back()));
  history.undo_stack.pop_back();
  restore(history.undo_stack.back());
}

void TextLine::redo() {
  if (history.redo_stack.empty()) return;
  history.undo_stack.push_back(std::move(history.redo_stack.back()));
  history.redo_stack.pop_back();
  restore(history.undo_stack.back());
}

// ---------------------------------------------------------------------------
// Input-method composition

void TextLine::remove_preedit() {
  // Requires an active composition; removes its characters without recording history.
  const auto [s, e] = *composition;
  text = splice(text, s, e, {});
  composition.reset();
  anchor = caret = s;
  ++revision;
}

void TextLine::ime_preedit(std::string_view preedit_in, std::uint32_t cursor) {
  const std::string preedit = to_valid_utf8(preedit_in);
  if (preedit.empty()) {
    if (composition) remove_preedit();
    return;
  }
  // A new composition replaces the selection, and a later preedit replaces the previous one. The
  // caret goes at cursor within the shown text, clamped to its length, and nothing is recorded.
  const auto [ts, te] = composition ? *composition : selection();
  const std::string filtered = policy.filter_insert(splice(text, ts, te, {}), preedit);
  auto [shown, cut] = clip(max_chars, text, ts, te, filtered);
  clipped = cut;
  // If the filter or clip leaves nothing, an existing composition is removed; with none, the text
  // and selection stay as they were.
  if (shown.empty()) {
    if (composition) remove_preedit();
    return;
  }
  text = splice(text, ts, te, shown);
  const std::uint32_t n = char_count(shown);
  composition = std::pair{ts, ts + n};
  const std::uint32_t pos = cluster::snap(text, ts + std::min(n, cursor));
  anchor = caret = pos;
  ++revision;
  granularity = Granularity::chars();
}

void TextLine::ime_commit(std::string_view committed) {
  if (committed.empty()) {
    if (composition) remove_preedit();
    return;
  }
  const bool composing = composition.has_value();
  const auto [a, b] = composing ? *composition : selection();
  composition.reset();
  // Always records a commit over a composition, because the preedit already in text may equal the
  // committed string, which IfChanged would skip.
  replace(a, b, committed, NO_TIME, composing ? Record::Always : Record::IfChanged);
}

void TextLine::ime_finish() {
  if (!composition) return;
  const auto [s, e] = *composition;
  const std::string shown(cluster::slice(text, s, e));
  composition.reset();
  // Keeps the preedit as typed and records it as one edit.
  replace(s, e, shown, NO_TIME, Record::Always);
}

void TextLine::on_blur() {
  ime_finish();
  // Blur collapses any selection onto the caret.
  set_ends(caret, caret);
  granularity = Granularity::chars();
}

}  // namespace kivo_textline
