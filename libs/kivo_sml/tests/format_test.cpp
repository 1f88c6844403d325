// General display, format codes and cell display.
#include <gtest/gtest.h>

#include <cmath>

#include "kivo_sml/display.h"
#include "kivo_sml/text_fmt.h"

using namespace kivo_sml;
namespace tf = calc::kivo::text_fmt;

namespace {

// Formats with NumLocale{}, whose expected texts throughout this file show a decimal comma and a
// period between thousands, and with the 1900 date system unless a test passes another.
std::string fmt_code(double x, std::string_view code, DateSystem dates = DateSystem::D1900) {
  return tf::cell_number(x, code, NumLocale{}, dates);
}

}  // namespace

// The cases mark where General changes form: the eleven-digit 12345678901 stays whole, while the
// twelve-digit 123456789012 becomes 1,23457E+11. 1/3 keeps nine decimals and 9.99999999996 rounds
// up to 10. A tiny value rounds to 0 but keeps its sign, so -1e-10 shows as -0.
TEST(GeneralDisplay, Table) {
  struct Case {
    double x;
    const char* want;
  };
  const Case cases[] = {
      {0, "0"},
      {1234.5, "1234,5"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3, "0,333333333"},
      {2.0 / 3, "0,666666667"},
      {123456.789, "123456,789"},
      {12345678901.0, "12345678901"},
      {1.23456789012e11, "1,23457E+11"},
      {1e100, "1E+100"},
      {1e-10, "0"},
      {-1e-10, "-0"},
      {9.99999999996, "10"},
      {99999999999.6, "100000000000"},
      {-2.5, "-2,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    // The trace names the expected text, so a failing row can be found in the table.
    EXPECT_EQ(tf::general_display(c.x, NumLocale{}), c.want);
  }
}

// General text carries more digits than General display. Integers stay whole up to 1e19 and switch
// to an exponent at 1e20. Only fifteen significant digits survive, so 123456789012345678 ends in
// 000. exponent_form drops trailing zeros of the mantissa and writes a two-digit exponent, as
// 1,2345E-05 shows.
TEST(GeneralText, Table) {
  EXPECT_EQ(tf::general_text(1234.5, NumLocale{}), "1234,5");
  EXPECT_EQ(tf::general_text(0.1 + 0.2, NumLocale{}), "0,3");
  EXPECT_EQ(tf::general_text(1e19, NumLocale{}), "10000000000000000000");
  EXPECT_EQ(tf::general_text(1e20, NumLocale{}), "1E+20");
  EXPECT_EQ(tf::general_text(1.5e-19, NumLocale{}), "1,5E-19");
  EXPECT_EQ(tf::general_text(1.23456789012345678e17, NumLocale{}), "123456789012346000");
  EXPECT_EQ(tf::exponent_form(0.000012345, 6, U','), "1,2345E-05");
}

// A trailing comma divides by 1000: 1234567 with #,##0, is 1234,567, shown as 1.235, and #, turns
// 123 into 0,123, which a lone # prints as nothing. Each % multiplies by 100, so 0,01 with 0.0%%
// gives 100,0%%. An empty third section prints zero as empty text. A fraction code given a whole
// number pads the fraction with spaces, so 2 shows as 2 and four spaces.
TEST(FormatCode, NumbersTable) {
  struct Case {
    double x;
    const char* code;
    const char* want;
  };
  const Case cases[] = {
      {1234567.891, "#,##0.00", "1.234.567,89"},
      {-1234.5, "#,##0.00", "-1.234,50"},
      {-2, "0.00;(0.00)", "(2,00)"},
      {0, "0.00;(0.00)", "0,00"},
      {0, "0;-0;", ""},
      {0.256, "0%", "26%"},
      {0.01, "0.0%%", "100,0%%"},
      {12345, "0.00E+00", "1,23E+04"},
      {0.00012, "0.00E+00", "1,20E-04"},
      {12345, "##0.0E+0", "12345,0E+0"},
      {12345, "0.00E-00", "1,23E04"},
      {5, "#.##", "5"},
      {0.05, "0.#0", "0,5"},
      {0.5, "#.00", ",50"},
      {5, "\"x\"", "x5"},
      {0, "\"x\"", "x"},
      {1.5, "@", "1,5"},
      {5, "General;-General", "General5"},
      {-5, "General;-General", "-General5"},
      // Thousands scaling by trailing group characters.
      {1234567, "#,##0,", "1.235"},
      {1234567, "0.0,,", "1,2"},
      {1234567, "#,##0,,\"M\"", "1M"},
      {123, "#,", ""},
      // Built-in ids 37 to 40: colours drop out of the text.
      {1234, "#,##0 ;(#,##0)", "1.234 "},
      {-1234, "#,##0 ;(#,##0)", "(1.234)"},
      {-1234, "#,##0 ;[Red](#,##0)", "(1.234)"},
      {-1234.5, "#,##0.00;[Red](#,##0.00)", "(1.234,50)"},
      // Padding: "_x" is a space, "*x" fills the cell (no width here).
      {1234, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", " 1.234 "},
      {0, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", " - "},
      {-5, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", " (5)"},
      // Locale and currency tags.
      {5, "[$-409]0.00", "5,00"},
      {5, "[$\xE2\x82\xAC-407]0.00", "\xE2\x82\xAC" "5,00"},
      {5, "[$USD]\\ 0", "USD 5"},
      // Conditions.
      {150, "[>100]\"big \"0;[<=100]\"small \"0", "big 150"},
      {50, "[>100]\"big \"0;[<=100]\"small \"0", "small 50"},
      {-3, "[<0]0;0", "-3"},
      // Fractions (ids 12 and 13).
      {1.5, "# ?/?", "1 1/2"},
      {0.75, "# ?/?", " 3/4"},
      {2, "# ?/?", "2    "},
      {3.14159, "# ?\?/??", "3 14/99"},
      {3.5, "# ?\?/??", "3  1/2 "},
      {0.3333, "?/?", "1/3"},
      {1.25, "0 0/100", "1 25/100"},
      {-1.5, "# ?/?", "-1 1/2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Both the code and the value are traced, since several codes repeat with different values.
    SCOPED_TRACE(c.x);
    EXPECT_EQ(fmt_code(c.x, c.code), c.want);
  }
}

// In the 1900 system serial 1 is Sunday 1 January 1900 and serial 0 is the day 1900-01-00. Serial
// 60 is 29 February 1900, so 61 is 1 March. Elapsed brackets let a unit pass its usual range: 1,5
// days under [h] is 36 hours. -7384 seconds splits into 123 minutes and 4 seconds, with the sign
// kept in front.
TEST(FormatCode, DatesTable) {
  struct Case {
    double x;
    const char* code;
    const char* want;
  };
  const Case cases[] = {
      {45000, "dd/mm/yyyy", "15/03/2023"},
      {45000, "d-mmm-yy", "15-Mar-23"},
      {1, "dddd", "Sunday"},
      {0.75, "h:mm:ss", "18:00:00"},
      {0.5, "mm:ss", "00:00"},
      {60, "d/m/yy", "29/2/00"},
      {0, "yyyy-mm-dd", "1900-01-00"},
      {61, "yyyy-mm-dd", "1900-03-01"},
      {2958465, "yyyy-mm-dd", "9999-12-31"},
      {45000, "mmmm", "March"},
      // AM/PM (ids 18 and 19).
      {0.75, "h:mm AM/PM", "6:00 PM"},
      {0.25, "h:mm:ss AM/PM", "6:00:00 AM"},
      {0.0, "h:mm AM/PM", "12:00 AM"},
      {0.5, "h:mm am/pm", "12:00 PM"},
      {0.25, "h:mm Am/Pm", "6:00 AM"},
      {0.25, "h a/p", "6 a"},
      {0.75, "h A/P", "6 P"},
      // Elapsed time (id 46) and fractions of a second (id 47).
      {1.5, "[h]:mm:ss", "36:00:00"},
      {0.0625, "[mm]:ss", "90:00"},
      {1.0 / 86400 * 8.64, "mm:ss.0", "00:08,6"},
      {0.5, "[ss]", "43200"},
      {-1.5, "[h]:mm:ss", "-36:00:00"},
      {-7384.0 / 86400, "s\" secs and \"[m]\" mins\"", "-4 secs and 123 mins"},
      // Brackets around colours and locales do not print.
      {45000, "[$-409]d/m/yyyy", "15/3/2023"},
      {45000, "[Blue]d/m/yyyy", "15/3/2023"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SCOPED_TRACE(c.x);
    EXPECT_EQ(fmt_code(c.x, c.code), c.want);
  }
}

// Serials here run 1462 days behind the 1900 system: 45000 in 1900 and 43538 in 1904 are both 15
// March 2023. The last day, 9999-12-31, is 2958465 in 1900 and 2957003 in 1904. A serial past that
// day, such as 2958466, prints as a plain number.
TEST(FormatCode, DateSystem1904) {
  // Serial 0 in the 1904 system is 1904-01-01.
  EXPECT_EQ(fmt_code(0, "yyyy-mm-dd", DateSystem::D1904), "1904-01-01");
  EXPECT_EQ(fmt_code(43538, "yyyy-mm-dd", DateSystem::D1904), "2023-03-15");
  EXPECT_EQ(fmt_code(1.5, "[h]:mm", DateSystem::D1904), "36:00");
  EXPECT_EQ(fmt_code(2957003, "yyyy-mm-dd", DateSystem::D1904), "9999-12-31");
  EXPECT_EQ(fmt_code(2958466, "yyyy-mm-dd", DateSystem::D1904), "2958466");
}

// format_in reports a date code applied to a negative number as #VALUE!, while cell_number falls
// back to General and shows -1. NaN likewise shows as General would. Booleans and text pass
// through a numeric code unchanged. An unclosed bracket prints as literal text, and an unclosed
// quote takes the rest of the code as literal.
TEST(FormatCode, FallbacksAndOddities) {
  auto r = tf::format_in(tf::FormatInput(-1.0), "dd/mm/yyyy", tf::FormatLocales{});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "#VALUE!");
  EXPECT_EQ(fmt_code(-1, "dd/mm/yyyy"), "-1");
  EXPECT_EQ(fmt_code(std::nan(""), "dd/mm/yyyy"), tf::general_display(std::nan(""), NumLocale{}));
  EXPECT_EQ(fmt_code(5, "general"), "5");
  EXPECT_EQ(tf::format_in(tf::FormatInput(true), "0.00", tf::FormatLocales{}), "TRUE");
  EXPECT_EQ(tf::format_in(tf::FormatInput(std::string("abc")), "0.00", tf::FormatLocales{}), "abc");
  // Huge placeholder counts and unclosed brackets and quotes do not fail.
  EXPECT_FALSE(fmt_code(1.5, "0." + std::string(70000, '0')).empty());
  EXPECT_EQ(fmt_code(5, "[Bl"), "[Bl5");
  EXPECT_EQ(fmt_code(5, "0\"abc"), "5abc");
  EXPECT_EQ(tf::date::pad(5, 2), "05");
  EXPECT_EQ(tf::date::pad(5, 1), "5");
}

// The colour comes from the section that applies: -5 takes the second section, marked [Red], while
// 5 takes the first, which has no colour. [Color10] maps to 0x008000, and a colour written before
// a condition still counts.
TEST(FormatColor, SectionColour) {
  EXPECT_EQ(tf::format_color(-5, "#,##0 ;[Red](#,##0)"), 0xFF0000u);
  EXPECT_EQ(tf::format_color(5, "#,##0 ;[Red](#,##0)"), std::nullopt);
  EXPECT_EQ(tf::format_color(5, "[Color10]0"), 0x008000u);
  EXPECT_EQ(tf::format_color(5, "[Blue][>1]0;0"), 0x0000FFu);
}

// Empty values and empty text show nothing at all. Text aligns left, numbers right, and booleans
// and errors centre; an empty error text still gives an empty centred text. A number code leaves
// text as it is.
TEST(CellDisplay, Table) {
  using calc::CalcValue;
  using display::DisplayAlign;
  auto show = [](const CalcValue& v, std::optional<std::string_view> code) {
    return display::cell_display(v, code, DateSystem::D1900);
  };
  EXPECT_EQ(show(CalcValue(), std::nullopt), std::nullopt);
  EXPECT_EQ(show(CalcValue::text(""), std::nullopt), std::nullopt);
  EXPECT_EQ(show(CalcValue::text("a"), "0.00"), std::pair(SharedText("a"), DisplayAlign::Left));
  EXPECT_EQ(show(CalcValue::number(2), "0.00"), std::pair(SharedText("2,00"), DisplayAlign::Right));
  EXPECT_EQ(show(CalcValue::boolean(true), std::nullopt), std::pair(SharedText("TRUE"), DisplayAlign::Center));
  EXPECT_EQ(show(CalcValue::error("#N/A"), std::nullopt), std::pair(SharedText("#N/A"), DisplayAlign::Center));
  EXPECT_EQ(show(CalcValue::error(""), std::nullopt), std::pair(SharedText(), DisplayAlign::Center));
  // The date system reaches the formatter.
  EXPECT_EQ(display::cell_display(CalcValue::number(40543), "d/m/yy", DateSystem::D1904),
            std::pair(SharedText("1/1/15"), DisplayAlign::Right));
}
