/*
 * Tests the caret motions `apply` and `span_at` against FakeDoc, an in-memory MotionDoc whose
 * lines are monospaced. Each test builds a document from paragraph texts and (paragraph, first,
 * last) line triples, then places the caret. It then calls `apply` with a Motion and an extend
 * flag. Finally it reads back what `apply` left through the overrides: the caret, the anchor, the
 * goal x and the line hint. All state lives in FakeDoc's own fields, so copying a FakeDoc gives
 * each case a fresh start.
 */
#include "viewer_shell/motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kivo_base/utf8.h"

namespace viewer::motion {
namespace {

using layout::CaretLine;

// With a fixed width, x positions are exact. Offset o on a line sits at start_x + (o - first) *
// 100. For example, offset 10 on the line that starts at 6 gives x 400.
constexpr float kCharW = 100.0f;  // every character 100 twips wide

/// Paragraphs laid as monospaced lines; `lines` gives (paragraph, first, last).
struct FakeDoc : MotionDoc {
  std::vector<std::string> paras;
  // Lines are kept in layout order, and one paragraph may own several consecutive entries.
  // `lines()` hands out this vector so the motion code can find the line that holds an offset.
  std::vector<CaretLine> laid;
  bool ro = false;
  Pos cur;
  // An empty anchor means the selection is collapsed to `cur`. `extend_to` sets it from `cur` on
  // the first extension only, and `collapse_to` clears it.
  std::optional<Pos> anc;
  // Holds the x that successive vertical moves aim for. Tests read it to see when `apply` keeps
  // the goal and when it drops it.
  std::optional<float> goal;
  // Tells which line owns the caret when its offset both ends one line and starts the next.
  // `collapse_to` clears it together with the anchor.
  std::optional<std::size_t> hint;
  std::vector<std::optional<CellAt>> cells;  // by paragraph; empty: no tables

  // Only para, first and last are set on each CaretLine. The goal-column numbers below (offset 10
  // giving 400) rely on start_x being 0.
  FakeDoc(std::vector<std::string> p, std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint32_t>> lines)
      : paras(std::move(p)) {
    for (auto [para, first, last] : lines) {
      CaretLine l;
      l.para = para;
      l.first = first;
      l.last = last;
      laid.push_back(l);
    }
  }
  bool read_only() const override { return ro; }
  std::uint64_t para_count() const override { return paras.size(); }
  std::uint32_t para_len(std::uint64_t p) const override { return static_cast<std::uint32_t>(paras[p].size()); }
  std::string para_text(std::uint64_t p) const override { return paras[p]; }
  std::span<const CaretLine> lines() const override { return laid; }
  float offset_x(const CaretLine& l, std::uint32_t o) const override {
    return l.start_x + static_cast<float>(o - l.first) * kCharW;
  }
  // Rounds x to the nearest character and clamps the result into [first, last]. For example, x 400
  // on the line {1, 0, 2} gives 4, clamped to 2, which is why a move down onto "ab" lands at {1,
  // 2}.
  std::uint32_t cp_at_x(const CaretLine& l, float x) const override {
    const auto o = static_cast<std::int64_t>(l.first) + std::llround((x - l.start_x) / kCharW);
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(o, l.first, l.last));
  }
  Pos caret() const override { return cur; }
  std::optional<Pos> anchor() const override { return anc; }
  void collapse_to(Pos p) override {
    cur = p;
    anc.reset();
    hint.reset();
  }
  // The existing anchor is kept, so repeated extending moves grow the selection from the first
  // position.
  void extend_to(Pos p) override {
    if (!anc) anc = cur;
    cur = p;
  }
  std::optional<float> goal_x() const override { return goal; }
  void set_goal_x(std::optional<float> x) override { goal = x; }
  std::optional<std::size_t> caret_line_hint() const override { return hint; }
  void set_caret_line_hint(std::optional<std::size_t> line) override { hint = line; }
  // One paragraph per cell.
  std::optional<CellAt> cell_of(std::uint64_t p) const override { return p < cells.size() ? cells[p] : std::nullopt; }
};

// Offset 6 of paragraph 0 is both the end of line {0, 0, 6} and the start of line {0, 6, 15}. This
// wrap point is what the line-hint test relies on.
FakeDoc sample() {
  // "hello world foo" wraps after "hello "; then a short and a long paragraph.
  return FakeDoc({"hello world foo", "ab", "long line text here"},
                 {{0, 0, 6}, {0, 6, 15}, {1, 0, 2}, {2, 0, 19}});
}

// Shorthand so the case tables read as kind plus direction.
constexpr Motion M(MotionKind k, MotionDir d) { return {k, d}; }
constexpr MotionDir kNext = MotionDir::Next;
constexpr MotionDir kPrev = MotionDir::Prev;

// Each case starts from a fresh sample(), so a goal or hint set by one case cannot leak into the
// next.
TEST(Motion, StepsFromTheCaret) {
  struct Case {
    const char* name;
    Pos from;
    Motion m;
    bool extend;
    Pos to;
    std::optional<Pos> anchor;
  };
  const Case cases[] = {
      {"right", {0, 3}, M(MotionKind::Char, kNext), false, {0, 4}, std::nullopt},
      {"right at paragraph end", {0, 15}, M(MotionKind::Char, kNext), false, {1, 0}, std::nullopt},
      {"shift+right at paragraph end", {0, 15}, M(MotionKind::Char, kNext), true, {1, 0}, Pos{0, 15}},
      {"left at paragraph start", {1, 0}, M(MotionKind::Char, kPrev), false, {0, 15}, std::nullopt},
      {"left at document start", {0, 0}, M(MotionKind::Char, kPrev), false, {0, 0}, std::nullopt},
      {"word right", {0, 2}, M(MotionKind::Word, kNext), false, {0, 6}, std::nullopt},
      {"word left", {0, 8}, M(MotionKind::Word, kPrev), false, {0, 6}, std::nullopt},
      {"word right at end", {0, 15}, M(MotionKind::Word, kNext), false, {1, 0}, std::nullopt},
      {"ctrl+down at paragraph end stays", {0, 15}, M(MotionKind::ParaEdge, kNext), false, {0, 15}, std::nullopt},
      {"ctrl+up", {0, 9}, M(MotionKind::ParaEdge, kPrev), false, {0, 0}, std::nullopt},
      {"ctrl+end", {0, 9}, M(MotionKind::DocEdge, kNext), false, {2, 19}, std::nullopt},
      {"ctrl+home", {2, 9}, M(MotionKind::DocEdge, kPrev), false, {0, 0}, std::nullopt},
      {"down on last line", {2, 3}, M(MotionKind::Line, kNext), false, {2, 19}, std::nullopt},
      {"up on first line", {0, 3}, M(MotionKind::Line, kPrev), false, {0, 0}, std::nullopt},
      {"end of second line", {0, 8}, M(MotionKind::LineEdge, kNext), false, {0, 15}, std::nullopt},
      {"home of second line", {0, 8}, M(MotionKind::LineEdge, kPrev), false, {0, 6}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDoc d = sample();
    d.cur = c.from;
    // `apply` returns true for every move on an editable document, even when the caret cannot
    // move: at the document start, or at the end of the last line.
    EXPECT_TRUE(apply(d, c.m, c.extend));
    EXPECT_EQ(d.cur, c.to);
    EXPECT_EQ(d.anc, c.anchor);
  }
}

TEST(Motion, GoalColumnSurvivesShortLinesUntilAHorizontalMove) {
  FakeDoc d = sample();
  d.cur = {0, 10};  // x 400 on the second line of the first paragraph
  ASSERT_TRUE(apply(d, M(MotionKind::Line, kNext), false));
  EXPECT_EQ(d.cur, (Pos{1, 2}));  // "ab" is shorter
  EXPECT_EQ(d.goal, 400.0f);
  ASSERT_TRUE(apply(d, M(MotionKind::Line, kNext), false));
  EXPECT_EQ(d.cur, (Pos{2, 4}));  // back at the first x
  ASSERT_TRUE(apply(d, M(MotionKind::Line, kPrev), false));
  ASSERT_TRUE(apply(d, M(MotionKind::Line, kPrev), false));
  EXPECT_EQ(d.cur, (Pos{0, 10}));
  ASSERT_TRUE(apply(d, M(MotionKind::Char, kPrev), false));
  EXPECT_FALSE(d.goal);
  ASSERT_TRUE(apply(d, M(MotionKind::Line, kNext), false));
  EXPECT_EQ(d.cur, (Pos{1, 2}));
  EXPECT_EQ(d.goal, 300.0f);  // a new goal from the new x
}

TEST(Motion, WrapPointStaysOnTheLineTheCacheNames) {
  FakeDoc d = sample();
  d.cur = {0, 2};
  ASSERT_TRUE(apply(d, M(MotionKind::LineEdge, kNext), false));
  EXPECT_EQ(d.cur, (Pos{0, 6}));
  EXPECT_EQ(d.hint, 0u);
  ASSERT_TRUE(apply(d, M(MotionKind::LineEdge, kPrev), false));
  EXPECT_EQ(d.cur, (Pos{0, 0}));
  // The same offset reached as the start of the second line stays there.
  d.cur = {0, 6};
  d.hint = 1;
  ASSERT_TRUE(apply(d, M(MotionKind::LineEdge, kPrev), false));
  EXPECT_EQ(d.cur, (Pos{0, 6}));
}

// A non-extending Char move over a selection collapses it to the end the move points to. This
// holds whichever side the caret was on, instead of stepping one character. The anchor is cleared.
TEST(Motion, CollapsingASelectionGoesToItsEnds) {
  for (bool caret_at_end : {true, false}) {
    SCOPED_TRACE(caret_at_end);
    FakeDoc d = sample();
    d.anc = caret_at_end ? Pos{0, 0} : Pos{0, 3};
    d.cur = caret_at_end ? Pos{0, 3} : Pos{0, 0};
    ASSERT_TRUE(apply(d, M(MotionKind::Char, kNext), false));
    EXPECT_EQ(d.cur, (Pos{0, 3}));
    EXPECT_FALSE(d.anc);
    d.anc = Pos{0, 3};
    d.cur = Pos{0, 0};
    ASSERT_TRUE(apply(d, M(MotionKind::Char, kPrev), false));
    EXPECT_EQ(d.cur, (Pos{0, 0}));
  }
}

TEST(Motion, VerticalMovesBetweenTableRowsKeepTheColumn) {
  // A 3 x 2 table of one-paragraph cells, then a paragraph after the table;
  // the first cell wraps over two lines.
  FakeDoc d({"first cell", "b1", "a2", "b2", "a3", "b3", "after"},
            {{0, 0, 6}, {0, 6, 10}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}, {4, 0, 2}, {5, 0, 2}, {6, 0, 5}});
  d.cells = {CellAt{7, 0, 0}, CellAt{7, 0, 1}, CellAt{7, 1, 0}, CellAt{7, 1, 1}, CellAt{7, 2, 0}, CellAt{7, 2, 1}};
  struct Case {
    const char* name;
    Pos from;
    MotionDir dir;
    Pos to;
  };
  const Case cases[] = {
      {"down inside a wrapped cell stays in it", {0, 2}, kNext, {0, 8}},
      {"down from the cell's last line goes to the cell below", {0, 7}, kNext, {2, 1}},
      {"down in the second column", {1, 1}, kNext, {3, 1}},
      {"down in the last row follows the lines", {4, 1}, kNext, {5, 1}},
      {"up to the row above ends at the cell's end", {3, 0}, kPrev, {1, 0}},
      {"up in the first row follows the lines", {1, 1}, kPrev, {0, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case copies the table document, so the caret, goal and hint left by one case do not
    // reach the next.
    FakeDoc t = d;
    t.cur = c.from;
    ASSERT_TRUE(apply(t, M(MotionKind::Line, c.dir), false));
    EXPECT_EQ(t.cur, c.to);
  }
}

// On a read-only document, every motion kind returns false and leaves the caret where it was.
// `span_at` returns no span either.
TEST(Motion, ReadOnlyRefusesEverything) {
  FakeDoc d = sample();
  d.ro = true;
  d.cur = {0, 3};
  for (auto k : {MotionKind::Char, MotionKind::Word, MotionKind::LineEdge, MotionKind::ParaEdge, MotionKind::DocEdge,
                 MotionKind::Line}) {
    EXPECT_FALSE(apply(d, M(k, kNext), false));
    EXPECT_EQ(d.cur, (Pos{0, 3}));
  }
  EXPECT_FALSE(span_at(d, Granularity::Paragraph, 0, 0));
}

// In "abcd,  word", a double click at offset 2 takes the letters 0..4 without the comma. Offset 6
// lies between the two spaces and gives no span. Offset 9 gives 7..11. An empty paragraph gives
// nothing, and a paragraph index past the count gives nothing.
TEST(Motion, SpanAtForDoubleAndTripleClicks) {
  FakeDoc d({"abcd,  word", ""}, {{0, 0, 11}, {1, 0, 0}});
  struct Case {
    Granularity g;
    std::uint64_t para;
    std::uint32_t offset;
    std::optional<Span> want;
  };
  const Case cases[] = {
      {Granularity::Word, 0, 2, Span{{0, 0}, {0, 4}}},
      {Granularity::Word, 0, 6, std::nullopt},  // between the two spaces
      {Granularity::Word, 0, 9, Span{{0, 7}, {0, 11}}},
      {Granularity::Word, 1, 0, std::nullopt},  // empty paragraph
      {Granularity::Paragraph, 0, 6, Span{{0, 0}, {0, 11}}},
      {Granularity::Paragraph, 2, 0, std::nullopt},  // past the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.g) << " " << c.para << ":" << c.offset);
    EXPECT_EQ(span_at(d, c.g, c.para, c.offset), c.want);
  }
}

}  // namespace
}  // namespace viewer::motion
