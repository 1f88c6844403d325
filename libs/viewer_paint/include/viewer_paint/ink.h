// The dark-paper ink context of one page: which paper lies under a point and
// which ink colour to draw on it.
//
// A switched-off context (no patches, policy off, white paper) leaves every
// colour unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "viewer_layout/laid.h"
#include "viewer_layout/rgb.h"

namespace viewer::render::ink {

using layout::Rgb;

struct InkPolicy;

/// The ink to draw in colour `ink` on paper `paper` under a policy.
using InkFor = Rgb (*)(const InkPolicy& policy, Rgb ink, Rgb paper);

/// The stand-in rule until the toolkit's own is wired: with the policy on, ink
/// that does not stand out from dark paper takes the dark-paper text colour.
Rgb contrast_ink_for(const InkPolicy& policy, Rgb ink, Rgb paper);

/// The dark-paper policy of the view.
struct InkPolicy {
  bool on = false;
  Rgb text{230, 230, 230};  // dark-paper text colour
  Rgb page{30, 30, 30};     // dark page colour
  InkFor ink_for = contrast_ink_for;

  /// The colour to draw; unchanged when the policy is off.
  Rgb ink(Rgb ink, Rgb paper) const { return on && ink_for ? ink_for(*this, ink, paper) : ink; }
};

/// The relative luminance of a colour (sRGB, 0..1).
double luminance(Rgb c);
/// The dark-paper fill rule: a near-neutral colour (channel spread ≤ 10 %)
/// brighter than 0.8 becomes the policy's dark page colour; others stay.
Rgb dark_fill(const InkPolicy& policy, Rgb fill);

struct Patch {
  float x = 0, y = 0, w = 0, h = 0;  // twips
  Rgb color;
};

class PageInk {
public:
  /// A switched-off context.
  PageInk() = default;
  /// The context of a page: with the policy on, every coloured background fill
  /// (kind 1) becomes a patch coloured by the dark-paper fill rule.
  static PageInk for_page(const InkPolicy& policy, Rgb paper, std::span<const layout::RectTw> rects);

  /// The paper under a point (twips): the last patch holding it, else the page's paper.
  Rgb paper_at(float x, float y) const;
  /// The ink for a colour drawn at a point; unchanged when the policy is off.
  Rgb ink_at(Rgb color, float x, float y) const;

  const InkPolicy& policy() const { return m_policy; }
  const std::vector<Patch>& patches() const { return m_patches; }

private:
  std::vector<Patch> m_patches;
  InkPolicy m_policy;
  Rgb m_paper{255, 255, 255};
};

}  // namespace viewer::render::ink
