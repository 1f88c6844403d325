// Filling, numbers, decimals and time labels.
#include "viewer_i18n/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "viewer_i18n/strings.h"

namespace viewer::i18n::format {
namespace {

// One template, its key and value pairs, and the expected result.
struct FillCase {
  std::string_view tmpl;
  std::vector<Pair> pairs;
  std::string_view want;
};

TEST(Fill, Cases) {
  // A placeholder runs from a brace to the next closing brace, so "{a {b}" names "a {b" and
  // "{{n}}" names "{n"; unknown names and lone braces stay as written, keys are case-sensitive,
  // the first pair for a repeated key wins ("55"), and an inserted value is not scanned again.
  const FillCase cases[] = {
      {"Page {n} of {total}", {{"n", "3"}, {"total", "10"}}, "Page 3 of 10"},
      {"Page {n} of {total}", {{"total", "10"}, {"n", "3"}}, "Page 3 of 10"},
      {"{x}", {{"n", "5"}}, "{x}"},
      {"a { b", {{"n", "5"}}, "a { b"},
      {"x}y", {{"n", "5"}}, "x}y"},
      {"{a {b}", {{"b", "5"}}, "{a {b}"},
      {"{a {b}", {{"a {b", "5"}}, "5"},
      {"{{n}}", {{"n", "5"}}, "{{n}}"},
      {"{n}{n}", {{"n", "5"}, {"n", "6"}}, "55"},
      {"{n}", {{"n", "{n}"}}, "{n}"},
      {"{}", {{"", "5"}}, "5"},
      {"{}", {{"n", "5"}}, "{}"},
      {"{N}", {{"n", "5"}}, "{N}"},
      {"", {{"n", "5"}}, ""},
      {"no placeholder", {}, "no placeholder"},
      {"{n} phút trước", {{"n", "1.234"}}, "1.234 phút trước"},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.tmpl);
    EXPECT_EQ(fill(c.tmpl, c.pairs), c.want);
  }
}

// One integer and its expected grouping in each language.
struct NumCase {
  std::int64_t value;
  std::string_view vi;
  std::string_view en;
};

TEST(Num, GroupsByLanguageUpToThe64BitLimits) {
  // Vietnamese groups with dots and English with commas, the sign stays outside the groups, and
  // both 64-bit limits print in full, including the minimum, whose magnitude has no positive
  // int64.
  const NumCase cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {1000, "1.000", "1,000"},
      {1000000, "1.000.000", "1,000,000"},
      {-1, "-1", "-1"},
      {-1234567, "-1.234.567", "-1,234,567"},
      {-100000, "-100.000", "-100,000"},
      {std::numeric_limits<std::int64_t>::max(), "9.223.372.036.854.775.807", "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9.223.372.036.854.775.808", "-9,223,372,036,854,775,808"},
  };
  for (const NumCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(num(c.value, Lang::Vi), c.vi);
    EXPECT_EQ(num(c.value, Lang::En), c.en);
  }
}

// One float and its expected two-decimal text per language.
struct DecimalCase {
  float value;
  std::string_view vi;
  std::string_view en;
};

TEST(Decimal2, Cases) {
  const float inf = std::numeric_limits<float>::infinity();
  // Digits past the second decimal are dropped, not rounded up (1.999 gives 1.99), yet 1.15f,
  // stored just below 1.15, still gives 1.15; trailing zeros go, thousands are grouped, a tiny
  // negative gives an unsigned "0", values beyond 64 bits saturate at its limits, and NaN or
  // infinity gives empty text.
  const DecimalCase cases[] = {
      {0.0f, "0", "0"},
      {12.0f, "12", "12"},
      {12.5f, "12,5", "12.5"},
      {0.5f, "0,5", "0.5"},
      {-0.5f, "-0,5", "-0.5"},
      {1.05f, "1,05", "1.05"},
      {2.25f, "2,25", "2.25"},
      {2.2f, "2,2", "2.2"},
      {1234.25f, "1.234,25", "1,234.25"},
      {-1.5f, "-1,5", "-1.5"},
      {-0.25f, "-0,25", "-0.25"},
      {-0.001f, "0", "0"},
      {1.999f, "1,99", "1.99"},
      {0.995f, "0,99", "0.99"},
      {2.999f, "2,99", "2.99"},
      {1.15f, "1,15", "1.15"},
      {1e30f, "9.223.372.036.854.775.807", "9,223,372,036,854,775,807"},
      {-1e30f, "-9.223.372.036.854.775.808", "-9,223,372,036,854,775,808"},
      {std::nanf(""), "", ""},
      {inf, "", ""},
      {-inf, "", ""},
  };
  for (const DecimalCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(decimal2(c.value, Lang::Vi), c.vi);
    EXPECT_EQ(decimal2(c.value, Lang::En), c.en);
  }
}

TEST(Fixed2, RoundsDropsZerosAndNeverGroups) {
  // fixed2 takes a double and never groups, so 1584 stays 1584; small values come out as an
  // unsigned "0", and NaN gives empty text.
  EXPECT_EQ(fixed2(1.27, Lang::Vi), "1,27");
  EXPECT_EQ(fixed2(132.0, Lang::En), "132");
  EXPECT_EQ(fixed2(1584.0, Lang::Vi), "1584");
  EXPECT_EQ(fixed2(-0.5, Lang::En), "-0.5");
  EXPECT_EQ(fixed2(0.004, Lang::En), "0");
  EXPECT_EQ(fixed2(-0.001, Lang::Vi), "0");
  EXPECT_EQ(fixed2(21.0 / 1.0, Lang::Vi), "21");
  EXPECT_EQ(fixed2(std::nan(""), Lang::Vi), "");
}

// One age in seconds and the expected label in each language.
struct TimeCase {
  std::uint64_t age;
  std::string_view en;
  std::string_view vi;
};

TEST(TimeLabel, BoundariesInBothLanguages) {
  const TimeMsg& en = strings::get(Lang::En).time;
  const TimeMsg& vi = strings::get(Lang::Vi).time;
  const std::uint64_t then = 1'700'000'000;
  // Under a minute is just now, then whole minutes, then whole hours, each rounded down (119 s is
  // 1 minute, 7199 s is 1 hour); from 86400 seconds on, the label is the date of the moment
  // itself, not of now.
  const TimeCase cases[] = {
      {0, "just now", "vừa xong"},
      {59, "just now", "vừa xong"},
      {60, "1 minute ago", "1 phút trước"},
      {119, "1 minute ago", "1 phút trước"},
      {120, "2 minutes ago", "2 phút trước"},
      {3599, "59 minutes ago", "59 phút trước"},
      {3600, "1 hour ago", "1 giờ trước"},
      {7199, "1 hour ago", "1 giờ trước"},
      {7200, "2 hours ago", "2 giờ trước"},
      {86399, "23 hours ago", "23 giờ trước"},
      {86400, "11/14/2023", "14 thg 11, 2023"},
      {30 * 3600, "11/14/2023", "14 thg 11, 2023"},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.age);
    // The last argument is the UTC offset in seconds; 0 keeps these dates independent of the
    // machine's zone.
    EXPECT_EQ(time_label(then, then + c.age, Lang::En, en, 0), c.en);
    EXPECT_EQ(time_label(then, then + c.age, Lang::Vi, vi, 0), c.vi);
  }
  // A moment in the future is just now.
  EXPECT_EQ(time_label(then + 500, then, Lang::En, en, 0), "just now");
}

TEST(TimeLabel, Dates) {
  const TimeMsg& en = strings::get(Lang::En).time;
  const TimeMsg& vi = strings::get(Lang::Vi).time;
  // The epoch gives 1/1/1970 in each language's date form.
  EXPECT_EQ(time_label(0, 86400, Lang::En, en, 0), "1/1/1970");
  EXPECT_EQ(time_label(0, 86400, Lang::Vi, vi, 0), "1 thg 1, 1970");
  // 951782400 falls on a leap day.
  EXPECT_EQ(time_label(951'782'400, 2'000'000'000, Lang::En, en, 0), "2/29/2000");
  EXPECT_EQ(time_label(1'797'120'000, 1'800'000'000, Lang::En, en, 0), "12/13/2026");
  EXPECT_EQ(time_label(1'797'120'000, 1'800'000'000, Lang::Vi, vi, 0), "13 thg 12, 2026");
  // The largest moment still has a date.
  const std::uint64_t last = std::numeric_limits<std::uint64_t>::max();
  // A now near the 64-bit maximum still yields some date.
  EXPECT_FALSE(time_label(last - 100000, last, Lang::En, en, 0).empty());
}

TEST(TimeLabel, DateIsTheLocalDate) {
  const TimeMsg& en = strings::get(Lang::En).time;
  // 2023-11-14 22:13:20 UTC is already 15 November at UTC+7 and still 14 November
  // at UTC-5.
  const std::uint64_t then = 1'700'000'000;
  // The offset is added before taking the date, so one moment gives different days.
  EXPECT_EQ(time_label(then, then + 86400, Lang::En, en, 7 * 3600), "11/15/2023");
  EXPECT_EQ(time_label(then, then + 86400, Lang::En, en, -5 * 3600), "11/14/2023");
  // A negative offset moves the epoch back into 1969.
  EXPECT_EQ(time_label(0, 86400, Lang::En, en, -3600), "12/31/1969");

  // Without an offset the machine's zone decides.
  const char* old = std::getenv("TZ");
  // TZ is saved because the zone is process-wide; later tests in the same run would otherwise see
  // UTC+7.
  const std::string saved = old ? old : "";
  setenv("TZ", "ICT-7", 1);  // POSIX form: seven hours east of UTC
  // tzset makes the C library reread TZ after setenv.
  tzset();
  // local_utc_offset gives the zone's offset in seconds at that moment.
  EXPECT_EQ(local_utc_offset(then), 7 * 3600);
  // Leaving out the offset argument uses the local zone, here UTC+7.
  EXPECT_EQ(time_label(then, then + 86400, Lang::En, en), "11/15/2023");
  // The old value is put back, or TZ is removed if it was unset.
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(CivilDate, KnownDays) {
  // civil_date counts days from 1970-01-01, so day −1 falls before it, and day 11016 is the leap
  // day of 2000.
  EXPECT_EQ(civil_date(0), (CivilDate{1970, 1, 1}));
  EXPECT_EQ(civil_date(-1), (CivilDate{1969, 12, 31}));
  EXPECT_EQ(civil_date(11016), (CivilDate{2000, 2, 29}));
  EXPECT_EQ(civil_date(11017), (CivilDate{2000, 3, 1}));
}

}  // namespace
}  // namespace viewer::i18n::format
