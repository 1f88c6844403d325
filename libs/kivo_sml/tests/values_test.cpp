// Addresses, the string pool, number texts, coercion and the board.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "kivo_sml/addr.h"
#include "kivo_sml/board.h"
#include "kivo_sml/coerce.h"
#include "kivo_sml/num.h"
#include "kivo_sml/strings.h"

using namespace kivo_sml;
using calc::CalcValue;
namespace co = calc::kivo::coerce;

// Parsing ignores case and takes at most one $ before the column and one before the row. Leading
// zeros in the row are accepted, and the result is zero-based: AB10 is column 1*26+2-1 = 27, row
// 9. Anything past XFD or row 1048576 is refused, as are row 0, spaces, a trailing $ and empty
// text.
TEST(Addr, FromA1Table) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t row, col;
  };
  const Case cases[] = {
      {"A1", true, 0, 0},          {"a1", true, 0, 0},     {"$A$1", true, 0, 0},   {"$A1", true, 0, 0},
      {"A$1", true, 0, 0},         {"A01", true, 0, 0},    {"XFD1048576", true, 1048575, 16383},
      {"AB10", true, 9, 27},       {"XFE1", false, 0, 0},  {"A0", false, 0, 0},    {"A1048577", false, 0, 0},
      {"AAAA1", false, 0, 0},      {"1A", false, 0, 0},    {"A", false, 0, 0},     {"$$A1", false, 0, 0},
      {"A1$", false, 0, 0},        {"A 1", false, 0, 0},   {"A99999999999", false, 0, 0},
      {"", false, 0, 0},           {"A-1", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto a = CellAddr::from_a1(c.text);
    // ASSERT rather than EXPECT, so a case that fails to parse never reaches the dereference
    // below.
    ASSERT_EQ(a.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(a->row, c.row);
      EXPECT_EQ(a->col, c.col);
    }
  }
}

// Column names count in bijective base 26: 26 is AA, 701 is ZZ (26+26*26-1) and 702 is AAA.
// col_name also names columns past XFD and does not fail on the largest index. Addresses order by
// row first.
TEST(Addr, NamesAndOrder) {
  EXPECT_EQ(addr::col_name(0), "A");
  EXPECT_EQ(addr::col_name(25), "Z");
  EXPECT_EQ(addr::col_name(26), "AA");
  EXPECT_EQ(addr::col_name(701), "ZZ");
  EXPECT_EQ(addr::col_name(702), "AAA");
  EXPECT_EQ(addr::col_name(16383), "XFD");
  EXPECT_EQ(addr::col_name(16384), "XFE");
  EXPECT_FALSE(addr::col_name(UINT32_MAX).empty());
  EXPECT_EQ((CellAddr{0, 0}).to_a1(), "A1");
  EXPECT_EQ((CellAddr{9, 27}).to_a1(), "AB10");
  EXPECT_LT((CellAddr{0, 5}), (CellAddr{1, 0}));
}

// append always adds an entry, even a repeat, while intern returns the first matching index. Text
// over 131072 characters is refused without growing the pool. A copy keeps the intern lookups,
// including the entry that intern added.
TEST(StringPool, InternLimitsAndRepeats) {
  StringPool p;
  p.append("x");
  p.append("x");
  EXPECT_EQ(p.size(), 2u);
  EXPECT_EQ(p.intern("x"), 0u);
  EXPECT_FALSE(p.intern(std::string(131073, 'a')).has_value());
  EXPECT_EQ(p.size(), 2u);
  EXPECT_EQ(p.intern(std::string(131072, 'a')), 2u);
  StringPool copy = p;
  EXPECT_EQ(copy.intern("x"), 0u);
  EXPECT_EQ(copy.intern(std::string(131072, 'a')), 2u);
}

// Stored numbers print in plain decimal, with no exponent and no negative zero, using the shortest
// digits that read back. 2^60 is 1152921504606846976 but prints as 1152921504606847000.
TEST(Num, FormatStored) {
  EXPECT_EQ(num::format_stored(3.0), "3");
  EXPECT_EQ(num::format_stored(-0.0), "0");
  EXPECT_EQ(num::format_stored(-42.0), "-42");
  EXPECT_EQ(num::format_stored(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(num::format_stored(1e15), "1000000000000000");
  EXPECT_EQ(num::format_stored(1e-7), "0.0000001");
  EXPECT_EQ(num::format_stored(std::ldexp(1.0, 60)), "1152921504606847000");
  EXPECT_EQ(num::format_stored(-1.5), "-1.5");
}

// Rounding to fifteen significant digits turns 0.1+0.2 into 0.3 and drops the last bit of 1+2^-52.
// It leaves the largest double alone rather than overflowing, and passes NaN through.
TEST(Num, Round15) {
  EXPECT_EQ(num::round_15_significant(0.1 + 0.2), 0.3);
  EXPECT_EQ(num::round_15_significant(1 + std::ldexp(1.0, -52)), 1.0);
  const double big = std::numeric_limits<double>::max();
  EXPECT_EQ(num::round_15_significant(big), big);
  EXPECT_TRUE(std::isnan(num::round_15_significant(NAN)));
}

// The rounding through text that round_15_significant must match on every value.
double round_15_by_text(double x) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  const double r = std::strtod(buf, nullptr);
  return std::isinf(r) ? x : r;
}

// Results must match bit for bit, so the sign of zero counts, while any NaN matches any NaN. Only
// the first ten mismatches are reported. The fixed seed makes every run test the same values.
TEST(Num, Round15MatchesTextRounding) {
  std::vector<double> values = {
      0.1 + 0.2, 1.0 / 3, 2.0 / 3, 123456789012345.5, 123456789012344.5, 1234567890123455.0,
      1234567890123445.0, 999999999999999.5, 99999999999999.95, 0.9999999999999995, 9.999999999999995,
      1e-300, 5e-324, 1.7976931348623157e308, 4.9406564584124654e-310, 1e22, 1e23, 1e-8, 1e-9, 1e36, 1e37,
      0.5, 2.5, 45366.5, 1.015, 1.025, 0.000123456789012345678, 12345678901234567890.0};
  // Each power of ten and its neighbours, and ties at the fifteenth digit.
  for (int k = -320; k <= 308; ++k) {
    const double p = std::pow(10.0, k);
    // Each factor puts the value on or beside a tie at the fifteenth digit: 9.999999999999995 and
    // 1.000000000000005 each end in a 5 just past it.
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY), p * 9.999999999999995,
                                 p * 1.000000000000005, p * 1.5, p * 123456789012345.5});
  }
  // Exact binary ties: a fifteen-digit integer plus one half, scaled by powers of two.
  std::mt19937_64 rng(15);
  for (int i = 0; i < 20000; ++i) {
    // A fifteen-digit integer from 1e14 up to just below 1e15. Adding 0.5 makes the sixteenth
    // digit exactly 5, and scaling by 2^-40 to 2^39 keeps the value an exact binary tie.
    const double digits = 1e14 + static_cast<double>(rng() % 900000000000000ull);
    values.push_back(std::ldexp(digits + 0.5, static_cast<int>(rng() % 80) - 40));
  }
  // Random bit patterns over every exponent, and decimal fractions as typed into cells.
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = rng();
    // Raw bits cover subnormals, infinities and NaNs as well as normal numbers.
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    values.push_back(d);
    // An integer within plus or minus 1e9 divided by 10^0 to 10^11, like decimals typed into
    // cells. Below, rng()>>11 is a 53-bit integer scaled by 2^-150 to 2^49.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000) /
                     std::pow(10.0, static_cast<int>(rng() % 12)));
    values.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 150));
  }
  std::size_t mismatches = 0;
  for (const double x : values) {
    for (const double v : {x, -x}) {
      const double want = round_15_by_text(v);
      const double got = num::round_15_significant(v);
      if (std::isnan(want) ? !std::isnan(got) : std::memcmp(&want, &got, sizeof got) != 0) {
        if (++mismatches <= 10) ADD_FAILURE() << fmt::format("{:a}: got {:a}, want {:a}", v, got, want);
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// Surrounding spaces are trimmed, a percent sign divides by 100 even after a space, and a single
// decimal comma reads like a point. Grouped digits, mixed separators, inf, nan, values out of
// range and empty text are refused.
TEST(Coerce, TextAsNumber) {
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  const Case cases[] = {
      {" 12.5 ", 12.5}, {"50%", 0.5},      {"50 %", 0.5},        {"1e3", 1000.0}, {"abc", std::nullopt},
      {"inf", std::nullopt}, {"1e400", std::nullopt}, {"", std::nullopt}, {".5", 0.5}, {"5.", 5.0},
      // The program writes numbers with a decimal comma (to_text, TEXT, &): they read back.
      {"1,5", 1.5}, {"-0,25", -0.25}, {"1,5E-19", 1.5e-19}, {"12,5%", 0.125},
      {"1,234,5", std::nullopt}, {"1.2,3", std::nullopt}, {"1 000", std::nullopt}, {"nan", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(co::text_as_number(c.text), c.want);
  }
}

TEST(Coerce, NumberTextRoundTrip) {
  // Whatever to_text writes, to_number reads back as the same number.
  for (double x : {1.5, -1234.5, 0.1 + 0.2, 1e20, 1.5e-19, 123456.789, 1.0 / 3}) {
    SCOPED_TRACE(x);
    auto t = co::to_text(CalcValue::number(x));
    ASSERT_TRUE(t.has_value());
    auto back = co::to_number(CalcValue::text(*t));
    ASSERT_TRUE(back.has_value()) << *t;
    // Compared after fifteen-digit rounding, since to_text keeps fewer digits than a double holds;
    // 1/3 comes back only to its written precision.
    EXPECT_EQ(num::round_15_significant(*back), num::round_15_significant(x));
  }
}

// An empty value reads as 0 but empty text gives #VALUE!, and an error passes through as itself.
// to_bool takes TRUE in any case, but not with spaces or as 1, and any nonzero number is true.
// co::number turns infinity into #NUM! and flushes a subnormal to 0. text_checked refuses 32768
// one-byte characters yet keeps 20000 two-byte ones (40000 bytes), so its limit is not on bytes.
TEST(Coerce, Conversions) {
  EXPECT_EQ(co::to_number(CalcValue()), 0.0);
  EXPECT_EQ(co::to_number(CalcValue::text("")).error(), "#VALUE!");
  EXPECT_EQ(co::to_number(CalcValue::error("#N/A")).error(), "#N/A");
  EXPECT_EQ(co::to_text(CalcValue::number(1.5)), "1,5");
  EXPECT_EQ(co::to_text(CalcValue::number(1e20)), "1E+20");
  EXPECT_EQ(co::to_text(CalcValue::boolean(true)), "TRUE");
  for (const char* t : {"TRUE", "True", "true"}) EXPECT_EQ(co::to_bool(CalcValue::text(t)), true);
  EXPECT_EQ(co::to_bool(CalcValue::text(" true")).error(), "#VALUE!");
  EXPECT_EQ(co::to_bool(CalcValue::text("1")).error(), "#VALUE!");
  EXPECT_EQ(co::to_bool(CalcValue::number(0.0001)), true);
  EXPECT_EQ(co::to_bool(CalcValue::number(-0.0)), false);
  EXPECT_EQ(co::number(INFINITY), co::err::num());
  EXPECT_EQ(co::number(1e-310), CalcValue::number(0.0));
  EXPECT_EQ(co::text_checked(std::string(32768, 'a')), co::err::value());
  std::string two_byte;
  for (int i = 0; i < 20000; ++i) two_byte += "\xC3\xA9";
  EXPECT_EQ(co::text_checked(two_byte), CalcValue::text(two_byte));
}

// Numbers order below text and text below booleans, while an empty value equals empty text, false
// and 0. Numbers compare after fifteen-digit rounding, so a difference in the sixteenth digit
// counts as equal and one in the fifteenth does not. Comparing two errors returns the left one.
// Text compares without case, with ß equal to SS.
TEST(Coerce, Compare) {
  using O = std::strong_ordering;
  EXPECT_EQ(co::compare(CalcValue::number(1), CalcValue::text("1")), O::less);
  EXPECT_EQ(co::compare(CalcValue::text(""), CalcValue()), O::equal);
  EXPECT_EQ(co::compare(CalcValue(), CalcValue::boolean(false)), O::equal);
  EXPECT_EQ(co::compare(CalcValue(), CalcValue::number(0)), O::equal);
  EXPECT_EQ(co::compare(CalcValue::boolean(true), CalcValue::text("z")), O::greater);
  EXPECT_EQ(co::compare(CalcValue::number(0.1 + 0.2), CalcValue::number(0.3)), O::equal);
  EXPECT_EQ(co::compare(CalcValue::number(1), CalcValue::number(1.000000000000001)), O::equal);
  EXPECT_EQ(co::compare(CalcValue::number(1), CalcValue::number(1.00000000000001)), O::less);
  EXPECT_EQ(co::compare(CalcValue::error("#N/A"), CalcValue::error("#REF!")).error(), "#N/A");
  EXPECT_EQ(co::compare_text("\xC3\x9F", "SS"), O::equal);
  EXPECT_EQ(co::compare_text("abc", "ab"), O::greater);
  EXPECT_EQ(co::compare_text("abc", "ABC"), O::equal);
  EXPECT_EQ(co::compare_text("a", "B"), O::less);
}

// The board holds values and pending cells per sheet. Writes to a sheet with no slot are dropped,
// and reads there give an empty value. RangeArg::at counts from the rectangle's top-left, so
// r.at(0,0) is cell (1,1) and row 5 is outside its three rows. A range covering a pending cell has
// no scalar yet. A range of several cells gives #VALUE!, a single cell gives its value, and
// values() lists only filled cells.
TEST(Board, ValuesAndRanges) {
  using namespace calc::kivo::value;
  Board b;
  b.values.resize(1);
  b.pending.resize(1);
  b.set(0, 1, 1, CalcValue::number(7));
  b.pending[0].insert(CellAddr{5, 5});
  b.set(3, 0, 0, CalcValue::number(1));  // dropped
  EXPECT_EQ(b.value(0, 1, 1), CalcValue::number(7));
  EXPECT_EQ(b.value(9, 1, 1), CalcValue());
  RangeArg r{{SheetRect{0, {1, 1}, {3, 3}}}, &b};
  EXPECT_EQ(r.at(0, 0), CalcValue::number(7));
  EXPECT_EQ(r.at(5, 0), std::nullopt);
  EXPECT_EQ(r.at(UINT32_MAX, 0), std::nullopt);
  EXPECT_FALSE(r.has_unavailable());
  RangeArg p{{SheetRect{0, {0, 0}, {9, 9}}}, &b};
  EXPECT_TRUE(p.has_unavailable());
  EXPECT_EQ(Value(Value::Range{p}).to_scalar(), std::nullopt);
  EXPECT_EQ(Value(Value::Range{r}).to_scalar(), co::err::value());
  EXPECT_EQ(Arg(Arg::Range{r}).scalar(), co::err::value());
  RangeArg one{{SheetRect{0, {2, 2}, {2, 2}}}, &b};
  EXPECT_EQ(Arg(Arg::Range{one}).scalar(), CalcValue());
  EXPECT_EQ(Arg(Arg::Array{}).scalar(), CalcValue());
  EXPECT_EQ(Arg().scalar(), CalcValue());
  EXPECT_EQ(Arg(Arg::Range{r}).values(), std::vector<CalcValue>{CalcValue::number(7)});
  StringPool pool;
  for (int i = 0; i < 5; ++i) pool.append("s");
  // Index 5 in a pool of five entries is one past the end and yields an error that names the
  // index.
  EXPECT_EQ(CalcValue::from_cell_value(CellValue::shared_string(5), pool), CalcValue::error("#KIVO_POOL_MISS(5)"));
}
