/*
 * Adapts ink and fill colors to the page under an ink policy, converting between this module's Rgb
 * and the UI paper color type. When the policy is on, PageInk::for_page records the paper color
 * and the adapted fill of each colored rectangle of kind 1. ink_at then adapts a text color
 * against the patch under a point, or against the paper.
 */
#include "viewer_paint/ink.h"

namespace viewer::render::ink {

namespace {

kivo_ui::paper::Rgb to_ui(Rgb c) { return {c.r, c.g, c.b}; }
Rgb from_ui(kivo_ui::paper::Rgb c) { return {c.r, c.g, c.b}; }

}  // namespace

Rgb dark_fill(const InkPolicy& policy, Rgb fill) { return from_ui(kivo_ui::paper::fill_for(policy, to_ui(fill))); }

Rgb ink_on(const InkPolicy& policy, Rgb ink, Rgb paper) {
  if (!policy.on) return ink;
  return from_ui(kivo_ui::paper::ink_for(policy, to_ui(ink), to_ui(paper)));
}

PageInk PageInk::for_page(const InkPolicy& policy, Rgb paper, std::span<const layout::RectTw> rects) {
  PageInk out;
  out.m_policy = policy;
  out.m_paper = paper;
  // With the policy off no patches are kept, and ink_at returns colors unchanged.
  if (!policy.on) return out;
  for (const layout::RectTw& r : rects)
    if (r.kind == 1 && r.color) out.m_patches.push_back({r.x, r.y, r.w, r.h, dark_fill(policy, *r.color)});
  return out;
}

Rgb PageInk::paper_at(float x, float y) const {
  // Searched last to first so the latest rectangle wins where rectangles overlap; points on an
  // edge count as inside.
  for (auto it = m_patches.rbegin(); it != m_patches.rend(); ++it)
    if (x >= it->x && x <= it->x + it->w && y >= it->y && y <= it->y + it->h) return it->color;
  return m_paper;
}

Rgb PageInk::ink_at(Rgb color, float x, float y) const {
  if (!m_policy.on) return color;
  return ink_on(m_policy, color, paper_at(x, y));
}

}  // namespace viewer::render::ink
