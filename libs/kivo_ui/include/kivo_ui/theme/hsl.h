// Conversions between colour words and HSL, in double precision.
#pragma once

#include "kivo_ui/theme/token.h"

namespace kivo_ui::theme::derive {

struct Hsl {
  double hue = 0;         // degrees
  double saturation = 0;  // percent
  double lightness = 0;   // percent
};

/// Always opaque. Hue is reduced modulo 360 (negative hues wrap), saturation and
/// lightness are clamped to 0..100; channels round half away from zero.
Color hsl_to_rgb(Hsl hsl);

/// Alpha is ignored; a grey (spread below 1e-9) has hue 0 and saturation 0.
Hsl rgb_to_hsl(Color c);

}  // namespace kivo_ui::theme::derive
