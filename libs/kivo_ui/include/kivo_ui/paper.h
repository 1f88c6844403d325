// Dark paper: the document painter recolours document ink, fills and the
// selection band while it paints, without changing the document's colours.
//
// One InkPolicy is built per paint pass and every glyph colour, every fill
// and the selection colour go through it. All three operations are pure,
// allocate nothing and cost a contrast ratio or two in the common case; the
// lightness searches take a fixed 18 bisection steps.
//
//   const InkPolicy policy = InkPolicy::from_theme(theme, dark_paper_on);
//   const Rgb fill = fill_for(policy, run.shading);        // what is painted under the text
//   const Rgb ink = ink_for(policy, run.color, fill);       // judged against that fill
//   if (auto band = selection_band(policy, selection))      // screen blend over the page
//     ...
//   else                                                    // the theme's colour, multiply blend
//     ...
#pragma once

#include <optional>

#include "kivo_ui/frame/color.h"

namespace kivo_ui::theme {
struct Theme;
}

namespace kivo_ui::paper {

using frame::color::Rgb;

/// How document colours are painted. With `on` false every operation hands
/// its input back and there is no selection band.
struct InkPolicy {
  bool on = false;                 // dark paper is in force
  Rgb text{0x00, 0x00, 0x00};      // replaces near-black ink (the theme's dark-paper text)
  Rgb page{0xFF, 0xFF, 0xFF};      // the dark page colour (the theme's dark-paper page)

  /// The policy for a paint pass: with dark paper on, `text` and `page` are the
  /// theme's DocumentDarkPaperText and DocumentDarkPaperPage (made opaque);
  /// with it off, the inert policy (#000000, #FFFFFF).
  static InkPolicy from_theme(const theme::Theme& theme, bool dark_paper);

  friend constexpr bool operator==(const InkPolicy&, const InkPolicy&) = default;
};

/// The contrast ratio that ink must reach against what lies under it.
inline constexpr double kInkContrast = 4.5;
/// The contrast ratio that the screened selection band must reach against the page.
inline constexpr double kBandContrast = 2.0;

/// The colour to paint ink (glyphs, lines) with over `background`, the colour
/// actually painted under it: the page, or the fill or highlight there (pass
/// it through fill_for first). Ink that already reaches 4.5:1 is kept, except
/// that dark near-neutral ink (channel spread at most 25, luminance below 0.18)
/// becomes `text` wherever `text` reaches 4.5:1 against the background. Other
/// ink is moved in lightness, keeping its hue and saturation, just far enough
/// to reach 4.5:1 (pure white or black when even those fall short).
Rgb ink_for(const InkPolicy& policy, Rgb ink, Rgb background);

/// The colour to paint a fill (shading behind text) with: near-white
/// near-neutral fills (luminance above 0.8) become `page`; others are kept.
Rgb fill_for(const InkPolicy& policy, Rgb fill);

/// The band to paint in screen blend mode over the page for the document
/// selection colour: the darkest colour of its hue and saturation whose
/// screened result reaches 2:1 against the page (white when none does).
/// None when the policy is off: the caller then paints the selection colour
/// in multiply blend mode.
std::optional<Rgb> selection_band(const InkPolicy& policy, Rgb selection);

/// Relative luminance of an sRGB colour, 0 to 1 (the themes' formula).
double luminance(Rgb c);
/// The contrast ratio of two opaque colours, 1 to 21.
double contrast(Rgb a, Rgb b);

}  // namespace kivo_ui::paper
