/*
 * Runs tables of accepted and rejected texts through parse_i64, parse_u32, parse_f32 and
 * parse_f64. This includes how an out-of-range float is settled as infinity or zero from its
 * decimal magnitude. The file also checks the ASCII helpers of ascii.h.
 */
#include "kivo_base/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kivo_base/ascii.h"

namespace {

TEST(Number, Integers) {
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> i64;
    std::optional<std::uint32_t> u32;
  };
  // An empty optional means the parser must reject the text. Both parsers take '+', but only
  // parse_i64 takes '-', so "-0" fails for u32. Leading zeros pass. After the sign, anything but
  // ASCII digits fails all_ascii_digits: space, '.', hex and non-ASCII digits alike. 4294967296
  // and 9223372036854775808 are all digits but out of range, so from_chars fails them.
  const Case cases[] = {
      {"0", 0, 0u},
      {"+7", 7, 7u},
      {"007", 7, 7u},
      {"-5", -5, std::nullopt},
      {"-0", 0, std::nullopt},
      {"4294967295", 4294967295, 4294967295u},
      {"4294967296", 4294967296, std::nullopt},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), std::nullopt},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), std::nullopt},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt},
      {"0x1F", std::nullopt, std::nullopt},
      {"\xD9\xA1", std::nullopt, std::nullopt},  // ARABIC-INDIC DIGIT ONE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(kivo::parse_i64(c.text), c.i64);
    EXPECT_EQ(kivo::parse_u32(c.text), c.u32);
  }
}

TEST(Number, Floats) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string_view text;
    std::optional<float> value;
  };
  // ".5" and "5." pass because only the total of integer and fraction digits must be non-zero.
  // "1e" and "1e+" fail because an exponent needs a digit. "0x1p3" fails the grammar check before
  // from_chars runs. 1e39 is beyond float's range and becomes infinity, while 1e-50 becomes zero.
  const Case cases[] = {
      {"1.5", 1.5f},   {".5", 0.5f},      {"5.", 5.0f},        {"-0.25e1", -2.5f},  {"+2E+2", 200.0f},
      {"1e39", kInf},  {"-1e39", -kInf},  {"1e-50", 0.0f},     {"inf", kInf},       {"-Infinity", -kInf},
      {"", std::nullopt},    {".", std::nullopt},   {"1e", std::nullopt},  {"e5", std::nullopt},
      {"1e+", std::nullopt}, {"0x1p3", std::nullopt}, {"1,5", std::nullopt}, {" 1", std::nullopt},
      {"1 ", std::nullopt},  {"--1", std::nullopt},  {"in", std::nullopt},  {"nan1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(kivo::parse_f32(c.text), c.value);
  }
  // NaN is checked apart from the table because NaN never compares equal, so EXPECT_EQ could not
  // match it.
  const auto nan = kivo::parse_f32("NaN");
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(*nan));
}

// Out of range is decided by the magnitude the digits and the exponent give
// together, not by the sign of the exponent.
TEST(Number, FloatRangeFollowsTheDecimalValue) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::string zeros47(47, '0');
  const std::string zeros400(400, '0');
  struct Case {
    std::string text;
    float f32;
    double f64;
  };
  // Trace of the first case: the first non-zero digit sits at index 0 with 48 integer digits, so
  // order is 48. With exponent -1, m is 47 > 0, which gives float infinity although the exponent
  // is negative. In the third case the 1 lies 48 places after the point, so order is -47 and m is
  // -45, which gives zero. An all-zero mantissa finds no digit and gives zero.
  const Case cases[] = {
      {"1" + zeros47 + "e-1", std::numeric_limits<float>::infinity(), 1e46},  // about 1e46
      {"-1" + zeros47 + "e-1", -std::numeric_limits<float>::infinity(), -1e46},
      {"0." + zeros47 + "1e2", 0.0f, 1e-46},                                  // about 1e-46
      {"-0." + zeros47 + "1e2", -0.0f, -1e-46},
      {"1" + zeros400 + "e-1", std::numeric_limits<float>::infinity(), kInf},  // about 1e399
      {"0." + zeros400 + "1e3", 0.0f, 0.0},                                    // about 1e-398
      {"1" + zeros47 + "e-47", 1.0f, 1.0},
      {"1e-99999999999999999999", 0.0f, 0.0},
      {"0e99999999999999999999", 0.0f, 0.0},
      {"1e99999999999999999999", std::numeric_limits<float>::infinity(), kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto f32 = kivo::parse_f32(c.text);
    ASSERT_TRUE(f32);
    EXPECT_EQ(*f32, c.f32);
    // Only signbit tells -0.0f from 0.0f, since the two compare equal.
    EXPECT_EQ(std::signbit(*f32), std::signbit(c.f32));
    const auto f64 = kivo::parse_f64(c.text);
    ASSERT_TRUE(f64);
    EXPECT_DOUBLE_EQ(*f64, c.f64);
  }
}

TEST(Ascii, DigitsCaseAndHex) {
  EXPECT_TRUE(kivo::all_ascii_digits("0123456789"));
  EXPECT_FALSE(kivo::all_ascii_digits(""));
  EXPECT_FALSE(kivo::all_ascii_digits("12a"));
  EXPECT_TRUE(kivo::ascii_iequals("TrUe", "true"));
  EXPECT_FALSE(kivo::ascii_iequals("true", "trues"));
  EXPECT_FALSE(kivo::ascii_iequals("\xC3\x89", "\xC3\xA9"));  // only ASCII letters fold
  EXPECT_EQ(kivo::hex_digit_value('0'), 0);
  EXPECT_EQ(kivo::hex_digit_value('f'), 15);
  EXPECT_EQ(kivo::hex_digit_value('A'), 10);
  // 'g' and '/' sit just outside the hex ranges, and -1 marks a character that is not a hex digit.
  EXPECT_EQ(kivo::hex_digit_value('g'), -1);
  EXPECT_EQ(kivo::hex_digit_value('/'), -1);
}

}  // namespace
