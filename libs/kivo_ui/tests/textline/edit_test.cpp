/*
 * Tests TextLine editing and its undo history. insert_at types with a timestamp and may merge into
 * the open typing group; insert, and replace_range with NO_TIME, always record a step of their
 * own. undo_stack keeps a bottom snapshot of the creation text, so a fresh line has one entry.
 * Later tests cover the length limit and the clipped flag, deletion by cluster and word,
 * replace_range edge cases and a number field policy.
 */
#include <gtest/gtest.h>

#include "kivo_ui/textline/cluster.h"
#include "kivo_ui/textline/text_line.h"

namespace kivo_textline {
namespace {

// Types `s` character by character at time `t`.
void type_at(TextLine& l, std::string_view s, std::uint64_t t) { l.insert_at(s, t); }

// Counts snapshots including the bottom one, so n edits that never merge give n + 1.
std::size_t steps(const TextLine& l) { return l.history.undo_stack.size(); }

// A keystroke merges while it is within 1000 ms of the previous one: 0, 900, 1850 form one group
// (gaps of 900 and 950), but a gap of 1001 splits. A clock going backwards also merges. The first
// timed edit opens a group above the bottom snapshot, so one group counts 2.
TEST(TextLineUndo, TimedTypingGroups) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> times;
    std::size_t snapshots;  // the bottom one included
  } cases[] = {
      {"0, 900, 1850 merge", {0, 900, 1850}, 2},
      {"0, 1001 split", {0, 1001}, 3},
      {"clock going back merges", {5000, 4000, 4500}, 2},
      {"untimed edits never merge", {NO_TIME, NO_TIME}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLine l("");
    for (std::uint64_t t : c.times) type_at(l, "x", t);
    EXPECT_EQ(steps(l), c.snapshots);
  }

  // A keystroke every 500 ms: 30000 ms after the group began still merges, 30500 does not.
  TextLine l("");
  // Each gap is only 500 ms, but a group spans at most 30000 ms from its first keystroke. The 61
  // keystrokes from 0 to 30000 form one group, and the one at 30500 starts another.
  for (std::uint64_t t = 0; t <= 30000; t += 500) type_at(l, "x", t);
  EXPECT_EQ(steps(l), 2u);
  type_at(l, "x", 30500);
  EXPECT_EQ(steps(l), 3u);
}

TEST(TextLineUndo, UndoRestoresTheCreationTextAndStops) {
  TextLine l("ab");
  type_at(l, "c", 123);
  EXPECT_EQ(steps(l), 2u);  // the first timed edit never merges into the bottom snapshot
  l.undo();
  EXPECT_EQ(l.text, "ab");
  EXPECT_EQ(l.caret, 2u);
  const TextLine once = l;
  // Undo at the bottom snapshot changes nothing, not even the revision.
  l.undo();
  EXPECT_EQ(l.text, once.text);
  EXPECT_EQ(l.revision, once.revision);
  // Redo restores the text and puts the caret and anchor together at 3.
  l.redo();
  EXPECT_EQ(l.text, "abc");
  EXPECT_EQ(l.caret, 3u);
  EXPECT_EQ(l.anchor, 3u);
  const std::uint64_t r = l.revision;
  l.redo();  // nothing to redo
  EXPECT_EQ(l.revision, r);
}

TEST(TextLineUndo, PasteClosesTheGroupAndUndoStartsANewOne) {
  TextLine l("");
  type_at(l, "a", 0);
  type_at(l, "b", 100);
  // The untimed insert records its own step and closes the typing group, so c and d start a new
  // group. The stack then holds the bottom, "ab", "abPASTE" and "abPASTEcd".
  l.insert("PASTE");
  type_at(l, "c", 200);
  type_at(l, "d", 300);
  EXPECT_EQ(steps(l), 4u);  // bottom + three steps

  // Undo removes the cd group and moves it to the redo stack.
  l.undo();
  EXPECT_EQ(l.text, "abPASTE");
  EXPECT_EQ(l.history.redo_stack.size(), 1u);
  type_at(l, "e", 400);  // within 1000 ms of the last keystroke, yet a step of its own
  EXPECT_EQ(l.text, "abPASTEe");
  EXPECT_TRUE(l.history.redo_stack.empty());
  EXPECT_EQ(steps(l), 4u);
  l.undo();
  EXPECT_EQ(l.text, "abPASTE");
}

TEST(TextLineUndo, SnapshotsRestoreACaretWithoutSelection) {
  TextLine l("hello");
  // Selecting 1..4 and inserting X gives "hXo" with the caret at 2. Undoing the later delete-all
  // restores that collapsed caret, not the select-all that came before the delete.
  l.set_caret(1, false);
  l.set_caret(4, true);
  l.insert("X");  // "hXo", caret 2
  l.select_all();
  l.insert("");
  l.undo();
  EXPECT_EQ(l.text, "hXo");
  EXPECT_EQ(l.anchor, 2u);
  EXPECT_EQ(l.caret, 2u);
}

TEST(TextLineUndo, HistoryIsBoundedOldestFirst) {
  TextLine l("");
  // The untimed inserts yield kMaxHistorySteps + 51 snapshots, bottom included. The oldest are
  // dropped, so the front one left holds 51 x's.
  for (std::size_t i = 0; i < kMaxHistorySteps + 50; ++i) l.insert("x");
  EXPECT_EQ(steps(l), kMaxHistorySteps);
  EXPECT_EQ(l.history.undo_stack.front().text, std::string(51, 'x'));
  EXPECT_EQ(l.history.undo_stack.back().text, l.text);

  // Snapshots of 100000 four-byte characters: the byte bound drops the oldest.
  TextLine big("");
  std::string chunk;
  for (std::uint32_t i = 0; i < HARD_CAP; ++i) chunk += "\U0001D400";
  const int edits = 24;
  for (int i = 0; i < edits; ++i) {
    big.select_all();
    // Each edit replaces everything with one character fewer than the one before, so each snapshot
    // is nearly HARD_CAP × 4 bytes and the byte bound keeps fewer than 24 of them.
    big.insert(cluster::slice(chunk, 0, HARD_CAP - static_cast<std::uint32_t>(i)));
  }
  std::size_t bytes = 0;
  for (const Snapshot& s : big.history.undo_stack) bytes += s.text.size();
  EXPECT_LE(bytes, kMaxHistoryBytes);
  EXPECT_LT(big.history.undo_stack.size(), static_cast<std::size_t>(edits));
  EXPECT_EQ(big.history.undo_stack.back().text, big.text);
  big.undo();
  // The last edit left HARD_CAP − 23 characters; one undo returns to the snapshot before it,
  // HARD_CAP − 22.
  EXPECT_EQ(char_count(big.text), HARD_CAP - (edits - 2));
}

TEST(TextLineEdit, LengthLimitClipsInsertions) {
  // With 18 of 20 characters used, only "12" of "12345" fits, and clipped reports the cut.
  // Inserting into the full line adds neither a revision nor a step and leaves clipped set; a
  // deletion clears it.
  TextLine l(std::string(18, 'a'));
  l.max_chars = 20;
  l.insert("12345");
  EXPECT_EQ(l.text, std::string(18, 'a') + "12");
  EXPECT_TRUE(l.clipped);
  const std::uint64_t r = l.revision;
  const std::size_t n = steps(l);
  l.insert("z");
  EXPECT_TRUE(l.clipped);
  EXPECT_EQ(l.revision, r);
  EXPECT_EQ(steps(l), n);
  l.delete_backward(false);
  EXPECT_FALSE(l.clipped);

  struct Case {
    const char* name;
    std::uint32_t sel_from, sel_to;
    const char* insertion;
    std::size_t inserted;
    bool clipped;
  } cases[] = {
      {"full line takes nothing", 25, 25, "q", 0, true},
      {"three into a room of five", 0, 10, "abc", 3, false},
      {"eight into a room of five", 0, 10, "abcdefgh", 5, true},
  };
  // Each line starts at 25 characters, already past max_chars 20. The room is max_chars minus what
  // remains once the selection is removed: selecting 10 leaves 15, giving room for 5. With nothing
  // selected there is no room, and nothing goes in.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLine over(std::string(25, 'o'));
    over.max_chars = 20;
    over.set_caret(c.sel_from, false);
    over.set_caret(c.sel_to, true);
    over.insert(c.insertion);
    EXPECT_EQ(over.text.size(), 25 - (c.sel_to - c.sel_from) + c.inserted);
    EXPECT_EQ(over.clipped, c.clipped);
  }

  // The cut may keep a base letter and drop its mark.
  TextLine mark("");
  mark.max_chars = 1;
  // The limit counts characters, so max_chars 1 keeps e and drops U+0301 even though the two form
  // one cluster.
  mark.insert("e\u0301");
  EXPECT_EQ(mark.text, "e");
  EXPECT_TRUE(mark.clipped);

  // Ill-formed bytes are made well-formed before they are counted and cut.
  TextLine bytes("");
  bytes.max_chars = 2;
  bytes.insert("\xE2\x82x\xF0");
  EXPECT_EQ(bytes.text, "\uFFFD\uFFFD");
  // With no max_chars, clip still caps the text at HARD_CAP characters: inserting HARD_CAP + 5
  // into empty text keeps HARD_CAP.
  EXPECT_EQ(TextLine::clip(std::nullopt, "", 0, 0, std::string(HARD_CAP + 5, 'a')).first.size(), HARD_CAP);
}

TEST(TextLineEdit, DeletionByClustersAndWords) {
  struct Case {
    const char* name;
    const char* text;
    std::uint32_t caret;
    bool backward, word;
    const char* want;
    std::uint32_t want_caret;
  } cases[] = {
      {"word back from the end", "foo bar", 7, true, true, "foo ", 4},
      {"word back from 4", "foo bar", 4, true, true, "bar", 0},
      {"word forward from 0", "foo bar", 0, false, true, "bar", 0},
      {"word back over punctuation", "foo, bar", 5, true, true, "foo" "bar", 3},
      {"cluster back over e + U+0301", "xe\u0301", 3, true, false, "x", 1},
      {"cluster forward over a ZWJ sequence", "\U0001F468\u200D\U0001F469!", 0, false, false, "!", 0},
      {"back at 0 changes nothing", "ab", 0, true, false, "ab", 0},
      {"forward at the end changes nothing", "ab", 2, false, true, "ab", 2},
  };
  // An edit that changes the text bumps the revision once and adds one undo step; one that changes
  // nothing adds neither. Word deletion back from 5 in "foo, bar" removes ", " along with the word
  // boundary, leaving the caret at 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLine l(c.text);
    l.set_caret(c.caret, false);
    const std::uint64_t r = l.revision;
    const std::size_t n = steps(l);
    if (c.backward) l.delete_backward(c.word);
    else l.delete_forward(c.word);
    EXPECT_EQ(l.text, c.want);
    EXPECT_EQ(l.caret, c.want_caret);
    const bool changed = std::string_view(c.text) != c.want;
    EXPECT_EQ(l.revision, changed ? r + 1 : r);
    EXPECT_EQ(steps(l), changed ? n + 1 : n);
  }
  // With a selection, delete_forward removes only the selected text, whatever the word flag says.
  TextLine sel("abcdef");
  sel.set_caret(1, false);
  sel.set_caret(4, true);
  sel.delete_forward(/*word=*/true);
  EXPECT_EQ(sel.text, "aef");
}

TEST(TextLineEdit, ReplaceRangeEdgeCases) {
  // An inserted letter joins a lone mark: the caret snaps before it.
  TextLine mark("\u0301");
  mark.set_caret(0, false);
  mark.insert("e");
  EXPECT_EQ(mark.text, "e\u0301");
  EXPECT_EQ(mark.caret, 0u);

  // An empty edit elsewhere moves the caret and records a step.
  TextLine l("abcdef");
  // An empty replace at 2 while the caret is at 5 moves the caret, which is a visible change and
  // records a step. Repeating it with the caret already at 2 changes nothing.
  l.set_caret(5, false);
  const std::uint64_t r = l.revision;
  l.replace_range(2, 2, "", NO_TIME);
  EXPECT_EQ(l.caret, 2u);
  EXPECT_EQ(l.revision, r + 1);
  EXPECT_EQ(steps(l), 2u);
  l.replace_range(2, 2, "", NO_TIME);
  EXPECT_EQ(l.revision, r + 1);
  EXPECT_EQ(steps(l), 2u);

  // Replacing a selection with the same text collapses it and records a step.
  TextLine same("abcd");
  // Replacing the selection "bc" with "bc" keeps the text as it was, but collapses the selection
  // to 3 and still records a step.
  same.set_caret(1, false);
  same.set_caret(3, true);
  same.insert("bc");
  EXPECT_EQ(same.text, "abcd");
  EXPECT_EQ(same.anchor, 3u);
  EXPECT_EQ(same.caret, 3u);
  EXPECT_EQ(steps(same), 2u);

  // Ends in either order.
  TextLine rev("abcdef");
  // replace_range orders its ends, so 4, 1 replaces characters 1..4, which are "bcd".
  rev.replace_range(4, 1, "-", NO_TIME);
  EXPECT_EQ(rev.text, "a-ef");
}

TEST(TextLineEdit, NumberFieldPolicyAppliesToTheRemainingText) {
  TextLine l("1,5");
  // The policy judges the text that results from the insertion. "2.5" added to "1,5" loses its
  // dot, because the text already has a decimal comma. Over a full selection, "-2.5" is kept, with
  // its dot turned into the comma.
  l.policy = FieldPolicy::of_number({-10, 100, 1, 2, ','});
  l.insert("2.5");
  EXPECT_EQ(l.text, "1,525");
  l.select_all();
  l.insert("-2.5");
  EXPECT_EQ(l.text, "-2,5");
}

}  // namespace
}  // namespace kivo_textline
