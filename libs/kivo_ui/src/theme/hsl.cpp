/*
 * Converts between packed colours and HSL, with hue in degrees and saturation and lightness in
 * percent, as the theme derivation uses them. hsl_to_rgb wraps the hue, clamps the other two
 * values, and builds the channels from chroma, a hue sector and a lightness offset. rgb_to_hsl
 * reverses this, ignoring alpha.
 */
#include "kivo_ui/theme/hsl.h"

#include <algorithm>
#include <cmath>

#include "../hue_sector.h"

namespace kivo_ui::theme::derive {

Color hsl_to_rgb(Hsl hsl) {
  // fmod keeps the sign of its argument, so a hue of -30 becomes 330 after the correction.
  double hm = std::fmod(hsl.hue, 360.0);
  if (hm < 0) hm += 360.0;
  const double s = std::clamp(hsl.saturation / 100.0, 0.0, 1.0);
  const double l = std::clamp(hsl.lightness / 100.0, 0.0, 1.0);
  // Chroma is largest at 50% lightness; at hue 0, saturation 100 and lightness 50, c = 1, x = 0
  // and m = 0.
  const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
  const double hp = hm / 60.0;
  double f = std::fmod(hp, 2.0);
  if (f < 0) f += 2.0;
  const double x = c * (1.0 - std::fabs(f - 1.0));
  // A NaN hue counts as sector 0.
  const double sector_f = std::isnan(hp) ? 0.0 : std::clamp(hp, 0.0, 4294967295.0);
  const auto sector = static_cast<std::uint32_t>(sector_f);
  const auto [r1, g1, b1] = detail::hue_sector_rgb(sector, c, x);
  const double m = l - c / 2.0;
  auto channel = [m](double v) {
    const double r = std::round((v + m) * 255.0);
    // A NaN channel, as from an infinite hue, comes out as 0.
    return static_cast<std::uint8_t>(std::clamp(std::isnan(r) ? 0.0 : r, 0.0, 255.0));
  };
  return rgba(channel(r1), channel(g1), channel(b1));
}

Hsl rgb_to_hsl(Color c) {
  const double r = red(c) / 255.0, g = green(c) / 255.0, b = blue(c) / 255.0;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  const double l = (mx + mn) * 0.5;
  const double d = mx - mn;
  // Greys have no hue, so they return hue 0 and saturation 0; this also avoids dividing by d.
  if (std::fabs(d) < 1e-9) return {0.0, 0.0, l * 100.0};
  // Pure red (255, 0, 0) gives l = 0.5, d = 1 and s = 1, then sector 0, so the result is hue 0,
  // saturation 100 and lightness 50.
  const double s = d / (1.0 - std::fabs(2.0 * l - 1.0));
  double sector;
  if (mx == r) {
    sector = std::fmod((g - b) / d, 6.0);
    if (sector < 0) sector += 6.0;
  } else if (mx == g) {
    sector = (b - r) / d + 2.0;
  } else {
    sector = (r - g) / d + 4.0;
  }
  double hue = std::fmod(sector * 60.0, 360.0);
  if (hue < 0) hue += 360.0;
  return {hue, s * 100.0, l * 100.0};
}

}  // namespace kivo_ui::theme::derive
