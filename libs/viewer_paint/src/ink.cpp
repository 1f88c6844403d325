#include "viewer_paint/ink.h"

#include <algorithm>
#include <cmath>

namespace viewer::render::ink {

namespace {

double linear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

bool near_neutral(Rgb c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return (hi - lo) / 255.0 <= 0.1;
}

}  // namespace

double luminance(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

Rgb dark_fill(const InkPolicy& policy, Rgb fill) {
  return near_neutral(fill) && luminance(fill) > 0.8 ? policy.page : fill;
}

Rgb contrast_ink_for(const InkPolicy& policy, Rgb ink, Rgb paper) {
  const double lp = luminance(paper), li = luminance(ink);
  const double ratio = (std::max(lp, li) + 0.05) / (std::min(lp, li) + 0.05);
  if (lp < 0.5 && ratio < 4.5) return policy.text;
  return ink;
}

PageInk PageInk::for_page(const InkPolicy& policy, Rgb paper, std::span<const layout::RectTw> rects) {
  PageInk out;
  out.m_policy = policy;
  out.m_paper = paper;
  if (!policy.on) return out;
  for (const layout::RectTw& r : rects)
    if (r.kind == 1 && r.color) out.m_patches.push_back({r.x, r.y, r.w, r.h, dark_fill(policy, *r.color)});
  return out;
}

Rgb PageInk::paper_at(float x, float y) const {
  for (auto it = m_patches.rbegin(); it != m_patches.rend(); ++it)
    if (x >= it->x && x <= it->x + it->w && y >= it->y && y <= it->y + it->h) return it->color;
  return m_paper;
}

Rgb PageInk::ink_at(Rgb color, float x, float y) const {
  if (!m_policy.on) return color;
  return m_policy.ink(color, paper_at(x, y));
}

}  // namespace viewer::render::ink
