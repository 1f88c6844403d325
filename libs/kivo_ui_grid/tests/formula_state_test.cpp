/*
 * Tests the formula field's state machine and its reference helpers. `FormulaState::on` takes a
 * state by value plus an event and returns the next state with an output, so each step rebinds the
 * state it was given. The point-mode cases check that typing which leaves the line ready for a
 * reference lets cell clicks and drags insert or replace it, while a click after a finished
 * reference commits. The remaining tests check how `pointing_event_after` sorts inserted text, how
 * `refs::cell_at` parses one address, how `refs::highlight` finds references in a formula and how
 * `range_text` writes one back.
 */
#include <gtest/gtest.h>

#include "kivo_ui_grid/formula_field.h"

namespace kivo_ui::formula_field {
namespace {

/// Types text into the edited line and sends the event the shell would send.
FormulaState type(FormulaState s, std::string_view text) {
  // Read before the insert, since inserting changes whether the line is empty.
  const bool was_empty = s.line.text.empty();
  s.line.insert(text);
  // Only text that yields an event reaches the state machine; the event's output is dropped and
  // only the new state is kept.
  if (auto ev = pointing_event_after(text, was_empty, false)) s = FormulaState::on(std::move(s), *ev).first;
  return s;
}

// Sending Begin to a freshly made state is what opens it for editing; without it, events are
// ignored, as the idle test shows.
FormulaState editing(std::string_view committed = "") {
  return FormulaState::on(FormulaState::make(committed), event::Begin{}).first;
}

TEST(FormulaState, PointMode) {
  struct Step {
    // A step either types text through `type` or sends one event directly.
    std::variant<std::string_view, FormulaEvent> what;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string text;
    FormulaOutput last;
  };
  const Case cases[] = {
      {"a click after = inserts", {{"="}, {event::ClickCell{1, 7}}}, "=B8", output::RefChanged{}},
      {"a second click replaces", {{"="}, {event::ClickCell{1, 7}}, {event::ClickCell{2, 2}}}, "=C3",
       output::RefChanged{}},
      {"a drag makes a range from the anchor",
       {{"="}, {event::ClickCell{2, 2}}, {event::DragToCell{0, 0}}},
       "=A1:C3",
       output::RefChanged{}},
      {"after an operator", {{"=A1+"}, {event::ClickCell{1, 1}}}, "=A1+B2", output::RefChanged{}},
      {"after a reference a click commits", {{"=A1"}, {event::ClickCell{1, 1}}}, "=A1", output::Committed{"=A1"}},
      {"a drag before any click does nothing", {{"="}, {event::DragToCell{3, 3}}}, "=", output::Nothing{}},
      {"typing after the reference continues", {{"="}, {event::ClickCell{0, 0}}, {"*2+"}, {event::ClickCell{3, 0}}},
       "=A1*2+D1", output::RefChanged{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormulaState s = editing();
    FormulaOutput last = output::Nothing{};
    for (const Step& st : c.steps) {
      if (const auto* t = std::get_if<std::string_view>(&st.what)) {
        s = type(std::move(s), *t);
        // Typed text resets the expected output, so `last` only reflects an event sent after the
        // final typing.
        last = output::Nothing{};
      } else {
        // The state is moved into `on`, and both halves of the returned pair replace `s` and
        // `last`.
        std::tie(s, last) = FormulaState::on(std::move(s), std::get<FormulaEvent>(st.what));
      }
    }
    EXPECT_EQ(s.line.text, c.text);
    EXPECT_EQ(last, c.last);
  }
}

TEST(FormulaState, IdleCancelAndExpand) {
  // A state that never got Begin stays idle: a click changes neither text nor mode and reports
  // Nothing.
  auto [idle, out] = FormulaState::on(FormulaState::make("5"), event::ClickCell{1, 1});
  EXPECT_EQ(idle.line.text, "5");
  EXPECT_EQ(out, FormulaOutput{output::Nothing{}});
  EXPECT_TRUE(idle.is_idle());

  FormulaState s = editing("abc");
  // Deleting the last character and typing X gives "abX"; Cancel then restores the committed
  // "abc", puts the caret at its end and leaves one undo entry and no redo.
  s.line.delete_backward(false);
  s.line.insert("X");
  EXPECT_EQ(s.line.text, "abX");
  std::tie(s, out) = FormulaState::on(std::move(s), event::Cancel{});
  EXPECT_EQ(out, FormulaOutput{output::Cancelled{}});
  EXPECT_EQ(s.line.text, "abc");
  EXPECT_EQ(s.line.caret, 3u);
  EXPECT_EQ(s.line.history.undo_stack.size(), 1u);
  EXPECT_TRUE(s.line.history.redo_stack.empty());

  s = FormulaState::on(std::move(s), event::ToggleExpanded{}).first;
  EXPECT_TRUE(s.expanded);
  // BeginPointing carries the caret position, 3 here, the end of "abc".
  s = FormulaState::on(std::move(s), event::BeginPointing{}).first;
  EXPECT_EQ(s.mode, FormulaMode{mode::PointReady{3}});
  std::tie(s, out) = FormulaState::on(std::move(s), event::Commit{});
  EXPECT_EQ(out, FormulaOutput{output::Committed{"abc"}});
  EXPECT_TRUE(s.expanded);
  EXPECT_EQ(FormulaState::name_line("x").max_chars, 20u);
}

TEST(FormulaState, PointingEventAfterInsertion) {
  struct Case {
    const char* text;
    bool was_empty, ime;
    std::optional<std::size_t> want;  // variant index
  };
  // The variant indexes of the returned event, compared below through `index()`.
  const std::size_t begin = 1, arm = 2, stop = 3;
  const Case cases[] = {
      {"=", true, false, begin}, {"=", false, false, begin}, {"A=", false, false, arm}, {"=", false, true, begin}, {"=A=", false, false, begin},
      {"+", false, false, arm},  {"(", false, false, arm}, {",", false, false, arm},  {"^", false, false, arm},
      {"1", false, false, stop}, {")", false, false, stop}, {":", false, false, stop}, {" ", false, false, stop},
      {"", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto ev = pointing_event_after(c.text, c.was_empty, c.ime);
    // Mapping the event to its index lets "no event" and each kind be compared in one expression.
    EXPECT_EQ(ev ? std::optional(ev->index()) : std::nullopt, c.want);
  }
}

TEST(FormulaRefs, CellAt) {
  struct Case {
    const char* text;
    std::optional<refs::CellAt> want;
  };
  const Case cases[] = {
      {"$A$1", refs::CellAt{4, 0, 0}},          {"xfd1048576", refs::CellAt{10, 16'383, 1'048'575}},
      {"B12+", refs::CellAt{3, 1, 11}},         {"XFE1", std::nullopt},
      {"A0", std::nullopt},                     {"A1048577", std::nullopt},
      {"ABCD1", std::nullopt},                  {"A$", std::nullopt},
      {"1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::u32string chars;
    // Each ASCII byte is widened to one `char32_t`, since `cell_at` reads a UTF-32 string.
    for (const char* p = c.text; *p; ++p) chars.push_back(static_cast<char32_t>(*p));
    // The first field counts the characters consumed ("B12+" stops at 3), then column and row,
    // both zero-based. XFD and row 1048576 are the largest accepted, and lower case is accepted.
    EXPECT_EQ(refs::cell_at(chars, 0), c.want);
  }
}

TEST(FormulaRefs, Highlight) {
  struct Case {
    const char* text;
    std::vector<RefSpan> want;
  };
  // Each span holds the normalised range, its start and end offsets and a colour, so "=B3:A1"
  // reads as A1:B3 and a sheet prefix is part of the span. The last case shows offsets count
  // characters, not bytes: the second A1 sits at characters 5 to 7, and "ÄA1" is not a reference.
  const Case cases[] = {
      {"=A1+B2", {{{0, 0, 0, 0}, 1, 3, 0}, {{1, 1, 1, 1}, 4, 6, 1}}},
      {"=SUM(A1:B3)*C1", {{{0, 0, 1, 2}, 5, 10, 0}, {{2, 0, 2, 0}, 12, 14, 1}}},
      {"=B3:A1", {{{0, 0, 1, 2}, 1, 6, 0}}},
      {"=Sheet2!A1", {{{0, 0, 0, 0}, 1, 10, 0}}},
      {"='My sheet'!B2", {{{1, 1, 1, 1}, 1, 14, 0}}},
      {"='It''s'!C3", {{{2, 2, 2, 2}, 1, 11, 0}}},
      {"=A1:", {{{0, 0, 0, 0}, 1, 3, 0}}},
      {"=\"A1\"&B1", {{{1, 0, 1, 0}, 6, 8, 0}}},
      {"A1+B2", {}},
      {"=LOG10(2)+A1B+1.5E3+12A", {}},
      {"=SUM(", {}},
      {"='open", {}},
      {"=ÄA1+A1", {{{0, 0, 0, 0}, 5, 7, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(refs::highlight(c.text), c.want);
  }
  const auto seven = refs::highlight("=A1+A2+A3+A4+A5+A6+A7");
  ASSERT_EQ(seven.size(), 7u);
  // Colours cycle through six values, so the seventh reference gets colour 0 again.
  EXPECT_EQ(seven[5].colour, 5u);
  EXPECT_EQ(seven[6].colour, 0u);
  // Columns and rows are zero-based, so {1, 7, 1, 9} is B8:B10, and a single cell is written
  // without a colon.
  EXPECT_EQ(range_text({1, 7, 1, 9}), "B8:B10");
  EXPECT_EQ(range_text({27, 0, 27, 0}), "AB1");
}

}  // namespace
}  // namespace kivo_ui::formula_field
