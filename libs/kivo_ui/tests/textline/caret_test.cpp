/*
 * Exercises TextLine's caret and selection: construction, keyboard motions by grapheme cluster and
 * by word, snapping, the revision counter, focus, and pointer presses and drags. Offsets count
 * characters, not bytes, so a ZWJ family of five scalars spans offsets 0 to 5. Throughout,
 * revision is expected to rise only when the anchor, the caret or the selection visibly changes.
 */
#include <gtest/gtest.h>

#include "kivo_ui/textline/text_line.h"

namespace kivo_textline {
namespace {

// The first set_caret collapses both ends at anchor; the second, with extend, moves only the
// caret, leaving the selection anchor..caret.
TextLine line_at(std::string_view text, std::uint32_t anchor, std::uint32_t caret) {
  TextLine l(text);
  l.set_caret(anchor, false);
  l.set_caret(caret, true);
  return l;
}

TEST(TextLine, NewLineHoldsTheTextWithTheCaretAtTheEnd) {
  // The stray byte \xFF becomes U+FFFD, so the text is four characters long. A new line puts both
  // anchor and caret at 4 and holds a single bottom snapshot.
  TextLine l("h\u00E9 \xFF");
  EXPECT_EQ(l.text, "h\u00E9 \uFFFD");  // made well-formed
  EXPECT_EQ(l.caret, 4u);
  EXPECT_EQ(l.anchor, 4u);
  EXPECT_EQ(l.revision, 0u);
  EXPECT_EQ(l.history.undo_stack, (std::vector<Snapshot>{{"h\u00E9 \uFFFD", 4}}));

  // On an empty line, every motion, even after select_all, leaves caret 0 and revision 0 because
  // nothing visible changes.
  TextLine empty("");
  empty.select_all();
  for (Motion m : {Motion::Left, Motion::Right, Motion::WordLeft, Motion::WordRight, Motion::Home, Motion::End})
    empty.move_caret(m, false);
  EXPECT_EQ(empty.caret, 0u);
  EXPECT_EQ(empty.revision, 0u);
}

TEST(TextLine, MotionsByClustersAndWords) {
  // Without extend, Left and Right on a selection collapse it to its start or end rather than
  // moving on. With extend, only the caret moves, by one cluster, as from 6 to 5 in "abcdefgh".
  // WordRight from 0 in "foo bar" stops at 4, the start of the next word.
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t anchor, caret;
    Motion motion;
    bool extend;
    std::uint32_t want_anchor, want_caret;
  } cases[] = {
      {"right over e + U+0301", "e\u0301x", 0, 0, Motion::Right, false, 2, 2},
      {"left over e + U+0301", "e\u0301x", 2, 2, Motion::Left, false, 0, 0},
      {"right over a ZWJ sequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467!", 0, 0, Motion::Right, false, 5, 5},
      {"right over a conjunct", "\u0915\u094D\u0937", 0, 0, Motion::Right, false, 3, 3},
      {"left collapses to the start", "abcdefgh", 2, 6, Motion::Left, false, 2, 2},
      {"right collapses to the end", "abcdefgh", 6, 2, Motion::Right, false, 6, 6},
      {"left with extend moves the caret", "abcdefgh", 2, 6, Motion::Left, true, 2, 5},
      {"word left from 7", "foo bar", 7, 7, Motion::WordLeft, false, 4, 4},
      {"word left from 4", "foo bar", 4, 4, Motion::WordLeft, false, 0, 0},
      {"word right from 0", "foo bar", 0, 0, Motion::WordRight, false, 4, 4},
      {"word right from 4", "foo bar", 4, 4, Motion::WordRight, false, 7, 7},
      {"word right stops at punctuation", "foo, bar", 0, 0, Motion::WordRight, false, 3, 3},
      {"word right past punctuation", "foo, bar", 3, 3, Motion::WordRight, false, 5, 5},
      {"word right to the end", "foo, bar", 5, 5, Motion::WordRight, false, 8, 8},
      {"word left stops at leading blanks", "  ab", 4, 4, Motion::WordLeft, false, 2, 2},
      {"word left to the blanks' start", "  ab", 2, 2, Motion::WordLeft, false, 0, 0},
      {"word left stops at a tab", "a\tb", 3, 3, Motion::WordLeft, false, 2, 2},
      {"word left over a tab", "a\tb", 2, 2, Motion::WordLeft, false, 1, 1},
      {"word left from a selection's caret", "foo bar", 0, 7, Motion::WordLeft, false, 4, 4},
      {"home with extend", "abc", 2, 2, Motion::Home, true, 2, 0},
      {"end", "abc", 1, 1, Motion::End, false, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLine l = line_at(c.text, c.anchor, c.caret);
    l.move_caret(c.motion, c.extend);
    EXPECT_EQ(l.anchor, c.want_anchor);
    EXPECT_EQ(l.caret, c.want_caret);
    // Every keyboard motion leaves character granularity behind.
    EXPECT_EQ(l.granularity, Granularity::chars());
  }
}

TEST(TextLine, CaretSnapsAndRevisionCountsVisibleChanges) {
  TextLine l("e\u0301x");
  // Offset 1 lies inside e + U+0301, so it snaps back to the cluster start at 0. Moving from the
  // end at 3 to 0 is one visible change.
  l.set_caret(1, false);
  EXPECT_EQ(l.caret, 0u);
  const std::uint64_t r = l.revision;
  EXPECT_EQ(r, 1u);
  // select_all and then collapsing to 0 add one revision each; the repeated set_caret changes
  // nothing visible, so the total is r + 2.
  l.select_all();
  l.set_caret(0, false);
  l.set_caret(0, false);  // only resets the granularity
  EXPECT_EQ(l.revision, r + 2);
  EXPECT_EQ(l.granularity, Granularity::chars());

  TextLine five("abcde");
  // Offset 100 is clamped to the end, where the caret already is, so revision stays 0.
  five.press_at(100, 0);
  EXPECT_EQ(five.caret, 5u);
  EXPECT_EQ(five.revision, 0u);

  TextLine all("abc");
  all.select_all();
  const std::uint64_t before = all.revision;
  // Keyboard focus leaves an existing select-all as it is. Pointer focus collapses it to the end
  // and falls back to character granularity.
  all.on_focus(/*by_pointer=*/false);
  EXPECT_EQ(all.revision, before);
  EXPECT_EQ(all.granularity, Granularity::all());
  all.on_focus(/*by_pointer=*/true);
  EXPECT_EQ(all.anchor, 3u);
  EXPECT_EQ(all.granularity, Granularity::chars());
  // selected_text spans the two ends in either order: anchor 4 with caret 1 gives characters 1..4.
  EXPECT_EQ(line_at("h\u00E9llo", 4, 1).selected_text(), "\u00E9ll");
  EXPECT_EQ(TextLine("abc").selected_text(), "");
}

TEST(TextLine, WordPressAndDragKeepTheOriginWord) {
  TextLine l("hello world");
  // Kind 1 is a word press. Offset 8 lies in "world", so the selection is 6..11 and the
  // granularity remembers that origin word. Dragging to 2 extends by words while keeping the
  // origin word: the anchor flips to its end at 11 and the caret snaps to 0, the start of "hello".
  // Dragging back inside restores 6..11.
  l.press_at(8, 1);
  EXPECT_EQ(l.anchor, 6u);
  EXPECT_EQ(l.caret, 11u);
  EXPECT_EQ(l.granularity, Granularity::word(6, 11));
  l.drag_to(2);
  EXPECT_EQ(l.anchor, 11u);
  EXPECT_EQ(l.caret, 0u);
  l.drag_to(8);
  EXPECT_EQ(l.anchor, 6u);
  EXPECT_EQ(l.caret, 11u);
  EXPECT_EQ(l.granularity, Granularity::word(6, 11));

  TextLine t("hello world");
  // After a kind 2 press, a drag leaves anchor, caret and revision unchanged.
  t.press_at(3, 2);
  const TextLine before = t;
  t.drag_to(1);
  EXPECT_EQ(t.anchor, before.anchor);
  EXPECT_EQ(t.caret, before.caret);
  EXPECT_EQ(t.revision, before.revision);

  TextLine c("abc");
  // A kind 0 press places the caret, and the drag extends the selection by characters from that
  // anchor.
  c.press_at(1, 0);
  c.drag_to(3);
  EXPECT_EQ(c.anchor, 1u);
  EXPECT_EQ(c.caret, 3u);
  c.press_at(2, 7);  // any kind above 2 acts as All
  EXPECT_EQ(c.granularity, Granularity::all());
}

}  // namespace
}  // namespace kivo_textline
