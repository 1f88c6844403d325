/*
 * Tests the colour maths behind theme checks: contrast ratio and relative luminance, the
 * black-or-white pick, and HSL conversion both ways. Also tests contrast_violations, which checks
 * a fixed list of background/foreground token pairs in two themes and reports the failing pairs in
 * a set order.
 */
#include "kivo_ui/theme/contrast.h"

#include <gtest/gtest.h>

#include "kivo_ui/theme/hsl.h"
#include "kivo_ui/theme/pair.h"

namespace kivo_ui::theme {
namespace {

using contrast::pick_black_or_white;
using contrast::ratio;
using derive::Hsl;
using derive::hsl_to_rgb;
using derive::rgb_to_hsl;

// Colours pack alpha in the top byte, so these are opaque white and opaque black.
constexpr Color kWhite = 0xFFFFFFFFu;
constexpr Color kBlack = 0xFF000000u;
constexpr Color grey(std::uint8_t v) { return rgba(v, v, v); }

TEST(Contrast, Ratio) {
  // Luminances 1 and 0 give (1 + 0.05) / (0 + 0.05) = 21, in either argument order.
  EXPECT_DOUBLE_EQ(ratio(kBlack, kWhite), 21.0);
  EXPECT_DOUBLE_EQ(ratio(kWhite, kBlack), 21.0);
  EXPECT_DOUBLE_EQ(ratio(0xFF336699u, 0xFF336699u), 1.0);
  EXPECT_DOUBLE_EQ(ratio(0xFF336699u, kWhite), ratio(kWhite, 0xFF336699u));
  // Alpha plays no part.
  EXPECT_DOUBLE_EQ(ratio(0x00FFFFFFu, kBlack), 21.0);
  // The 0.03928 threshold: channel 10 (0.0392) is on the linear side.
  EXPECT_DOUBLE_EQ(contrast::relative_luminance(grey(10)), 10 / 255.0 / 12.92);
}

// 0x75 and 0x76 are the greys on either side of the switch from white to black. 0xFF636A00 is
// #006A63 in this packing and takes white.
TEST(Contrast, PickBlackOrWhite) {
  struct Case {
    Color c;
    Color want;
  } cases[] = {{grey(0x75), kWhite}, {grey(0x76), kBlack}, {kWhite, kBlack}, {kBlack, kWhite}, {0xFF636A00u, kWhite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(pick_black_or_white(c.c), c.want);
  }
}

// Hue wraps modulo 360, so 360 and -360 give red and -30 equals 330. Saturation above 100 and
// lightness below 0 are clamped. Zero saturation at lightness 50 gives grey 128, rounded from
// 127.5.
TEST(Hsl, ToRgb) {
  struct Case {
    Hsl hsl;
    Color want;
  } cases[] = {
      {{0, 100, 50}, rgba(255, 0, 0)},    {{120, 100, 50}, rgba(0, 255, 0)}, {{240, 100, 50}, rgba(0, 0, 255)},
      {{360, 100, 50}, rgba(255, 0, 0)},  {{-360, 100, 50}, rgba(255, 0, 0)}, {{-30, 100, 50}, hsl_to_rgb({330, 100, 50})},
      {{0, 150, 50}, rgba(255, 0, 0)},    {{0, 100, -5}, rgba(0, 0, 0)},     {{200, 0, 50}, rgba(128, 128, 128)},
      {{300, 100, 50}, rgba(255, 0, 255)}, {{60, 100, 50}, rgba(255, 255, 0)}, {{0, 0, 100}, kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hsl.hue << " " << c.hsl.saturation << " " << c.hsl.lightness);
    EXPECT_EQ(hsl_to_rgb(c.hsl), c.want);
    EXPECT_EQ(alpha(hsl_to_rgb(c.hsl)), 255);
  }
}

// For rgb(255, 0, 128) red is the maximum, so hue is 60 × (0 − 128) / 255 ≈ −30.118, wrapped to
// 329.882. Grey 128 has lightness 128 / 255 × 100 = 128 / 2.55.
TEST(Hsl, FromRgb) {
  struct Case {
    Color c;
    Hsl want;
  } cases[] = {
      {rgba(0, 0, 255), {240, 100, 50}},  {rgba(128, 128, 128), {0, 0, 128 / 2.55}}, {kWhite, {0, 0, 100}},
      {rgba(255, 0, 0), {0, 100, 50}},    {rgba(255, 0, 128), {329.88235294117646, 100, 50}},
      {rgba(0, 128, 0), {120, 100, 128 / 5.1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c);
    const Hsl h = rgb_to_hsl(c.c);
    EXPECT_NEAR(h.hue, c.want.hue, 1e-9);
    EXPECT_NEAR(h.saturation, c.want.saturation, 1e-9);
    EXPECT_NEAR(h.lightness, c.want.lightness, 1e-9);
  }
  // A round trip through HSL keeps the colour.
  for (Color c : {0xFF123456u, 0xFFABCDEFu, 0xFF006A63u, 0xFF808080u}) EXPECT_EQ(hsl_to_rgb(rgb_to_hsl(c)), c);
}

TEST(Contrast, ViolationsOfTwoThemes) {
  const ThemePair& d = pair::defaults();
  // The list has 35 pairs; entries 7 and 8 pair the window background with text and with muted
  // text.
  EXPECT_EQ(contrast::checked_pairs().size(), 35u);
  EXPECT_EQ(contrast::checked_pairs()[7], std::pair(ColorTok::WindowBackground, ColorTok::Text));
  EXPECT_EQ(contrast::checked_pairs()[8], std::pair(ColorTok::WindowBackground, ColorTok::TextMuted));
  EXPECT_TRUE(contrast::contrast_violations(d.light, d.dark).empty());

  Theme bad = d.dark;
  // Text equal to the window colour gives ratio 1 against the 4.5 that text needs, and it is
  // reported under the dark appearance.
  bad.set(ColorTok::Text, bad.color(ColorTok::WindowBackground));
  const auto v = contrast::contrast_violations(d.light, bad);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0].background, ColorTok::WindowBackground);
  EXPECT_EQ(v[0].foreground, ColorTok::Text);
  EXPECT_DOUBLE_EQ(v[0].ratio, 1.0);
  EXPECT_EQ(v[0].required, 4.5);
  EXPECT_EQ(v[0].appearance, Appearance::Dark);

  // Focus ring checks come after the text pairs of the same theme, and the first
  // theme's violations before the second's.
  Theme focus = d.light;
  focus.set(ColorTok::FocusRing, focus.color(ColorTok::DocumentCanvas));
  focus.set(ColorTok::Text, focus.color(ColorTok::WindowBackground));
  // Both themes now fail, giving at least the light text pair, the light focus ring pair and the
  // dark text pair.
  const auto fv = contrast::contrast_violations(focus, bad);
  ASSERT_GE(fv.size(), 3u);
  EXPECT_EQ(fv[0].foreground, ColorTok::Text);
  const auto first_focus = std::find_if(fv.begin(), fv.end(), [](auto& x) { return x.foreground == ColorTok::FocusRing; });
  ASSERT_NE(first_focus, fv.end());
  // Focus ring pairs need 3.0, not the 4.5 used for text.
  EXPECT_EQ(first_focus->required, 3.0);
  EXPECT_EQ(first_focus->appearance, Appearance::Light);
  EXPECT_EQ(fv.back().appearance, Appearance::Dark);
}

TEST(Contrast, TranslucentColoursAreLaidOverTheWindow) {
  Theme t = pair::defaults().light;
  t.set(ColorTok::TextMuted, 0x00000000u);  // fully transparent: shows the window colour
  const auto v = contrast::contrast_violations(t, pair::defaults().dark);
  // Every violation is against TextMuted. Its ratio is computed between the background and the
  // window colour that shows through it.
  for (const auto& x : v) {
    ASSERT_EQ(x.foreground, ColorTok::TextMuted);
    EXPECT_DOUBLE_EQ(x.ratio, ratio(t.color(x.background), t.color(ColorTok::WindowBackground)));
  }
  // The dark theme is the unchanged default, so all 10 violations come from the light theme.
  EXPECT_EQ(v.size(), 10u);
}

}  // namespace
}  // namespace kivo_ui::theme
