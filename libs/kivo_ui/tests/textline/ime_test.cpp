/*
 * Checks how TextLine handles input-method composition: ime_preedit shows uncommitted text inside
 * the line, and ime_commit, ime_finish, ime_end, on_blur and ordinary edits each end it, while
 * caret, composition range, revision and undo depth are tracked. Composition ranges and carets are
 * counted in code points. The undo stack already holds one entry for the starting text, so a size
 * of 1 means nothing was recorded.
 */
#include <gtest/gtest.h>

#include "kivo_ui/textline/text_line.h"

namespace kivo_textline {
namespace {

using Range = std::pair<std::uint32_t, std::uint32_t>;

TEST(TextLineIme, PreeditIsShownAndReplaced) {
  TextLine l("ab");
  l.set_caret(1, false);
  l.ime_preedit("xyz", 1);
  EXPECT_EQ(l.text, "axyzb");
  // The preedit is inserted at the caret, so "xyz" covers code points 1 to 4, and preedit cursor 1
  // puts the caret at 1 + 1 = 2.
  EXPECT_EQ(l.composition, (Range{1, 4}));
  EXPECT_EQ(l.caret, 2u);
  EXPECT_EQ(l.history.undo_stack.size(), 1u);  // a preedit is never recorded

  struct Case {
    const char* preedit;
    std::uint32_t cursor;
    std::uint32_t caret;
  } cases[] = {{"vi", 0, 1}, {"vi", 99, 3}, {"e\u0301", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preedit);
    TextLine m = l;
    m.ime_preedit(c.preedit, c.cursor);
    EXPECT_EQ(m.caret, c.caret);
    EXPECT_EQ(m.anchor, c.caret);
  }

  // An empty preedit drops the composition and restores the text and caret from before it.
  l.ime_preedit("", 0);
  EXPECT_EQ(l.text, "ab");
  EXPECT_FALSE(l.composition);
  EXPECT_EQ(l.caret, 1u);
}

TEST(TextLineIme, CommitOfTheShownPreeditIsOneUndoStep) {
  TextLine l("ab");
  l.ime_preedit("vi\u1EC7t", 4);
  const std::uint64_t r = l.revision;
  l.ime_commit("vi\u1EC7t");
  EXPECT_EQ(l.text, "abvi\u1EC7t");
  // The caret lands after the committed text, at 2 + 4 = 6, with the selection collapsed.
  EXPECT_EQ(l.caret, 6u);
  EXPECT_EQ(l.anchor, 6u);
  EXPECT_FALSE(l.composition);
  // Exactly one revision and one undo entry are added, so a single undo removes the whole
  // committed word.
  EXPECT_EQ(l.revision, r + 1);
  EXPECT_EQ(l.history.undo_stack.size(), 2u);
  l.undo();
  EXPECT_EQ(l.text, "ab");
}

TEST(TextLineIme, CommitAndFinishPaths) {
  // Committing "" removes the preedit without a step.
  TextLine gone("ab");
  gone.ime_preedit("x", 1);
  gone.ime_commit("");
  EXPECT_EQ(gone.text, "ab");
  EXPECT_EQ(gone.history.undo_stack.size(), 1u);

  // Finishing keeps the preedit as text, recorded once.
  TextLine fin("ab");
  fin.ime_preedit("xy", 0);
  fin.ime_finish();
  EXPECT_EQ(fin.text, "abxy");
  // The caret moves to the end of the kept text even though the preedit cursor was 0.
  EXPECT_EQ(fin.caret, 4u);
  EXPECT_EQ(fin.history.undo_stack.size(), 2u);
  const std::uint64_t r = fin.revision;
  fin.ime_end();  // not composing: unchanged
  EXPECT_EQ(fin.revision, r);

  // An edit finishes the composition first.
  TextLine edit("ab");
  edit.ime_preedit("xy", 2);
  edit.insert_at("!", 50);
  EXPECT_EQ(edit.text, "abxy!");
  // Three entries: the start, the finished "xy", then "!".
  EXPECT_EQ(edit.history.undo_stack.size(), 3u);

  // Blur finishes and collapses the selection.
  TextLine blur("abc");
  blur.select_all();
  // The preedit replaces the selected "abc".
  blur.ime_preedit("q", 1);
  EXPECT_EQ(blur.text, "q");
  blur.on_blur();
  EXPECT_EQ(blur.text, "q");
  EXPECT_EQ(blur.anchor, 1u);
  EXPECT_FALSE(blur.composition);

  // A commit with nothing composed replaces the selection as an untimed step.
  TextLine plain("abc");
  plain.set_caret(0, false);
  plain.set_caret(2, true);
  plain.ime_commit("Z");
  EXPECT_EQ(plain.text, "Zc");
  EXPECT_EQ(plain.history.undo_stack.size(), 2u);
}

TEST(TextLineIme, PoliciesAndLimitsApplyToPreedits) {
  TextLine num("");
  num.policy = FieldPolicy::of_number({0, 100, 1, 2, ','});
  num.ime_preedit("1.5", 3);
  // The number policy filters preedits too, so the typed dot becomes the comma separator;
  // committing the same text leaves it unchanged.
  EXPECT_EQ(num.text, "1,5");
  num.ime_commit("1.5");
  EXPECT_EQ(num.text, "1,5");

  TextLine cut("abcd");
  cut.max_chars = 6;
  cut.ime_preedit("wxyz", 4);
  // Only two of the four code points fit under max_chars 6, and clipped reports the cut.
  EXPECT_EQ(cut.text, "abcdwx");
  EXPECT_TRUE(cut.clipped);
  EXPECT_EQ(cut.composition, (Range{4, 6}));

  TextLine full("abcdef");
  full.max_chars = 6;
  const std::uint64_t r = full.revision;
  full.ime_preedit("q", 1);
  EXPECT_EQ(full.text, "abcdef");
  EXPECT_TRUE(full.clipped);
  // With no room at all, nothing is composed and the revision stays put.
  EXPECT_FALSE(full.composition);
  EXPECT_EQ(full.revision, r);

  // Composed bytes are checked before they are counted.
  TextLine bad("");
  bad.ime_preedit("a\xC0", 9);
  EXPECT_EQ(bad.text, "a\uFFFD");
  // The invalid byte becomes one U+FFFD, so the range is 0 to 2 and cursor 9 is clamped to its
  // end.
  EXPECT_EQ(bad.composition, (Range{0, 2}));
}

}  // namespace
}  // namespace kivo_textline
