// The dark-paper ink context of one page: which paper lies under a point and
// which ink colour to draw on it, following the toolkit's ink policy.
//
// A switched-off context (no patches, policy off, white paper) leaves every
// colour unchanged.
#pragma once

#include <span>
#include <vector>

#include "kivo_ui/paper.h"
#include "viewer_layout/laid.h"
#include "viewer_layout/rgb.h"

namespace viewer::render::ink {

using kivo_ui::paper::InkPolicy;
using layout::Rgb;

/// The dark-paper fill rule on a page colour: near-white near-neutral fills
/// become the policy's dark page colour; others stay.
Rgb dark_fill(const InkPolicy& policy, Rgb fill);
/// The ink to draw in colour `ink` on paper `paper`; unchanged with the policy off.
Rgb ink_on(const InkPolicy& policy, Rgb ink, Rgb paper);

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
