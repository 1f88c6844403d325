#include "kivo_ui/paper.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kivo_ui/theme/contrast.h"
#include "kivo_ui/theme/hsl.h"
#include "kivo_ui/theme/theme.h"

namespace kivo_ui::paper {
namespace {

using theme::Color;
using theme::derive::Hsl;

constexpr int kBisectSteps = 18;

// The linearised value of each channel byte, by the themes' luminance formula:
// the bisections judge up to 40 colours per glyph, and pow is their cost.
const std::array<double, 256>& linear_table() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const double v = c / 255.0;
      t[c] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

Color opaque(Rgb c) { return theme::rgba(c.r, c.g, c.b); }
Rgb to_rgb(Color c) { return {theme::red(c), theme::green(c), theme::blue(c)}; }

// At most 10 % of the channel range between the largest and smallest channel.
bool near_neutral(Rgb c) {
  const int spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
  return spread / 255.0 <= 0.1;
}

Rgb with_lightness(const Hsl& hsl, double lightness) {
  return to_rgb(theme::derive::hsl_to_rgb({hsl.hue, hsl.saturation, lightness}));
}

// The colour of the ink's hue and saturation whose lightness is closest to its
// own and still reaches the ink contrast against the background; pure white or
// black when even the far end falls short.
Rgb shift_lightness(Rgb ink, Rgb background) {
  const Hsl hsl = theme::derive::rgb_to_hsl(opaque(ink));
  const bool toward_white = theme::contrast::pick_black_or_white(opaque(background)) == theme::rgba(255, 255, 255);
  const double target = toward_white ? 100.0 : 0.0;
  const Rgb extreme = with_lightness(hsl, target);
  if (contrast(extreme, background) < kInkContrast) return extreme;
  double near = hsl.lightness, far = target;
  for (int step = 0; step < kBisectSteps; ++step) {
    const double mid = (near + far) / 2;
    if (contrast(with_lightness(hsl, mid), background) >= kInkContrast)
      far = mid;
    else
      near = mid;
  }
  return with_lightness(hsl, far);
}

// The band screened over the page: 255 − ⌊(255 − c)(255 − p) / 255⌋ per channel.
bool band_passes(const Hsl& hsl, double lightness, Rgb page) {
  const Rgb c = with_lightness(hsl, lightness);
  auto screen = [](int c_ch, int p_ch) { return static_cast<std::uint8_t>(255 - (255 - c_ch) * (255 - p_ch) / 255); };
  const Rgb screened{screen(c.r, page.r), screen(c.g, page.g), screen(c.b, page.b)};
  return contrast(screened, page) >= kBandContrast;
}

}  // namespace

InkPolicy InkPolicy::from_theme(const theme::Theme& theme, bool dark_paper) {
  if (!dark_paper) return {};
  return {true, to_rgb(theme.color(theme::ColorTok::DocumentDarkPaperText)),
          to_rgb(theme.color(theme::ColorTok::DocumentDarkPaperPage))};
}

double luminance(Rgb c) {
  const auto& lin = linear_table();
  return 0.2126 * lin[c.r] + 0.7152 * lin[c.g] + 0.0722 * lin[c.b];
}

double contrast(Rgb a, Rgb b) {
  const double ya = luminance(a), yb = luminance(b);
  return (std::max(ya, yb) + 0.05) / (std::min(ya, yb) + 0.05);
}

Rgb ink_for(const InkPolicy& policy, Rgb ink, Rgb background) {
  if (!policy.on) return ink;
  // Dark neutral ink is the document's "automatic" black: it takes the dark
  // paper's text colour, but only where that colour reads on what is really
  // under the ink. On a light highlight or fill the ink is judged as any other.
  if (near_neutral(ink) && luminance(ink) < 0.18 && contrast(policy.text, background) >= kInkContrast)
    return policy.text;
  if (contrast(ink, background) >= kInkContrast) return ink;
  return shift_lightness(ink, background);
}

Rgb fill_for(const InkPolicy& policy, Rgb fill) {
  if (!policy.on) return fill;
  if (near_neutral(fill) && luminance(fill) > 0.8) return policy.page;
  return fill;
}

std::optional<Rgb> selection_band(const InkPolicy& policy, Rgb selection) {
  if (!policy.on) return std::nullopt;
  const Hsl hsl = theme::derive::rgb_to_hsl(opaque(selection));
  if (band_passes(hsl, 0.0, policy.page)) return with_lightness(hsl, 0.0);
  if (!band_passes(hsl, 100.0, policy.page)) return with_lightness(hsl, 100.0);
  double lo = 0.0, hi = 100.0;
  for (int step = 0; step < kBisectSteps; ++step) {
    const double mid = (lo + hi) / 2;
    if (band_passes(hsl, mid, policy.page))
      hi = mid;
    else
      lo = mid;
  }
  return with_lightness(hsl, hi);
}

}  // namespace kivo_ui::paper
