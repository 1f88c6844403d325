/*
 * Tests the guide-formula layer: number syntax, parsing formula text into an operator and its
 * arguments, evaluating each operator through EvalCtx::bind_guide, resolving built-in names and
 * name patterns, guide shadowing and overrides, and each error's display text. eval parses a
 * formula, binds it as g in a fresh context of the given size, and reads back the bound value.
 */
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "print.h"

#include "kivo_dml/geom/error.h"
#include "kivo_dml/geom/formula.h"
#include "kivo_dml/geom/num.h"

namespace kivo_dml::geom {
namespace {

// Parses and binds one formula under the name "g" in a context of w × h.
std::expected<double, GeomError> eval(std::string_view fmla, double w = 1000, double h = 600) {
  auto f = parse_fmla(fmla, "ctx", "g");
  if (!f) return std::unexpected(f.error());
  EvalCtx ctx(w, h);
  // No override is passed, so the formula itself is evaluated.
  if (auto r = ctx.bind_guide("g", *f, std::nullopt); !r) return std::unexpected(r.error());
  return ctx.guides().at("g");
}

TEST(Number, Syntax) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"5", 5},     {"5.", 5},        {".5", 0.5},   {"5.25", 5.25},      {"-3", -3},  {"+1e3", 1000},
      {"1E-2", 0.01}, {".", {}},      {"", {}},      {" 5", {}},          {"5 ", {}},  {"0x10", {}},
      {"1,5", {}},  {"1_000", {}},    {"e5", {}},    {"5e", {}},          {"5e+", {}}, {"1e400", INFINITY},
      {"-1e400", -INFINITY}, {"1e-400", 0}, {"INF", INFINITY}, {"-Infinity", -INFINITY},
  };
  // The whole text must be a number. Padding, hex, commas, underscores and exponents without
  // digits fail. Overflow reads as infinity, underflow as zero, and the INF and Infinity spellings
  // are accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(num::parse_number(c.text), c.value);
  }
  EXPECT_TRUE(std::isnan(*num::parse_number("NaN")));
}

TEST(Formula, ParseRefusesAndIgnores) {
  // A missing argument, an upper-case operator or blank text fails. Non-breaking space and tab
  // separate arguments, and arguments past the operator's count are dropped.
  EXPECT_EQ(parse_fmla("val", "c", "g").error(), GeomError::bad_formula("c", "g"));
  EXPECT_EQ(parse_fmla("VAL 5", "c", "g").error(), GeomError::bad_formula("c", "g"));
  EXPECT_EQ(parse_fmla("   ", "c", "g").error(), GeomError::bad_formula("c", "g"));
  auto f = parse_fmla("  */ \u00A0w\tadj 0 extra", "c", "g");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->op, FmlaOp::MulDiv);
  EXPECT_EQ(f->debug(), R"(MulDiv("w", "adj", "0"))");
}

TEST(Formula, Operators) {
  struct Case {
    const char* fmla;
    double want;
    double tol;
  } cases[] = {
      {"val 5", 5, 0},          {"+- 1 2 3", 0, 0},      {"+/ 1 2 4", 0.75, 0},   {"*/ 3 1 2", 1.5, 0},
      {"?: 0 1 2", 2, 0},       {"?: 0.5 1 2", 1, 0},    {"?: 1 5 nosuch", 5, 0}, {"abs -7", 7, 0},
      {"at2 0 1", 5400000, 1e-6}, {"at2 -1 0", 10800000, 1e-6}, {"cos 100 5400000", 6.123233995736766e-15, 1e-20},
      {"sin 100 5400000", 100, 1e-12}, {"tan 100 2700000", 100, 1e-9}, {"cat2 10 1 0", 10, 1e-12},
      {"sat2 10 0 1", 10, 1e-12}, {"max 3 4", 4, 0},      {"min 3 4", 3, 0},       {"mod 3 4 0", 5, 0},
      {"pin 0 50 100", 50, 0},  {"pin 0 -5 100", 0, 0},  {"pin 10 5 3", 3, 0},    {"sqrt 16", 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmla);
    auto v = eval(c.fmla);
    ASSERT_TRUE(v) << v.error().display_text();
    EXPECT_NEAR(*v, c.want, c.tol);
  }
  const double cos90 = *eval("cos 100 5400000");
  EXPECT_NE(cos90, 0.0);  // no rounding to zero
}

TEST(Formula, NonFiniteResultsFailAtTheGuide) {
  for (const char* f : {"sqrt -1", "*/ 1 1 0"}) {
    SCOPED_TRACE(f);
    auto v = eval(f);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().code, GeomErrc::BadValue);
    EXPECT_EQ(v.error().at, "g");
  }
  EvalCtx ctx(0, 0);
  auto r = ctx.bind_guide("g1", *parse_fmla("*/ w 1 0", "", "g1"), std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display_text(), R"(: giá trị không hữu hạn/ngoài biên ở g1: MulDiv("w", "1", "0"))");
  EXPECT_TRUE(ctx.guides().empty());
}

// ss and ls are the shorter and longer side. Patterns divide w, h, ss, ls or the full turn cd by
// the trailing number, and 3cd4 is 3 times 21600000 over 4. A zero divisor, a missing or
// non-numeric divisor, or a non-numeric prefix makes the name unknown.
TEST(Formula, ResolveNamesAndPatterns) {
  EvalCtx ctx(1000, 600);
  struct Case {
    const char* text;
    std::optional<double> want;  // none: UnknownGuide
  } cases[] = {
      {"w", 1000},   {"hd2", 300},          {"ss", 600},          {"ls", 1000},        {"wd5", 200},
      {"3cd4", 16200000}, {"wd3", 1000.0 / 3}, {"hd10", 60},      {"ssd4", 150},       {"lsd8", 125},
      {"cd3", 7200000}, {"2cd3", 14400000}, {"wd0", {}},          {"cd0", {}},         {"3cd", {}},
      {"wdx", {}},   {"xcd4", {}},          {"wd", {}},           {"nosuch", {}},      {"1e3", 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = ctx.resolve(c.text);
    if (c.want) {
      ASSERT_TRUE(v) << v.error().display_text();
      EXPECT_DOUBLE_EQ(*v, *c.want);
    } else {
      ASSERT_FALSE(v);
      EXPECT_EQ(v.error(), GeomError::unknown_guide("", c.text));
    }
  }
  // Literals are accepted up to magnitude 2^53. 9007199254740994 is the next double past that and
  // fails at <literal>.
  EXPECT_TRUE(ctx.resolve("9007199254740992"));
  EXPECT_TRUE(ctx.resolve("9007199254740993"));  // reads as 2^53
  EXPECT_EQ(ctx.resolve("9007199254740994").error(), GeomError::bad_value("", "<literal>", "9007199254740994"));
  EXPECT_EQ(ctx.resolve("inf").error().at, "<literal>");
  // Divisors or multipliers too large to accept fail at their own pattern locations.
  EXPECT_EQ(ctx.resolve("wd99999999999999999999").error().at, "<pattern-divisor>");
  EXPECT_EQ(ctx.resolve("99999999999999999999cd2").error().at, "<pattern-k>");
}

// A guide named w shadows the built-in width, so x is 7*2/1=14. Binding x again replaces its
// value.
TEST(Formula, GuidesShadowAndRebind) {
  EvalCtx ctx(1000, 600);
  ASSERT_TRUE(ctx.bind_guide("w", *parse_fmla("val 7", "", "w"), std::nullopt));
  ASSERT_TRUE(ctx.bind_guide("x", *parse_fmla("*/ w 2 1", "", "x"), std::nullopt));
  EXPECT_EQ(ctx.guides().at("x"), 14);
  ASSERT_TRUE(ctx.bind_guide("x", *parse_fmla("val 3", "", "x"), std::nullopt));
  EXPECT_EQ(ctx.guides().at("x"), 3);
  // An override is bound unchanged, without evaluating the formula.
  ASSERT_TRUE(ctx.bind_guide("y", *parse_fmla("val nosuch", "", "y"), 25000.0));
  EXPECT_EQ(ctx.guides().at("y"), 25000);
}

// Each text starts with the context and a colon, even an empty one, except unknown_preset, which
// has no context.
TEST(GeomError, DisplayTexts) {
  EXPECT_EQ(GeomError::bad_formula("custGeom", "EOF som trong path").display_text(),
            "custGeom: công thức hỏng ở guide EOF som trong path");
  EXPECT_EQ(GeomError::unknown_guide("", "foo").display_text(), ": guide không tồn tại: foo");
  EXPECT_EQ(GeomError::unknown_preset("blob").display_text(), "preset không tồn tại: blob");
  EXPECT_EQ(GeomError::bad_value("a", "<coord>", "x").display_text(), "a: giá trị không hữu hạn/ngoài biên ở <coord>: x");
}

}  // namespace
}  // namespace kivo_dml::geom
