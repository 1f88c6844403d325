/*
 * Measures luminance contrast between theme colours and collects every pair that falls short of
 * its minimum. Each theme is checked on two lists built once and cached: every token against its
 * foreground token, plus each surface against TextMuted, needing 4.5:1; and the focus ring against
 * each surface, needing 3:1. Translucent colours are first blended over the window background, so
 * the check sees the colour that would be drawn.
 */
#include "kivo_ui/theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace kivo_ui::theme::contrast {
namespace {

double linear(std::uint8_t channel) {
  // Maps a channel to 0..1 and undoes the sRGB transfer curve, linear below the small threshold
  // and a 2.4 power above it.
  const double v = channel / 255.0;
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t blend_channel(std::uint8_t over, std::uint8_t under, double a) {
  // A plain alpha blend per channel, for example over=255, under=0, a=0.5 gives round(127.5) =
  // 128.
  const double v = std::round((1.0 - a) * under + a * over);
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

// Translucent colours count as laid over the window background.
Color effective(const Theme& theme, ColorTok tok) {
  const Color c = theme.color(tok);
  // Opaque colours need no blend; the window background itself is also taken as it stands.
  if (alpha(c) == 255) return c;
  const Color bg = theme.color(ColorTok::WindowBackground);
  const double a = alpha(c) / 255.0;
  return rgba(blend_channel(red(c), red(bg), a), blend_channel(green(c), green(bg), a),
              blend_channel(blue(c), blue(bg), a));
}

void check_theme(const Theme& theme, std::vector<ContrastViolation>& out) {
  for (const auto& [bg, fg] : checked_pairs()) {
    const double r = ratio(effective(theme, bg), effective(theme, fg));
    // Every failing pair is recorded with its measured ratio, the 4.5 it needed, and the theme's
    // appearance, so callers can tell the light result from the dark one.
    if (r < 4.5) out.push_back({r, 4.5, bg, fg, theme.appearance});
  }
  for (ColorTok surface : surface_tokens()) {
    const double r = ratio(effective(theme, ColorTok::FocusRing), effective(theme, surface));
    // Here the surface is recorded as the background and the focus ring as the foreground.
    if (r < 3.0) out.push_back({r, 3.0, surface, ColorTok::FocusRing, theme.appearance});
  }
}

}  // namespace

double relative_luminance(Color c) {
  return 0.2126 * linear(red(c)) + 0.7152 * linear(green(c)) + 0.0722 * linear(blue(c));
}

double ratio(Color a, Color b) {
  const double la = relative_luminance(a);
  const double lb = relative_luminance(b);
  // The lighter colour always goes on top, so the result is at least 1; white against black gives
  // (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color pick_black_or_white(Color c) {
  const double l = relative_luminance(c);
  const double against_white = (1.0 + 0.05) / (l + 0.05);
  const double against_black = (l + 0.05) / (0.0 + 0.05);
  // Ties go to white. Both results have 0xFF in the top byte.
  return against_white >= against_black ? 0xFFFFFFFFu : 0xFF000000u;
}

const std::array<ColorTok, 10>& surface_tokens() {
  static const std::array<ColorTok, 10> kSurfaces = [] {
    std::array<ColorTok, 10> s{};
    // Takes the ten tokens whose indices follow on from WindowBackground, so this list depends on
    // the order of the token enumeration.
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<ColorTok>(token::index(ColorTok::WindowBackground) + i);
    return s;
  }();
  return kSurfaces;
}

const std::vector<std::pair<ColorTok, ColorTok>>& checked_pairs() {
  static const std::vector<std::pair<ColorTok, ColorTok>> kPairs = [] {
    std::vector<std::pair<ColorTok, ColorTok>> pairs;
    const auto& surfaces = surface_tokens();
    // A surface token with its own foreground gets two pairs, one for that foreground and one for
    // TextMuted.
    for (ColorTok t : token::ALL) {
      if (auto fg = token::foreground(t)) pairs.emplace_back(t, *fg);
      if (std::find(surfaces.begin(), surfaces.end(), t) != surfaces.end())
        pairs.emplace_back(t, ColorTok::TextMuted);
    }
    return pairs;
  }();
  return kPairs;
}

std::vector<ContrastViolation> contrast_violations(const Theme& first, const Theme& second) {
  std::vector<ContrastViolation> out;
  // The first theme's violations come before the second's in the result.
  check_theme(first, out);
  check_theme(second, out);
  return out;
}

}  // namespace kivo_ui::theme::contrast
