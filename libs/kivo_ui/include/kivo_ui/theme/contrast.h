// Relative luminance and contrast ratio (WCAG 2.0), the black-or-white choice and
// the contrast check of a light and a dark theme. Double precision, no state.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "kivo_ui/theme/theme.h"

namespace kivo_ui::theme::contrast {

/// Relative luminance of the colour channels (alpha ignored), with the 0.03928
/// linearisation threshold.
double relative_luminance(Color c);

/// The contrast ratio, lighter over darker: symmetric, in 1..21.
double ratio(Color a, Color b);

/// Opaque white (0xFFFFFFFF) or opaque black (0xFF000000), whichever contrasts
/// more with `c`; a tie gives white.
Color pick_black_or_white(Color c);

struct ContrastViolation {
  double ratio = 0;     // measured
  double required = 0;  // 4.5, or 3.0 for the focus ring
  ColorTok background{};
  ColorTok foreground{};  // FocusRing for the focus-ring checks
  Appearance appearance{};
};

/// The 35 (background, foreground) pairs checked at 4.5, in checking order.
const std::vector<std::pair<ColorTok, ColorTok>>& checked_pairs();

/// The ten surface tokens, WindowBackground to DocumentCanvas.
const std::array<ColorTok, 10>& surface_tokens();

/// Every failing pair of `first`, then of `second`: text pairs at 4.5, then the
/// focus ring against each surface at 3.0. Translucent colours are judged laid
/// over the theme's WindowBackground.
std::vector<ContrastViolation> contrast_violations(const Theme& first, const Theme& second);

}  // namespace kivo_ui::theme::contrast
