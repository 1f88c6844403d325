// TextLine: the value behind every single-line text input (find and replace
// boxes, number fields, the formula bar, the name box, the hex colour box).
//
// A line holds its text, the selection (anchor and caret), the unit of the last
// pointer press, an input policy, a length limit, the range of an input-method
// preedit shown inside the text, and an undo history of whole snapshots. It is
// a plain value: copying a line copies its history; the operations change the
// line they are called on, and the holder keeps it.
//
// Invariants:
//  - `text` is well-formed UTF-8 (insertions from the clipboard, the input
//    method or files are made so before they are counted or cut);
//  - 0 <= anchor, caret <= the character count; every end placed from an index
//    is snapped to a grapheme-cluster boundary (word presses and drags place
//    ends at word-span ends);
//  - `revision` rises by exactly one whenever text, anchor or caret change, and
//    never falls;
//  - the top of the undo history holds the text and caret after the last
//    recorded edit, undo or redo.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kivo_ui/textline/motion.h"
#include "kivo_ui/textline/policy.h"

namespace kivo_textline {

using motion::Motion;
using policy::FieldPolicy;
using policy::NumberPolicy;

/// Absolute limit on the characters an edit may leave in a line.
inline constexpr std::uint32_t HARD_CAP = 100000;
/// Longest pause between two timed edits that still merge, ms.
inline constexpr std::uint64_t MERGE_GAP_MS = 1000;
/// Longest time from a group's first edit to an edit that still merges, ms.
inline constexpr std::uint64_t GROUP_SPAN_MS = 30000;
/// The time of an edit that is not timed: it never merges and closes a group.
inline constexpr std::uint64_t NO_TIME = std::numeric_limits<std::uint64_t>::max();
/// Bounds of the undo history: the oldest snapshots are dropped beyond either.
inline constexpr std::size_t kMaxHistorySteps = 1000;
inline constexpr std::size_t kMaxHistoryBytes = 8u << 20;

/// The unit of the last pointer press.
struct Granularity {
  enum class Kind : std::uint32_t { Char = 0, Word = 1, All = 2 };
  Kind kind = Kind::Char;
  std::uint32_t origin_start = 0;  // the word under a double press (Word only)
  std::uint32_t origin_end = 0;

  static constexpr Granularity chars() { return {}; }
  static constexpr Granularity word(std::uint32_t s, std::uint32_t e) { return {Kind::Word, s, e}; }
  static constexpr Granularity all() { return {Kind::All, 0, 0}; }
  friend constexpr bool operator==(const Granularity& a, const Granularity& b) {
    return a.kind == b.kind && (a.kind != Kind::Word || (a.origin_start == b.origin_start && a.origin_end == b.origin_end));
  }
};

struct Snapshot {
  std::string text;        // a full copy of the text
  std::uint32_t caret = 0;  // restored with no selection
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

/// The undo history: snapshots, oldest first, with the open typing group.
struct Undoer {
  std::vector<Snapshot> undo_stack;               // never empty; top = current state
  std::vector<Snapshot> redo_stack;               // most recently undone on top
  std::optional<std::uint64_t> group_start_ms;    // when the open typing group began
  std::uint64_t last_edit_ms = 0;                 // time of the last recorded edit

  /// Records a new state, merging it into the top snapshot when `now` continues
  /// the open typing group; empties the redo stack; drops the oldest snapshots
  /// beyond the bounds.
  void record(Snapshot s, std::uint64_t now);
};

class TextLine {
 public:
  /// A line holding `text` (made well-formed, neither filtered nor limited),
  /// caret at the end, Free policy, no limit, history seeded with the text.
  explicit TextLine(std::string_view text = {});

  // Caret and selection; none of these touch the history.
  void with_caret(std::uint32_t index) { set_caret(index, /*extend=*/false); }
  /// Places the caret at the snapped index; without `extend` the anchor follows.
  void set_caret(std::uint32_t index, bool extend);
  void select_all();
  std::string selected_text() const;
  void move_caret(Motion m, bool extend);
  /// A pointer press of kind 0 (Char), 1 (Word) or 2 and above (All).
  void press_at(std::uint32_t index, std::uint8_t kind);
  /// Extends the selection in the unit of the press that started the drag.
  void drag_to(std::uint32_t index);
  /// Caret at the end by pointer, whole text selected by keyboard.
  void on_focus(bool by_pointer);

  // Editing.
  /// Replaces [min(from, to), max(from, to)) with `insertion`, filtered by the
  /// policy and cut to the length limit; `now` in ms, or NO_TIME. An edit that
  /// changes nothing records nothing.
  void replace_range(std::uint32_t from, std::uint32_t to, std::string_view insertion, std::uint64_t now);
  void insert(std::string_view insertion) { insert_at(insertion, NO_TIME); }
  void insert_at(std::string_view insertion, std::uint64_t now);
  void delete_backward(bool word);
  void delete_forward(bool word);
  void undo();
  void redo();
  /// The insertion cut to the room the limit leaves once [from, to) is gone
  /// (whole characters), and whether it was cut.
  static std::pair<std::string, bool> clip(std::optional<std::uint32_t> max_chars, std::string_view text,
                                           std::uint32_t from, std::uint32_t to, std::string_view insertion);

  // Input-method composition.
  /// Shows `preedit` in place of the composition (or the selection), the caret
  /// `cursor` characters into it; an empty preedit removes the composition.
  void ime_preedit(std::string_view preedit, std::uint32_t cursor);
  /// Replaces the composition (or the selection) with `committed` as one
  /// untimed undo step; "" removes the composition.
  void ime_commit(std::string_view committed);
  /// Keeps a shown preedit as ordinary text, recorded as one undo step.
  void ime_finish();
  void ime_end() { ime_finish(); }
  /// ime_finish, then the selection collapses onto the caret.
  void on_blur();

  std::string text;
  std::uint32_t anchor = 0;
  std::uint32_t caret = 0;
  Granularity granularity;
  std::uint64_t revision = 0;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> composition;  // preedit range [start, end)
  FieldPolicy policy;
  std::optional<std::uint32_t> max_chars;  // the holder's own length limit
  bool clipped = false;                    // the last edit's insertion was cut short
  Undoer history;

 private:
  enum class Record : std::uint8_t { IfChanged, Always };
  void set_ends(std::uint32_t new_anchor, std::uint32_t new_caret);
  void replace(std::uint32_t from, std::uint32_t to, std::string_view insertion, std::uint64_t now, Record rec);
  void remove_preedit();
  void restore(const Snapshot& s);
  std::pair<std::uint32_t, std::uint32_t> selection() const {
    return {std::min(anchor, caret), std::max(anchor, caret)};
  }
};

}  // namespace kivo_textline
