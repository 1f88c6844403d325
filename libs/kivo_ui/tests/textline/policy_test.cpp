/*
 * Table tests for field input policies. filter_insert reshapes typed text for free, number and hex
 * fields given the existing text, and NumberPolicy::format turns a value into field text.
 * step_from parses field text and moves it by steps, and motion::word_span finds the word or
 * white-space run at an index. As the cases show, NumberPolicy fields read minimum, maximum, step,
 * decimals and separator.
 */
#include "kivo_ui/textline/policy.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "kivo_ui/textline/motion.h"

namespace kivo_textline::policy {
namespace {

// Allows negatives and two decimals with a comma separator, so a minus and one separator can
// survive filtering.
const NumberPolicy kComma2{-10, 100, 1, 2, ','};
const NumberPolicy kWhole{0, 1000, 1, 0, '.'};

// A dot is accepted as the separator and written as the policy's character. A minus survives only
// at the start of an empty field whose minimum is negative. Hex input is upper-cased and keeps a
// leading # only in an empty field.
TEST(FieldPolicy, FilterInsert) {
  struct Case {
    const char* name;
    FieldPolicy policy;
    const char* existing;
    const char* insertion;
    const char* want;
  } cases[] = {
      {"free passes everything", FieldPolicy::free(), "x", "a -#,", "a -#,"},
      {"separator typed as dot", FieldPolicy::of_number(kComma2), "12", ".5", ",5"},
      {"second separator dropped", FieldPolicy::of_number(kComma2), "12", ".5,3.", ",53"},
      {"separator already there", FieldPolicy::of_number(kComma2), "1,2", ".5", "5"},
      {"whole numbers drop separators", FieldPolicy::of_number(kWhole), "", "1,5.0", "150"},
      {"minus into an empty field", FieldPolicy::of_number(kComma2), "", "-3", "-3"},
      {"minus dropped when text stays", FieldPolicy::of_number(kComma2), "4", "-3", "3"},
      {"minus only first", FieldPolicy::of_number(kComma2), "", "1-2", "12"},
      {"minus needs a negative min", FieldPolicy::of_number(kWhole), "", "-3", "3"},
      {"other characters dropped", FieldPolicy::of_number(kComma2), "", " +1e5\u0661x", "15"},
      {"hex into an empty field", FieldPolicy::hex(), "", "#ab12Cf", "#AB12CF"},
      {"hex after text", FieldPolicy::hex(), "1", "#ab12Cf", "AB12CF"},
      {"hex drops g and a late #", FieldPolicy::hex(), "", "ag#1", "A1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.policy.filter_insert(c.existing, c.insertion), c.want);
  }
}

// Rounding ties go to even on the exact binary value: 0.125 is exact and gives 0.12, 0.375 gives
// 0.38, and 2.5 with no decimals gives 2. -0.001 rounds to "-0", keeping its sign. NaN and -inf
// show as the minimum, inf as the maximum, and with infinite bounds nothing is shown.
TEST(NumberPolicy, Format) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    NumberPolicy policy;
    double value;
    const char* want;
  } cases[] = {
      {{0, 10, 1, 2, '.'}, 2.0, "2"},
      {{0, 10, 1, 2, '.'}, 2.5, "2.5"},
      {{0, 10, 1, 2, ','}, 2.5, "2,5"},
      {{0, 10, 1, 2, '.'}, -0.001, "-0"},
      {{0, 10, 1, 2, '.'}, 0.125, "0.12"},  // ties to even on the exact value
      {{0, 10, 1, 2, '.'}, 0.375, "0.38"},
      {{0, 1000, 1, 0, '.'}, 100.0, "100"},
      {{0, 1000, 1, 0, '.'}, 2.5, "2"},
      // Non-finite values are never shown.
      {{1, 1638, 0.5, 2, ','}, std::nan(""), "1"},
      {{1, 1638, 0.5, 2, ','}, inf, "1638"},
      {{1, 1638, 0.5, 2, ','}, -inf, "1"},
      {{-inf, inf, 1, 0, '.'}, inf, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.policy.format(c.value), c.want);
  }
}

// With step 0.5, "12,5" + 1 gives 13, "+4" moved 2 steps gives 5, and "1e2" gives 100,5. Empty or
// unparsable text such as "1.234.5", "nan" or "--2" steps from the minimum 1 to 1,5. Results are
// clamped, so "2000", "inf" and an int32 minimum direction end at a bound.
TEST(NumberPolicy, StepFrom) {
  const NumberPolicy p{1, 1638, 0.5, 2, ','};
  struct Case {
    const char* text;
    std::int32_t direction;
    const char* want;
  } cases[] = {
      {"12,5", 1, "13"},     {"", 1, "1,5"},        {"abc", -1, "1"},      {"2000", 1, "1638"},
      {" 3.5 ", -1, "3"},    {"1.234.5", 1, "1,5"}, {"+4", 2, "5"},        {"1e2", 1, "100,5"},
      {"inf", -1, "1638"},   {"-inf", 1, "1"},      {"nan", 1, "1,5"},     {"--2", 1, "1,5"},
      {"5", std::numeric_limits<std::int32_t>::min(), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.direction);
    EXPECT_EQ(p.step_from(c.text, c.direction), c.want);
  }
}

// An index inside a space run returns the run, and an index at the end of a word returns that
// word. A comma stands alone, indices past the end are clamped, and empty text gives {0, 0}.
TEST(WordSpan, WordsAndWhiteSpaceRuns) {
  struct Case {
    const char* text;
    std::uint32_t index;
    std::pair<std::uint32_t, std::uint32_t> want;
  } cases[] = {
      {"foo  bar", 4, {3, 5}}, {"foo  bar", 1, {0, 3}}, {"foo  bar", 3, {0, 3}}, {"", 5, {0, 0}},
      {"ab", 9, {0, 2}},       {"a\tb", 1, {1, 2}},     {"  ab", 0, {0, 2}},     {"foo, bar", 3, {3, 4}},
      {"x \t y", 2, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " @" << c.index);
    EXPECT_EQ(motion::word_span(c.text, c.index), c.want);
  }
}

}  // namespace
}  // namespace kivo_textline::policy
