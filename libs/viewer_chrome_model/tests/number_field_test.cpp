/*
 * Table-driven tests for the number-field model: how format_number rounds and writes the decimal
 * separator, how commit_one parses, clamps or refuses typed text, and how the dialog groups
 * convert stored units, move focus and commit. Each commit passes the previous value with the
 * line, because a refused entry falls back to that value clamped into the field's bounds.
 */
#include "viewer_chrome_model/number_field.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace viewer::ui::number_field {
namespace {

// Values round to two decimals and trailing zeros are dropped (2.5 shows "2,5"). A result of minus
// zero shows "0". Magnitudes beyond the 64-bit integer range are pinned to its limits, and NaN or
// infinity shows "0".
TEST(FormatNumber, RoundsAndWritesTheSeparator) {
  struct Case {
    double value;
    char sep;
    const char* want;
  };
  const Case cases[] = {
      {3, ',', "3"},        {2.5, ',', "2,5"},   {1.25, ',', "1,25"}, {0.004, ',', "0"},
      {-1.5, ',', "-1,5"},  {-1.5, '.', "-1.5"}, {2.005, ',', "2,01"}, {0.125, ',', "0,13"},
      {-0.004, '.', "0"},   {1e30, '.', "9223372036854775807"},       {-1e30, '.', "-9223372036854775808"},
      {std::numeric_limits<double>::quiet_NaN(), ',', "0"},
      {std::numeric_limits<double>::infinity(), ',', "0"},
      {-std::numeric_limits<double>::infinity(), '.', "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(format_number(c.value, c.sep), c.want);
  }
}

TextLine typed(std::string_view text) {
  TextLine l(text);
  return l;
}

// Either separator is accepted as the decimal mark, and the shown text is rewritten with the
// field's own. Mixed or doubled separators, non-finite results and blank text are refused and left
// as typed. Spaces are trimmed, and "1e3" parses to 1000, then clamps to the 132 maximum.
TEST(CommitOne, ParsesClampsAndRefuses) {
  struct Case {
    const char* text;
    double min, max;
    char sep;
    std::optional<double> committed;
    const char* shown;
  };
  const Case cases[] = {
      {"1,5", 0, 100, ',', 1.5, "1,5"},
      {"1.5", 0, 100, ',', 1.5, "1,5"},
      {"1,5", 0, 100, '.', 1.5, "1.5"},
      {"1.5", 0, 100, '.', 1.5, "1.5"},
      {"1,2.5", 0, 100, ',', std::nullopt, "1,2.5"},
      {"1,,5", 0, 100, ',', std::nullopt, "1,,5"},
      {"1..5", 0, 100, ',', std::nullopt, "1..5"},
      {"  7 ", 0, 100, ',', 7, "7"},
      {"1e3", 0.06, 132, ',', 132, "132"},
      {"-3", 0, 55.88, ',', 0, "0"},
      {"inf", 0, 100, ',', std::nullopt, "inf"},
      {"NaN", 0, 100, ',', std::nullopt, "NaN"},
      {"1e999", 0, 100, ',', std::nullopt, "1e999"},
      {"", 0, 100, ',', std::nullopt, ""},
      {"   ", 0, 100, ',', std::nullopt, "   "},
      {"abc", 0, 100, ',', std::nullopt, "abc"},
      {"2,50", 0, 100, ',', 2.5, "2,5"},
      {"3,0", 0, 100, ',', 3, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 42 is the previous value; every refused case expects it clamped into [min, max].
    CommitOne r = commit_one(typed(c.text), 42, c.min, c.max, c.sep);
    EXPECT_EQ(r.committed, c.committed);
    EXPECT_EQ(r.line.text, c.shown);
    if (c.committed) {
      EXPECT_EQ(r.value, *c.committed);
    } else {
      EXPECT_EQ(r.value, std::clamp(42.0, c.min, c.max));
    }
    EXPECT_TRUE(std::isfinite(r.value));
  }
}

// When the text already equals the formatted old value, the line comes back with no new revision
// and no undo step.
TEST(CommitOne, UnchangedFieldKeepsItsLineAndHistory) {
  TextLine line = number_line(2.5, {0, 100, 1}, ',');
  const auto revision = line.revision;
  const auto steps = line.history.undo_stack.size();
  CommitOne r = commit_one(line, 2.5, 0, 100, ',');
  EXPECT_EQ(r.committed, 2.5);
  EXPECT_EQ(r.line.revision, revision);
  EXPECT_EQ(r.line.history.undo_stack.size(), steps);
}

// Rewriting "2,50" to "2,5" is recorded as a clear followed by an insert. The first undo leaves an
// empty line, and the second brings back the typed text.
TEST(CommitOne, RewriteIsTwoUndoSteps) {
  TextLine line = typed("2,50");
  CommitOne r = commit_one(line, 1, 0, 100, ',');
  ASSERT_EQ(r.line.text, "2,5");
  r.line.undo();
  EXPECT_EQ(r.line.text, "");
  r.line.undo();
  EXPECT_EQ(r.line.text, "2,50");
}

// Parsed text is clamped even when the old value lay outside the bounds: "200" commits 100. A NaN
// old value with "0" typed commits the minimum 1. A refused entry with an infinite old value falls
// back to the maximum 10.
TEST(CommitOne, OldValueOutsideItsBoundsIsNeverKept) {
  // The text shows the stale value; the committed value still lies in range.
  CommitOne r = commit_one(typed("200"), 200, 0, 100, '.');
  EXPECT_EQ(r.committed, 100);
  EXPECT_EQ(r.line.text, "100");
  CommitOne nan = commit_one(typed("0"), std::numeric_limits<double>::quiet_NaN(), 1, 10, '.');
  EXPECT_EQ(nan.committed, 1);
  EXPECT_TRUE(std::isfinite(nan.value));
  CommitOne refused = commit_one(typed("x"), std::numeric_limits<double>::infinity(), 1, 10, '.');
  EXPECT_EQ(refused.committed, std::nullopt);
  EXPECT_EQ(refused.value, 10);
}

// Twips are shown in points at 20 a point, so 240 shows "12". A missing line spacing shows "1", a
// huge after-spacing clamps to the field maximum, and NaN shows "0". Vietnamese selects ',' as the
// separator.
TEST(Groups, OpenWithClampedFiniteValues) {
  ParaDialogState p = para_dialog_open({.line = std::nullopt, .before_tw = 240, .after_tw = 1e9,
                                        .first_line_tw = std::numeric_limits<double>::quiet_NaN()},
                                       Lang::Vi);
  EXPECT_EQ(p.lines[0].text, "1");
  EXPECT_EQ(p.lines[1].text, "12");
  EXPECT_EQ(p.lines[2].text, "1584");
  EXPECT_EQ(p.lines[3].text, "0");
  EXPECT_EQ(p.focused, 0u);
  EXPECT_EQ(p.separator, ',');

  // Stored margins come as top, right, bottom, left, while the dialog lists top, bottom, left,
  // right. 1440 twips shows as 2.54 cm.
  PageCustomState page = page_custom_open(
      page_values_from_stored({1440, 720, 2880, 567}, 11906, 16838), Lang::En);
  EXPECT_EQ(page.lines[0].text, "2.54");  // top
  EXPECT_EQ(page.lines[1].text, "5.08");  // bottom: third stored value
  EXPECT_EQ(page.lines[2].text, "1");     // left: fourth stored value
  EXPECT_EQ(page.lines[3].text, "1.27");  // right: second stored value
  EXPECT_EQ(page.lines[4].text, "21");
  EXPECT_EQ(page.lines[5].text, "29.7");

  doc_defaults::DocDefaultsPrefs prefs;
  prefs.margins_custom = std::array<std::uint32_t, 4>{1440, 720, 2880, 567};
  // Without paper_custom the width comes from the first paper row; a custom paper size overrides
  // it.
  const PageValues from_prefs = page_values_from(prefs);
  EXPECT_EQ(from_prefs.bottom, 2880);
  EXPECT_EQ(from_prefs.right, 720);
  EXPECT_EQ(from_prefs.width, doc_defaults::paper_row(0).width);
  prefs.paper_custom = std::array<std::uint32_t, 2>{10000, 12000};
  EXPECT_EQ(page_values_from(prefs).height, 12000);

  // The size field takes half-points: none shows 12, and 21 shows "10,5" in Vietnamese.
  SizeFieldState size = size_field_open(std::nullopt, Lang::En);
  EXPECT_EQ(size.lines[0].text, "12");
  EXPECT_EQ(size_field_open(21, Lang::Vi).lines[0].text, "10,5");
}

// Typing 5000 commits the 1638 maximum into both values and text. size_half_points doubles and
// rounds (10.25 gives 21), and 0.1 still gives 2.
TEST(Groups, SizeFieldCommitsAndSetsHalfPoints) {
  SizeFieldState g = size_field_open(24, Lang::En);
  TextLine edited = g.lines[0];
  edited.select_all();
  edited.insert("5000");
  g = set_focused_line(g, edited);
  auto [after, v] = commit_all(g);
  EXPECT_EQ(v, 1638);
  EXPECT_EQ(after.values[0], 1638);
  EXPECT_EQ(after.lines[0].text, "1638");
  EXPECT_EQ(size_half_points(1638), 3276u);
  EXPECT_EQ(size_half_points(10.25), 21u);
  EXPECT_EQ(size_half_points(0.1), 2u);
}

// Leaving a field collapses its selection, bumps its revision and resets granularity to
// characters. It does not parse "3,0", so the value stays 1.
TEST(Groups, FocusMoveTidiesTheLeavingFieldWithoutParsing) {
  ParaDialogState p = para_dialog_open({}, Lang::Vi);
  TextLine edited = p.lines[0];
  edited.select_all();
  edited.insert("3,0");
  edited.select_all();
  p = set_focused_line(p, edited);
  const auto revision = p.lines[0].revision;
  p = set_focus(p, 2);
  EXPECT_EQ(p.focused, 2u);
  EXPECT_EQ(p.lines[0].text, "3,0");
  EXPECT_EQ(p.lines[0].anchor, p.lines[0].caret);
  EXPECT_GT(p.lines[0].revision, revision);
  EXPECT_EQ(p.lines[0].granularity, kivo_textline::Granularity::chars());
  EXPECT_EQ(p.values[0], 1);

  // Refocusing the current field changes nothing, and an out-of-range index leaves focus where it
  // was.
  ParaDialogState same = set_focus(p, 2);
  EXPECT_EQ(same.lines[2].revision, p.lines[2].revision);
  EXPECT_EQ(set_focus(p, 9).focused, 2u);
}

// Commits each field the way an OK would. The empty second field is refused, yet the first field's
// rewrite to "2.5" is kept.
TEST(Groups, DialogOkWithAnEmptyFieldKeepsThePartlyCommittedGroup) {
  ParaDialogState p = para_dialog_open({.line = 360}, Lang::En);
  p.lines[0].text = "2.50";
  p.lines[1].text = "";
  ParaDialogState next = p;
  bool all = true;
  for (std::size_t i = 0; i < 4; ++i) {
    CommitOne r = commit_one(next.lines[i], next.values[i], next.limits[i].min, next.limits[i].max, next.separator);
    next.lines[i] = r.line;
    next.values[i] = r.value;
    all = all && r.committed.has_value();
  }
  EXPECT_FALSE(all);
  EXPECT_EQ(next.lines[0].text, "2.5");
  EXPECT_EQ(next.lines[1].text, "");
}

}  // namespace
}  // namespace viewer::ui::number_field
