// Random sequences of every operation on short mixed-script lines, checking the
// model's invariants after each step.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "kivo_base/utf8.h"
#include "kivo_ui/textline/cluster.h"
#include "kivo_ui/textline/text_line.h"

namespace kivo_textline {
namespace {

// Pieces that are hard for cluster and UTF-8 handling: a letter with a combining accent, a lone
// combining mark, a consonant with virama, a ZWJ emoji sequence, a single regional indicator,
// CRLF, characters used by the number policy, a truncated UTF-8 lead byte and "#f" for the hex
// policy.
const char* const kPieces[] = {
    "a", " ", "\t", "e\u0301", "\u0301", "\u0915\u094D", "\u0937", "\U0001F468\u200D\U0001F469",
    "\U0001F1FB", "\r\n", ",", "1", ".", "\xC3", "#f",
};

// Joins zero to three random pieces, so the result may be empty and adjacent pieces may merge into
// new clusters.
std::string random_piece(std::mt19937& rng) {
  std::string s;
  const int n = std::uniform_int_distribution<int>(0, 3)(rng);
  for (int i = 0; i < n; ++i) s += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
  return s;
}

TEST(TextLineInvariants, HoldAfterEveryOperation) {
  // A fixed seed makes every run replay the same 40 rounds of 60 steps. Rounds cycle through no
  // limit, max_chars 6, a number policy and the hex policy.
  std::mt19937 rng(20261214);
  for (int round = 0; round < 40; ++round) {
    TextLine l(random_piece(rng) + random_piece(rng));
    if (round % 4 == 1) l.max_chars = 6;
    if (round % 4 == 2) l.policy = FieldPolicy::of_number({-5, 50, 0.5, 1, ','});
    if (round % 4 == 3) l.policy = FieldPolicy::hex();
    std::uint64_t now = 0;
    for (int step = 0; step < 60; ++step) {
      const std::uint64_t revision = l.revision;
      const std::string before = l.text;
      // pick(n) is inclusive, so pick(15) reaches all sixteen cases, and index() can exceed the
      // text length by two to exercise clamping.
      const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
      const auto index = [&] { return static_cast<std::uint32_t>(pick(static_cast<int>(char_count(l.text)) + 2)); };
      const int op = pick(15);
      SCOPED_TRACE(testing::Message() << "round " << round << " step " << step << " op " << op);
      switch (op) {
        case 0: l.set_caret(index(), pick(1) == 1); break;
        case 1: l.move_caret(static_cast<Motion>(pick(5)), pick(1) == 1); break;
        case 2: l.press_at(index(), static_cast<std::uint8_t>(pick(3))); break;
        case 3: l.drag_to(index()); break;
        case 4: l.insert(random_piece(rng)); break;
        // now only grows, by 0 to 1499 per call, so timed inserts vary their spacing.
        case 5: l.insert_at(random_piece(rng), now += static_cast<std::uint64_t>(pick(1500))); break;
        case 6: l.delete_backward(pick(1) == 1); break;
        case 7: l.delete_forward(pick(1) == 1); break;
        case 8: l.undo(); break;
        case 9: l.redo(); break;
        case 10: l.ime_preedit(random_piece(rng), index()); break;
        case 11: l.ime_commit(random_piece(rng)); break;
        case 12: l.ime_finish(); break;
        case 13: l.on_blur(); break;
        case 14: l.on_focus(pick(1) == 1); break;
        case 15: l.select_all(); break;
      }
      const std::uint32_t n = char_count(l.text);
      // Whatever bytes go in, the text stays valid UTF-8 and anchor and caret stay inside it. The
      // revision never goes back and must grow on every text change.
      ASSERT_TRUE(kivo::utf8::is_utf8(l.text));
      ASSERT_LE(l.anchor, n);
      ASSERT_LE(l.caret, n);
      ASSERT_GE(l.revision, revision);
      if (l.text != before) ASSERT_GT(l.revision, revision);
      // The undo stack always keeps at least its starting entry.
      ASSERT_FALSE(l.history.undo_stack.empty());
      if (l.composition) {
        ASSERT_LT(l.composition->first, l.composition->second);
        ASSERT_LE(l.composition->second, n);
      }
      const auto bounds = cluster::boundaries(l.text);
      const bool word_ends = l.granularity.kind == Granularity::Kind::Word;
      // Outside word granularity and composition, the caret must sit on a cluster boundary.
      if (!word_ends && !l.composition) {
        ASSERT_TRUE(std::binary_search(bounds.begin(), bounds.end(), l.caret)) << l.caret;
      }
      // After an insert, delete, undo or redo that changed the text, the top undo entry must match
      // the current text and caret.
      if (!l.composition && op >= 4 && op <= 9 && l.text != before) {
        ASSERT_EQ(l.history.undo_stack.back().text, l.text);
        ASSERT_EQ(l.history.undo_stack.back().caret, l.caret);
      }
    }
  }
}

}  // namespace
}  // namespace kivo_textline
