#include "kivo_ui/paper.h"

#include <algorithm>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "kivo_ui/theme/contrast.h"
#include "kivo_ui/theme/hsl.h"
#include "kivo_ui/theme/theme.h"

namespace kivo_ui::paper {
namespace {

constexpr Rgb kPage{0x1B, 0x1B, 0x1F};
constexpr Rgb kText{0xE7, 0xE7, 0xEB};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr InkPolicy kOn{true, kText, kPage};
constexpr Rgb grey(std::uint8_t v) { return {v, v, v}; }

std::string show(Rgb c) { return fmt::format("({}, {}, {})", c.r, c.g, c.b); }

double hue_of(Rgb c) { return theme::derive::rgb_to_hsl(theme::rgba(c.r, c.g, c.b)).hue; }

TEST(InkPolicy, OffIsIdentity) {
  const InkPolicy off;
  for (Rgb c : {kBlack, kWhite, grey(117), grey(232), Rgb{26, 0, 0}, Rgb{200, 30, 90}}) {
    SCOPED_TRACE(show(c));
    EXPECT_EQ(ink_for(off, c, kPage), c);
    EXPECT_EQ(ink_for(off, c, kBlack), c);
    EXPECT_EQ(fill_for(off, c), c);
    EXPECT_FALSE(selection_band(off, c));
  }
}

TEST(InkPolicy, MeasuresMatchTheThemes) {
  for (Rgb a : {kBlack, kWhite, grey(117), grey(118), Rgb{26, 0, 0}, Rgb{12, 200, 99}})
    for (Rgb b : {kPage, kText, Rgb{255, 255, 0}}) {
      EXPECT_EQ(contrast(a, b), theme::contrast::ratio(theme::rgba(a.r, a.g, a.b), theme::rgba(b.r, b.g, b.b)));
      EXPECT_EQ(luminance(a), theme::contrast::relative_luminance(theme::rgba(a.r, a.g, a.b)));
    }
}

TEST(InkPolicy, FromTheme) {
  const theme::Theme dark = theme::Theme::dark();
  EXPECT_EQ(InkPolicy::from_theme(dark, false), InkPolicy{});
  const InkPolicy on = InkPolicy::from_theme(dark, true);
  EXPECT_TRUE(on.on);
  const theme::Color text = dark.color(theme::ColorTok::DocumentDarkPaperText);
  EXPECT_EQ(on.text, (Rgb{theme::red(text), theme::green(text), theme::blue(text)}));
}

TEST(InkPolicy, InkOnTheDarkPage) {
  struct Case {
    Rgb ink;
    const char* want;  // "text", "same" or "shifted"
  } cases[] = {
      {kBlack, "text"},
      {grey(117), "text"},     // Y about 0.178: dark ink
      {grey(118), "shifted"},  // Y about 0.181: judged by contrast, lightened
      {Rgb{25, 0, 0}, "text"},     // spread 25: near-neutral
      {Rgb{26, 0, 0}, "shifted"},  // spread 26: keeps its hue
      {Rgb{0, 0, 160}, "shifted"},
      {Rgb{255, 200, 0}, "same"},
      {kWhite, "same"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.ink));
    const Rgb got = ink_for(kOn, c.ink, kPage);
    const std::string_view want = c.want;
    if (want == "text") {
      EXPECT_EQ(got, kText);
    } else if (want == "same") {
      EXPECT_EQ(got, c.ink);
    } else {
      EXPECT_NE(got, c.ink);
      EXPECT_NE(got, kText);
      EXPECT_GE(contrast(got, kPage), kInkContrast);
      EXPECT_GT(luminance(got), luminance(c.ink));
    }
  }
  // (26, 0, 0) keeps its red hue.
  EXPECT_NEAR(hue_of(ink_for(kOn, Rgb{26, 0, 0}, kPage)), 0.0, 1.0);
  // Grey stays grey.
  const Rgb g = ink_for(kOn, grey(118), kPage);
  EXPECT_TRUE(g.r == g.g && g.g == g.b);
}

// The dark ink's replacement is chosen against what lies under the text: on a
// light highlight the light paper text would vanish, so black stays black.
TEST(InkPolicy, DarkInkJudgedAgainstItsBackground) {
  struct Case {
    Rgb ink, background, want;
  } cases[] = {
      {kBlack, Rgb{255, 255, 0}, kBlack},          // yellow highlight
      {kBlack, fill_for(kOn, kWhite), kText},      // a white fill becomes the page
      {grey(60), Rgb{0, 255, 255}, grey(60)},      // cyan highlight
      {Rgb{10, 10, 10}, kPage, kText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.ink) + " on " + show(c.background));
    EXPECT_EQ(ink_for(kOn, c.ink, c.background), c.want);
  }
  // A mid-tone fill on which neither the paper text nor black reads: the ink
  // is moved until it does.
  const Rgb mid{120, 120, 200};
  const Rgb got = ink_for(kOn, kBlack, mid);
  EXPECT_GE(contrast(got, mid), kInkContrast);
}

// Ink just reaching 4.5:1 is kept; the grey one step below it is moved.
TEST(InkPolicy, ContrastThresholdIsInclusive) {
  const Rgb bg{40, 40, 40};
  int first = 255;
  for (int v = 255; v >= 0 && contrast(Rgb{255, 0, static_cast<std::uint8_t>(v)}, bg) >= kInkContrast; --v) first = v;
  const Rgb at{255, 0, static_cast<std::uint8_t>(first)};
  ASSERT_GE(contrast(at, bg), kInkContrast);
  EXPECT_EQ(ink_for(kOn, at, bg), at);
  ASSERT_GT(first, 0);
  const Rgb below{255, 0, static_cast<std::uint8_t>(first - 1)};
  EXPECT_NE(ink_for(kOn, below, bg), below);
}

// Black or white reaches at least 4.58:1 against any colour, so every answer
// on dark paper reads at 4.5:1 whatever the ink and background.
TEST(InkPolicy, EveryInkReachesTheRatio) {
  const Rgb backgrounds[] = {kPage, kBlack, Rgb{40, 0, 60}, Rgb{255, 255, 0}, Rgb{0, 80, 160}, Rgb{130, 130, 130}};
  for (Rgb bg : backgrounds) {
    for (int r = 0; r < 256; r += 17) {
      for (int g = 0; g < 256; g += 17) {
        for (int b = 0; b < 256; b += 17) {
          const Rgb ink{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
          const Rgb got = ink_for(kOn, ink, bg);
          ASSERT_GE(contrast(got, bg), kInkContrast) << show(ink) << " on " << show(bg) << " gave " << show(got);
        }
      }
    }
  }
}

TEST(InkPolicy, Fills) {
  struct Case {
    Rgb fill, want;
  } cases[] = {
      {grey(232), kPage},         // Y about 0.807
      {grey(231), grey(231)},     // Y about 0.799
      {kWhite, kPage},
      {Rgb{255, 240, 200}, Rgb{255, 240, 200}},  // pale but coloured: spread 55
      {Rgb{240, 240, 255}, kPage},               // spread 15
      {kBlack, kBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.fill));
    EXPECT_EQ(fill_for(kOn, c.fill), c.want);
  }
}

bool screened_passes(Rgb band, Rgb page) {
  auto screen = [](int c, int p) { return static_cast<std::uint8_t>(255 - (255 - c) * (255 - p) / 255); };
  return contrast(Rgb{screen(band.r, page.r), screen(band.g, page.g), screen(band.b, page.b)}, page) >= kBandContrast;
}

TEST(InkPolicy, SelectionBand) {
  // A grey selection gives a grey band.
  const auto grey_band = selection_band(kOn, grey(160));
  ASSERT_TRUE(grey_band);
  EXPECT_TRUE(grey_band->r == grey_band->g && grey_band->g == grey_band->b);
  EXPECT_TRUE(screened_passes(*grey_band, kPage));

  // A blue selection keeps its hue and is the darkest passing band.
  const Rgb blue{0x33, 0x66, 0xCC};
  const auto band = selection_band(kOn, blue);
  ASSERT_TRUE(band);
  EXPECT_TRUE(screened_passes(*band, kPage));
  EXPECT_NEAR(hue_of(*band), hue_of(blue), 1.0);
  const auto hsl = theme::derive::rgb_to_hsl(theme::rgba(band->r, band->g, band->b));
  const theme::Color darker = theme::derive::hsl_to_rgb({hsl.hue, hsl.saturation, hsl.lightness - 2});
  EXPECT_FALSE(screened_passes(Rgb{theme::red(darker), theme::green(darker), theme::blue(darker)}, kPage));

  // On a light page even white fails when screened: the band is white.
  const InkPolicy light_page{true, kText, grey(230)};
  EXPECT_EQ(selection_band(light_page, blue), kWhite);
  // Screened over black the band is itself: found by bisection, and passing.
  const InkPolicy black_page{true, kText, kBlack};
  const auto on_black = selection_band(black_page, blue);
  ASSERT_TRUE(on_black);
  EXPECT_TRUE(screened_passes(*on_black, kBlack));
}

}  // namespace
}  // namespace kivo_ui::paper
